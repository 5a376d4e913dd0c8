#include <KwCommon/KwXmlParser.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <vector>

using namespace KwCommonNS;

namespace {

// Every event of a document as one line of text.
std::vector<std::string> events(const std::string& xml)
{
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(xml, u"mem.xml");
    std::vector<std::string> out;
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
        std::string line = std::to_string(p->getDepth()) + " ";
        switch (t) {
        case KwXmlParser::START_ELEMENT:
            line += "<{" + p->getNamespaceUri().toUTF8() + "}" + p->getLocalName().toUTF8();
            for (int32_t i = 0; i < p->getAttributeCount(); ++i)
                line += " {" + p->getAttributeNamespace(i).toUTF8() + "}"
                      + p->getAttributeLocalName(i).toUTF8() + "=" + utf8(p->getAttributeValue(i));
            break;
        case KwXmlParser::END_ELEMENT:
            line += "</" + p->getLocalName().toUTF8();
            break;
        case KwXmlParser::TEXT:
            line += "T:" + utf8(p->getText());
            break;
        case KwXmlParser::COMMENT:
            line += "C:" + utf8(p->getText());
            break;
        case KwXmlParser::PROCESSING_INSTRUCTION:
            line += "PI:" + utf8(p->getText());
            break;
        }
        out.push_back(line);
    }
    return out;
}

KwError parseError(const std::string& xml)
{
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(xml, u"bad.xml");
    try {
        while (p->next() != KwXmlParser::END_DOCUMENT) {
        }
    } catch (const KwError& e) {
        return e;
    }
    return KwError();
}

} // namespace

TEST(KwXmlParserTest, ReportsElementsAttributesTextCommentsAndPIs)
{
    std::vector<std::string> expected = {
        "1 PI:xml-stylesheet href=\"a.css\"",
        "1 <{urn:a}doc {}id=x&y<z {urn:b}k=v",
        "2 T:one",
        "2 C: note ",
        "2 <{urn:b}item",
        "3 T:two]]>",
        "2 </item",
        "2 PI:go",
        "1 </doc",
    };
    EXPECT_EQ(events("<?xml-stylesheet href=\"a.css\"?><doc xmlns='urn:a' xmlns:b='urn:b' "
                     "id='x&amp;y&lt;z' b:k='v'>one<!-- note --><b:item><![CDATA[two]]>"
                     "]]&gt;</b:item><?go?></doc>"),
              expected);
}

TEST(KwXmlParserTest, NamespaceDeclarationsAndPrefixes)
{
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText("<p:r xmlns:p='urn:p' xmlns='urn:d'/>", u"m.xml");
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(p->getPrefix(), KwName("p"));
    EXPECT_EQ(p->getNamespaceUri(), KwName("urn:p"));
    ASSERT_EQ(p->getNamespaceCount(), 2);
    EXPECT_EQ(p->getNamespaceDeclPrefix(0), KwName("p"));
    EXPECT_TRUE(p->getNamespaceDeclPrefix(1).isEmpty());
    EXPECT_EQ(p->getNamespaceDeclUri(1), KwName("urn:d"));
    EXPECT_EQ(p->getAttributeCount(), 0);
    EXPECT_EQ(p->next(), KwXmlParser::END_ELEMENT);
    EXPECT_EQ(p->next(), KwXmlParser::END_DOCUMENT);
    EXPECT_EQ(p->next(), KwXmlParser::END_DOCUMENT);
}

TEST(KwXmlParserTest, MalformedInputThrowsWithLocation)
{
    struct Case {
        const char* xml;
        int32_t line;
    } cases[] = {
        {"<a>\n<b>\n</a>", 3},            // mismatched end tag
        {"<a>\n\n  <b x='1' x='2'/></a>", 3}, // duplicate attribute
        {"<a>text", 1},                   // premature end
        {"<a/><b/>", 1},                  // two roots
        {"<a>\n<x:b/></a>", 2},           // undeclared prefix
    };
    for (const Case& c : cases) {
        KwError e = parseError(c.xml);
        EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX) << c.xml;
        EXPECT_EQ(e.getLineNumber(), c.line) << c.xml;
        EXPECT_GT(e.getColumnNumber(), 0) << c.xml;
        EXPECT_EQ(e.getUri(), UnicodeString(u"bad.xml")) << c.xml;
        EXPECT_FALSE(e.getRawMessage().isEmpty()) << c.xml;
    }
}

