// Barcodes asked for by data URIs, through the whole program: the shared
// barcode cases read back from the page by zbarimg or compared with zint's
// modules, both as bitmaps and in their default (SVG) output, their
// refusals reported with the substitute in place, the human-readable text
// forms, the shipping label's images, equal requests sharing one image, and
// markup no loader reads named in its message.
#include "PdfImageList.h"
#include "ProgramRunner.h"

#include <QpdfCheck.h>
#include <SharedData.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '\'')
            out += "&apos;";
        else
            out += c;
    }
    return out;
}

struct BarcodeCase {
    std::string request; // without "data:"
    std::string expect;
    std::string peer;
};

std::vector<BarcodeCase> sharedCases()
{
    std::vector<BarcodeCase> cases;
    std::ifstream in(OylTest::sharedDataDir() / "barcode" / "cases.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("request\t", 0) == 0)
            continue;
        const std::vector<std::string> f = OylTest::SharedDataDetail::tabFields(line);
        if (f.size() >= 3)
            cases.push_back({ f[0], f[1], f[2] });
    }
    return cases;
}

// The request drawn as PNG: a request that would be drawn as SVG (no "out"
// outside QR, or out=svg) is asked for as PNG, so that its bitmap can be
// read from the PDF as well as its vector form from the page.
std::string asPng(const std::string& request)
{
    const size_t comma = request.find(',');
    const std::string head = request.substr(0, comma);
    std::string lowered;
    for (const char c : head)
        lowered += char(std::tolower(static_cast<unsigned char>(c)));
    // QR and Micro QR are PNG by default ("Micro-QR", "microqr").
    const size_t type = lowered.find("type=");
    std::string typeName;
    for (size_t i = type == std::string::npos ? lowered.size() : type + 5; i < lowered.size() && lowered[i] != ';'; ++i)
        if (lowered[i] != ' ' && lowered[i] != '-')
            typeName += lowered[i];
    const bool qr = typeName == "qr" || typeName == "microqr";
    if (lowered.find(";out=svg") != std::string::npos) {
        std::string changed = head;
        changed.replace(lowered.find(";out=svg"), 8, ";out=png");
        // An SVG scale as a length has no PNG meaning.
        const size_t scale = lowered.find(";scale=");
        if (scale != std::string::npos) {
            const size_t end = changed.find(';', scale + 1);
            changed.erase(scale, end == std::string::npos ? std::string::npos : end - scale);
        }
        return changed + request.substr(comma);
    }
    if (qr || lowered.find(";out=") != std::string::npos)
        return request;
    const size_t base64 = lowered.find(";base64");
    const size_t at = base64 == std::string::npos ? comma : base64;
    return request.substr(0, at) + ";out=png" + request.substr(at);
}

std::string document(const std::vector<std::string>& requests, bool pageEach)
{
    std::string flow;
    for (size_t i = 0; i < requests.size(); ++i)
        flow += std::string("<fo:block space-after='6mm'") + (pageEach && i ? " break-before='page'" : "")
            + "><fo:external-graphic src='data:" + xmlEscaped(requests[i]) + "'/></fo:block>";
    return "<?xml version='1.0'?>\n<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'><fo:layout-master-set>"
           "<fo:simple-page-master master-name='p' page-width='210mm' page-height='297mm' margin='15mm'>"
           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference='p'>"
           "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans'>"
        + flow + "</fo:flow></fo:page-sequence></fo:root>\n";
}

// A 1-bit or 8-bit netpbm image (P4 or P5), dark as true.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[size_t(y) * size_t(width) + size_t(x)]; }
};

Bitmap readNetpbm(const std::string& bytes)
{
    Bitmap b;
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 1;
    in >> magic >> b.width >> b.height;
    if (magic == "P5")
        in >> maxValue;
    in.get();
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    b.dark.resize(size_t(b.width) * size_t(b.height));
    const size_t rowBytes = magic == "P4" ? size_t(b.width + 7) / 8 : size_t(b.width);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const size_t i = size_t(y) * rowBytes;
            if (magic == "P4") {
                if (i + size_t(x) / 8 < rest.size())
                    b.dark[size_t(y) * size_t(b.width) + size_t(x)] = (uint8_t(rest[i + size_t(x) / 8]) >> (7 - x % 8)) & 1;
            } else if (i + size_t(x) < rest.size()) {
                b.dark[size_t(y) * size_t(b.width) + size_t(x)] = uint8_t(rest[i + size_t(x)]) < maxValue / 2;
            }
        }
    return b;
}

