// fo:float as an element of the tree: where it may stand, what it holds, and
// that reading its values reports nothing missing.
#include "FOTestSupport.h"
#include "TestText.h"

#include "Floats/FOFloat.h"
#include "FOTree/UnbuiltFeatures.h"

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

const std::string kFloatMaster = "<fo:layout-master-set><fo:simple-page-master master-name='m' "
                                 "page-width='300pt' page-height='400pt'><fo:region-body/>"
                                 "</fo:simple-page-master></fo:layout-master-set>";

std::string floatFlowDoc(const std::string& flow)
{
    return foDocument(kFloatMaster + "<fo:page-sequence master-reference='m'>"
                                     "<fo:flow flow-name='xsl-region-body'>"
        + flow + "</fo:flow></fo:page-sequence>");
}

std::vector<std::string> floatMessagesOfCode(const FOLoaded& doc, int32_t code)
{
    std::vector<std::string> out;
    for (const KwError& e : doc.errors)
        if (e.getErrorCode() == code)
            out.push_back(utf8(e.getRawMessage()));
    return out;
}

} // namespace

// A float is refused in a footnote's citation but taken in its body and in
// any block; its content is blocks, so text straight in it is refused.
TEST(FloatElementTest, PlacesAndContentAreChecked)
{
    const struct {
        const char* flow;
        const char* refusal; // "" when accepted
    } cases[] = {
        { "<fo:block>a<fo:float float='start'><fo:block>x</fo:block></fo:float>b</fo:block>", "" },
        { "<fo:float><fo:block>x</fo:block><fo:wrapper><fo:block>y</fo:block></fo:wrapper></fo:float>", "" },
        { "<fo:block>1<fo:footnote><fo:inline>2</fo:inline><fo:footnote-body><fo:block>"
          "<fo:float><fo:block>x</fo:block></fo:float></fo:block></fo:footnote-body></fo:footnote></fo:block>",
            "" },
        { "<fo:block>1<fo:footnote><fo:inline>2<fo:float><fo:block>x</fo:block></fo:float></fo:inline>"
          "<fo:footnote-body><fo:block>y</fo:block></fo:footnote-body></fo:footnote></fo:block>",
            "Unexpected FO element: 'fo:float' as descendant of 'fo:footnote'." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flow);
        FOLoaded doc(floatFlowDoc(c.flow));
        std::vector<std::string> refusals = floatMessagesOfCode(doc, 10755);
        for (const std::string& m : floatMessagesOfCode(doc, 10756))
            refusals.push_back(m);
        if (*c.refusal)
            EXPECT_EQ(refusals, std::vector<std::string> { c.refusal });
        else
            EXPECT_EQ(refusals, std::vector<std::string>());
    }

    FOLoaded text(floatFlowDoc("<fo:float>loose words</fo:float>"));
    EXPECT_EQ(floatMessagesOfCode(text, 10760).size(), 1u);
}

// The element is its own class: an out-of-line neutral object that stands
// for one object replacement character in the text around it.
TEST(FloatElementTest, AnswersAsAnOutOfLineObject)
{
    FOLoaded doc(floatFlowDoc("<fo:block>a<fo:float float='end' clear='start' id='f'>"
                              "<fo:block>x</fo:block></fo:float></fo:block>"));
    auto* fl = kw_cast<FOFloat>(findFO(doc.root(), "float"));
    ASSERT_NE(fl, nullptr);
    EXPECT_TRUE(fl->isNeutral());
    EXPECT_TRUE(fl->isOutOfLine());
    EXPECT_FALSE(fl->isInline());
    EXPECT_EQ(fl->getText(), UnicodeString(char16_t(0xFFFC)));
    for (KwNameEnum p : { KN_float, KN_clear, KN_id })
        EXPECT_TRUE(fl->getSpecificProperties().contains(KwName::fromRaw(p)));
}

// Floats of every kind are laid out as floats (or, float="none", in place,
// which is their right layout): reading their values reports nothing.
TEST(FloatElementTest, FloatValuesAreNotReportedAsNotYetPlaced)
{
    const struct {
        const char* attributes;
        size_t reports;
    } cases[] = {
        { "", 0 },
        { " float='none'", 0 },
        { " float='start'", 0 },
        { " float='before'", 0 },
        { " kwr:float-x='end'", 0 },
        { " kwr:float-y='none'", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        FOLoaded doc(floatFlowDoc(std::string("<fo:block>a<fo:float") + c.attributes
            + "><fo:block>x</fo:block></fo:float></fo:block>"));
        EXPECT_EQ(floatMessagesOfCode(doc, UNBUILT_FEATURE_MESSAGE).size(), c.reports);
    }
}
