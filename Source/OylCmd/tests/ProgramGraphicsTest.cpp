// Graphics from the command line: raster graphics drawn into the PDF once
// per graphic and placed per area, kinds without a loader shown as the
// broken-graphic substitute with one information line, missing files
// failing the run unless the error level lets it go on (damaged images as
// well), a graphic given as the document, and barcodes: the data URI that
// asks for one, and the generators' bitmaps read back from the page.
#include "ProgramRunner.h"
#include "PdfImageList.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace RynCommand {
namespace {

const std::string kGraphics = OYL_CMD_TEST_DATA "/graphics/";
const std::string kDataSheet = OYL_CMD_TEST_DATA "/datasheet/";

// How often what stands in text.
size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ProgramGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdfimages") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // A document of pages, each with the flow content given, the logo in
    // the header of every page.
    std::string writeDocument(const std::string& flow, int pages = 1)
    {
        std::string body;
        for (int i = 0; i < pages; ++i)
            body += std::string("<fo:block") + (i ? " break-before='page'" : "") + ">" + flow + "</fo:block>";
        const std::string fo = "<?xml version='1.0'?>\n"
            "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' xml:base='" + kGraphics + "'>\n"
            "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
            "page-height='300pt' margin='20pt'><fo:region-body margin-top='40pt'/>"
            "<fo:region-before extent='36pt'/></fo:simple-page-master></fo:layout-master-set>\n"
            "<fo:page-sequence master-reference='p'><fo:static-content flow-name='xsl-region-before'>"
            "<fo:block><fo:external-graphic src='logo-alpha.png'/></fo:block></fo:static-content>\n"
            "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans'>" + body
            + "</fo:flow></fo:page-sequence></fo:root>\n";
        const std::string path = dir / "doc.fo";
        std::ofstream(path) << fo;
        return path;
    }
    ScratchDir dir;
};

TEST_F(ProgramGraphicsTest, RasterGraphicsAreWrittenOnceAndPlacedPerArea)
{
    const std::string fo = writeDocument("Photo <fo:external-graphic src='photo-120x80.jpg'/> and icon "
                                         "<fo:external-graphic src='icon.gif'/> in text.",
        3);
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "graphics");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::vector<ListedImage> images = listImages(out);
    // Three pages of logo, photo and icon.
    ASSERT_EQ(images.size(), 9u) << runTool("pdfimages", "-list '" + out + "'").output;
    std::map<std::string, std::set<int>> objects;
    for (const ListedImage& image : images) {
        const std::string key = std::to_string(image.width) + "x" + std::to_string(image.height);
        objects[key].insert(image.object);
    }
    // Each graphic is one image object, however many pages show it.
    EXPECT_EQ(objects.size(), 3u);
    for (const auto& [size, numbers] : objects) {
        EXPECT_EQ(numbers.size(), 1u) << size;
    }
}

// The image objects of the broken-graphic substitute (32 x 32 pixels).
size_t substituteObjects(const std::string& pdf)
{
    std::set<int> objects;
    for (const ListedImage& image : listImages(pdf))
        if (image.width == 32 && image.height == 32)
            objects.insert(image.object);
    return objects.size();
}

TEST_F(ProgramGraphicsTest, KindsWithoutALoaderShowTheSubstituteWithOneLine)
{
    const std::string fo = writeDocument("A chart <fo:external-graphic src='chart.eps'/> and another "
                                         "<fo:external-graphic src='other.eps'/>.");
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    size_t lines = 0;
    for (const std::string& line : p.errLines())
        if (line.find("Not yet supported: EPS graphics (first: fo:external-graphic, \"chart.eps\")")
            != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1u) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "eps").exitCode, 0);
    // The logo and the substitute, written once for its two places.
    EXPECT_EQ(substituteObjects(out), 1u);
}