// zint's dump rows joined.
std::string zintRows(const std::string& command, size_t width)
{
    // The peer column is a command line: "zint" and its arguments.
    const ToolRun dump = runTool("zint", command.substr(5) + " --dump");
    std::istringstream lines(dump.output);
    std::string line;
    std::string all;
    while (std::getline(lines, line)) {
        std::string bits;
        for (const char c : line) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                continue;
            const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
            for (int bit = 3; bit >= 0; --bit)
                bits += (v >> bit) & 1 ? '1' : '0';
        }
        if (!bits.empty())
            all += bits.substr(0, width);
    }
    return all;
}

// What a page image shows in zint's terms: for a QR symbol the modules
// without the quiet zone; for a postal code one row per band (ascender,
// tracker, descender; for POSTNET full and all), a bar at every other
// column.
// A page image drawn without anti-aliasing leaves the bars' edges a pixel
// apart from where a bitmap has them: "inset" keeps the rows read that far
// inside the symbol's top and bottom.
std::string symbolRows(const Bitmap& b, bool qr, bool postnet, size_t* width, int inset = 0)
{
    std::string all;
    if (qr) {
        // Pixels are modules (scale 1); the quiet zone is the light frame.
        int x0 = b.width, x1 = -1, y0 = b.height, y1 = -1;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.at(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        *width = size_t(x1 - x0 + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                all += b.at(x, y) ? '1' : '0';
        return all;
    }
    int top = b.height, bottom = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.at(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    top += inset;
    bottom -= inset;
    // Every bar crosses the row just above the bottom.
    const int middle = postnet ? bottom : (top + bottom) / 2;
    std::vector<int> bars;
    for (int x = 0; x < b.width; ++x)
        if (b.at(x, middle) && (x == 0 || !b.at(x - 1, middle)))
            bars.push_back(x);
    const std::vector<int> rows = postnet ? std::vector<int> { top, bottom } : std::vector<int> { top, middle, bottom };
    *width = bars.empty() ? 0 : 2 * bars.size() - 1;
    for (const int y : rows) {
        std::string row(*width, '0');
        for (size_t i = 0; i < bars.size(); ++i)
            row[2 * i] = b.at(bars[i], y) ? '1' : '0';
        all += row;
    }
    return all;
}

// What zbar reads from every PNG page image in the directory.
std::string zbarOfPageImages(const std::filesystem::path& directory)
{
    std::string read;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().extension() == ".png")
            read += runTool("zbarimg", "--nodbus -q -Supca.enable -Supce.enable '" + entry.path().string() + "'").output;
    return read;
}

class ProgramBarcodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdfimages") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

TEST_F(ProgramBarcodeTest, TheSharedCasesReadBackOrRefused)
{
    if (!std::filesystem::exists(OylTest::sharedDataDir() / "barcode" / "cases.tsv"))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    if (!haveTool("zbarimg"))
        GTEST_SKIP() << "zbar-tools is needed (tools/install-deps)";
    const std::vector<BarcodeCase> cases = sharedCases();
    std::vector<std::string> requests;
    for (const BarcodeCase& c : cases)
        requests.push_back(c.expect.rfind("error ", 0) == 0 ? c.request : asPng(c.request));
    const std::string fo = dir / "cases.fo";
    std::ofstream(fo) << document(requests, false);
    const std::string out = dir / "cases.pdf";

    // The refusals are errors: the run stops unless the level lets it go on.
    const ProgramResult stopped = runProgram({ "-d", fo, "-o", out });
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err;
    const ProgramResult p = runProgram({ "-d", fo, "-o", out, "-x", "3" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "barcodes").exitCode, 0);
    EXPECT_EQ(countOf(p.err, "Not yet supported"), 0u) << p.err;

    // A QR code at the default scale has modules of one pixel at the
    // 96 dpi pixel size (0.26 mm): about 3 pixels at 300 dpi, which zbar
    // does not read; the pages are read at 600 dpi as well.
    ASSERT_EQ(runTool("pdftoppm", "-r 300 -png '" + out + "' '" + (dir / "page") + "'").exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 600 -png '" + out + "' '" + (dir / "fine") + "'").exitCode, 0);
    const std::string read = zbarOfPageImages(dir.path());
    size_t zbarRows = 0;
    size_t errorRows = 0;
    for (const BarcodeCase& c : cases) {
        SCOPED_TRACE(c.request);
        if (c.expect.rfind("zbar ", 0) == 0) {
            ++zbarRows;
            EXPECT_NE(read.find(c.expect.substr(5) + "\n"), std::string::npos) << read;
        } else if (c.expect.rfind("error ", 0) == 0) {
            ++errorRows;
            const size_t space = c.expect.find(' ', 6);
            const std::string message = c.expect.substr(space + 1);
            EXPECT_GE(countOf(p.err, message), 1u) << p.err;
            EXPECT_NE(p.err.find(c.expect.substr(6, space - 6)), std::string::npos);
        }
    }
    EXPECT_GE(zbarRows, 15u);
    EXPECT_GE(errorRows, 20u);
    // Each refusal shows the substitute: one image object for all.
    std::set<int> substitutes;
    for (const ListedImage& image : listImages(out))
        if (image.width == 32 && image.height == 32)
            substitutes.insert(image.object);
    EXPECT_EQ(substitutes.size(), 1u);
}

TEST_F(ProgramBarcodeTest, TheSharedCasesDrawnAsSvgReadBack)
{
    // The "zbar" rows whose default output is SVG, asked for as they are:
    // no bitmap in the PDF, and zbar reads each from the page.
    if (!std::filesystem::exists(OylTest::sharedDataDir() / "barcode" / "cases.tsv"))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    if (!haveTool("zbarimg"))
        GTEST_SKIP() << "zbar-tools is needed (tools/install-deps)";
    std::vector<BarcodeCase> rows;
    std::vector<std::string> requests;
    for (const BarcodeCase& c : sharedCases())
        if (c.expect.rfind("zbar ", 0) == 0 && asPng(c.request) != c.request) {
            rows.push_back(c);
            requests.push_back(c.request);
        }
    ASSERT_GE(rows.size(), 15u);
    const std::string fo = dir / "svg.fo";
    std::ofstream(fo) << document(requests, false);
    const std::string out = dir / "svg.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "svg").exitCode, 0);
    EXPECT_TRUE(listImages(out).empty());
    ASSERT_EQ(runTool("pdftoppm", "-r 300 -png '" + out + "' '" + (dir / "page") + "'").exitCode, 0);
    const std::string read = zbarOfPageImages(dir.path());
    for (const BarcodeCase& c : rows) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(countOf(read, c.expect.substr(5) + "\n"), 1u) << read;
    }
}

TEST_F(ProgramBarcodeTest, HumanReadableTextShowsInSvgOnlyWhenAsked)
{
    // The text form: none unless "text" or "font" asks for it, never in a
    // PNG. The text is drawn as text, so pdftotext finds it (white space
    // aside) on the symbol's page.
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed (tools/install-deps)";
    const struct {
        const char* request;
        const char* text; // empty: none
    } cases[] = {
        { "application/x-barcode;type=ean,490123456789", "" },
        { "application/x-barcode;type=ean;text=none,490123456789", "" },
        { "application/x-barcode;type=ean;text=auto,490123456789", "4901234567894" },
        { "application/x-barcode;type=ean;text=AUTO,490123456789", "4901234567894" },
        { "application/x-barcode;type=ean;font=DejaVu Sans,490123456789", "4901234567894" },
        { "application/x-barcode;type=ean;font=DejaVu Sans;text=none,490123456789", "" },
        { "application/x-barcode;type=ean;text=auto;out=png,490123456789", "" },
        { "application/x-barcode;type=upc;text=auto,01234567890", "012345678905" },
        { "application/x-barcode;type=code39;text=auto,ABC", "*ABCX*" },
        { "application/x-barcode;type=code39;text=none;font=DejaVu Sans,ABC", "" },
        { "application/x-barcode;type=code128;text=auto,ABC", "ABC" },
        { "application/x-barcode;type=codabar;text=auto,A1234B", "A1234B" },
        { "application/x-barcode;type=itf;text=auto,12345678", "12345678" },
        { "application/x-barcode;type=postnet;text=auto,12345", "" },
    };
    std::vector<std::string> requests;
    for (const auto& c : cases)
        requests.push_back(c.request);
    const std::string fo = dir / "text.fo";
    std::ofstream(fo) << document(requests, true);
    const std::string out = dir / "text.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "text").exitCode, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].request);
        const std::string page = std::to_string(i + 1);
        std::string text;
        for (const char c : runTool("pdftotext", "-f " + page + " -l " + page + " '" + out + "' -").output)
            if (!std::isspace(static_cast<unsigned char>(c)) && c != '\f')
                text += c;
        EXPECT_EQ(text, cases[i].text);
    }
}

TEST_F(ProgramBarcodeTest, TheSharedCasesBarsEqualZints)
{
    if (!std::filesystem::exists(OylTest::sharedDataDir() / "barcode" / "cases.tsv"))
        GTEST_SKIP() << "the shared barcode data are not beside the tree";
    if (!haveTool("zint"))
        GTEST_SKIP() << "zint is needed (tools/install-deps)";
    std::vector<BarcodeCase> rows;
    for (const BarcodeCase& c : sharedCases())
        if (c.expect == "zint")
            rows.push_back(c);
    ASSERT_GE(rows.size(), 7u);
    std::vector<std::string> requests;
    for (const BarcodeCase& c : rows)
        requests.push_back(asPng(c.request));
    const std::string fo = dir / "zint.fo";
    std::ofstream(fo) << document(requests, true);
    const std::string out = dir / "zint.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "zint").exitCode, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].request);
        const std::string prefix = dir / ("img" + std::to_string(i));
        const std::string page = std::to_string(i + 1);
        ASSERT_EQ(runTool("pdfimages", "-f " + page + " -l " + page + " '" + out + "' '" + prefix + "'").exitCode, 0);
        std::string file;
        for (const char* ext : { "-000.pbm", "-000.pgm" })
            if (std::filesystem::exists(prefix + ext))
                file = prefix + ext;
        ASSERT_FALSE(file.empty());
        const Bitmap image = readNetpbm(readFile(file));
        const bool qr = rows[i].peer.find("QRCODE") != std::string::npos || rows[i].peer.find("MICROQR") != std::string::npos;
        size_t width = 0;
        const std::string ours = symbolRows(image, qr, rows[i].peer.find("POSTNET") != std::string::npos, &width);
        EXPECT_EQ(ours, zintRows(rows[i].peer, width));
    }

    // The same rows in their default output: the postal codes are drawn as
    // SVG paths, so their bars are read from the page (600 dpi, no
    // anti-aliasing; the top 40 mm of the page, where the symbol is). QR
    // and Micro QR are PNG by default and were compared above.
    std::vector<size_t> drawn;
    requests.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        if (asPng(rows[i].request) != rows[i].request) {
            drawn.push_back(i);
            requests.push_back(rows[i].request);
        }
    ASSERT_GE(drawn.size(), 5u);
    const std::string svgFo = dir / "zint-svg.fo";
    std::ofstream(svgFo) << document(requests, true);
    const std::string svgOut = dir / "zint-svg.pdf";
    const ProgramResult svg = runProgram({ "-d", svgFo, "-o", svgOut });
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    EXPECT_EQ(qpdfCheck(readFile(svgOut), "zint-svg").exitCode, 0);
    EXPECT_TRUE(listImages(svgOut).empty());
    for (size_t k = 0; k < drawn.size(); ++k) {
        const BarcodeCase& c = rows[drawn[k]];
        SCOPED_TRACE(c.request + " (SVG)");
        const std::string page = std::to_string(k + 1);
        const std::string prefix = dir / ("svg" + page);
        ASSERT_EQ(runTool("pdftoppm", "-r 600 -gray -aa no -aaVector no -x 0 -y 0 -W 4960 -H 945 -singlefile -f " + page + " -l " + page
                              + " '" + svgOut + "' '" + prefix + "'")
                      .exitCode,
            0);
        const Bitmap image = readNetpbm(readFile(prefix + ".pgm"));
        size_t width = 0;
        const std::string ours = symbolRows(image, false, c.peer.find("POSTNET") != std::string::npos, &width, 2);
        // 32 bars or more: an empty page would match an empty dump.
        EXPECT_GE(width, 63u);
        EXPECT_EQ(ours, zintRows(c.peer, width));
    }
}

