// The graphic object: format detection by the first bytes, the outcome of
// loading, the error messages and the raster data record.

#include <KwGraphicService/GSGraphic.h>

#include "ScratchDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace KwGraphicService_NS;

namespace {

// Takes ints so that one list can mix character literals with values above 0x7F, such as 0x89,
// which a braced list of chars would reject as narrowing where char is signed. Zero bytes are
// kept, whereas a string built from a plain literal would end at the first one.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// head is a std::string because several signatures contain zero bytes. type is the number expected
// from both detectType() and Gtype(), with 10000 standing for an unknown format.
struct DetectCase {
    const char* name;
    std::string head;
    int type;
};

// Each case is a stream made of the bytes alone, so that the readers'
// later needs play no part.
TEST(GSGraphicTest, DetectsTheFormatFromTheFirstBytes)
{
    const std::string png = bytes({ 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A });
    // Accepted heads stand beside near misses, so a looser or stricter match shows up. In the APP0
    // cases the marker takes bytes 0 to 3 and the segment length bytes 4 and 5, so "JFIF" starts
    // at offset 6, or at 8 in the case that puts two zero bytes before it. The identifier counts
    // only with its closing zero: the same bytes ending in 'X' are unknown.
    const std::vector<DetectCase> cases = {
        { "empty", "", 10000 },
        { "GIF87a", "GIF87a", 2 },
        { "GIF89a", "GIF89a", 2 },
        { "GIF version unknown", "GIF90a", 10000 },
        { "GIF version unknown but BM later is not looked at", "GIF88aBM", 10000 },
        { "PNG", png, 0 },
        { "PNG signature cut short", png.substr(0, 7), 10000 },
        { "TIFF II*", bytes({ 'I', 'I', 0x2A, 0 }), 3 },
        { "TIFF MM*", bytes({ 'M', 'M', 0, 0x2A }), 3 },
        { "II without star", bytes({ 'I', 'I', 0, 0 }), 10000 },
        { "MM without star", "MMxx", 10000 },
        { "BMP BM", "BM", 4 },
        { "BMP BA", "BA", 4 },
        { "BMP CI", "CI", 4 },
        { "BMP CP", "CP", 4 },
        { "BMP IC", "IC", 4 },
        { "BMP PT", "PT", 4 },
        { "JP2 signature box", bytes({ 0, 0, 0, 0x0C, 'j', 'P', ' ', ' ' }), 5 },
        { "JPEG 2000 code stream", bytes({ 0xFF, 0x4F, 0xFF, 0x51 }), 5 },
        { "JPEG DQT first", bytes({ 0xFF, 0xD8, 0xFF, 0xDB }), 1 },
        { "JPEG DHT first", bytes({ 0xFF, 0xD8, 0xFF, 0xC4 }), 1 },
        { "JPEG APP2 first", bytes({ 0xFF, 0xD8, 0xFF, 0xE2 }), 1 },
        { "JPEG APP8 first", bytes({ 0xFF, 0xD8, 0xFF, 0xE8 }), 1 },
        { "JPEG APP13 first", bytes({ 0xFF, 0xD8, 0xFF, 0xED }), 1 },
        { "JPEG APP14 first", bytes({ 0xFF, 0xD8, 0xFF, 0xEE }), 1 },
        { "JPEG comment first", bytes({ 0xFF, 0xD8, 0xFF, 0xFE }), 1 },
        { "JPEG JFIF", bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0 }), 1 },
        { "JPEG JFIF two bytes later",
          bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 0, 0, 'J', 'F', 'I', 'F', 0 }), 1 },
        { "JPEG JFXX", bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'X', 'X', 0 }), 1 },
        { "APP0 without JFIF", bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'A', 'V', 'I', '1', 0 }),
          10000 },
        { "JFIF without its zero byte",
          bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 'X' }), 10000 },
        { "JPEG Exif", bytes({ 0xFF, 0xD8, 0xFF, 0xE1, 0, 0x10, 'E', 'x', 'i', 'f', 0 }), 1 },
        { "APP1 without Exif", bytes({ 0xFF, 0xD8, 0xFF, 0xE1, 0, 0x10, 'h', 't', 't', 'p', 0 }),
          10000 },
        { "JPEG SOF0 first", bytes({ 0xFF, 0xD8, 0xFF, 0xC0 }), 10000 },
        { "SOI cut short", bytes({ 0xFF, 0xD8, 0xFF }), 10000 },
        { "FF without SOI", bytes({ 0xFF, 0xD9, 0xFF, 0xDB }), 10000 },
        { "text", "%PDF-1.4", 10000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The static function gets the length as well as the pointer, so the empty and cut-short
        // heads are judged without a terminator to stop at.
        EXPECT_EQ(GS_Graphic::detectType(reinterpret_cast<const uint8_t*>(c.head.data()),
                                         c.head.size()),
                  c.type);
        // The same head now goes through the stream constructor, which has to reach the same
        // answer and also set the error state.
        std::istringstream in(c.head);
        GS_Graphic graphic(in, 72);
        EXPECT_FALSE(graphic.Loaded());
        EXPECT_FALSE(graphic.isVector());
        if (c.type == 10000) {
            EXPECT_FALSE(graphic.isRaster());
            EXPECT_EQ(graphic.rasterImage, nullptr);
            EXPECT_EQ(graphic.errCode(), 107);
            EXPECT_EQ(graphic.errMessage(), "Unknown file format");
        } else {
            // The first bytes alone are no whole header: a reader either
            // records its error in the image or ran out of data reading it.
            EXPECT_TRUE(graphic.isRaster());
            EXPECT_NE(graphic.errCode(), 0);
            // isRaster() is true in both outcomes, so it does not promise an image: rasterImage
            // has to be tested before use. Without an image only code 3 is accepted.
            if (graphic.rasterImage)
                EXPECT_EQ(graphic.rasterImage->Gtype(), c.type);
            else
                EXPECT_EQ(graphic.errCode(), 3);
        }
    }
}

