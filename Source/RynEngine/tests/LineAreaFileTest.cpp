// Lines and the areas in them in the area-tree file: every expected layout
// file loads and saves back unchanged, and a loaded line and its inline
// areas answer their baselines and positions from what was written.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>

#include <AreaTreeText.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace RynEngine;

namespace {

const std::filesystem::path kCaseDir = OYL_TEST_DATA_DIR "/layout";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The first area of the class in document order.
Area* firstOf(Area* from, KwNameEnum name)
{
    for (KwNode* n = from; n; n = n->getNextInSubtree(from))
        if (n->isArea() && static_cast<Area*>(n)->getAreaLocalName() == KwName(name))
            return static_cast<Area*>(n);
    return nullptr;
}

TEST(LineAreaFileTest, ExpectedLayoutFilesLoadAndSaveBackUnchanged)
{
    for (const auto& entry : std::filesystem::directory_iterator(kCaseDir)) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        KwPtr<AreaTree> once = loadText(readFile(entry.path()));
        const std::string first = saveText(*once);
        KwPtr<AreaTree> twice = loadText(first);
        EXPECT_EQ(saveText(*twice), first);
    }
}

TEST(LineAreaFileTest, LoadedLinesKeepBaselinesAndPositions)
{
    const std::filesystem::path file = kCaseDir / "line-heights.xml";
    ASSERT_TRUE(std::filesystem::exists(file));
    KwPtr<AreaTree> tree = loadText(readFile(file));
    Area* root = tree->getAreaRoot();
    ASSERT_NE(root, nullptr);

    // The second paragraph: line-height 1.5 under line-height, a 15pt line
    // at 12pt whose baseline lies 2.5pt of half-leading above the text's
    // descent.
    Area* line = firstOf(root, KN_LineArea);
    ASSERT_NE(line, nullptr);
    line = line->getParentArea()->getNextSiblingArea()->getFirstChildArea();
    ASSERT_TRUE(line && line->isLineArea());
    EXPECT_NEAR(line->getBPDim().getValue(), 15, 1e-3);
    EXPECT_NEAR(line->getBaselineAfter().getValue(), 4.8584, 1e-3);
    EXPECT_NEAR(line->getPosition(RySide(RY_SIDE_TOP)).getValue(), 12, 1e-3);

    Area* text = line->getFirstChildArea();
    ASSERT_TRUE(text && text->isText());
    EXPECT_NEAR(text->getPosition(RySide(RY_SIDE_TOP)).getValue(), 14.5, 1e-3);
    EXPECT_NEAR(text->getPosition(RySide(RY_SIDE_LEFT)).getValue(), 0, 1e-3);
    EXPECT_NEAR(text->getBaselineAfter().getValue(), 2.3584, 1e-3);
    // Nothing was written for its offset: none is made up after loading.
    EXPECT_EQ(text->getBaselineOffset(), KwLength(0));
}

} // namespace
