/*
 * Tests how the type of a graphic is found: by tables of media types and file extensions, and by
 * the first bytes of the content. Content decides, and a media type that disagrees is only
 * reported as a conflict. The detection reads through a check buffer that fetches its stream block
 * by block and can decompress gzip data, so the buffer is tested on its own as well. The later
 * tests run the whole path through a loader, on files, on streams and on image collections that
 * may be installed.
 */
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwError.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>
#include <string>

#include <unistd.h>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

// Takes ints so that values above 127 can be listed without a narrowing error, and keeps zero
// bytes, which a plain string literal would end at.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// Headers as small as each format's check accepts.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + bytes({ 0, 0, 0, 13 }) + "IHDR"
    + std::string(17, '\0');
const std::string kGif = "GIF89a" + std::string(7, '\0');
const std::string kBmp = "BM" + std::string(52, '\0');
// The explicit length keeps the zero byte that belongs to the signature.
const std::string kTiff = std::string("II*\0", 4) + std::string(4, '\0');
const std::string kJpeg = bytes({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 16 }) + std::string("JFIF\0", 5)
    + std::string(11, '\0') + bytes({ 0xFF, 0xD9 });
const std::string kJp2 = bytes({ 0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A })
    + std::string(20, '\0');
const std::string kCodeStream = bytes({ 0xFF, 0x4F, 0xFF, 0x51 }) + std::string(40, '\0');
// kPng compressed with gzip.
const std::string kGzipPng = bytes({ 0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xeb,
    0x0c, 0xf0, 0x73, 0xe7, 0xe5, 0x92, 0xe2, 0x62, 0x60, 0x60, 0xe0, 0xf5, 0xf4, 0x70, 0x09, 0x62,
    0x40, 0x07, 0x00, 0xa5, 0x28, 0x68, 0x77, 0x21, 0x00, 0x00, 0x00 });

struct Decided {
    int32_t type;
    std::string conflict;
};

// Runs one detection on data held in memory. reported is the media type that came with the data,
// property the one asked for in the parameters. checkGzip is not called on the buffer, so
// compressed data is judged as it stands.
Decided decide(const std::string& data, const char16_t* reported, const char16_t* property)
{
    std::istringstream in(data);
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&in, false);
    RyGraphicCheckBuff buff(*info);
    RYNParameters params;
    params.contentType = property;
    auto d = RyGraphicLoader::decideGraphicType(reported, &params, buff);
    return { d.type, utf8(d.conflictMediaType) };
}

} // namespace

TEST(RyGraphicTypeDetectTest, NameTables)
{
    // Media types match without regard to case but only as a whole: a parameter or a leading blank
    // makes the type unknown, which is 0.
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByMime(u"IMAGE/SVG+XML"), 9);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByMime(u"image/svg+xml; charset=utf-8"), 0);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByMime(u" image/svg+xml"), 0);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByMime(u"model/u3d"), 16);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByMime(u"application/x-msexcel"), 34);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByExt(nullptr), 0);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByExt(".J2K"), 14);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByFile("photo.JPEG"), 5);
    // The dot belongs to the directory, so the name has no extension.
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByFile("a.d/picture"), 0);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByFile("picture"), 0);
    EXPECT_EQ(RyGraphicLoader::getGraphicTypeByFile("x.tiff"), 4);
}

