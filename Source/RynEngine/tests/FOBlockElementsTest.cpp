// fo:block and fo:block-container: what they admit as children, the text
// that stands for them, and their predicates.
#include "FOTestSupport.h"

#include "FOTree/FOBlockElements.h"

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// The errors a load reported for the flow content given.
size_t loadErrors(const std::string& flowContent)
{
    // The wrapper is a complete document with a named page master that the page sequence refers
    // to, so the count can be read as the verdict on flowContent alone. Every queued error counts
    // here, whatever its level.
    FOLoaded doc(foDocument("<fo:layout-master-set><fo:simple-page-master master-name='p'>"
                            "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                            "<fo:page-sequence master-reference='p'><fo:flow "
                            "flow-name='xsl-region-body'>"
                            + flowContent + "</fo:flow></fo:page-sequence>"));
    return doc.errors.size();
}

} // namespace

TEST(FOBlockElementsTest, ContentModels)
{
    // The invalid cases mostly reorder children of the valid ones: fo:marker and
    // fo:initial-property-set are accepted ahead of text in a block but not after it, and a marker
    // in a container must come before the fo:block.
    struct Case {
        const char* content;
        bool valid;
    } cases[] = {
        {"<fo:block>text<fo:inline/><fo:block/></fo:block>", true},
        {"<fo:block><fo:marker marker-class-name='m'/><fo:initial-property-set/>x</fo:block>", true},
        {"<fo:block>x<fo:marker marker-class-name='m'/></fo:block>", false},
        {"<fo:block>x<fo:initial-property-set/></fo:block>", false},
        {"<fo:block-container><fo:marker marker-class-name='m'/><fo:block/></fo:block-container>",
         true},
        {"<fo:block-container><fo:block/><fo:marker marker-class-name='m'/></fo:block-container>",
         false},
        {"<fo:block-container><fo:block/><fo:block-container/></fo:block-container>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Only zero against non-zero is compared, so an invalid case passes with one error or
        // several, and with any error code.
        EXPECT_EQ(loadErrors(c.content) == 0, c.valid);
    }
}

TEST(FOBlockElementsTest, IdentityTextAndPredicates)
{
    FOLoaded doc(foDocument("<fo:layout-master-set/><fo:page-sequence master-reference='p'>"
                            "<fo:flow flow-name='xsl-region-body'><fo:block/><fo:block-container/>"
                            "</fo:flow></fo:page-sequence>"));
    FObject* block = findFO(doc.root(), "block");
    FObject* container = findFO(doc.root(), "block-container");
    // Stops the test before the pointers are dereferenced if either element is missing or has
    // another class.
    ASSERT_TRUE(kw_cast<FOBlock>(block) && kw_cast<FOBlockContainer>(container));
    // A block stands as a line feed, a container as U+2029, the paragraph separator.
    EXPECT_EQ(block->getText(), UnicodeString(char16_t(0x000A)));
    EXPECT_EQ(container->getText(), UnicodeString(char16_t(0x2029)));
    EXPECT_TRUE(block->isBlock() && block->acceptsText() && block->isBidiBlock()
                && block->isBlockElement());
    EXPECT_FALSE(block->isReferenceAreaGenerator());
    EXPECT_TRUE(container->isBlock() && container->isReferenceAreaGenerator());
    // This matches the content models above, where text appears directly inside fo:block only.
    EXPECT_FALSE(container->acceptsText());
    // Properties of the groups and the specific lists apply, others not.
    EXPECT_TRUE(block->isApplicableProperty(FPName(KwName(KN_orphans))));
    // The property checks work in opposite pairs: orphans applies to the block and not the
    // container, clip to the container and not the block.
    EXPECT_TRUE(block->isApplicableProperty(FPName(KwName(KN_font_size))));
    EXPECT_FALSE(block->isApplicableProperty(FPName(KwName(KN_clip))));
    EXPECT_TRUE(container->isApplicableProperty(FPName(KwName(KN_clip))));
    EXPECT_TRUE(container->isApplicableProperty(FPName(KwName(KN_top))));
    EXPECT_FALSE(container->isApplicableProperty(FPName(KwName(KN_orphans))));
}
