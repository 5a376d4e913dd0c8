#include <KwCommon/KwXmlEntityPolicy.h>
#include <KwCommon/KwXmlEntityScope.h>
#include <KwCommon/KwXmlParser.h>

#include <gtest/gtest.h>

#include "KwCommonLimits.h"
#include "TestText.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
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

// Elements e nested depth levels deep, one start tag a line, each followed
// by text.
std::string nested(int32_t depth, const std::string& text = "")
{
    std::string xml;
    for (int32_t i = 0; i < depth; ++i)
        xml += "<e>" + text + "\n";
    for (int32_t i = 0; i < depth; ++i)
        xml += "</e>";
    return xml;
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

TEST(KwXmlParserTest, ErrorsNameTheDocumentNameWhereOneIsGiven)
{
    // A base URI for relative references; the errors name the document.
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setDocumentName(u"/work/doc.fo");
    p->setInputText("<a>\n<b></a>", u"http://example.com/base/");
    try {
        while (p->next() != KwXmlParser::END_DOCUMENT) {
        }
        FAIL() << "no error";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getUri(), UnicodeString(u"/work/doc.fo"));
        EXPECT_EQ(e.getLineNumber(), 2);
    }
    EXPECT_EQ(p->getBaseUri(), UnicodeString(u"http://example.com/base/"));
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

// Validity is not checked: a well-formed document that breaks a validity
// constraint loads, and the problem reaches the callback as a warning; so
// do namespace names that are no URIs. An undeclared entity stays an error,
// also when recoverable errors go to the callback.
TEST(KwXmlParserTest, ValidityProblemsAreWarnings)
{
    const char* wellFormed[] = {
        "<!DOCTYPE a [<!ELEMENT a ANY><!ELEMENT a ANY>]><a/>",
        "<!DOCTYPE a [<!ATTLIST a b NMTOKEN 'x y'>]><a/>",
        "<!DOCTYPE a [<!ATTLIST a b ID #IMPLIED c ID #IMPLIED>]><a/>",
        "<?xml version='1.0' standalone='yes'?><!DOCTYPE a SYSTEM 'defaults.dtd'><a/>",
        "<a xmlns:p='a b'/>",
    };
    for (const char* xml : wellFormed) {
        std::vector<KwError> warnings;
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        p->setInputText(xml, u"" OYL_TEST_DATA_DIR "/doc.xml");
        p->setCallbackError([](const KwError& e, void* ctx) {
            static_cast<std::vector<KwError>*>(ctx)->push_back(e);
        }, &warnings);
        int32_t starts = 0;
        EXPECT_NO_THROW({
            for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next())
                starts += t == KwXmlParser::START_ELEMENT;
        }) << xml;
        EXPECT_EQ(starts, 1) << xml;
        ASSERT_FALSE(warnings.empty()) << xml;
        EXPECT_EQ(warnings[0].getErrorCode(), KWERR_WARNING_XML) << xml;
        EXPECT_FALSE(warnings[0].isFatal()) << xml;
    }

    for (bool recoverableToCallback : { false, true }) {
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        p->setFeature(KwXmlParser::FEATURE_RECOVERABLE_TO_CALLBACK, recoverableToCallback);
        p->setInputText("<!DOCTYPE a SYSTEM 'defaults.dtd'>\n<a>&undeclared;</a>",
                        u"" OYL_TEST_DATA_DIR "/doc.xml");
        try {
            while (p->next() != KwXmlParser::END_DOCUMENT) {
            }
            ADD_FAILURE() << "an undeclared entity was accepted";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getErrorCode(), KWERR_XML_SYNTAX);
            EXPECT_EQ(e.getLineNumber(), 2);
        }
    }
}

