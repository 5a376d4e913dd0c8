// Imported pages checked from outside: pikepdf follows each drawn form's
// BBox through its /Matrix and the content's transformations onto the
// placement rectangle, and real PDF files of the shared corpora are placed
// page by page into files that qpdf --check passes.

#include "PdfImportSource.h"

#include <SharedData.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The probe and the script run use the same interpreter, so a module found by the one is there for
// the other.
const char* const kPython = "/usr/bin/python3";

bool havePikepdf()
{
    // The import ends with a nonzero exit code when the module is missing; its output is thrown
    // away to keep the test log readable.
    return std::system((std::string(kPython) + " -c 'import pikepdf' >/dev/null 2>&1").c_str()) == 0;
}

// Placement rectangles hold two corners. In Placement::box the same four numbers are x, y, width
// and height, as DoEx takes them.
struct Rect {
    float x1, y1, x2, y2;
};

// Placement i belongs to source page i + 1, and the script is expected to report the forms in
// drawing order. All three sequences have to stay in step.
TEST(PdfImportedFilesTest, EveryFormBoxLandsOnItsPlacementRectangle)
{
    if (!havePikepdf())
        GTEST_SKIP() << "pikepdf is needed (python3-pikepdf)";
    struct Placement {
        const char* entries; // of the source page
        Rect rect;
        bool withBox = false; // DoEx with the box (bx, by, bw, bh)
        Rect box {};
    };
    // Pages turned by a quarter get rectangles with the sides swapped: the 100 by 200 page with
    // /Rotate 90 goes into 200 by 100, and the 50 by 100 crop box with /Rotate -90 into 100 by 50.
    // The last row draws only a part of its page, 50 by 30, at double size into 100 by 60.
    const Placement placements[] = {
        {"", {10, 20, 60, 120}},
        {"/Rotate 90", {100, 500, 300, 600}},
        {"/Rotate 180", {300, 100, 350, 200}},
        {"/Rotate 270", {50, 300, 250, 400}},
        {"/Rotate -90 /CropBox [10 20 60 120]", {400, 600, 500, 650}},
        {"/CropBox [10 20 60 120]", {400, 400, 425, 450}},
        {"/MediaBox [-30 -40 70 160]", {200, 650, 300, 850}},
        {"", {20, 700, 120, 760}, true, {0, 100, 50, 30}},
    };
    ImportDoc d;
    std::vector<std::string> entries;
    for (const Placement& p : placements)
        entries.emplace_back(p.entries);
    C_ImpPdf* imp = d.open(importPagesPdf(entries));
    for (size_t i = 0; i < std::size(placements); ++i) {
        const Placement& p = placements[i];
        ASSERT_EQ(pl_ImpPdf_SetPgNo(d.doc, imp, static_cast<int>(i + 1)), 0);
        // The table holds corners but the calls want sizes: the first row, 10 to 60 and 20 to 120,
        // gives 50 by 100.
        const float w = p.rect.x2 - p.rect.x1, h = p.rect.y2 - p.rect.y1;
        if (p.withBox)
            ASSERT_EQ(pl_ImpPdf_DoEx(d.doc, imp, p.rect.x1, p.rect.y1, w, h, p.box.x1, p.box.y1, p.box.x2, p.box.y2), 0);
        else
            ASSERT_EQ(pl_ImpPdf_Do(d.doc, imp, p.rect.x1, p.rect.y1, w, h), 0);
    }
    const std::string pdf = d.finish();
    const QpdfCheckResult check = qpdfCheck(pdf, "import-matrices");
    const ToolRun run = runTool(kPython,
        shellQuoted(std::string(OYL_TEST_DATA_DIR) + "/import/form-placements.py") + " " + shellQuoted(check.path));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // One line per form: the page number, then the four corner values. The number is read only to
    // get past it.
    std::istringstream lines(run.output);
    for (const Placement& p : placements) {
        int page = 0;
        Rect got {};
        ASSERT_TRUE(lines >> page >> got.x1 >> got.y1 >> got.x2 >> got.y2) << run.output;
        EXPECT_NEAR(got.x1, p.rect.x1, 0.01) << p.entries;
        EXPECT_NEAR(got.y1, p.rect.y1, 0.01) << p.entries;
        EXPECT_NEAR(got.x2, p.rect.x2, 0.01) << p.entries;
        EXPECT_NEAR(got.y2, p.rect.y2, 0.01) << p.entries;
    }
}