TEST_F(ProgramGraphicsTest, AMissingGraphicFailsTheRunUnlessTheLevelLetsItGoOn)
{
    const std::string fo = writeDocument("Gone <fo:external-graphic src='missing.png'/>.");
    const std::string out = dir / "out.pdf";
    const ProgramResult failed = runProgram({ "-d", fo, "-o", out });
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("missing.png"), std::string::npos) << failed.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    const ProgramResult going = runProgram({ "-d", fo, "-o", out, "-x", "3" });
    EXPECT_EQ(going.exitCode, 0) << going.err;
    ASSERT_TRUE(std::filesystem::exists(out));
    bool substitute = false;
    for (const ListedImage& image : listImages(out))
        substitute = substitute || (image.width == 32 && image.height == 32);
    EXPECT_TRUE(substitute);
}

// A damaged image is a graphic that cannot be read: the loader's warning
// naming it, and with -x 3 the substitute in its place, the text after it
// and the rest of the document formatted; without it the run fails as for a
// missing file, never with a failing writer or a damaged stream in the PDF.
TEST_F(ProgramGraphicsTest, ADamagedImageIsReportedAndShowsTheSubstitute)
{
    const struct {
        const char* file;
        const char* finding;
    } cases[] = {
        // cut inside its IDAT chunk
        { "img-truncated.png", "Invalid PNG image (image data cut short)" },
        // IDAT that is no zlib stream: once passed into the PDF unchecked
        { "img-bad-deflate.png", "Invalid PNG image (the image data are not a valid zlib stream)" },
        // a TIFF whose directory lies past its end
        { "img-truncated.tif", "no image size can be read" },
        // the JP2 signature, then random bytes
        { "img-garbage.jp2", "no image size can be read" },
        // strips inside the file whose data do not decode: LZW strips
        // the writer decodes, a deflate strip it would pass through
        { "img-bad-strip-lzw.tif", "Invalid TIFF image (Using code not yet in table)" },
        { "img-bad-strip-deflate.tif", "Invalid TIFF image (ZIPDecode: Decoding error at scanline 0)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string fo = writeDocument(std::string("Before <fo:external-graphic src='damaged/") + c.file
            + "' content-width='50mm'/> after.</fo:block><fo:block>The next block.");
        const std::string out = dir / "out.pdf";
        std::filesystem::remove(out);
        const ProgramResult failed = runProgram({ "-d", fo, "-o", out });
        EXPECT_EQ(failed.exitCode, 1) << failed.err;
        EXPECT_EQ(failed.err.find("output writer failed"), std::string::npos) << failed.err;
        EXPECT_FALSE(std::filesystem::exists(out));

        const ProgramResult going = runProgram({ "-d", fo, "-o", out, "-x", "3" });
        EXPECT_EQ(going.exitCode, 0) << going.err;
        const std::string warning = std::string("Graphic file is broken: ") + c.finding + ": \"file://"
            + kGraphics + "damaged/" + c.file + "\"";
        EXPECT_NE(going.err.find("Error Code  : 18949 (4A05)"), std::string::npos) << going.err;
        EXPECT_NE(going.err.find(warning), std::string::npos) << going.err;
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(qpdfCheck(readFile(out), c.file).exitCode, 0);
        int substitutes = 0;
        for (const ListedImage& image : listImages(out))
            substitutes += image.width == 32 && image.height == 32;
        EXPECT_EQ(substitutes, 1);
        const std::string text = runTool("pdftotext", "'" + out + "' -").output;
        EXPECT_NE(text.find("after."), std::string::npos) << text;
        EXPECT_NE(text.find("The next block."), std::string::npos) << text;
    }
}

TEST_F(ProgramGraphicsTest, ABarcodeDrawnAsSvgIsDrawnAsVectors)
{
    // Linear codes are drawn as SVG unless PNG is asked for.
    const std::string fo = writeDocument(
        "EAN <fo:external-graphic src='data:application/x-barcode;type=ean,490123456789'/> and "
        "<fo:external-graphic src='data:image/x-barcode;type=code128,ABC'/>.");
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(countOf(p.err, "Not yet supported"), 0u) << p.err;
    EXPECT_EQ(countOf(p.err, "cannot be drawn"), 0u) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "barcode").exitCode, 0);
    EXPECT_EQ(substituteObjects(out), 0u);
    // The logo is the page's only image: the bars are paths.
    EXPECT_EQ(listImages(out).size(), 1u);
    if (!haveTool("zbarimg") || !haveTool("pdftoppm"))
        return;
    ASSERT_EQ(runTool("pdftoppm", "-r 300 -png -singlefile '" + out + "' '" + (dir / "bars") + "'").exitCode, 0);
    const std::string read = runTool("zbarimg", "-q '" + (dir / "bars.png") + "'").output;
    EXPECT_NE(read.find("EAN-13:4901234567894"), std::string::npos) << read;
}