// An attribute name the DTD declares is refused as it is in a start tag: a
// default given to such a name would make every element carry an
// attribute that does not read back once written out.
TEST(KwXmlParserTest, DeclaredAttributeNamesMeetTheChecksOfStartTags)
{
    for (const char* name : { ":1", "a:", "a:b:c", "xmlns:1" }) {
        SCOPED_TRACE(name);
        const KwError inTag = parseError(std::string("<r ") + name + "='v'/>");
        EXPECT_EQ(inTag.getErrorCode(), KWERR_XML_SYNTAX);
        for (const char* def : { "'v'", "#IMPLIED" }) {
            const KwError declared
                = parseError(std::string("<!DOCTYPE r [<!ATTLIST r ") + name + " CDATA " + def + ">]>\n<r/>");
            EXPECT_EQ(declared.getErrorCode(), KWERR_XML_SYNTAX) << def;
            EXPECT_EQ(declared.getLineNumber(), 1) << def;
            EXPECT_NE(utf8(declared.getRawMessage()).find(name), std::string::npos) << def;
        }
    }
    const std::vector<std::string> defaulted
        = events("<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p' p:x CDATA 'v' y CDATA 'w'>]><r/>");
    ASSERT_EQ(defaulted.size(), 2u);
    EXPECT_NE(defaulted[0].find("{urn:p}x=v"), std::string::npos) << defaulted[0];
    EXPECT_NE(defaulted[0].find("{}y=w"), std::string::npos) << defaulted[0];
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

// Nesting is bounded by the parser itself: a document exactly at the bound
// is read to its end, one level deeper stops at the start tag that goes
// beyond it, with that tag's line.
TEST(KwXmlParserTest, NestingDepthIsBounded)
{
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(nested(KwXmlLimits::MAX_DEPTH), u"ok.xml");
    int32_t deepest = 0;
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
        if (t == KwXmlParser::START_ELEMENT)
            deepest = std::max(deepest, p->getDepth());
    }
    EXPECT_EQ(deepest, KwXmlLimits::MAX_DEPTH);

    KwError e = parseError(nested(KwXmlLimits::MAX_DEPTH + 1));
    EXPECT_EQ(e.getErrorCode(), KWERR_XML_DEPTH_LIMIT) << utf8(e.getRawMessage());
    EXPECT_TRUE(e.isFatal());
    EXPECT_EQ(utf8(e.getRawMessage()),
        "Elements are nested deeper than " + std::to_string(KwXmlLimits::MAX_DEPTH) + " levels.");
    EXPECT_EQ(e.getLineNumber(), KwXmlLimits::MAX_DEPTH + 1);
    EXPECT_GT(e.getColumnNumber(), 0);
}

// The reader of a document nested beyond the bound meets the error right
// after the levels above the read-ahead depth, with the line of the tag
// that went beyond the bound: the tree built as layout asks for it never
// holds the thousands of levels before that tag. A document as deep as the
// bound is read to its end through the read-ahead, in order.
TEST(KwXmlParserTest, NestingBeyondTheBoundIsRefusedBeforeTheDeepLevelsAreHandedOut)
{
    for (const int32_t depth : {KwXmlLimits::MAX_DEPTH + 1, 100000}) {
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        p->setInputText(nested(depth, "x"), u"deep.xml");
        int32_t deepest = 0;
        try {
            for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next())
                deepest = std::max(deepest, p->getDepth());
            ADD_FAILURE() << depth << " levels were read to the end";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getErrorCode(), KWERR_XML_DEPTH_LIMIT) << depth;
            EXPECT_EQ(e.getLineNumber(), KwXmlLimits::MAX_DEPTH + 1) << depth;
        }
        EXPECT_LT(deepest, KwXmlLimits::READ_AHEAD_DEPTH + 1) << depth;
    }

    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(nested(KwXmlLimits::MAX_DEPTH, "x"), u"ok.xml");
    int32_t level = 0;
    int32_t texts = 0;
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
        if (t == KwXmlParser::START_ELEMENT)
            EXPECT_EQ(p->getDepth(), ++level);
        else if (t == KwXmlParser::END_ELEMENT)
            --level;
        else if (t == KwXmlParser::TEXT)
            ++texts;
    }
    EXPECT_EQ(level, 0);
    EXPECT_EQ(texts, KwXmlLimits::MAX_DEPTH);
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

