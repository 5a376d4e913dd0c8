// A failed golden comparison leaves its actual file in the test program's
// build folder, not in the folder the program was started from (a run from
// the top of the source tree must not add files there).
#include <AreaTreeGolden.h>
#include <ScratchDir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(GoldenOutputTest, ActualFileGoesToTheBuildFolderWhereverTheProgramStarted)
{
    if (AreaTreeGolden::updating())
        GTEST_SKIP() << "the comparer writes expected files in this mode";
    ScratchDir start;
    ScratchDir fixtures;
    const fs::path expected = fixtures.path() / "golden-output-probe.xml";
    std::ofstream(expected) << "<AreaTree><Page width=\"1pt\"/></AreaTree>";
    const fs::path actual = testOutputDir() / "golden-output-probe.actual.xml";
    fs::remove(actual);

    const fs::path before = fs::current_path();
    fs::current_path(start.path());
    const bool matched = AreaTreeGolden::matches(expected, "<AreaTree><Page width=\"2pt\"/></AreaTree>");
    fs::current_path(before);

    EXPECT_FALSE(matched);
    EXPECT_TRUE(fs::exists(actual)) << actual;
    EXPECT_TRUE(start.names().empty());
    fs::remove(actual);
}

} // namespace