TEST_F(ProgramGraphicsTest, BarcodeBitmapsReadBackFromThePage)
{
    // Bitmaps the barcode generators wrote (1 bit, 384 dpi), placed at
    // their own size and read from the page at 300 dpi.
    if (!haveTool("zbarimg") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "zbar-tools and poppler-utils are needed (tools/install-deps)";
    const struct {
        const char* file;
        const char* read;
    } codes[] = {
        { "ean13.png", "EAN-13:4901234567894" },
        { "upca.png", "UPC-A:012345678905" },
        { "itf.png", "I2/5:12345678" },
        { "code39.png", "CODE-39:CODE-39P" },
        { "codabar.png", "Codabar:A12344B" },
        { "gs1-128.png", "CODE-128:01095011015300031714070410AB-123" },
    };
    std::string flow;
    for (const auto& c : codes)
        flow += std::string("<fo:block space-after='12pt'><fo:external-graphic src='barcodes/") + c.file
            + "'/></fo:block>";
    const std::string fo = dir / "barcodes.fo";
    std::ofstream(fo) << "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' xml:base='" << kGraphics
                      << "'><fo:layout-master-set><fo:simple-page-master master-name='p' page-width='210mm' "
                         "page-height='297mm' margin='15mm'><fo:region-body/></fo:simple-page-master>"
                         "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
                         "<fo:flow flow-name='xsl-region-body'>"
                      << flow << "</fo:flow></fo:page-sequence></fo:root>\n";
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "barcodes").exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 300 -png -singlefile '" + out + "' '" + (dir / "page") + "'").exitCode, 0);
    const std::string read = runTool("zbarimg", "--nodbus -q -Supca.enable '" + (dir / "page.png") + "'").output;
    for (const auto& c : codes)
        EXPECT_NE(read.find(std::string(c.read) + "\n"), std::string::npos) << c.file << ": " << read;
}

TEST_F(ProgramGraphicsTest, AGraphicGivenAsTheDocumentFillsOnePageOfItsSize)
{
    const struct {
        const char* file;
        const char* pageSize; // as pdfinfo gives it
    } cases[] = {
        { "photo-120x80.jpg", "120 x 80 pts" },
        // (72 pixels to the inch as the file states it: 2835 to the metre.)
        { "logo-alpha.png", "64.015 x 32.007 pts" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = dir / "graphic.pdf";
        const ProgramResult p = runProgram({ "-d", kGraphics + c.file, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), "graphic-document").exitCode, 0);
        std::string info;
        for (char ch : runTool("pdfinfo", "'" + out + "'").output)
            if (ch != ' ' || info.empty() || info.back() != ' ')
                info += ch;
        EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Page size: ") + c.pageSize), std::string::npos) << info;
        EXPECT_EQ(listImages(out).size(), 1u);
    }
}

// A JPEG is written as the file's own bytes: pdfimages -j gives the file
// back unchanged.
TEST_F(ProgramGraphicsTest, AJpegPassesThroughAsTheFilesBytes)
{
    const std::string fo = writeDocument("Photo <fo:external-graphic src='photo-120x80.jpg'/>.");
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::string prefix = dir / "img";
    ASSERT_EQ(runTool("pdfimages", "-j '" + out + "' '" + prefix + "'").exitCode, 0);
    const std::string source = readFile(kGraphics + "photo-120x80.jpg");
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".jpg")
            found = found || readFile(entry.path().string()) == source;
    EXPECT_TRUE(found) << "no extracted JPEG equals the source file";
}