TEST(KwXmlParserTest, RecoverableErrorsGoToTheCallbackWhenAsked)
{
    struct Seen {
        std::vector<KwError> errors;
    } seen;
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText("<a>\n<x:b/></a>", u"m.xml");
    p->setFeature(KwXmlParser::FEATURE_RECOVERABLE_TO_CALLBACK, true);
    p->setCallbackError([](const KwError& e, void* ctx) { static_cast<Seen*>(ctx)->errors.push_back(e); },
                        &seen);
    int32_t starts = 0;
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next())
        starts += t == KwXmlParser::START_ELEMENT;
    EXPECT_EQ(starts, 2);
    ASSERT_EQ(seen.errors.size(), 1u);
    EXPECT_EQ(seen.errors[0].getLineNumber(), 2);
    EXPECT_FALSE(seen.errors[0].isFatal());
}

TEST(KwXmlParserTest, EntityExpansionIsBounded)
{
    std::string bomb = "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY a0 'xxxxxxxxxxxxxxxx'>";
    for (int i = 1; i < 12; ++i)
        bomb += "<!ENTITY a" + std::to_string(i) + " '" + std::string() + [&] {
            std::string r;
            for (int k = 0; k < 10; ++k)
                r += "&a" + std::to_string(i - 1) + ";";
            return r;
        }() + "'>";
    bomb += "]><l>&a11;</l>";
    KwError e = parseError(bomb);
    EXPECT_TRUE(e.getErrorCode() == KWERR_XML_ENTITY_LIMIT || e.getErrorCode() == KWERR_XML_SYNTAX)
        << utf8(e.getRawMessage());
    EXPECT_TRUE(e.isError());

    // One large entity referenced many times (quadratic blow-up).
    std::string quad = "<!DOCTYPE l [<!ENTITY big '" + std::string(100000, 'y') + "'>]><l>";
    for (int i = 0; i < 2000; ++i)
        quad += "&big;";
    quad += "</l>";
    e = parseError(quad);
    EXPECT_TRUE(e.isError());
}

// Attributes declared once in the DTD with defaults (empty ones too) are
// added to every element: a 100 KB document must not become millions of
// attributes, while ordinary use of defaults stays well within the bound.
TEST(KwXmlParserTest, DefaultedAttributesAreBounded)
{
    auto document = [](int attributes, int elements) {
        std::string xml = "<!DOCTYPE r [<!ATTLIST a";
        for (int i = 0; i < attributes; ++i)
            xml += " x" + std::to_string(i) + " CDATA ''";
        xml += ">]><r>";
        for (int i = 0; i < elements; ++i)
            xml += "<a/>";
        return xml + "</r>";
    };
    KwError e = parseError(document(4000, 20000));
    EXPECT_EQ(e.getErrorCode(), KWERR_XML_ENTITY_LIMIT) << utf8(e.getRawMessage());

    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(document(20, 2000), u"ok.xml");
    int32_t attributes = 0;
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next())
        if (t == KwXmlParser::START_ELEMENT)
            attributes += p->getAttributeCount();
    EXPECT_EQ(attributes, 20 * 2000);
}

// One start tag holds at most 4096 attributes and namespace declarations
// together: tens of thousands of declarations on the root made every later
// look-up in the tree and the serializer slow.
TEST(KwXmlParserTest, AttributesAndDeclarationsOnOneTagAreBounded)
{
    auto tag = [](int declarations, int attributes) {
        std::string xml = "<r";
        for (int i = 0; i < declarations; ++i)
            xml += " xmlns:p" + std::to_string(i) + "='u" + std::to_string(i) + "'";
        for (int i = 0; i < attributes; ++i)
            xml += " a" + std::to_string(i) + "=''";
        return xml + "/>";
    };
    for (auto [declarations, attributes] : { std::pair{ 5000, 0 }, { 0, 5000 }, { 2048, 2049 } }) {
        KwError e = parseError(tag(declarations, attributes));
        EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX) << declarations << " " << attributes;
        EXPECT_EQ(e.getRawMessage(), UnicodeString(u"Too many attributes on one element."));
    }
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(tag(2048, 2048), u"ok.xml");
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(p->getNamespaceCount(), 2048);
    EXPECT_EQ(p->getAttributeCount(), 2048);
}