TEST(PdfImportedFilesTest, PagesOfTheCorporaArePlacedIntoCheckedFiles)
{
    int missing = 0;
    std::vector<OylTest::CorpusEntry> files = OylTest::corpusEntries("pdf", &missing);
    // Both lists go through the same loop, so a damaged import file is held to the same rules as a
    // general one.
    for (OylTest::CorpusEntry& entry : OylTest::corpusEntries("pdf-import", &missing))
        files.push_back(std::move(entry));
    if (files.empty())
        GTEST_SKIP() << "no file of the corpora is present (" << missing << " listed)";
    int placedFiles = 0, unplaced = 0, readableFiles = 0;
    for (const OylTest::CorpusEntry& entry : files) {
        std::ifstream file(entry.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Damaged files must give an answer; only files qpdf reads whole
        // are expected to place.
        const bool readable = entry.column("qpdf_check") == "clean" || entry.column("qpdf_check") == "warnings";
        C_Pdf* doc = nullptr;
        pl_Initial(&doc, 2);
        ASSERT_EQ(pl_SetPdfVersion(doc, PL_PDF17), 0);
        std::ostringstream out;
        ASSERT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
        // Declared outside the block that opens it, so the stream is still there when
        // pl_ImpPdf_Finish runs.
        std::istringstream in(bytes);
        C_ImpPdf* imp = nullptr;
        int placed = 0;
        if (pl_ImpPdf_Initial_Stream(doc, in, &imp, entry.name.c_str()) == 0) {
            PL_ImpPdf_EncryptInfoTD info {};
            // The password is handed over before the check and the page count. Its own result is
            // not looked at, since those two calls decide whether pages are placed.
            pl_ImpPdf_GetSecurity(doc, imp, info, entry.column("user_password").c_str());
            int count = 0;
            if (pl_ImpPdf_Check(doc, imp) == 0 && pl_ImpPdf_GetPgCount(doc, imp, count) == 0) {
                // The first two pages and the last; the first twice.
                for (int page : {1, 2, count, 1}) {
                    // The range is tested first, so no output page is created for a number that is
                    // skipped. A one-page file skips 2 and places page 1 three times; a count of 0
                    // skips all four.
                    if (page < 1 || page > count || pl_CreatePage(doc) != 0)
                        continue;
                    if (pl_ImpPdf_SetPgNo(doc, imp, page) == 0)
                        placed += pl_ImpPdf_Do(doc, imp, 20, 20, 500, 700) == 0 ? 1 : 0;
                    // Runs even when selecting or placing failed, because the next round creates a
                    // page again.
                    pl_ClosePage(doc, false, false);
                }
            }
        }
        pl_ImpPdf_Finish(doc, &imp);
        // Kept because the document is gone after the next call. A file whose output does not
        // close counts as not placed, whatever was drawn.
        const PL_ERROR closed = pl_ClosePdf(doc);
        pl_Finish(&doc);
        if (placed > 0 && closed == 0) {
            ++placedFiles;
            const QpdfCheckResult check = qpdfCheck(out.str(), "import-corpus");
            // Without qpdf on the machine the check passes, and only the counts below are tested.
            EXPECT_TRUE(!check.available || check.exitCode == 0)
                << entry.name << ": qpdf --check of the placed pages:\n" << check.output;
        } else if (readable && entry.column("user_password").empty() && entry.column("owner_password").empty()
            && entry.column("qpdf_pages") != "0") {
            // Files with a password or without pages never get here, so they do not use up the
            // allowance. That allowance is one in ten: 50 readable files permit 5 unplaced, and a
            // sixth fails since 60 is more than 50.
            ++unplaced;
            std::printf("not placed: %s\n", entry.name.c_str());
        }
        readableFiles += readable ? 1 : 0;
    }
    // A file qpdf reads may still be refused (a version above 1.7, a
    // handler of its own): most must place.
    EXPECT_LE(unplaced * 10, readableFiles) << unplaced << " of " << readableFiles << " readable files not placed";
    // With no readable file the bound above holds as 0 <= 0, so this line is what notices that
    // nothing was placed.
    EXPECT_GT(placedFiles, 0);
    std::printf("%zu files, %d placed, %d of %d readable ones not placed\n", files.size(), placedFiles, unplaced,
        readableFiles);
}

} // namespace
