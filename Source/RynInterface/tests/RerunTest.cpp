// One interface object run twice without clear(): the second run must not
// see anything the first one left in the engine, so both give the same
// area tree.
#include "IfTestSupport.h"

#include <AreaTreeGolden.h>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

// One run of the object over a file, the area tree written to memory;
// answers the error that ended the run (code 0: none).
KwError runToMemory(RynIfObject& object, const std::string& fo, std::string& out)
{
    std::ifstream in(fo, std::ios::binary);
    std::ostringstream stream;
    try {
        object.execute(&in, nullptr, &stream, false);
    } catch (const KwError& e) {
        out = stream.str();
        return e;
    }
    out = stream.str();
    return KwError();
}

} // namespace

TEST(RerunTest, EveryFixtureTwiceOnOneObjectGivesTheSameAreaTree)
{
    useLayoutFonts();
    if (AreaTreeGolden::updating())
        GTEST_SKIP() << "expected files are written by the engine's own tests";
    for (const std::string& name : layoutCases()) {
        SCOPED_TRACE(name);
        const std::string fo = layoutPath((name + ".fo").c_str());
        const std::filesystem::path expected = layoutPath((name + ".xml").c_str());
        if (namesFilesBesideIt(fo))
            continue; // read from memory it cannot find them
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setPrinterName(u"@AreaTree", true);
        std::string first;
        std::string second;
        const KwError e1 = runToMemory(object, fo, first);
        EXPECT_EQ(e1.getErrorCode(), 0) << utf8(e1.getMessage());
        const KwError e2 = runToMemory(object, fo, second);
        EXPECT_EQ(e2.getErrorCode(), 0) << utf8(e2.getMessage());
        EXPECT_TRUE(AreaTreeGolden::matches(expected, first));
        EXPECT_TRUE(AreaTreeGolden::matches(expected, second));
    }
}

// The run from options, twice with the same document and output file.
TEST(RerunTest, RunFromOptionsTwice)
{
    useLayoutFonts();
    if (AreaTreeGolden::updating())
        GTEST_SKIP() << "expected files are written by the engine's own tests";
    ScratchDir dir;
    RynIfObject object;
    object.setExitLevel(RYN_ELVL_FATAL);
    object.setDocumentURI(u(layoutPath("force-page-count-lists.fo")));
    object.setPrinterName(u"@AreaTree", true);
    object.setOutputFilePath(u(dir / "out.xml"));
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        try {
            object.execute(false);
        } catch (const KwError& e) {
            ADD_FAILURE() << utf8(e.getMessage());
        }
        EXPECT_TRUE(AreaTreeGolden::matches(layoutPath("force-page-count-lists.xml"), readFile(dir / "out.xml")));
    }
}
