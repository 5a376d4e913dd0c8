/*
 * Checks, byte for byte, the page box entries written by writePageBoxes and the Pages nodes that
 * createPagesNode opens and closePagesNode writes. The tests set the document's fields directly,
 * so blanks and line breaks in the output are part of the expectation.
 */
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfTestDoc.h"

#include <gtest/gtest.h>

namespace {

// Takes two corners, not a width and height: box(-9, -9, 604, 851) is the 595 by 842 paper grown
// by 9 on each side.
PF_RectangleTD box(float x1, float y1, float x2, float y2)
{
    return PF_RectangleTD {2, x1, y1, x2, y2};
}

TEST(PdfPageTreeTest, WhichBoxesAreWritten)
{
    struct Case {
        const char* what;
        bool pdfx;
        PdfPageBoxes boxes;
        const char* text;
    };
    PdfPageBoxes paper;
    paper.setAll(595, 842, 2);
    // Trim and art keep the paper's size here, so they differ from the crop box and have to be
    // written.
    PdfPageBoxes bled = paper;
    bled[PdfPageBoxes::kMediaBox] = bled[PdfPageBoxes::kCropBox] = bled[PdfPageBoxes::kBleedBox]
        = box(-9, -9, 604, 851);
    PdfPageBoxes mediaOnly;
    mediaOnly[PdfPageBoxes::kMediaBox] = box(0, 0, 100, 200);
    PdfPageBoxes artAndTrim = mediaOnly;
    artAndTrim[PdfPageBoxes::kTrimBox] = box(1, 1, 99, 199);
    artAndTrim[PdfPageBoxes::kArtBox] = box(2, 2, 98, 198);
    const Case cases[] = {
        {"trim and art equal to the crop box are left out", false, paper,
            "/MediaBox [ 0 0 595 842 ] /CropBox [ 0 0 595 842 ] /BleedBox [ 0 0 595 842 ]"},
        {"bleed grown around trim and art", false, bled,
            // A line of 80 characters ends before the next token.
            "/MediaBox [ -9 -9 604 851 ] /CropBox [ -9 -9 604 851 ] /BleedBox [ -9 -9 604 851\n] "
            "/TrimBox [ 0 0 595 842 ] /ArtBox [ 0 0 595 842 ]"},
        {"PDF/X writes a trim box equal to the crop box, then no art box", true, paper,
            "/MediaBox [ 0 0 595 842 ] /CropBox [ 0 0 595 842 ] /BleedBox [ 0 0 595 842 ] /TrimBox\n"
            "[ 0 0 595 842 ]"},
        {"PDF/X without trim or art: the size of the nearest media box", true, mediaOnly,
            "/MediaBox [ 0 0 100 200 ] /TrimBox [ 0 0 100 200 ]"},
        {"without PDF/X trim and art", false, artAndTrim,
            "/MediaBox [ 0 0 100 200 ] /TrimBox [ 1 1 99 199 ] /ArtBox [ 2 2 98 198 ]"},
        {"PDF/X: a written trim box excludes the art box", true, artAndTrim,
            "/MediaBox [ 0 0 100 200 ] /TrimBox [ 1 1 99 199 ]"},
        {"nothing at all", false, PdfPageBoxes(), ""},
        {"PDF/X and nothing at all: 595 by 841", true, PdfPageBoxes(), "/TrimBox [ 0 0 595 841 ]"},
    };
    for (const Case& c : cases) {
        PdfTestDoc d;
        d->conformance().pdfxMode = c.pdfx ? 6 : 0;
        d->page.boxes = c.boxes;
        ASSERT_EQ(d->writePageBoxes(c.boxes), 0) << c.what;
        EXPECT_EQ(d.text(), c.text) << c.what;
    }
}

TEST(PdfPageTreeTest, NestedNodes)
{
    PdfTestDoc d;
    // With one number drawn first, the root is expected to get 1 and the node inside it 2.
    d->newObjectNumber();
    d->createPagesNode();
    // Only the root gets a size, so pageSize has to climb from the nested node to find 10 by 20.
    d->pagesNode->boxes.setAll(10, 20, 2);
    d->createPagesNode();
    EXPECT_EQ(d->document.pagesRoot.number, 1);
    EXPECT_EQ(d->pagesNode->ref.number, 2);
    EXPECT_EQ(d->pagesNode->parentRef.number, 1);
    // A node enters its parent's kids when it is created, not when it is closed.
    EXPECT_EQ(d->pagesNode->parent->kids.size(), 1u);
    // Top-down coordinates use the nearest media box.
    EXPECT_EQ(d->pageSize(), (std::pair<float, float> {10, 20}));

    ASSERT_EQ(d->closePagesNode(), 0);
    EXPECT_EQ(d.take(), "2 0 obj\n<<\n/Type /Pages\n/Kids []\n/Count 0\n/Parent 1 0 R >>\nendobj\n");
    EXPECT_EQ(d->pagesNode->ref.number, 1);
    ASSERT_EQ(d->closePagesNode(), 0);
    EXPECT_EQ(d->pagesNode->ref.number, 1); // the root stays current
    // The first 42 characters end in "/Co", which leaves the count and the box entries uncompared.
    EXPECT_EQ(d.take().substr(0, 42), "1 0 obj\n<<\n/Type /Pages\n/Kids [ 2 0 R]\n/Co");

    // Without a current node, closing must answer an error instead of following a null pointer.
    d->freePagesNodes();
    EXPECT_EQ(d->closePagesNode(), PL_ERR_EMPTY_POINTER);
}

} // namespace
