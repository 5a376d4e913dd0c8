// Annotations of placed pages: which the options keep, what the copy
// changes in them (references, /P, destinations, geometry, appearance font
// sizes), and whole files assembled from the copies.

#include "AnnotationFixtures.h"
#include "AnnotationGeometry.h"
#include "PagePlacer.h"
#include "PdfAssembler.h"
#include "PdfOracle.h"

#include <RynPageImport/PageImport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

namespace RynPageImportNS {
namespace {

// The new references of a /Annots text, in order.
std::vector<int> referencesOf(const std::string& text)
{
    // Numbers come in the order of the text, repeats included: "[100 0 R 104 0 R]" gives 100 and
    // 104. The generation is matched but dropped, as callers look up {n, 0}. References inside a
    // dictionary written in the array would be counted too, so this suits arrays of plain
    // references.
    std::vector<int> refs;
    static const std::regex ref(R"((\d+) (\d+) R)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ref); it != std::sregex_iterator(); ++it)
        refs.push_back(std::stoi((*it)[1]));
    return refs;
}

std::string subtypeOf(const std::string& text)
{
    // The result keeps its slash, as in "/Link", and is empty when there is no /Subtype. The first
    // match wins, and the space before the name may be missing.
    static const std::regex subtype(R"(/Subtype\s*(/[A-Za-z0-9]+))");
    std::smatch m;
    return std::regex_search(text, m, subtype) ? m[1].str() : std::string();
}

// The subtypes of the annotations that page 1 hands over with the
// options, sorted.
std::vector<std::string> keptSubtypes(const std::string& bytes, int annots, int forms)
{
    Opened o(bytes);
    // EXPECT rather than ASSERT throughout, because ASSERT returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(o.import.init(), 0);
    // Options go in before setPageNo, which already acts on them: with annotations on, it can
    // refuse a page for its annotation array. The start number follows, before the text is asked
    // for, as its references use the new numbers.
    o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(annots));
    o.import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(forms));
    EXPECT_EQ(o.import.setPageNo(1), 0);
    o.import.setStartObjNo(100);
    const std::string* text = nullptr;
    EXPECT_EQ(o.import.getPageAnnots(&text), 0);
    std::vector<std::string> kept;
    // A null text means the page hands over no annotations, which is the expected result when the
    // options keep none.
    if (!text)
        return kept;
    for (const int n : referencesOf(*text)) {
        // A reference without an object is reported as "missing", so it shows up in the compared
        // list instead of ending the test with an exception.
        const auto it = o.import.objectMap.find({n, 0});
        kept.push_back(it == o.import.objectMap.end() ? "missing" : subtypeOf(it->second));
    }
    // Sorted, so that the expected lists can be written alphabetically whatever the order of the
    // source's array.
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST(AnnotationTest, OptionsKeepTheSubtypesTheirBitsName)
{
    const std::string bytes = annotatedDocument().classic();
    struct Case {
        int annots;
        int forms;
        std::vector<std::string> kept;
    };
    // -1 sets every bit. The second case shows that the form option alone brings in no annotation
    // of this fixture, and the combined case that bits add up.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {0, -1, {}},
        {-1, 0, {"/FreeText", "/Highlight", "/Ink", "/Link", "/Popup", "/Square", "/Text"}},
        {0x1, 0, {"/Link"}},
        // The text note's popup comes with it.
        {0x2, 0, {"/Popup", "/Text"}},
        {0x40, 0, {"/Square"}},
        {0x800 | 0x200, 0, {"/Highlight", "/Ink"}},
        // A popup alone: its parent note is not copied.
        {0x4000, 0, {"/Popup"}},
        {0x2000, 0, {"/FreeText"}},
    };
    // The failure message prints the options in decimal: 0x800 | 0x200 appears as 2560.
    for (const Case& c : cases)
        EXPECT_EQ(keptSubtypes(bytes, c.annots, c.forms), c.kept) << "annots " << c.annots << " forms " << c.forms;
}

TEST(AnnotationTest, CopyMovesGeometryDropsThePageAndReservesTheDestination)
{
    Opened o(annotatedDocument().classic());
    ASSERT_EQ(o.import.init(), 0);
    o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
    ASSERT_EQ(o.import.setPageNo(1), 0);
    // Every expected number below follows from x' = 0.5x + 10 and y' = 0.5y + 20. The matrix is
    // set before the copies are read, since it is worked into their text.
    o.import.setPageCm(PgCmTD{0.5f, 0, 0, 0.5f, 10, 20});
    o.import.setStartObjNo(100);
    // Kept in a vector of its own, as the destinations are still needed after the annotations have
    // been fetched.
    const std::vector<DestTD> dests = o.import.getDestVector();
    ASSERT_EQ(dests.size(), 1u);
    EXPECT_EQ(dests[0].pageNo, 2u);
    EXPECT_EQ(dests[0].fitType, 1u);
    // The target's coordinates stay as the source has them: moved by this page's matrix, 72 would
    // have become 46. They belong to page 2, which has a placement of its own, and the null zoom
    // arrives as kDestNull.
    EXPECT_EQ(dests[0].param[0], 72.0f);
    EXPECT_EQ(dests[0].param[1], 720.0f);
    EXPECT_EQ(dests[0].param[2], kDestNull);
    // The destination's number follows the page's objects.
    EXPECT_EQ(dests[0].objNo, 100u + o.import.objectMap.size());
    const std::string* text = nullptr;
    ASSERT_EQ(o.import.getPageAnnots(&text), 0);
    ASSERT_NE(text, nullptr);
    // One text per subtype is enough because the fixture has each subtype once; a second would
    // replace the first. at() throws for a reference without an object, which fails the test.
    std::map<std::string, std::string> bySubtype;
    for (const int n : referencesOf(*text))
        bySubtype[subtypeOf(o.import.objectMap.at({n, 0}))] = o.import.objectMap.at({n, 0});
    const std::string& link = bySubtype["/Link"];
    // Taken back through the matrix this is 100 to 200 across and 100 to 300 up: 0.5 * 100 + 10 =
    // 60 and 0.5 * 300 + 20 = 170.
    EXPECT_NE(link.find("/Rect[60 70 110 170]"), std::string::npos) << link;
    // The copy refers to the reserved number instead of holding the destination, so whoever
    // assembles the file has to write an object under that number.
    EXPECT_NE(link.find("/Dest " + std::to_string(dests[0].objNo) + " 0 R"), std::string::npos) << link;
    // This search also matches longer keys that begin with /P, so the link in the fixture must not
    // gain a /Popup or /Parent.
    EXPECT_EQ(link.find("/P"), std::string::npos) << link;
    EXPECT_NE(bySubtype["/Text"].find("/Rect[60 120 160 220]"), std::string::npos) << bySubtype["/Text"];
    // Each stroke keeps its own array and its points keep their order: (10, 10) becomes (15, 25)
    // and (50, 50) becomes (35, 45).
    EXPECT_NE(bySubtype["/Ink"].find("/InkList[[15 25 35 45] [20 60 50 30]]"), std::string::npos)
        << bySubtype["/Ink"];
    // Four corners in the source's order, moved one by one: (100, 710) becomes (60, 375) and (300,
    // 690) becomes (160, 365).
    EXPECT_NE(bySubtype["/Highlight"].find("/QuadPoints[60 375 160 375 60 365 160 365]"), std::string::npos)
        << bySubtype["/Highlight"];
    EXPECT_NE(bySubtype["/FreeText"].find("/DA (/Helv 6 Tf 0 g)"), std::string::npos) << bySubtype["/FreeText"];
    // /RD holds distances from the edges of /Rect, so it is scaled but not shifted: 1 becomes 0.5,
    // not 10.5. The font size above is a length as well, and 12 becomes 6.
    EXPECT_NE(bySubtype["/FreeText"].find("/RD[0.5 1 1.5 2]"), std::string::npos) << bySubtype["/FreeText"];
    // The popup's parent and the note's popup point at each other's new
    // numbers.
    EXPECT_NE(bySubtype["/Popup"].find("/Parent"), std::string::npos);
    // The appearance stream keeps its /P, its matrix takes the linear part.
    bool sawAppearance = false;
    for (const auto& [key, object] : o.import.objectMap)
        if (object.find("/Subtype /Form") != std::string::npos) {
            sawAppearance = true;
            // The shift is left out because a viewer fits the transformed /BBox into /Rect, which
            // has already been moved. /BBox stays in the stream's own units; scaling it too would
            // apply the factor twice.
            EXPECT_NE(object.find("/Matrix[0.5 0 0 0.5 0 0]"), std::string::npos) << object;
            EXPECT_NE(object.find("/BBox [0 0 100 100]"), std::string::npos) << object;
            // A reference to the source page is written as null, so the copy does not pull the
            // whole page in with it.
            EXPECT_NE(object.find("/P null"), std::string::npos) << object;
        }
    // Without this the test would pass if no appearance stream had been copied, as the checks in
    // the loop would never run.
    EXPECT_TRUE(sawAppearance);
}

TEST(AnnotationTest, RotatedPageTurnsNoRotateAnnotationsAndWidgetCaptions)
{
    PdfAssembler pdf = annotatedDocument("/Rotate 90 ");
    pdf.objects[4] = "[5 0 R 8 0 R 15 0 R 16 0 R]";
    // /F 16 is the NoRotate flag. The box is 20 wide and 30 high and turns about its upper left
    // corner (100, 130), giving [100 130 130 150], now 30 wide and 20 high.
    pdf.objects[5] = "<< /Type /Annot /Subtype /Link /Rect [100 100 120 130] /F 16 /Border [0 0 0] >>";
    // The page's turn is taken off the caption's /R, modulo 360: a missing /R counts as 0 and
    // becomes 270, while the 90 of the next widget becomes 0.
    pdf.objects[15] = "<< /Type /Annot /Subtype /Widget /FT /Btn /Rect [0 0 20 20] /MK << /BG [1] >> /T (a) >>";
    pdf.objects[16] = "<< /Type /Annot /Subtype /Widget /FT /Tx /Rect [0 0 20 20] /MK << /R 90 >> /T (b) >>";
    Opened o(pdf.classic());
    ASSERT_EQ(o.import.init(), 0);
    o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
    o.import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
    ASSERT_EQ(o.import.setPageNo(1), 0);
    o.import.setStartObjNo(100);
    // All copies are searched as one text, since the new numbers of the objects do not matter
    // here. No matrix is set, so the numbers show the turn alone.
    std::string all;
    for (const auto& [key, object] : o.import.objectMap)
        all += object + "\n";
    EXPECT_NE(all.find("/Rect[100 130 130 150]"), std::string::npos) << all;
    EXPECT_NE(all.find("/MK << /BG [1] /R 270>>"), std::string::npos) << all;
    EXPECT_NE(all.find("/MK << /R 0 >>"), std::string::npos) << all;
}

TEST(AnnotationTest, BadGeometryAndHostileArraysEndWithTheCopyOrThePageRefused)
{
    {
        // A rectangle of three numbers: that annotation copies as nothing.
        PdfAssembler pdf = annotatedDocument();
        // Three ways to be malformed: a /Rect one number short, /QuadPoints that do not fill a
        // quadrilateral, and a string among the ink coordinates. None of them may make setPageNo
        // fail.
        pdf.objects[5] = "<< /Type /Annot /Subtype /Link /Rect [0 0 10] >>";
        pdf.objects[13] = "<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [1 2 3] >>";
        pdf.objects[12] = "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 (x) 2 3]] >>";
        Opened o(pdf.classic());
        ASSERT_EQ(o.import.init(), 0);
        o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        ASSERT_EQ(o.import.setPageNo(1), 0);
        o.import.setStartObjNo(100);
        int empty = 0;
        // A refused annotation keeps its entry in objectMap with an empty text. Exactly three also
        // says that the remaining objects were copied with content.
        for (const auto& [key, object] : o.import.objectMap)
            empty += object.empty();
        EXPECT_EQ(empty, 3);
    }
    {
        // An annotation array naming a page refuses the page.
        PdfAssembler pdf = annotatedDocument();
        // 10 0 R is the fixture's second page. The refusal comes from setPageNo itself, before any
        // start number is set.
        pdf.objects[4] = "[5 0 R 10 0 R]";
        Opened o(pdf.classic());
        ASSERT_EQ(o.import.init(), 0);
        o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        EXPECT_EQ(o.import.setPageNo(1), 1000);
    }
    {
        // Cycles: a popup naming itself, annotations naming each other, an
        // appearance naming its annotation; all end, each copied once.
        PdfAssembler pdf = annotatedDocument();
        // The array also lists itself, so following references without noting the objects already
        // seen would never end.
        pdf.objects[4] = "[5 0 R 6 0 R 7 0 R 4 0 R]";
        pdf.objects[5] = "<< /Type /Annot /Subtype /Popup /Rect [0 0 1 1] /Parent 5 0 R /IRT 6 0 R >>";
        pdf.objects[6] = "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /IRT 7 0 R /Popup 5 0 R >>";
        pdf.objects[7] = "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /IRT 6 0 R /AP << /N 9 0 R >> >>";
        pdf.objects[9] = "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Owner 7 0 R /Length 0 >>\nstream\n\nendstream";
        Opened o(pdf.classic());
        ASSERT_EQ(o.import.init(), 0);
        o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        ASSERT_EQ(o.import.setPageNo(1), 0);
        o.import.setStartObjNo(100);
        // The three annotations, the appearance stream and the array: five, although 5, 6 and 7
        // are each reached by more than one path.
        EXPECT_EQ(o.import.objectMap.size(), 5u); // 4 0 R itself is an element here
        const std::string* text = nullptr;
        EXPECT_EQ(o.import.getPageAnnots(&text), 0);
    }
}

TEST(AnnotationTest, AnnotationsWrittenInThePageAreFilteredAndCopied)
{
    PdfAssembler pdf = annotatedDocument();
    // One reference and two dictionaries written straight into the array. The dictionaries have no
    // object number, so the options must filter them inside the array's text.
    pdf.objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 20 0 R /Annots [5 0 R "
                     "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /Popup 7 0 R >> "
                     "<< /Type /Annot /Subtype /Link /Rect [1 1 2 2] /Dest [10 0 R /Fit] >>] >>";
    const std::string bytes = pdf.classic();
    for (const int option : {-1, 0x1, 0x40}) {
        Opened o(bytes);
        ASSERT_EQ(o.import.init(), 0);
        o.import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(option));
        ASSERT_EQ(o.import.setPageNo(1), 0);
        o.import.setStartObjNo(100);
        const std::vector<DestTD> dests = o.import.getDestVector();
        const std::string* text = nullptr;
        ASSERT_EQ(o.import.getPageAnnots(&text), 0);
        ASSERT_NE(text, nullptr);
        // Only annotations written in the array show their subtype in this text; the link object 5
        // appears as a bare reference. So both flags speak of the two dictionaries alone.
        const bool square = text->find("/Square") != std::string::npos;
        const bool link = text->find("/Link") != std::string::npos;
        EXPECT_EQ(square, option != 0x1) << *text;
        EXPECT_EQ(link, option != 0x40) << *text;
        // The link of the array and the link object: two destinations.
        EXPECT_EQ(dests.size(), option == 0x40 ? 0u : 2u);
        for (const DestTD& d : dests)
            EXPECT_EQ(d.pageNo, 2u);
        if (link) {
            // The written link comes after object 5 in the array, so its destination is the last
            // of the vector.
            EXPECT_NE(text->find("/Dest " + std::to_string(dests.back().objNo) + " 0 R"), std::string::npos) << *text;
        }
    }
}

TEST(AnnotationTest, GeometryHelpersFollowTheMatrixAndTheRotation)
{
    // The last argument asks for ordered corners. With true the swapped corners come out as lower
    // left and upper right; with false they stay in the order given.
    EXPECT_EQ(transformRect({300, 400, 100, 200}, {1, 0, 0, 1, 0, 0}, true), (Rect4{100, 200, 300, 400}));
    EXPECT_EQ(transformRect({300, 400, 100, 200}, {1, 0, 0, 1, 0, 0}, false), (Rect4{300, 400, 100, 200}));
    // The corner (100, 130) stays put in all the turns: at 90 the box lies right of and above it,
    // at 180 left and above, at 270 left and below. -90 has to give the same as 270.
    EXPECT_EQ(rotateForNoRotate({100, 100, 120, 130}, 90), (Rect4{100, 130, 130, 150}));
    EXPECT_EQ(rotateForNoRotate({100, 100, 120, 130}, 180), (Rect4{80, 130, 100, 160}));
    EXPECT_EQ(rotateForNoRotate({100, 100, 120, 130}, 270), (Rect4{70, 110, 100, 130}));
    EXPECT_EQ(rotateForNoRotate({100, 100, 120, 130}, -90), (Rect4{70, 110, 100, 130}));
    // Each Tf operand is scaled by itself. A size of 0, which asks the viewer to choose the size,
    // stays 0.
    std::string da = "/Helv 12 Tf 0 g /ZaDb 0 Tf";
    scaleFontSize(da, {0.5f, 0, 0, 0.5f, 10, 20});
    EXPECT_EQ(da, "/Helv 6 Tf 0 g /ZaDb 0 Tf");
    da = "/Helv 12 Tf";
    // A quarter turn that doubles: a and d are 0, so the factor of 2 has to come from b and c.
    // Reading a alone would shrink the text to nothing.
    scaleFontSize(da, {0, 2, -2, 0, 0, 0});
    EXPECT_EQ(da, "/Helv 24 Tf");
    // An operand that is not a number leaves the string as it was.
    da = "/Helv x Tf";
    scaleFontSize(da, {2, 0, 0, 2, 0, 0});
    EXPECT_EQ(da, "/Helv x Tf");
}

// Whole files: each page placed with the identity, scaled and rotated; the
// copies must satisfy qpdf, and with the identity show the source's
// pixels, annotations drawn.
TEST(AnnotationTest, PlacedFilesCheckCleanAndShowTheSourcePixels)
{
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    const ScratchDir dir;
    const std::string source = dir / "source.pdf";
    writeText(source, annotatedDocument().classic());
    // Identity, half size with a shift, a quarter turn and a half turn. The quarter turn takes (x,
    // y) to (y, 612 - x), so an x between 0 and 612 stays at or above 0.
    const std::vector<PgCmTD> matrices = {
        {1, 0, 0, 1, 0, 0}, {0.5f, 0, 0, 0.5f, 10, 20}, {0, -1, 1, 0, 0, 612}, {-1, 0, 0, -1, 612, 792}};
    for (const PgCmTD& m : matrices) {
        std::ifstream in(source, std::ios::binary);
        CRynPageImport import(in, "");
        ASSERT_EQ(import.init(), 0);
        import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
        // Both pages are placed in one file with the same matrix, so the link on page 1 has its
        // target page in the result too.
        const PlacedFile placed = placePages(import, {{1, m}, {2, m}});
        ASSERT_TRUE(placed.failure.empty()) << placed.failure;
        const std::string out = dir / "placed.pdf";
        writeText(out, placed.pdf);
        const ToolRun check = runTool("qpdf", "--check " + shellQuoted(out));
        EXPECT_EQ(check.exitCode, 0) << check.output;
        // Of these four matrices only the identity has 1 for both a and d; the others are meant to
        // change the picture and stop at the qpdf check.
        if (m.a != 1 || m.d != 1)
            continue;
        runTool("pdftoppm", "-r 36 -f 1 -l 1 -singlefile " + shellQuoted(source) + " " + shellQuoted(dir / "a"));
        runTool("pdftoppm", "-r 36 -f 1 -l 1 -singlefile " + shellQuoted(out) + " " + shellQuoted(dir / "b"));
        // The source's picture has to hold something, or two empty readings would pass as equal.
        const std::string a = readAllBytes(dir / "a.ppm");
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == readAllBytes(dir / "b.ppm"));
    }
}

} // namespace
} // namespace RynPageImportNS