// The image options of the command line reach the writer: the 16-bit
// PNG chart (300 x 150 pixels at 150 dpi) is written with Flate by
// default and as JPEG under -picc 1, and downsampled under -pidc with a
// target below its resolution; the JPEG photo passes through either way.
TEST_F(ProgramGraphicsTest, ImageOptionsOfTheCommandLineReachTheWriter)
{
    const std::string fo = writeDocument("Chart <fo:external-graphic src='" + kDataSheet
        + "chart16.png'/> photo <fo:external-graphic src='photo-120x80.jpg'/>.");
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* chartEncoding;
        int chartWidth;
    } cases[] = {
        { "default", {}, "image", 300 },
        { "-picc 1: JPEG", { "-picc", "1" }, "jpeg", 300 },
        // 150 dpi above 100: down to 72 dpi, 144 pixels (a multiple of 8).
        { "-pidc 2 to 72 dpi", { "-pidc", "2", "-pidct", "72", "-pidca", "100" }, "image", 144 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir / "options.pdf";
        std::vector<std::string> args = { "-d", fo, "-o", out };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramResult p = runProgram(args);
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), "options").exitCode, 0);
        int chart = 0;
        for (const ListedImage& image : listImages(out)) {
            if (image.width == 120) {
                EXPECT_EQ(image.encoding, "jpeg");
            } else if (image.width != 64) {
                ++chart;
                EXPECT_EQ(image.encoding, c.chartEncoding);
                EXPECT_EQ(image.width, c.chartWidth);
            }
        }
        EXPECT_EQ(chart, 1);
    }
}

// A tiled background image: one image object drawn through one tiling
// pattern, the tiles clipped to the block's padding box, the colour drawn
// beneath.
TEST_F(ProgramGraphicsTest, ATiledBackgroundIsOnePatternInsideItsBox)
{
    // The 24 x 24 pixel tile at 96 dpi is 18pt square; the block is 100pt
    // wide with 5pt padding at 20pt from the left of the 300pt page.
    const std::string fo = writeDocument(
        "<fo:block width='100pt' margin-right='160pt' padding='5pt' background-color='#ff0000' "
        "background-image='url(" + kDataSheet + "tile.png)'>Tiled</fo:block>"
        "<fo:block>Plain text after it.</fo:block>");
    const std::string out = dir / "tiles.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "tiles").exitCode, 0);
    // The 14 tiles (110pt across in 18pt steps, 7 columns; one line of
    // 10pt text with its padding, 2 rows) are cells of one pattern whose
    // one cell places the image: viewers list no page placement of it.
    const std::string pdf = readFile(out);
    EXPECT_EQ(countOf(pdf, "/PatternType 1"), 1u);
    EXPECT_EQ(countOf(pdf, "/Width 24\n"), 1u) << "the tile's image object";
    for (const ListedImage& image : listImages(out))
        EXPECT_NE(image.width, 24) << "no tile placed on the page itself";

    ASSERT_EQ(runTool("pdftoppm", "-r 72 -f 1 -l 1 '" + out + "' '" + (dir / "tiles") + "'").exitCode, 0);
    PpmImage page;
    std::string ppm;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().extension() == ".ppm")
            ppm = entry.path().string();
    ASSERT_TRUE(page.read(ppm));
    // Inside the box the tile's light blue; the red beneath never shows;
    // right of the box the page stays white.
    const auto inside = page.rgb(24, 64);
    EXPECT_GT(inside[2], 180);
    EXPECT_LT(inside[0], 240);
    const auto outside = page.rgb(200, 64);
    EXPECT_EQ(outside, (std::array<int, 3> { 255, 255, 255 }));
    for (int x = 21; x < 128; x += 5) {
        const auto c = page.rgb(x, 64);
        EXPECT_FALSE(c[0] > 200 && c[1] < 60) << "red shows at " << x;
    }
}