TEST_F(ProgramBarcodeTest, TheShippingLabelListsOnlyItsPngSymbolsAsImages)
{
    // The label's golden asks every symbol as PNG: seven bitmaps. The same
    // label with the linear and postal symbols in their default output
    // (SVG) keeps the QR code, PNG by default, as its only image, and the
    // page still reads.
    std::string label = readFile(std::string(OYL_LAYOUT_DIR) + "/barcode-shipping-label.fo");
    ASSERT_EQ(countOf(label, ";out=png"), 6u);
    const std::string fo = dir / "label.fo";
    std::ofstream(fo) << label;
    const std::string out = dir / "label.pdf";
    const ProgramResult asGolden = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(asGolden.exitCode, 0) << asGolden.err;
    EXPECT_EQ(listImages(out).size(), 7u);

    for (size_t at = label.find(";out=png"); at != std::string::npos; at = label.find(";out=png", at))
        label.erase(at, 8);
    const std::string svgFo = dir / "label-svg.fo";
    std::ofstream(svgFo) << label;
    const std::string svgOut = dir / "label-svg.pdf";
    const ProgramResult p = runProgram({ "-d", svgFo, "-o", svgOut });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(svgOut), "label-svg").exitCode, 0);
    const std::vector<ListedImage> images = listImages(svgOut);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 111);
    EXPECT_EQ(images[0].height, 111);
    if (!haveTool("zbarimg"))
        return;
    ASSERT_EQ(runTool("pdftoppm", "-r 300 -png -singlefile '" + svgOut + "' '" + (dir / "label") + "'").exitCode, 0);
    const std::string read = runTool("zbarimg", "--nodbus -q '" + (dir / "label.png") + "'").output;
    for (const char* symbol :
        { "QR-Code:https://example.org/track/1Z999", "CODE-128:00106141411234567897", "EAN-13:4901234567894" })
        EXPECT_NE(read.find(std::string(symbol) + "\n"), std::string::npos) << symbol << ": " << read;
}