// The tables are built on first use, whichever thread comes first.
TEST(RyGraphicTypeDetectTest, TablesFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock; they are read only after the joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                if (RyGraphicLoader::getGraphicTypeByMime(u"image/gif") != 3
                    || RyGraphicLoader::getGraphicTypeByExt(".cgm") != 10)
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(RyGraphicTypeDetectTest, ContentDecidesWhateverTheMediaTypeSays)
{
    struct Case {
        const char* what;
        // A reference, so the named constants are not copied; the temporary strings written in the
        // braces below live as long as the array.
        const std::string& data;
        const char16_t* reported;
        const char16_t* property;
        int32_t type;
        const char* conflict;
    };
    // The last column is the media type that disagreed, or empty. Blanks and the content-type:
    // prefix are stripped from a property, but a reported type is taken whole: "image/png; q=1"
    // conflicts even with a PNG. model/u3d is special: it is no conflict when the content is
    // recognised as something else, only when nothing is.
    const Case cases[] = {
        { "each format by content", kPng, u"", u"", 2, "" },
        { "gif", kGif, u"", u"", 3, "" },
        { "bmp", kBmp, u"", u"", 1, "" },
        { "tiff", kTiff, u"", u"", 4, "" },
        { "jpeg", kJpeg, u"", u"", 5, "" },
        { "jp2", kJp2, u"", u"", 13, "" },
        { "PNG served as JPEG", kPng, u"image/jpeg", u"", 2, "image/jpeg" },
        { "media type in capitals", kPng, u"IMAGE/PNG", u"", 2, "" },
        { "media type with a parameter is unknown", kPng, u"image/png; q=1", u"", 2, "image/png; q=1" },
        { "property content-type: with a trailing blank", kPng, u"", u"content-type:image/png ", 2, "" },
        { "GIF under a PNG property", kGif, u"", u"content-type: image/png", 3, "image/png" },
        { "property auto is ignored", kGif, u"", u"auto", 3, "" },
        { "another namespace is ignored", kGif, u"", u"namespace-uri: urn:x", 3, "" },
        { "bare property text", kGif, u"", u" image/png ", 3, "image/png" },
        { "model/u3d runs the full detection", kPng, u"model/u3d", u"", 2, "" },
        { "nothing recognised under model/u3d", std::string(64, 'x'), u"model/u3d", u"", 0, "model/u3d" },
        { "JPX with the JP2 signature is JP2", kJp2, u"image/jpx", u"", 13, "image/jpx" },
        { "a bare code stream is not recognised", kCodeStream, u"image/jpx", u"", 0, "image/jpx" },
        { "a gzip-compressed PNG is not recognised", kGzipPng, u"", u"", 0, "" },
        { "too short for any check", kPng.substr(0, 15), u"", u"", 0, "" },
    };
    for (const Case& c : cases) {
        Decided d = decide(c.data, c.reported, c.property);
        EXPECT_EQ(d.type, c.type) << c.what;
        EXPECT_EQ(d.conflict, c.conflict) << c.what;
    }
}

TEST(RyGraphicTypeDetectTest, TextAndMetafileFormatsAreKnownByTheirContent)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    Decided d = decide(svg, u"text/xml", u"");
    EXPECT_EQ(d.type, 9);
    EXPECT_EQ(d.conflict, "text/xml");
    // ... which the loader forgets for a text format: no warning.
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    const std::u16string base64 = u"PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=";
    const KwPtr<RyGraphicImage> served
        = loader->loadFromBase64(base64.data(), int32_t(base64.size()), u"", nullptr, u"text/xml", 0);
    EXPECT_EQ(served->getGraphicType(), RYGRAPHIC_SVG);
    EXPECT_FALSE(served->hasError());
    // The signature " EMF" must sit at offset 40, after 8 + 32 bytes; the size field says 88, and
    // the resize makes the header that long.
    std::string emf = bytes({ 1, 0, 0, 0, 88, 0, 0, 0 }) + std::string(32, '\0') + " EMF";
    emf.resize(88, '\0');
    const std::string wmf = bytes({ 1, 0, 9, 0, 0, 3 }) + std::string(30, '\0');
    // The low five bits of a CGM command word give the length of its data: 0x0022 announces the
    // two bytes OK, and 0x1022 the two bytes 0 and 1.
    const std::string cgm = bytes({ 0, 0x22, 'O', 'K', 0x10, 0x22, 0, 1 });
    EXPECT_EQ(decide(emf, u"", u"").type, 7);
    EXPECT_EQ(decide(wmf, u"", u"").type, 6);
    EXPECT_EQ(decide(cgm, u"", u"").type, 10);
    // A metafile served under another kind's media type is what it is.
    d = decide(wmf, u"image/png", u"");
    EXPECT_EQ(d.type, 6);
    EXPECT_EQ(d.conflict, "image/png");
}

