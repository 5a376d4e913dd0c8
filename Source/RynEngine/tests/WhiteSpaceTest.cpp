/*
 * Checks applyWhiteSpaceTreatment against a table of inputs and expected results. Each row
 * supplies the linefeed, white-space and collapse settings through a WhiteSpaceTraits, and the tab
 * choice as a separate argument. The call rewrites the text in place, and the result is compared
 * with the expected text after both are converted to UTF-8. Rows share no state, so their order
 * does not matter and a new one can go anywhere.
 */
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/WhiteSpace.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

using namespace RynEngine;
using namespace KwCommonNS;

TEST(WhiteSpaceTreatment, RewritesTextByTheThreeProperties)
{
    struct Case {
        const char* linefeed;
        const char* whiteSpace;
        bool collapse;
        bool expandTabs;
        const char16_t* in;
        // The exact text, blanks included: "a \n b" under treat-as-space gives three spaces
        // without collapsing (the linefeed becomes one between the two kept), but a single one
        // with it.
        const char16_t* out;
    } cases[] = {
        // Blanks around linefeeds only go when linefeeds are preserved.
        { "preserve", "ignore-if-surrounding-linefeed", false, false, u"a \n b", u"a\nb" },
        { "preserve", "ignore-if-before-linefeed", false, false, u"a \t\n b", u"a\n b" },
        { "preserve", "ignore-if-after-linefeed", false, false, u"a \n \tb", u"a \nb" },
        { "preserve", "ignore-if-surrounding-linefeed", false, false, u"a  b", u"a  b" },
        { "treat-as-space", "ignore-if-surrounding-linefeed", false, false, u"a \n b", u"a   b" },
        // ignore removes spaces and tabs, and with treat-as-space the
        // linefeeds too.
        { "treat-as-space", "ignore", false, false, u"a \n b", u"ab" },
        { "preserve", "ignore", false, false, u"a \t\nb", u"a\nb" },
        { "ignore", "preserve", false, false, u"a\nb\n", u"ab" },
        { "treat-as-zero-width-space", "preserve", false, false, u"a\nb", u"a\u200Bb" },
        // Collapsing: runs become one space; runs next to a linefeed go.
        { "preserve", "preserve", true, false, u"a   b", u"a b" },
        { "preserve", "preserve", true, false, u"a  \nb  \n", u"a\nb\n" },
        { "preserve", "preserve", true, false, u"a\n  b", u"a\nb" },
        { "preserve", "preserve", true, false, u"  a", u" a" },
        { "preserve", "preserve", true, false, u"a b c ", u"a b c " },
        { "preserve", "preserve", true, false, u"a \nb \n", u"a\nb\n" },
        { "preserve", "preserve", true, false, u"a\t\tb", u"a b" },
        { "treat-as-space", "preserve", true, false, u"a \n b", u"a b" },
        // Tabs expand only without collapsing and when asked.
        { "preserve", "preserve", false, true, u"a\tb", u"a    b" },
        { "preserve", "preserve", false, false, u"a\tb", u"a\tb" },
        { "preserve", "preserve", true, true, u"a\tb", u"a b" },
        { "preserve", "preserve", true, false, u"", u"" },
        { "preserve", "preserve", true, false, u"a b c", u"a b c" },
        { "preserve", "preserve", true, false, u"a \t b  c\t", u"a b c " },
        { "preserve", "preserve", true, false, u"\ta b\n", u" a b\n" },
    };
    for (const Case& c : cases) {
        // Made anew for each row, so no setting carries over from the row before.
        WhiteSpaceTraits traits;
        traits.linefeedTreatment = KwName(c.linefeed);
        traits.whiteSpaceTreatment = KwName(c.whiteSpace);
        traits.whiteSpaceCollapse = c.collapse;
        // A copy, because the treatment changes its argument while c.in is read again for the
        // failure message.
        UnicodeString text(c.in);
        applyWhiteSpaceTreatment(traits, text, c.expandTabs);
        // toUTF8String appends to its target, so these must start empty for every row.
        std::string in, out, expected;
        UnicodeString(c.in).toUTF8String(in);
        text.toUTF8String(out);
        UnicodeString(c.out).toUTF8String(expected);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the brackets
        // make blanks at either end of the input visible.
        EXPECT_EQ(out, expected) << c.linefeed << " / " << c.whiteSpace << " / collapse "
                                 << c.collapse << " on [" << in << "]";
    }
}
