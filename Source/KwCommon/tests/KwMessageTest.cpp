#include <KwCommon/KwMessage.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;

namespace {

struct MessageCase {
    const char* pattern;
    const char* expected;
};

TEST(KwMessageTest, FillsPlaceholdersAndUndoublesApostrophes)
{
    // Arguments: {0} "A", {1} "b'c", {2} "{0}", {3} empty.
    static constexpr MessageCase kCases[] = {
        { "Unknown FO element: '{0}'.", "Unknown FO element: 'A'." },
        { "Unknown property: ''{0}''.", "Unknown property: 'A'." },
        { "{1}", "b'c" }, // an argument's apostrophe stays single
        { "{2}-{0}", "{0}-A" }, // arguments are not scanned again
        { "[{3}]", "[]" }, // empty argument
        { "{0}{0}{1}", "AAb'c" }, // repeated and adjacent placeholders
        { "{4} {x} {} {0", "{4} {x} {} {0" }, // no placeholders
        { "can't", "can't" }, // a single apostrophe is kept
        { "''''", "''" }, // two doubled apostrophes
        { "'''{0}'", "''A'" }, // odd run: one pair, then a single
        { "{10}", "{10}" }, // only one digit is a placeholder
        { "", "" },
    };
    for (const MessageCase& c : kCases) {
        KwMessage m(c.pattern, u"A", u"b'c", u"{0}", UnicodeString());
        std::string out;
        m.getText().toUTF8String(out);
        EXPECT_EQ(out, c.expected) << "case: " << c.pattern;
    }
}

TEST(KwMessageTest, TakesUnicodeTemplatesAndMissingArguments)
{
    KwMessage m(UnicodeString(u"Invalid option settings file.\n{0}\u2014{1}"), u"/tmp/\u00e9.xml");
    EXPECT_EQ(m.getText(), UnicodeString(u"Invalid option settings file.\n/tmp/\u00e9.xml\u2014"));
    const UnicodeString& asText = m;
    EXPECT_EQ(&asText, &m.getText());
    EXPECT_EQ(KwMessage(static_cast<const char*>(nullptr)).getText(), UnicodeString());
}

} // namespace