TEST(RyGraphicTypeDetectTest, CheckBufferReadsLazilyAcrossBlocks)
{
    std::string data(3000, '\0');
    // Neighbouring bytes differ by 7 modulo 256, so a wrong byte order shows up and MARK cannot
    // occur by chance. Bytes 1022 to 1025 are F2 F9 00 07, on both sides of the first block's end.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    data.replace(2500, 4, "MARK");
    std::istringstream in(data);
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&in, false);
    RyGraphicCheckBuff buff(*info);
    EXPECT_EQ(buff.getCount(), 0);
    ASSERT_TRUE(buff.ensure(10));
    // The buffer reads whole blocks of 1024 bytes, however few are asked for.
    EXPECT_EQ(buff.getCount(), 1024);
    ASSERT_TRUE(buff.ensure(1026));
    EXPECT_EQ(buff.getCount(), 2048);
    uint8_t b1022 = static_cast<uint8_t>(data[1022]), b1023 = static_cast<uint8_t>(data[1023]);
    uint8_t b1024 = static_cast<uint8_t>(data[1024]), b1025 = static_cast<uint8_t>(data[1025]);
    EXPECT_EQ(buff.getDWordBE(1022), uint32_t(b1022) << 24 | uint32_t(b1023) << 16 | b1024 << 8 | b1025);
    EXPECT_EQ(buff.getDWordLE(1022), uint32_t(b1025) << 24 | uint32_t(b1024) << 16 | b1023 << 8 | b1022);
    uint8_t copy[4];
    EXPECT_EQ(buff.copyBytes(1022, 4, copy), 4);
    EXPECT_EQ(copy[3], b1025);
    const uint8_t mark[] = { 'M', 'A', 'R', 'K' };
    // The mark lies in the third block, beyond the limit of 2000, so this search must fail without
    // fetching that block.
    EXPECT_EQ(buff.find(0, 4, mark, 2000), -1);
    EXPECT_EQ(buff.getCount(), 2048) << "a limited find reads no further";
    EXPECT_EQ(buff.find(0, 4, mark), 2500);
    // An empty pattern is found nowhere, not at the start.
    EXPECT_EQ(buff.find(0, 0, mark), -1);
    // One byte more than the stream holds: the answer is false, but what there is has been read,
    // and a byte past the end reads as 0.
    EXPECT_FALSE(buff.ensure(3001));
    EXPECT_EQ(buff.getCount(), 3000);
    EXPECT_EQ(buff.getByte(3000), 0);
}

TEST(RyGraphicTypeDetectTest, CheckBufferReadsGzipDataDecompressed)
{
    std::istringstream in(kGzipPng);
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&in, false);
    RyGraphicCheckBuff buff(*info);
    // Called before the first ensure, so that the buffer fills with decompressed bytes from the
    // start.
    buff.checkGzip();
    ASSERT_TRUE(buff.isGzip());
    ASSERT_TRUE(buff.ensure(16));
    EXPECT_EQ(buff.getByte(0), 0x89);
    // These are the letters IHDR, which follow the 8-byte signature and the 4-byte length.
    EXPECT_EQ(buff.getDWordBE(12), 0x49484452u);
    // The decompressed PNG header is 8 + 4 + 4 + 17 = 33 bytes long.
    EXPECT_FALSE(buff.ensure(34));
    EXPECT_EQ(buff.getCount(), 33);
    // Rewinding empties the buffer; the next ensure reads and decompresses again from the
    // beginning.
    ASSERT_NE(buff.rewind(), nullptr);
    EXPECT_EQ(buff.getCount(), 0);
    ASSERT_TRUE(buff.ensure(2));
    EXPECT_EQ(buff.getByte(1), 'P');

    // Cut-short compressed data is an error, not a quiet end of data.
    std::istringstream cut(kGzipPng.substr(0, 20));
    auto cutInfo = makeKw<RyGraphicFileInfo>();
    cutInfo->setLocalStream(&cut, false);
    RyGraphicCheckBuff cutBuff(*cutInfo);
    cutBuff.checkGzip();
    EXPECT_THROW(cutBuff.ensure(40), KwError);
}

