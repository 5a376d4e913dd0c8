// Annotations through the program: a three-page review copy with sticky
// notes (open with a pop-up, and closed), free-text callouts aligned left
// and right, an "Approved" stamp and two attached files. Each annotation
// is read back with pikepdf, the attachments with pdfdetach, the callout's
// text with pdftoppm. fop writes no such annotations: there is no peer run.
#include "ProgramRunner.h"
#include "ReaderLines.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::string kReviewDir = OYL_CMD_TEST_DATA "/review-notes";
const std::string kReview = kReviewDir + "/review.fo";
const std::string kReader = kReviewDir + "/pdf-annots.py";

// One annotation as the reader prints it.
struct Annot {
    int page = 0;
    std::string subtype;
    double rect[4] = {};
    std::string contents, title, color, flags, open, name, file;
};

std::vector<Annot> annotsOf(const std::string& pdf)
{
    std::vector<Annot> found;
    for (const std::vector<std::string>& fields : readerLines(kReader, pdf)) {
        if (fields.size() != 10)
            continue;
        Annot a;
        a.page = std::stoi(fields[0]);
        a.subtype = fields[1];
        std::istringstream(fields[2]) >> a.rect[0] >> a.rect[1] >> a.rect[2] >> a.rect[3];
        a.contents = fields[3];
        a.title = fields[4];
        a.color = fields[5];
        a.flags = fields[6];
        a.open = fields[7];
        a.name = fields[8];
        a.file = fields[9];
        found.push_back(a);
    }
    return found;
}

class ProgramAnnotationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftoppm") || !haveTool("pdfdetach"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
        if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
            GTEST_SKIP() << "python3-pikepdf is needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// The expected annotations. Rectangles (PDF points, y up, page 300 by 400,
// margins 30) come from the blocks' places in the area tree: a block at
// top position t in the body has its top at 400 - 30 - t; a width or a
// height replaces the block's extent from its top-left corner; offsets
// move the rectangle (down and right).
struct Expected {
    int page;
    const char* subtype;
    double rect[4];
    const char* contents;
    const char* title;
    const char* color;
    const char* flags;
    const char* open;
    const char* name;
};
const Expected kExpected[] = {
    // Open note of 120 by 60 at top 63.2: print, nozoom, norotate.
    {1, "/Text", {30, 246.8, 150, 306.8}, "Please check the totals.", "Ann Reviewer", "1.000 0.843 0.000", "28",
        "-", "/Comment"},
    // Its pop-up over the same rectangle, open, with the parent's flags.
    {1, "/Popup", {30, 246.8, 150, 306.8}, "-", "-", "-", "28", "true", "-"},
    // Closed note, unsized: the block's 240 by 12 at top 155.2; no pop-up.
    {1, "/Text", {30, 202.8, 270, 214.8}, "Closed note: fine as it is.", "Bo Checker", "0.000 0.502 1.000", "4",
        "-", "/Note"},
    {2, "/FreeText", {30, 290.8, 230, 340.8},
        "Left callout: the figures in this table come from the March ledger.", "Ann Reviewer",
        "1.000 1.000 0.800", "4", "-", "-"},
    // 200 by 30 at top 101.2, moved 10 down.
    {2, "/FreeText", {30, 228.8, 230, 258.8}, "Right callout in bold.", "Bo Checker", "0.800 1.000 0.800", "4",
        "-", "-"},
    // 150 by 40 at top 29.2, moved 60 right: print and locked.
    {3, "/Stamp", {90, 300.8, 240, 340.8}, "Approved for release.", "Head of Finance", "0.000 0.667 0.000",
        "132", "-", "/Approved"},
    {3, "/Popup", {90, 300.8, 240, 340.8}, "-", "-", "-", "132", "-", "-"},
    // Icons of 14 by 18 moved 226 right, at tops 91.2 and 123.2.
    {3, "/FileAttachment", {256, 260.8, 270, 278.8}, "The parts list as CSV.", "Ann Reviewer", "-", "4", "-",
        "/Paperclip"},
    {3, "/FileAttachment", {256, 228.8, 270, 246.8}, "The company mark.", "-", "-", "4", "-", "/Graph"},
};

void expectAnnot(const Annot& got, const Expected& want)
{
    SCOPED_TRACE(std::string(want.subtype) + " on page " + std::to_string(want.page) + ": " + got.contents);
    EXPECT_EQ(got.page, want.page);
    EXPECT_EQ(got.subtype, want.subtype);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got.rect[i], want.rect[i], 0.5) << "corner value " << i;
    EXPECT_EQ(got.contents, want.contents);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.open, want.open);
    EXPECT_EQ(got.name, want.name);
}