TEST(KwXmlParserTest, LocalDtdIsReadAndNetworkDtdIsNot)
{
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInput(UnicodeString(OYL_TEST_DATA_DIR "/local-dtd.xml"));
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    ASSERT_EQ(p->next(), KwXmlParser::TEXT);
    EXPECT_EQ(p->getText(), UnicodeString(u"a\u00A0b Oyl"));

    // A DTD on the network is never fetched: the entity stays undeclared.
    KwError e = parseError("<!DOCTYPE d SYSTEM 'http://192.0.2.1/x.dtd'><d>&ent;</d>");
    EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX);
}

TEST(KwXmlParserTest, EncodingsAreDecoded)
{
    std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>";
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(latin1, u"l.xml");
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(p->getEncoding(), UnicodeString(u"ISO-8859-1"));
    ASSERT_EQ(p->next(), KwXmlParser::TEXT);
    EXPECT_EQ(p->getText(), UnicodeString(u"\u00E9"));

    // UTF-16 with a byte order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<a>z</a>")) {
        utf16 += c;
        utf16 += '\0';
    }
    p->setInputText(utf16, u"u.xml");
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    ASSERT_EQ(p->next(), KwXmlParser::TEXT);
    EXPECT_EQ(p->getText(), UnicodeString(u"z"));
}

namespace {

// A stream that produces a long document on demand and counts what was read.
class CountingBuf : public std::streambuf {
public:
    explicit CountingBuf(int items) : items_(items) { refill(); }
    size_t produced = 0;

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!refill())
            return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

private:
    bool refill()
    {
        if (state_ > items_ + 1)
            return false;
        if (state_ == 0)
            buf_ = "<doc>";
        else if (state_ <= items_)
            buf_ = "<item n='" + std::to_string(state_) + "'>text of the item</item>\n";
        else
            buf_ = "</doc>";
        ++state_;
        produced += buf_.size();
        setg(buf_.data(), buf_.data(), buf_.data() + buf_.size());
        return true;
    }
    int items_;
    int state_ = 0;
    std::string buf_;
};

} // namespace

TEST(KwXmlParserTest, PullsInputOnlyAsFarAsNeeded)
{
    CountingBuf buf(200000);
    std::istream in(&buf);
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInput(&in, false, u"big.xml");
    int starts = 0;
    while (starts < 10) {
        if (p->next() == KwXmlParser::START_ELEMENT)
            ++starts;
    }
    EXPECT_LT(buf.produced, 100000u);
    EXPECT_EQ(p->getAttributeValue(KwName(), KwName("n")), UnicodeString(u"9"));
    EXPECT_EQ(p->getLineNumber(), 9);
    p->closeStream();
    EXPECT_EQ(p->next(), KwXmlParser::END_DOCUMENT);
}

TEST(KwXmlParserTest, RewindStartsAgain)
{
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText("<a><b/></a>", u"m.xml");
    while (p->next() != KwXmlParser::END_DOCUMENT) {
    }
    p->rewind();
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(p->getLocalName(), KwName("a"));
}

TEST(KwXmlParserTest, LongTextInManyPiecesIsOneEvent)
{
    // Character data split by entity references, a CDATA section and the
    // parser's read steps still gives one text event with every character.
    std::string piece = "\xC3\xA9\xE2\x82\xAC&amp;<![CDATA[<x>]]>";
    std::string xml = "<r>";
    UnicodeString expected;
    for (int i = 0; i < 5000; ++i) {
        xml += piece;
        expected += u"\u00E9\u20AC&<x>";
    }
    xml += "</r>";
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(xml, u"long.xml");
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    ASSERT_EQ(p->next(), KwXmlParser::TEXT);
    EXPECT_EQ(p->getText(), expected);
    EXPECT_EQ(p->next(), KwXmlParser::END_ELEMENT);
}