// A background repeated over a block on one page and over the whole body
// of the next: one pattern for the graphic at its tile size, used by both
// pages, and the page content holds no placement per tile.
TEST_F(ProgramGraphicsTest, RepeatedBackgroundsOnTwoPagesShareOnePattern)
{
    const std::string fo = "<?xml version='1.0'?>\n"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' xml:base='" + kDataSheet + "'>\n"
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
        "page-height='300pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
        "<fo:simple-page-master master-name='q' page-width='300pt' page-height='300pt'>"
        "<fo:region-body background-image='url(tile.png)'/></fo:simple-page-master>"
        "</fo:layout-master-set>\n"
        "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
        "font-family='DejaVu Sans'><fo:block background-image='url(tile.png)' padding='10pt' "
        "space-before='30pt'>A block with a tiled background over two lines of text, long enough "
        "to wrap onto the second line.</fo:block></fo:flow></fo:page-sequence>\n"
        "<fo:page-sequence master-reference='q'><fo:flow flow-name='xsl-region-body' "
        "font-family='DejaVu Sans'><fo:block>The whole body is tiled.</fo:block></fo:flow>"
        "</fo:page-sequence></fo:root>\n";
    const std::string path = dir / "two.fo";
    std::ofstream(path) << fo;
    const std::string out = dir / "two.pdf";
    const ProgramResult p = runProgram({ "-d", path, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "two-backgrounds").exitCode, 0);
    // The content streams uncompressed.
    runTool("qpdf", "--qdf --object-streams=disable '" + out + "' '" + (dir / "two-qdf.pdf") + "'");
    const std::string pdf = readFile(dir / "two-qdf.pdf");
    EXPECT_EQ(pdfPageSizes(out).size(), 2u);
    EXPECT_EQ(countOf(pdf, "/PatternType 1"), 1u) << "one graphic at one tile size";
    EXPECT_EQ(countOf(pdf, "/Width 24\n"), 1u);
    // (The writer may break the line between name and operator.)
    const std::regex fill("/PAT1\\s+scn");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), fill), std::sregex_iterator()), 2)
        << "a form on each page fills with it";

    // The whole body of the second page shows the tile's light blue.
    ASSERT_EQ(runTool("pdftoppm", "-r 72 -f 2 -l 2 -singlefile '" + out + "' '" + (dir / "two") + "'").exitCode, 0);
    PpmImage page;
    ASSERT_TRUE(page.read(dir / "two.ppm"));
    int tinted = 0;
    for (int y = 5; y < 295; y += 10)
        for (int x = 5; x < 295; x += 10)
            tinted += page.rgb(x, y) != std::array<int, 3> { 255, 255, 255 };
    EXPECT_GT(tinted, 29 * 29 * 9 / 10);
    // At 96 dpi a tile is its 24 pixels: every tile below the text starts
    // at a multiple of 24 from the page's corner and stands upright (its
    // darker quarters top left and bottom right). The middles of the
    // quarters are checked: the tile is 18.0025pt (the image's 96 dpi
    // through the layout's units), and poppler may start such a cell a
    // pixel early.
    ASSERT_EQ(runTool("pdftoppm", "-r 96 -f 2 -l 2 -singlefile '" + out + "' '" + (dir / "two96") + "'").exitCode, 0);
    ASSERT_TRUE(page.read(dir / "two96.ppm"));
    int wrong = 0;
    for (int row = 2; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            for (const auto& [dx, dy, dark] : { std::tuple { 6, 6, true }, std::tuple { 18, 6, false },
                     std::tuple { 6, 18, false }, std::tuple { 18, 18, true } })
                wrong += (page.rgb(column * 24 + dx, row * 24 + dy)[0] < 216) != dark;
    EXPECT_EQ(wrong, 0) << "quarters out of place";
}

