// Files the program writes, opened again by the page import: the version
// and conformance level it reads from each is the one the file was written
// at, and a tagged file reads as marked.
#include "ProgramRunner.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace RynCommand {
namespace {

// A book with a title, which PDF/X asks for.
const std::string kTitledBook = OYL_CMD_TEST_DATA "/book-navigation.fo";

struct Reopened {
    std::ifstream in;
    RynPageImportNS::CRynPageImport import;
    int code;
    explicit Reopened(const std::string& path) : in(path, std::ios::binary), import(in, ""), code(import.init()) {}
};

TEST(ProgramImportVersionTest, PageImportReadsTheLevelEachFileWasWrittenAt)
{
    setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
    const ScratchDir dir;
    const struct {
        const char* level;
        PL_Version version;
    } cases[] = {
        {"1.3", PL_PDF13},
        {"1.4", PL_PDF14},
        {"1.7", PL_PDF17},
        {"PDF/X-1a:2001", PL_PDFX1a_2001},
        {"PDF/X-3:2002", PL_PDFX3_2002},
        {"PDF/X-1a:2003", PL_PDFX1a_2003},
        {"PDF/X-2:2003", PL_PDFX2_2003},
        {"PDF/X-3:2003", PL_PDFX3_2003},
        {"PDF/A-1a:2005", PL_PDFA1a},
        {"PDF/A-1b:2005", PL_PDFA1b},
    };
    for (const auto& c : cases) {
        const std::string out = dir / "level.pdf";
        std::vector<std::string> args{"-d", kTitledBook, "-o", out, "-pdfver", c.level};
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << c.level << ": " << p.err;
        Reopened file(out);
        ASSERT_EQ(file.code, 0) << c.level;
        EXPECT_EQ(file.import.getVersion(), c.version) << c.level;
        EXPECT_GT(file.import.getPageCount(), 0) << c.level;
    }
    const std::string tagged = dir / "tagged.pdf";
    ASSERT_EQ(runProgram({"-d", kTitledBook, "-o", tagged, "-tpdf"}).exitCode, 0);
    EXPECT_TRUE(Reopened(tagged).import.isMarked());
    const std::string plain = dir / "plain.pdf";
    ASSERT_EQ(runProgram({"-d", kTitledBook, "-o", plain}).exitCode, 0);
    EXPECT_FALSE(Reopened(plain).import.isMarked());
}

} // namespace
} // namespace RynCommand