TEST(KwXmlParserTest, AutoCloseReleasesTheInputAtItsEnd)
{
    // Kept open (the default), a memory text can be read again; released
    // at its end, it cannot, and rewind says so instead of reading nothing.
    for (bool autoClose : {false, true}) {
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        p->setAutoClose(autoClose);
        EXPECT_EQ(p->getAutoClose(), autoClose);
        p->setInputText("<a><b/></a>", u"m.xml");
        while (p->next() != KwXmlParser::END_DOCUMENT) {
        }
        if (autoClose) {
            EXPECT_THROW(p->rewind(), KwError);
        } else {
            p->rewind();
            EXPECT_EQ(p->next(), KwXmlParser::START_ELEMENT);
        }
    }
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

namespace {

// A folder tree for the entity policy:
//   doc/          the document's folder: doc.xml, sub/inner.ent,
//                 link.ent and linkdir (symbolic links to private/)
//   private/      secret.ent, secret.dtd: outside the document's folder
//   extra/        extra.ent, extra.dtd: allowed only when a policy says so
class KwXmlEntityPolicyTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = testing::TempDir() + "kwxml-entities-" + std::to_string(::getpid());
        std::filesystem::remove_all(root_);
        for (const char* dir : { "/doc/sub", "/private", "/extra" })
            std::filesystem::create_directories(root_ + dir);
        write("/doc/sub/inner.ent", "inner");
        write("/private/secret.ent", "secret");
        write("/private/secret.dtd", "<!ENTITY x 'from secret.dtd'>");
        write("/extra/extra.ent", "extra");
        write("/extra/extra.dtd", "<!ENTITY x 'from extra.dtd'>");
        std::filesystem::create_symlink(root_ + "/private/secret.ent", root_ + "/doc/link.ent");
        std::filesystem::create_directory_symlink(root_ + "/private", root_ + "/doc/linkdir");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root_); }

    static void write(const std::string& name, const std::string& text)
    {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }

    // The document with an external entity on its fourth line.
    static std::string withEntity(const std::string& systemId)
    {
        return "<!DOCTYPE d [\n<!ENTITY e SYSTEM '" + systemId + "'>\n]>\n<d>x&e;y</d>";
    }

    static UnicodeString docUri()
    {
        return UnicodeString::fromUTF8("file://" + root_ + "/doc/doc.xml");
    }

    struct Outcome {
        UnicodeString text;
        KwError error;
        std::vector<KwError> warnings;
    };

    static Outcome read(KwXmlParser* p)
    {
        Outcome out;
        p->setCallbackError([](const KwError& e, void* ctx) {
            static_cast<Outcome*>(ctx)->warnings.push_back(e);
        }, &out);
        try {
            for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
                if (t == KwXmlParser::TEXT)
                    out.text += p->getText();
            }
        } catch (const KwError& e) {
            out.error = e;
        }
        return out;
    }

    static Outcome readText(const std::string& xml, const KwXmlEntityPolicy* policy = nullptr)
    {
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        if (policy)
            p->setEntityPolicy(*policy);
        p->setInputText(xml, docUri());
        return read(p);
    }

    static std::string root_;
};

std::string KwXmlEntityPolicyTest::root_;

} // namespace

TEST_F(KwXmlEntityPolicyTest, EntitiesAreReadOnlyFromPermittedFolders)
{
    KwXmlEntityPolicy none;
    KwXmlEntityPolicy extra;
    extra.allowFolder(UnicodeString::fromUTF8(root_ + "/extra"));
    KwXmlEntityPolicy all;
    all.setAllowAllLocalFiles(true);
    struct Case {
        std::string systemId;
        const KwXmlEntityPolicy* policy;
        const char* text; // null when refused
    } cases[] = {
        { "sub/inner.ent", &none, "xinnery" },
        { "file://" + root_ + "/doc/sub/inner.ent", &none, "xinnery" },
        { "../private/secret.ent", &none, nullptr },
        { root_ + "/private/secret.ent", &none, nullptr },
        { "file://" + root_ + "/private/secret.ent", &none, nullptr },
        { "sub/../../private/secret.ent", &none, nullptr },
        { "link.ent", &none, nullptr },
        { "linkdir/secret.ent", &none, nullptr },
        { "/proc/self/environ", &none, nullptr },
        { "file:///proc/self/environ", &none, nullptr },
        { "/proc/self/root/etc/hostname", &none, nullptr },
        { "missing.ent", &none, nullptr },
        { "../extra/extra.ent", &none, nullptr },
        { "../extra/extra.ent", &extra, "xextray" },
        { "../private/secret.ent", &extra, nullptr },
        { "sub/inner.ent", &extra, "xinnery" },
        { "../private/secret.ent", &all, "xsecrety" },
        { "link.ent", &all, "xsecrety" },
        { "/proc/self/environ", &all, nullptr },
        { "/dev/zero", &all, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemId);
        Outcome out = readText(withEntity(c.systemId), c.policy);
        if (c.text) {
            EXPECT_FALSE(out.error.isError()) << utf8(out.error.getMessage());
            EXPECT_EQ(utf8(out.text), c.text);
            continue;
        }
        // Refused like a file that cannot be read: an error at the
        // reference that names the entity, and no text after it.
        EXPECT_EQ(out.error.getErrorCode(), KWERR_URI_OPEN);
        std::string name = c.systemId.substr(c.systemId.rfind('/') + 1);
        EXPECT_NE(utf8(out.error.getRawMessage()).find(name), std::string::npos)
            << utf8(out.error.getRawMessage());
        EXPECT_EQ(out.error.getLineNumber(), 4);
        EXPECT_GT(out.error.getColumnNumber(), 0);
        EXPECT_EQ(out.error.getUri(), docUri());
        EXPECT_EQ(utf8(out.text).find('y'), std::string::npos);
    }
}