// The data sheet: four pages, the logo of every page one image object,
// the JPEG photos passed through, each caption right under its figure.
TEST_F(ProgramGraphicsTest, TheDataSheetShowsEveryImageWithItsCaption)
{
    const std::string out = dir / "datasheet.pdf";
    const ProgramResult p = runProgram({ "-d", kDataSheet + "datasheet.fo", "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "datasheet").exitCode, 0);
    EXPECT_EQ(pdfPageSizes(out).size(), 4u);

    std::set<int> logo;
    std::set<int> logoPages;
    std::map<std::string, std::string> encodings;
    for (const ListedImage& image : listImages(out)) {
        const std::string key = std::to_string(image.width) + "x" + std::to_string(image.height);
        if (key == "160x48") {
            logo.insert(image.object);
            logoPages.insert(image.page);
        }
        encodings[key] = image.encoding;
    }
    EXPECT_EQ(logo.size(), 1u);
    EXPECT_EQ(logoPages.size(), 4u);
    EXPECT_EQ(encodings["400x266"], "jpeg");
    EXPECT_EQ(encodings["2400x1600"], "jpeg");
    EXPECT_EQ(encodings["600x200"], "ccitt");
    EXPECT_EQ(encodings["300x150"], "image");
    EXPECT_EQ(encodings["16x16"], "image");
    // The background tile is drawn through a tiling pattern, which page
    // listings do not show: its image object is in the file once.
    EXPECT_EQ(encodings.count("24x24"), 0u);
    EXPECT_EQ(countOf(readFile(out), "/Width 24\n"), 1u);

    // Just above each caption the figure shows (not the white page).
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + out + "' '" + (dir / "sheet") + "'").exitCode, 0);
    const auto words = pdfWordBoxes(out);
    int captions = 0;
    for (size_t pageIndex = 0; pageIndex < words.size(); ++pageIndex) {
        char name[32];
        std::snprintf(name, sizeof name, "sheet-%d.ppm", int(pageIndex + 1));
        PpmImage page;
        ASSERT_TRUE(page.read(dir / name)) << name;
        const auto& list = words[pageIndex];
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i].text != "Figure")
                continue;
            ++captions;
            SCOPED_TRACE(list[i].text + " " + list[i + 1].text);
            // A band from 3 to 20pt above the caption, across the middle
            // of the page (the scan is white but for its lines).
            bool shows = false;
            for (int y = int(list[i].yMin) - 20; y < int(list[i].yMin) - 3 && !shows; ++y)
                for (int x = page.width / 2 - 60; x < page.width / 2 + 60 && !shows; ++x)
                    shows = page.rgb(x, y) != std::array<int, 3> { 255, 255, 255 };
            EXPECT_TRUE(shows);
        }
    }
    EXPECT_EQ(captions, 5);
}

// A background of more tiles than one background may place is an error
// naming its element: a recoverable error, which stops the run at the
// default level; with -x 4 the PDF shows the tiles up to the limit.
TEST_F(ProgramGraphicsTest, ABackgroundOfTooManyTilesIsReported)
{
    const std::string fo = writeDocument("<fo:block background-image='url(" + kDataSheet
        + "tile.png)' kwr:background-content-width='0.05pt' kwr:background-content-height='0.05pt' "
          "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>Many tiles</fo:block>");
    const std::string out = dir / "many.pdf";
    const ProgramResult stopped = runProgram({ "-d", fo, "-o", out });
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err;
    EXPECT_NE(stopped.err.find("A background image needs more than 100000 tiles; the rest of its box stays bare: fo:block"),
        std::string::npos)
        << stopped.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    const ProgramResult going = runProgram({ "-d", fo, "-o", out, "-x", "4" });
    EXPECT_EQ(going.exitCode, 0) << going.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "many").exitCode, 0);
}