TEST_F(ProgramBarcodeTest, FiftyEqualRequestsWriteOneImage)
{
    const std::vector<std::string> requests(50, "application/x-barcode;type=qr;ecl=m,https://example.org");
    const std::string fo = dir / "fifty.fo";
    std::ofstream(fo) << document(requests, false);
    const std::string out = dir / "fifty.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "fifty").exitCode, 0);
    const std::vector<ListedImage> images = listImages(out);
    EXPECT_EQ(images.size(), 50u);
    std::set<int> objects;
    for (const ListedImage& image : images)
        objects.insert(image.object);
    EXPECT_EQ(objects.size(), 1u);
}

TEST_F(ProgramBarcodeTest, MarkupNoLoaderReadsIsNamed)
{
    const std::string fo = dir / "instream.fo";
    std::ofstream(fo) << "<?xml version='1.0'?>\n<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
                         "<fo:layout-master-set><fo:simple-page-master master-name='p'><fo:region-body/>"
                         "</fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference='p'>"
                         "<fo:flow flow-name='xsl-region-body'><fo:block>A <fo:instream-foreign-object>"
                         "<bc:barcode xmlns:bc='http://barcode4j.krysalis.org/ns' message='123'><bc:code128/>"
                         "</bc:barcode></fo:instream-foreign-object> B</fo:block></fo:flow></fo:page-sequence>"
                         "</fo:root>\n";
    const std::string out = dir / "instream.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out, "-x", "3" });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(countOf(p.err, "Unknown or unsupported graphic file format: element \"bc:barcode\" in the namespace "
                             "\"http://barcode4j.krysalis.org/ns\"."),
        1u)
        << p.err;
    EXPECT_NE(p.err.find("18950"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "instream").exitCode, 0);
}

} // namespace
} // namespace RynCommand