TEST_F(KwXmlEntityPolicyTest, TheDocumentFolderIsThatOfItsPathOrBase)
{
    write("/doc/doc.xml", withEntity("sub/inner.ent"));
    write("/doc/sub/up.xml", withEntity("../link.ent"));
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInput(UnicodeString::fromUTF8(root_ + "/doc/doc.xml"));
    EXPECT_EQ(utf8(read(p).text), "xinnery");

    // A document in a subfolder may not reach up to its parent's files.
    p->setInput(UnicodeString::fromUTF8(root_ + "/doc/sub/up.xml"));
    EXPECT_EQ(read(p).error.getErrorCode(), KWERR_URI_OPEN);

    // A stream's folder is that of its base URI; without one, none.
    std::istringstream in(withEntity(root_ + "/doc/sub/inner.ent"));
    p->setInput(&in, false, UnicodeString::fromUTF8(root_ + "/doc/other.xml"));
    EXPECT_EQ(utf8(read(p).text), "xinnery");
    p->setInputText(withEntity(root_ + "/doc/sub/inner.ent"), UnicodeString());
    EXPECT_EQ(read(p).error.getErrorCode(), KWERR_URI_OPEN);
    p->setInputText(withEntity(root_ + "/doc/sub/inner.ent"), u"http://example.org/doc.xml");
    EXPECT_EQ(read(p).error.getErrorCode(), KWERR_URI_OPEN);
}

// A DTD or parameter entity that is refused is reported as a warning (the
// parser does not validate); an entity it would have declared is then
// undeclared where it is used.
TEST_F(KwXmlEntityPolicyTest, RefusedDtdIsAWarningAndItsEntitiesAreUndeclared)
{
    const std::string docs[] = {
        "<!DOCTYPE d SYSTEM '../private/secret.dtd'>\n<d>&x;</d>",
        "<!DOCTYPE d [<!ENTITY % p SYSTEM '../private/secret.dtd'> %p;]>\n<d>&x;</d>",
    };
    for (const std::string& xml : docs) {
        SCOPED_TRACE(xml);
        Outcome out = readText(xml);
        ASSERT_EQ(out.warnings.size(), 1u);
        EXPECT_EQ(out.warnings[0].getErrorCode(), KWERR_WARNING_XML);
        EXPECT_NE(utf8(out.warnings[0].getRawMessage()).find("secret.dtd"), std::string::npos);
        EXPECT_EQ(out.warnings[0].getLineNumber(), 1);
        EXPECT_EQ(out.error.getErrorCode(), KWERR_XML_SYNTAX);
        EXPECT_EQ(out.error.getLineNumber(), 2);
    }
}

TEST_F(KwXmlEntityPolicyTest, TheProcessWideSettingAppliesToParsersWithoutAPolicy)
{
    KwXmlEntityPolicy setting;
    setting.allowFolder(UnicodeString::fromUTF8("file://" + root_ + "/extra/"));
    KwXmlEntityPolicy::setDefault(setting);
    Outcome withSetting = readText("<!DOCTYPE d SYSTEM '../extra/extra.dtd'><d>&x;</d>");
    // A parser's own policy replaces the setting.
    KwXmlEntityPolicy own;
    Outcome withOwn = readText("<!DOCTYPE d SYSTEM '../extra/extra.dtd'><d>&x;</d>", &own);
    KwXmlEntityPolicy::setDefault(KwXmlEntityPolicy());
    EXPECT_EQ(utf8(withSetting.text), "from extra.dtd");
    EXPECT_EQ(withOwn.error.getErrorCode(), KWERR_XML_SYNTAX);
    EXPECT_EQ(readText("<!DOCTYPE d SYSTEM '../extra/extra.dtd'><d>&x;</d>").error.getErrorCode(),
              KWERR_XML_SYNTAX);
}