TEST(RyGraphicTypeDetectTest, CheckFromFile)
{
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    // An empty name and a file that cannot be opened both answer 0 instead of throwing.
    EXPECT_EQ(loader->checkFromFile(u"", 0), 0);
    EXPECT_EQ(loader->checkFromFile(u"/nonexistent/dir/a.png", 0), 0);
    // The process id keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("rygraphic-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "picture.svg"; // a PNG whatever the name says
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // loader opens the file.
    std::ofstream(path, std::ios::binary) << kPng;
    UnicodeString uri = UnicodeString::fromUTF8(path.string());
    EXPECT_EQ(loader->checkFromFile(uri, 0), 2);
    // Type 5 is JPEG, and the PNG content fails that one check.
    EXPECT_EQ(loader->checkFromFile(uri, 5), 0) << "a hint runs its check alone";
    EXPECT_EQ(loader->checkFromFile(uri, 99), 2) << "a hint outside the table runs every check";
    std::filesystem::remove_all(dir);

    std::istringstream gif(kGif);
    EXPECT_EQ(loader->checkFromFile(gif, u"memory", 0), 3);
}

// Every raster file of the packaged image collections is detected as
// file(1) names its type, whatever its file name.
TEST(RyGraphicTypeDetectTest, PackagedRasterFilesAsFileNamesThem)
{
    // Only these media types are compared; file(1) may report a BMP under either of two names.
    const std::map<std::string, int32_t> byMime = { { "image/png", 2 }, { "image/jpeg", 5 },
        { "image/gif", 3 }, { "image/bmp", 1 }, { "image/x-ms-bmp", 1 }, { "image/tiff", 4 },
        { "image/jp2", 13 } };
    const char* roots[] = { "/usr/share/doc/libsixel-examples", "/usr/share/gocode/src/golang.org/x/image",
        "/usr/share/doc/afl++-doc", "/usr/lib/python3/dist-packages/glymur" };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    int checked = 0;
    for (const char* root : roots) {
        if (!std::filesystem::is_directory(root))
            continue;
        // One file(1) run per collection: "path<TAB>media type" lines.
        std::string cmd = std::string("find '") + root
            + "' -type f -print0 | xargs -0 -r file --mime-type -F '\t' -N";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            size_t tab = text.find('\t');
            if (tab == std::string::npos)
                continue;
            std::string path = text.substr(0, tab);
            std::string mime = text.substr(tab + 1);
            // fgets leaves the line break at the end, and file puts a blank after the separator.
            while (!mime.empty() && (mime.back() == '\n' || mime.back() == ' '))
                mime.pop_back();
            while (!mime.empty() && mime.front() == ' ')
                mime.erase(0, 1);
            auto found = byMime.find(mime);
            if (found == byMime.end())
                continue;
            std::ifstream in(path, std::ios::binary);
            // The empty name gives the loader no extension to go by, so the content alone has to
            // yield the type.
            EXPECT_EQ(loader->checkFromFile(in, u"", 0), found->second) << path << " " << mime;
            ++checked;
        }
        ::pclose(pipe);
    }
    RecordProperty("files", checked);
    // With none of the collections present nothing was compared, so the test counts as skipped and
    // not as passed.
    if (checked == 0)
        GTEST_SKIP() << "no image collection installed";
}
