/*
 * Drives a KwXmlSerializer through small documents and compares the complete output text, so a
 * change in declaration order, attribute order or line ends fails a test. The tests pass a lambda
 * to a shared helper that brackets it with the document start and end. Expected strings thus
 * include the XML declaration and the final newline. One test also feeds its output to
 * KwXmlParser, to check that escaped values survive a round trip.
 */
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace KwCommonNS;

namespace {

// The plain function pointer accepts only lambdas without captures, so each fill must build its
// names and values itself.
std::string write(void (*fill)(KwXmlSerializer&), const UnicodeString& encoding = UnicodeString())
{
    std::ostringstream out;
    KwPtr<KwXmlSerializer> s = makeKw<KwXmlSerializer>();
    s->setOutput(&out);
    s->startDocument(encoding);
    fill(*s);
    s->endDocument();
    s->close();
    return out.str();
}

} // namespace

TEST(KwXmlSerializerTest, DeclaresNamespacesWhereNeeded)
{
    std::string xml = write([](KwXmlSerializer& s) {
        KwName fo("http://www.w3.org/1999/XSL/Format");
        s.startElement(fo, KwName("fo"), KwName("root"));
        s.startElement(fo, KwName("fo"), KwName("block"));
        s.attribute(KwName("urn:x"), KwName("x"), KwName("k"), u"1");
        // The serializer makes up the prefix ns1 for urn:y, and both declarations come out ahead
        // of the two attributes.
        s.attribute(KwName("urn:y"), KwName("v"), u"2"); // no prefix given
        s.startElement(KwName(), KwName(), KwName("plain"));
        s.endElement();
        s.endElement();
        s.startElement(KwName("urn:d"), KwName(), KwName("d"));
        // The parent made urn:d the default namespace, so an element in no namespace has to cancel
        // it with xmlns="". The earlier plain element needs no such declaration, as only prefixed
        // namespaces are in scope there.
        s.startElement(KwName(), KwName(), KwName("e"));
        // endDocument closes the three open elements.
    });
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">"
                   "<fo:block xmlns:x=\"urn:x\" xmlns:ns1=\"urn:y\" x:k=\"1\" ns1:v=\"2\"><plain/>"
                   "</fo:block><d xmlns=\"urn:d\"><e xmlns=\"\"/></d></fo:root>\n");
}

TEST(KwXmlSerializerTest, EscapesAndKeepsOutputWellFormed)
{
    std::string xml = write([](KwXmlSerializer& s) {
        // Set after startDocument has run, so the expected output holds no generator comment.
        s.setGenerator(u"gen -- 1");
        s.startElement(KwName(), KwName(), KwName("a"));
        s.attribute(KwName(), KwName("t"), u"<\"&\t\n>");
        // U+0001 is not allowed in XML 1.0 and is dropped. The carriage return becomes &#13;
        // because a parser would turn a literal one into a line feed.
        s.characters(u"x<&>\r\u0001]]>");
        // A comment may not contain two hyphens in a row or end in one, so spaces are put in:
        // a--b- becomes a- -b- followed by a space.
        s.comment(u"a--b-");
        s.processingInstruction(u"pi", u"d?>e");
        s.endElement();
    });
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<a t=\"&lt;&quot;&amp;&#9;&#10;&gt;\">x&lt;&amp;&gt;&#13;]]&gt;"
                   "<!--a- -b- --><?pi d? >e?></a>\n");
    // The generator comment comes after the declaration only when set.
    KwPtr<KwXmlSerializer> s = makeKw<KwXmlSerializer>();
    std::ostringstream out;
    s->setOutput(&out);
    s->setGenerator(u"Producer 1.0");
    s->startDocument();
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Producer 1.0-->\n");

    // What was written reads back.
    KwPtr<KwXmlParser> p = makeKw<KwXmlParser>();
    p->setInputText(xml, u"m.xml");
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(p->getAttributeValue(0), UnicodeString(u"<\"&\t\n>"));
    ASSERT_EQ(p->next(), KwXmlParser::TEXT);
    EXPECT_EQ(p->getText(), UnicodeString(u"x<&>\r]]>"));
}

TEST(KwXmlSerializerTest, OtherEncodingsUseCharacterReferences)
{
    std::string xml = write(
        [](KwXmlSerializer& s) {
            s.startElement(KwName(), KwName(), KwName("a"));
            // U+00E9 exists in ISO-8859-1 and is written as the single byte E9; U+4E00 does not,
            // so it becomes the decimal reference &#19968;.
            s.characters(u"\u00E9\u4E00");
        },
        u"ISO-8859-1");
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9&#19968;</a>\n");
}