TEST(KwXmlParserTest, DocBookDtdComesFromTheSystemCatalog)
{
    // Needs Debian's docbook-xml: the catalog maps the public identifier,
    // and the DTD's modules and entity sets, to its files.
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText("<?xml version='1.0'?>\n"
                    "<!DOCTYPE article PUBLIC '-//OASIS//DTD DocBook XML V4.5//EN' "
                    "'http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd'>\n"
                    "<article><para>&ldquo;a&rdquo;&mdash;&eacute;&hellip;</para></article>",
                    u"/nonexistent/book.xml");
    UnicodeString text;
    std::vector<std::string> warnings;
    p->setCallbackError([](const KwError& e, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(utf8(e.getMessage()));
    }, &warnings);
    for (int32_t t = p->next(); t != KwXmlParser::END_DOCUMENT; t = p->next()) {
        if (t == KwXmlParser::TEXT)
            text += p->getText();
    }
    EXPECT_EQ(text, UnicodeString(u"\u201Ca\u201D\u2014\u00E9\u2026"));
    EXPECT_TRUE(warnings.empty()) << warnings.front();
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

// The parser type and the HTML character set are kept for the HTML modes;
// every type so far reads XML.
TEST(KwXmlParserTest, ParserTypeIsStoredAndXmlIsReadWhateverItSays)
{
    for (KwNameEnum type : { KN_fo, KN_xml, KN_html, KN_xhtml, KN_auto }) {
        KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
        EXPECT_TRUE(p->getParserType().isEmpty());
        p->setParserType(type, KN_html);
        p->setHtmlDefaultCharset(u"Shift_JIS");
        EXPECT_EQ(p->getParserType(), type);
        EXPECT_EQ(p->getParserFallbackType(), KN_html);
        EXPECT_EQ(p->getHtmlDefaultCharset(), UnicodeString(u"Shift_JIS"));
        p->setInputText("<doc><p/></doc>", u"t.xml");
        ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
        EXPECT_EQ(p->getLocalName().toString(), UnicodeString(u"doc"));
    }
}

TEST_F(KwXmlEntityPolicyTest, AScopePutsTheLibrarysOwnReadsUnderThePolicy)
{
    KwXmlEntityPolicy policy;
    policy.allowFolder(UnicodeString::fromUTF8(root_ + "/extra"));
    KwXmlEntityScope scope(policy, UnicodeString::fromUTF8(root_ + "/doc/doc.xml"));
    const struct {
        const char* path;
        bool permitted;
    } rows[] = {
        { "/doc/sub/inner.ent", true },
        { "/extra/extra.ent", true },
        { "/private/secret.ent", false },
        { "/doc/link.ent", false }, // a link out of the folder
        { "/doc/linkdir/secret.ent", false },
        { "/doc/missing.ent", false },
    };
    for (const auto& r : rows)
        EXPECT_EQ(scope.permitsFile(root_ + r.path), r.permitted) << r.path;
    EXPECT_FALSE(scope.permitsFile("/proc/self/environ"));
    EXPECT_FALSE(scope.permitsFile("http://example.com/x.dtd"));

    // A read of the XML library itself on this thread follows the scope.
    const std::string refused = "file://" + root_ + "/private/secret.ent";
    const std::string allowed = root_ + "/extra/extra.ent";
    EXPECT_EQ(xmlReadFile(refused.c_str(), nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING), nullptr);
    ASSERT_EQ(scope.getFailures().size(), 1u);
    EXPECT_EQ(scope.getFailures()[0], refused);
    xmlParserInputPtr input = xmlLoadExternalEntity(allowed.c_str(), nullptr, nullptr);
    EXPECT_NE(input, nullptr);
    if (input)
        xmlFreeInputStream(input);
    EXPECT_EQ(scope.getFailures().size(), 1u);
}