TEST(GSGraphicTest, FileThatCannotBeOpenedHasNoStream)
{
    // The folder itself is missing, so opening fails whoever runs the test. The code is 2 and not
    // 107: a failed open stays distinct from an unknown format, and the .png ending creates no
    // image.
    GS_Graphic graphic("/nonexistent/folder/image.png", 72);
    EXPECT_FALSE(graphic.Loaded());
    EXPECT_EQ(graphic.errCode(), 2);
    EXPECT_EQ(graphic.rasterImage, nullptr);
}

TEST(GSGraphicTest, ErrorMessagesWithAndWithoutDetail)
{
    struct Case {
        int code;
        const char* detail;
        const char* message;
    };
    // A detail is appended in parentheses only to a code that has a text of its own: 126 with "bad
    // row" gives "Invalid TIFF image (bad row)", while 101 with "status" gives an empty message.
    // An empty detail, as with 107, counts as none and leaves no empty parentheses.
    const Case cases[] = {
        { 7, nullptr, "Unexpected EOF" },
        { 102, "GIF marker not found", "Unsupported GIF format (GIF marker not found)" },
        { 107, "", "Unknown file format" },
        { 109, nullptr, "LZW decode error" },
        { 110, nullptr, "GIF pass through conversion error" },
        { 122, nullptr, "Invalid GIF image" },
        { 123, nullptr, "Invalid BMP image" },
        { 124, nullptr, "Invalid JPEG image" },
        { 125, nullptr, "Invalid PNG image" },
        { 126, "bad row", "Invalid TIFF image (bad row)" },
        { 301, nullptr, "ICC Color profile error" },
        { 302, nullptr, "JPEG2K file info error" },
        { 0, "ignored", "" },
        { 1, "any detail", "" },
        { 3, nullptr, "" },
        { 101, "status", "" },
        { 115, nullptr, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const GS_Error e(c.code, c.detail);
        EXPECT_EQ(e.errCode(), c.code);
        EXPECT_EQ(e.errMessage(), c.message);
        // The detail is kept even where the message is empty: code 0 still returns "ignored" here.
        // Only a null or empty detail reads back as null.
        if (c.detail && *c.detail)
            EXPECT_STREQ(e.addMessage(), c.detail);
        else
            EXPECT_EQ(e.addMessage(), nullptr);
    }
    // Setting a new error without a detail has to drop the old one, or "first" would be attached
    // to the EOF message.
    GS_Error e(102, "first");
    e.setError(7, nullptr);
    EXPECT_EQ(e.addMessage(), nullptr);
    EXPECT_EQ(GS_Error(e).errMessage(), "Unexpected EOF");
}

TEST(GSGraphicTest, GrafDataCopiesDeeply)
{
    GS_GrafData a;
    a.imageDataSize = 3;
    // The arrays come from new[] and the test deletes none of them: once assigned, they belong to
    // the record.
    a.imageData = new uint8_t[3] { 1, 2, 3 };
    a.paletteEntryCount = 1;
    a.colorMapSize = 3;
    a.colorMap = new uint8_t[3] { 9, 8, 7 };
    a.alphaDataSize = 0;
    a.maskDataSize = 2;
    a.maskData = new uint8_t[2] { 0xF0, 0x0F };
    a.bitsPerComponent = 8;
    a.colorSpace = GS_CS_INDEXED;
    a.compressionType = GS_COMP_FLATE;

    GS_GrafData b(a);
    // Two records sharing one array would both release it, so the copy needs its own address as
    // well as equal contents.
    EXPECT_NE(b.imageData, a.imageData);
    EXPECT_EQ(std::vector<uint8_t>(b.imageData, b.imageData + 3), (std::vector<uint8_t> { 1, 2, 3 }));
    EXPECT_NE(b.colorMap, a.colorMap);
    EXPECT_EQ(b.colorMap[2], 7);
    EXPECT_EQ(b.alphaData, nullptr);
    EXPECT_EQ(b.maskData[1], 0x0F);
    EXPECT_EQ(b.colorSpace, GS_CS_INDEXED);
    EXPECT_EQ(b.compressionType, GS_COMP_FLATE);

    // No bytes to copy gives no array, whatever the source's pointer.
    GS_GrafData empty;
    empty.imageDataSize = 0;
    GS_GrafData c(empty);
    EXPECT_EQ(c.imageData, nullptr);

    // Assignment frees what the target held.
    c = a;
    EXPECT_EQ(c.imageData[0], 1);
    // Here the target holds arrays, unlike in the assignment before it. Sizes have to fall to zero
    // along with the pointers, or a later copy would trust a stale length.
    c = empty;
    EXPECT_EQ(c.imageData, nullptr);
    EXPECT_EQ(c.colorMapSize, 0u);
    b.clear();
    EXPECT_EQ(b.imageData, nullptr);
    EXPECT_EQ(b.imageDataSize, 0);
}

// Every image of the test corpora gets the type that file(1) names for it,
// whatever its file name; files of other kinds are unknown.
TEST(GSGraphicTest, DetectsEveryImageOfTheCorporaAsFileDoes)
{
    if (!haveTool("file"))
        GTEST_SKIP() << "file(1) is not installed";
    const std::vector<std::string> roots = {
        "/usr/share/doc/libsixel-examples/examples/images",
        "/usr/share/gocode/src/golang.org/x/image",
        "/usr/share/doc/afl++-doc/afl/testcases/images",
        "/usr/lib/python3/dist-packages/glymur/data",
    };
    std::vector<std::string> files;
    for (const auto& root : roots) {
        if (!std::filesystem::is_directory(root))
            continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            const std::string path = e.path().string();
            // The Go tree also holds source code, so only its testdata folders count. The other
            // roots are taken whole, apart from Python's cache folders.
            const bool corpus = root.find("golang") == std::string::npos
                || path.find("/testdata/") != std::string::npos;
            if (e.is_regular_file() && corpus && path.find("__pycache__") == std::string::npos)
                files.push_back(path);
        }
    }
    if (files.empty())
        GTEST_SKIP() << "no image corpus is installed";
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());

    ScratchDir dir;
    {
        // The enclosing block closes the stream, so the list is fully written before file(1) reads
        // it.
        std::ofstream list(dir / "files.txt");
        for (const auto& f : files)
            list << f << '\n';
    }
    // With -b each output line holds the type alone, and -f takes one name per line, so line n of
    // the output belongs to files[n].
    const ToolRun run = runTool("file", "-b --mime-type -f " + (dir / "files.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    // Several MIME names can share one number. A type not listed here is expected to be unknown.
    const std::map<std::string, int> byMime = {
        { "image/png", 0 }, { "image/jpeg", 1 }, { "image/gif", 2 },
        { "image/tiff", 3 }, { "image/bmp", 4 }, { "image/x-ms-bmp", 4 },
        { "image/jp2", 5 }, { "image/jpx", 5 }, { "image/x-jp2-codestream", 5 },
    };
    // JPEG files whose first marker after SOI is SOF0 (no JFIF or Exif
    // segment) are left unknown by design; none of the corpora has one
    // today, and one that comes must be named here.
    const std::set<std::string> sof0Listed = {};
    std::set<std::string> sof0Found;
    size_t images = 0;
    for (const auto& path : files) {
        std::string mime;
        // A missing line ends the test, since every later path would lack its type too.
        ASSERT_TRUE(std::getline(lines, mime)) << path;
        const auto known = byMime.find(mime);
        int expected = known == byMime.end() ? 10000 : known->second;
        // Adds one for each known type, before the SOF0 exception below changes expected, so those
        // files still count as images.
        images += expected != 10000;
        std::ifstream in(path, std::ios::binary);
        // Zero-filled, so a file shorter than four bytes is compared with defined contents.
        char head[4] = {};
        in.read(head, 4);
        // A read that comes up short sets the fail state, which would otherwise be handed on to
        // the graphic.
        in.clear();
        if (expected == 1 && std::string(head, 4) == bytes({ 0xFF, 0xD8, 0xFF, 0xC0 })) {
            sof0Found.insert(path);
            expected = 10000;
        }
        GS_Graphic graphic(in, 72);
        // No image reads as unknown, so a reader that gives up on a known type before creating its
        // image fails the comparison.
        const int got = graphic.rasterImage ? graphic.rasterImage->Gtype() : 10000;
        EXPECT_EQ(got, expected) << path << " (" << mime << ")";
    }
    // Compared as whole sets: an unlisted file fails the test, and so would a listed one that is
    // no longer found.
    EXPECT_EQ(sof0Found, sof0Listed);
    // Keeps the test from passing when hardly any file was recognised as an image and the loop
    // compared little but unknowns.
    EXPECT_GT(images, 200u);
}

} // namespace
