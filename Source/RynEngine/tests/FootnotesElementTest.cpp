// fo:footnote and fo:footnote-body as elements of the tree: where a footnote
// may stand and what it holds.
#include "FOTestSupport.h"
#include "TestText.h"

#include "Footnotes/FOFootnote.h"

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

// Wraps the given flow content in the smallest document that can hold it: one 300pt by 400pt page
// master with nothing but a body region. The content goes in unchanged as direct children of
// fo:flow, so a case can also put a float, a table or a bare fo:footnote-body there. The fo prefix
// used here has to be bound by foDocument.
std::string footnoteFlowDoc(const std::string& flow)
{
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m' "
                      "page-width='300pt' page-height='400pt'><fo:region-body/>"
                      "</fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
        + flow + "</fo:flow></fo:page-sequence>");
}

// Picks the footnote refusals out of the errors gathered at loading, in the order they were
// reported. Callers compare the whole list, so a refusal said twice fails a case just as a missing
// one does.
std::vector<std::string> footnoteRefusals(const FOLoaded& doc)
{
    std::vector<std::string> out;
    // Errors with other codes are dropped without a trace. A refusal reported under a new code has
    // to be added here, or the cases that expect none would still pass.
    for (const KwError& e : doc.errors)
        if (e.getErrorCode() == 10755 || e.getErrorCode() == 10756 || e.getErrorCode() == 11158)
            out.push_back(utf8(e.getRawMessage()));
    return out;
}

} // namespace

// A footnote is refused inside a float and inside another footnote (its
// citation or its body); its content is one fo:inline and then one body. A
// body on its own stands where blocks or inlines may (said once, as it has
// no citation), but not where a footnote may not.
TEST(FootnotesElementTest, PlacesAndContentAreChecked)
{
    // Complete and well formed by itself, so when a case splices it in, a refusal comes from the
    // place it was put and not from its own content.
    const char* note = "<fo:footnote><fo:inline>1</fo:inline><fo:footnote-body><fo:block>n</fo:block>"
                       "</fo:footnote-body></fo:footnote>";
    const struct {
        // A std::string because several rows are joined at run time. Those rows start with an
        // explicit std::string, as two character pointers cannot be added.
        std::string flow;
        const char* refusal; // "" when accepted
    } cases[] = {
        { std::string("<fo:block>a") + note + "</fo:block>", "" },
        { std::string("<fo:table><fo:table-body><fo:table-row><fo:table-cell><fo:block>a") + note
              + "</fo:block></fo:table-cell></fo:table-row></fo:table-body></fo:table>",
            "" },
        { std::string("<fo:float float='before'><fo:block>a") + note + "</fo:block></fo:float>",
            "Unexpected FO element: 'fo:footnote' as descendant of 'fo:float'." },
        { std::string("<fo:block>a<fo:footnote><fo:inline>1</fo:inline><fo:footnote-body><fo:block>b")
              + note + "</fo:block></fo:footnote-body></fo:footnote></fo:block>",
            "Unexpected FO element: 'fo:footnote' as descendant of 'fo:footnote'." },
        { std::string("<fo:block>a<fo:footnote><fo:inline>1") + note
              + "</fo:inline><fo:footnote-body><fo:block>b</fo:block></fo:footnote-body></fo:footnote></fo:block>",
            "Unexpected FO element: 'fo:footnote' as descendant of 'fo:footnote'." },
        { "<fo:block>a<fo:footnote><fo:footnote-body><fo:block>n</fo:block></fo:footnote-body>"
          "</fo:footnote></fo:block>",
            "Unexpected FO element: 'fo:footnote-body' as first child of 'fo:footnote'." },
        { "<fo:block>a<fo:footnote-body><fo:block>n</fo:block></fo:footnote-body> b</fo:block>",
            "Unexpected FO element: 'fo:footnote-body' in 'fo:block'; its content is set as a note at the foot "
            "of the page." },
        { "<fo:footnote-body><fo:block>n</fo:block></fo:footnote-body>",
            "Unexpected FO element: 'fo:footnote-body' in 'fo:flow'; its content is set as a note at the foot "
            "of the page." },
        { "<fo:float float='before'><fo:footnote-body><fo:block>n</fo:block></fo:footnote-body></fo:float>",
            "Unexpected FO element: 'fo:footnote-body' as descendant of 'fo:float'." },
        { "<fo:block>a<fo:footnote><fo:inline>1</fo:inline><fo:footnote-body><fo:footnote-body><fo:block>n"
          "</fo:block></fo:footnote-body></fo:footnote-body></fo:footnote></fo:block>",
            "Unexpected FO element: 'fo:footnote-body' as descendant of 'fo:footnote'." },
    };
    for (const auto& c : cases) {
        // The rows have no names, so a failure is identified by its markup.
        SCOPED_TRACE(c.flow);
        FOLoaded doc(footnoteFlowDoc(c.flow));
        // Tests the first character, which is the terminator for "". Without this branch an
        // accepted case would expect a list holding one empty string, which never equals the empty
        // list.
        if (*c.refusal)
            EXPECT_EQ(footnoteRefusals(doc), std::vector<std::string> { c.refusal });
        else
            EXPECT_EQ(footnoteRefusals(doc), std::vector<std::string>());
    }
}

// The side and column classes are checked against each other in both directions. The whole keyword
// decides: "start" is a side placement while "start-column" is a column one, so matching by prefix
// would fail here.
TEST(FootnotesElementTest, PlacementKeywordsFallIntoTheirClasses)
{
    for (const char* side : { "start", "end", "inside", "outside" }) {
        EXPECT_TRUE(FOFootnote::isSideNotePlacement(KwName(side))) << side;
        EXPECT_FALSE(FOFootnote::isColumnPlacement(KwName(side))) << side;
    }
    for (const char* column : { "column", "start-column", "end-column", "inside-column", "outside-column" }) {
        EXPECT_TRUE(FOFootnote::isColumnPlacement(KwName(column))) << column;
        EXPECT_FALSE(FOFootnote::isSideNotePlacement(KwName(column))) << column;
    }
    // These keywords belong to neither class, so a caller that asks both questions gets two
    // negative answers for them.
    for (const char* foot : { "page", "odd-page", "page-sequence", "document" }) {
        EXPECT_FALSE(FOFootnote::isColumnPlacement(KwName(foot))) << foot;
        EXPECT_FALSE(FOFootnote::isSideNotePlacement(KwName(foot))) << foot;
    }
}