// The data sheet with one of its graphics replaced: an EPS chart shows the
// substitute with one information line naming it (exit 0); a MathML
// formula (named .mml, or known by its content alone) is drawn, without a
// line; a missing PNG fails the run without a file, and with -x 3 shows
// the substitute.
TEST_F(ProgramGraphicsTest, TheDataSheetWithAnSvgOrAMissingChart)
{
    const std::string sheet = readFile(kDataSheet + "datasheet.fo");
    const std::string formula = "<math xmlns='http://www.w3.org/1998/Math/MathML'><mi>x</mi></math>";
    const std::string named = dir / "f.mml";
    const std::string unnamed = dir / "formula";
    std::ofstream(named) << formula;
    std::ofstream(unnamed) << formula;
    const struct {
        const char* name;
        std::string replacement;
        std::vector<std::string> options;
        int exitCode;
        const char* message;
        int substitutes;
    } cases[] = {
        { "EPS", "chart.eps", {}, 0, "Not yet supported: EPS graphics (first: fo:external-graphic, \"chart.eps\")", 1 },
        { "MathML by name", named, {}, 0, "", 0 },
        { "MathML by content", unnamed, {}, 0, "", 0 },
        { "missing PNG", "missing.png", {}, 1, "missing.png", 1 },
        { "missing PNG, -x 3", "missing.png", { "-x", "3" }, 0, "missing.png", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fo = sheet;
        const size_t at = fo.find("chart16.png");
        ASSERT_NE(at, std::string::npos);
        fo.replace(at, 11, c.replacement);
        // Relative names stay those of the data sheet's folder.
        fo.replace(fo.find("<fo:root "), 9, "<fo:root xml:base='" + kDataSheet + "' ");
        const std::string path = dir / "variant.fo";
        std::ofstream(path) << fo;
        const std::string out = dir / "variant.pdf";
        std::filesystem::remove(out);
        std::vector<std::string> args = { "-d", path, "-o", out };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramResult p = runProgram(args);
        EXPECT_EQ(p.exitCode, c.exitCode) << p.err;
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        EXPECT_EQ(p.err.find("Not yet supported: MathML"), std::string::npos) << p.err;
        if (c.exitCode != 0) {
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        EXPECT_EQ(qpdfCheck(readFile(out), "variant").exitCode, 0);
        int substitutes = 0;
        for (const ListedImage& image : listImages(out))
            substitutes += image.width == 32 && image.height == 32;
        EXPECT_EQ(substitutes, c.substitutes);
    }
}

// Graphics no page holds any more are let go while the document is
// written (memory stays flat in the page count); one shown again many
// pages later is loaded anew and still written once.
TEST_F(ProgramGraphicsTest, AGraphicShownAgainAfterItsPagesWereFreedIsWrittenOnce)
{
    // Fourteen pages: the photo on the first and the last.
    const std::string fo = writeDocument("Text", 14);
    std::string text = readFile(fo);
    text.replace(text.find(">Text<"), 6, ">First <fo:external-graphic src='photo-120x80.jpg'/><");
    text.replace(text.rfind(">Text<"), 6, ">Again <fo:external-graphic src='photo-120x80.jpg'/><");
    std::ofstream(fo) << text;
    const std::string out = dir / "again.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "again").exitCode, 0);
    std::set<int> objects;
    std::set<int> pages;
    for (const ListedImage& image : listImages(out))
        if (image.width == 120) {
            objects.insert(image.object);
            pages.insert(image.page);
        }
    EXPECT_EQ(pages, (std::set<int> { 1, 14 }));
    EXPECT_EQ(objects.size(), 1u);
}

// A graphic to fit a viewport that has only a maximum (no size of its
// own): it fits the maximum instead of being scaled to nothing and left
// out of the PDF without a word.
TEST_F(ProgramGraphicsTest, ScaleToFitWithAMaximumFitsTheMaximum)
{
    for (const char* fit : { "scale-to-fit", "scale-down-to-fit" }) {
        SCOPED_TRACE(fit);
        const std::string fo = writeDocument(std::string("<fo:external-graphic src='photo-120x80.jpg' "
                                                         "content-width='")
            + fit + "' inline-progression-dimension.maximum='60pt'/>");
        const std::string out = dir / "out.pdf";
        const ProgramResult p = runProgram({ "-d", fo, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        // The logo of the header and the photo, 120 pixels over 60pt.
        const std::string list = runTool("pdfimages", "-list '" + out + "'").output;
        std::istringstream in(list);
        std::string line;
        bool photo = false;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string page, num, type, color, comp, bpc, encoding, interp, object, generation;
            int width = 0, height = 0, xppi = 0;
            fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> encoding
                >> interp >> object >> generation >> xppi;
            if (type == "image" && width == 120 && height == 80) {
                photo = true;
                EXPECT_EQ(xppi, 144) << list;
            }
        }
        EXPECT_TRUE(photo) << list;
    }
}

} // namespace
} // namespace RynCommand