namespace {

// A listening socket on the loopback interface that no one answers: a
// parser that tried to fetch from it would leave a pending connection.
class Listener {
public:
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0
            || ::listen(fd_, 8) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~Listener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }
    bool wasContacted() const
    {
        pollfd p { fd_, POLLIN, 0 };
        return ::poll(&p, 1, 0) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

TEST(KwXmlParserTest, NothingIsFetchedOverTheNetwork)
{
    Listener server;
    ASSERT_NE(server.port(), 0);
    std::string host = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        std::string xml;
        std::string base;
    } cases[] = {
        { "<!DOCTYPE d SYSTEM 'http://" + host + "/x.dtd'><d/>", "m.xml" },
        { "<!DOCTYPE d SYSTEM 'HTTP://" + host + "/x.dtd'><d/>", "m.xml" },
        { "<!DOCTYPE d PUBLIC '-//Oyl//Unknown//EN' 'http://" + host + "/x.dtd'><d/>", "m.xml" },
        { "<!DOCTYPE d [<!ENTITY e SYSTEM 'http://" + host + "/e.xml'>]><d>&e;</d>", "m.xml" },
        { "<!DOCTYPE d [<!ENTITY % p SYSTEM 'http://" + host + "/p.dtd'> %p;]><d/>", "m.xml" },
        { "<!DOCTYPE d SYSTEM 'x.dtd'><d/>", "http://" + host + "/doc.xml" },
        { "<!DOCTYPE d [<!ENTITY e SYSTEM 'e.xml'>]><d>&e;</d>", "http://" + host + "/doc.xml" },
    };
    for (const Case& c : cases) {
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        p->setInputText(c.xml, UnicodeString::fromUTF8(c.base));
        int32_t elements = 0;
        try {
            for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next())
                elements += t == KwXmlParser::START_ELEMENT;
        } catch (const KwError&) {
        }
        EXPECT_FALSE(server.wasContacted()) << c.xml;
    }
}

TEST(KwXmlParserTest, XhtmlEntitiesComeFromTheLocalCatalog)
{
    // The document names the DTD on the web; the entities come from the
    // local copy that the system catalog maps the public identifier to.
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText("<?xml version='1.0'?>\n"
                    "<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN' "
                    "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd'>\n"
                    "<html xmlns='http://www.w3.org/1999/xhtml'><body><p>a&nbsp;b&copy;"
                    "&mdash;</p></body></html>",
        u"page.xhtml");
    UnicodeString text;
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
        if (t == KwXmlParser::TEXT)
            text += p->getText();
    }
    EXPECT_EQ(text, UnicodeString(u"a\u00A0b\u00A9\u2014"));
}

TEST(KwXmlParserTest, SpecialFilesAreNotReadAsEntities)
{
    // A FIFO with no writer would block the parser for ever; a device could
    // feed it without end. Neither is read as a DTD or an entity.
    std::string fifo = testing::TempDir() + "kwxml-fifo-" + std::to_string(::getpid());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string docs[] = {
        "<!DOCTYPE d SYSTEM '" + fifo + "'><d/>",
        "<!DOCTYPE d SYSTEM 'FILE://" + fifo + "'><d/>",
        "<!DOCTYPE d [<!ENTITY e SYSTEM 'file://" + fifo + "'>]><d>&e;</d>",
        "<!DOCTYPE d [<!ENTITY % p SYSTEM '" + fifo + "'> %p;]><d/>",
        "<!DOCTYPE d [<!ENTITY e SYSTEM '/dev/zero'>]><d>&e;</d>",
    };
    for (const std::string& xml : docs) {
        auto parse = std::async(std::launch::async, [&xml] {
            KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
            p->setInputText(xml, u"m.xml");
            try {
                while (p->next() != KwXmlParser::END_DOCUMENT) {
                }
            } catch (const KwError&) {
            }
        });
        bool finished = parse.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(finished) << xml;
        if (!finished) {
            // Let the blocked reader go: open the writing end and close it.
            int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
            parse.wait();
        }
    }
    ::unlink(fifo.c_str());
}