TEST_F(ProgramAnnotationsTest, ReviewCopyCarriesItsNotesCalloutsStampAndAttachments)
{
    const std::string out = dir / "review.pdf";
    const ProgramResult p = runProgram({"-d", kReview, "-o", out});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Error Code"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "review-notes").exitCode, 0);
    const std::string info = runTool("pdfinfo", "'" + out + "'").output;
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 3) << info;

    const std::vector<Annot> annots = annotsOf(out);
    ASSERT_EQ(annots.size(), std::size(kExpected));
    for (size_t i = 0; i < annots.size(); ++i)
        expectAnnot(annots[i], kExpected[i]);

    // Both files are named and come back byte for byte.
    const std::string list = runTool("pdfdetach", "-list '" + out + "'").output;
    EXPECT_NE(list.find("2 embedded files"), std::string::npos) << list;
    EXPECT_NE(list.find("parts.csv"), std::string::npos) << list;
    EXPECT_NE(list.find("mark.png"), std::string::npos) << list;
    for (const char* name : {"parts.csv", "mark.png"}) {
        const int index = std::string(name) == "parts.csv" ? 1 : 2;
        const std::string saved = dir / (std::string("saved-") + name);
        const ToolRun save
            = runTool("pdfdetach", "-save " + std::to_string(index) + " -o '" + saved + "' '" + out + "'");
        EXPECT_EQ(save.exitCode, 0) << save.output;
        EXPECT_EQ(runTool("cmp", "'" + saved + "' '" + kReviewDir + "/" + name + "'").exitCode, 0) << name;
    }

    // The text of the pages is all there.
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    EXPECT_EQ(missingWords(wordSet(foCharacterData(readFile(kReview))), wordSet(text)), "") << text;

    // Page 2 at 72 dpi: the left callout's box (x 30-230, y 290.8-340.8
    // up, so rows 59-109) is pale yellow with its text in red inside it.
    const std::string prefix = dir / "page2";
    ASSERT_EQ(runTool("pdftoppm", "-r 72 -f 2 -l 2 -singlefile '" + out + "' '" + prefix + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(prefix + ".ppm"));
    int red = 0, yellow = 0, redOutside = 0;
    for (int row = 0; row < 400; ++row) {
        for (int x = 0; x < 300; ++x) {
            const auto c = image.rgb(x, row);
            const bool inBox = x >= 30 && x < 230 && row >= 60 && row < 109;
            const bool isRed = c[0] > 150 && c[1] < 100 && c[2] < 100;
            red += inBox && isRed;
            redOutside += !inBox && isRed;
            yellow += inBox && c[0] > 240 && c[1] > 240 && c[2] > 180 && c[2] < 220;
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(redOutside, 0);
    EXPECT_GT(yellow, 5000);
}

// An attachment whose file is missing: one warning naming it, which stops
// the run at the default error level as every warning does; with -x 3 the
// annotation is left out and every other annotation and all the text are
// written.
TEST_F(ProgramAnnotationsTest, MissingAttachmentIsOneWarningAndTheRestIsWritten)
{
    std::string fo = readFile(kReview);
    const size_t at = fo.find("url(mark.png)");
    ASSERT_NE(at, std::string::npos);
    fo.replace(at, 13, "url(gone.png)");
    const std::string source = dir / "review.fo";
    std::ofstream(source) << fo;
    std::filesystem::copy_file(kReviewDir + "/parts.csv", dir / "parts.csv");
    const ProgramResult strict = runProgram({"-d", source, "-o", dir / "stopped.pdf"});
    EXPECT_NE(strict.exitCode, 0);
    EXPECT_NE(strict.err.find("(4202)"), std::string::npos) << strict.err;
    const std::string out = dir / "review.pdf";
    const ProgramResult p = runProgram({"-d", source, "-o", out, "-x", "3"});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    size_t warnings = 0;
    for (size_t w = p.err.find("gone.png"); w != std::string::npos; w = p.err.find("gone.png", w + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << p.err;
    EXPECT_NE(p.err.find("WARNING"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("cannot be read"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "review-missing").exitCode, 0);
    const std::vector<Annot> annots = annotsOf(out);
    ASSERT_EQ(annots.size(), std::size(kExpected) - 1);
    for (size_t i = 0; i < annots.size(); ++i)
        expectAnnot(annots[i], kExpected[i]);
    const std::string list = runTool("pdfdetach", "-list '" + out + "'").output;
    EXPECT_NE(list.find("1 embedded files"), std::string::npos) << list;
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    EXPECT_NE(text.find("The company mark is attached here."), std::string::npos) << text;
}

// PDF/X: a printed page carries no annotation, so none is written; one
// information line names the first annotated element, and the text stays
// (-pex lets the untitled document pass).
TEST_F(ProgramAnnotationsTest, PdfxLeavesAnnotationsOutWithOneNote)
{
    const std::string out = dir / "review-x.pdf";
    const ProgramResult p = runProgram({"-d", kReview, "-o", out, "-pdfver", "PDF/X-1a:2003", "-pex"});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    size_t notes = 0;
    for (size_t at = p.err.find("annotations are not written"); at != std::string::npos;
         at = p.err.find("annotations are not written", at + 1))
        ++notes;
    EXPECT_EQ(notes, 1u) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "review-x").exitCode, 0);
    EXPECT_TRUE(annotsOf(out).empty());
    EXPECT_NE(runTool("pdfdetach", "-list '" + out + "'").output.find("0 embedded files"), std::string::npos);
    const std::string text = runTool("pdftotext", "'" + out + "' -").output;
    EXPECT_EQ(missingWords(wordSet(foCharacterData(readFile(kReview))), wordSet(text)), "") << text;
}

} // namespace
} // namespace RynCommand
