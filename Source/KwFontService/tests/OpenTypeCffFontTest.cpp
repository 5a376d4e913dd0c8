// The font object of OpenType files with CFF outlines: file type, Type 1
// codes, CIDs, and the CFF program it hands out for embedding.

#include "SfntTestSupport.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_OpenType.h"
#include "sfnt/FS_TableDirectory.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace KwFontService_NS;
using KwCommonNS::KwPtr;
using KwCommonNS::makeKw;

namespace {

const char* const kNimbusRoman = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";
const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

KwPtr<FS_OpenType> openedCffFont(const char* path)
{
    KwPtr<FS_OpenType> font = makeKw<FS_OpenType>(SfntTest::fileUri(path), nullptr);
    std::ifstream in(path, std::ios::binary);
    KwError err;
    if (!font->parseFont(&err, &in) || !font->openFont(&err, 0, nullptr))
        return nullptr;
    return font;
}

std::string cffTableOf(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    FS_TableDirectory dir;
    FS_TableError err;
    if (!dir.read(in, false, err) || !dir.find(fsTag("CFF ")))
        return {};
    std::vector<uint8_t> b;
    fsReadAt(in, dir.find(fsTag("CFF "))->offset, dir.find(fsTag("CFF "))->length, b);
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(OpenTypeCffFont, NameKeyedType1Codes)
{
    KwPtr<FS_OpenType> font = openedCffFont(kNimbusRoman);
    ASSERT_TRUE(font) << kNimbusRoman << ": install fonts-urw-base35";
    EXPECT_EQ(font->getFontFileType(), FS_FILETYPE_OPENTYPE);
    EXPECT_EQ(font->getEncodingScheme(0), 1);
    FS_CIDSystemInfo info;
    EXPECT_FALSE(font->getCIDSystemInfo(info, 0));
    EXPECT_TRUE(font->isA(FS_TrueType::TYPE_ID));

    struct {
        int codePoint;
        uint16_t code;
    } table[] = {
        { 0x41, 0x41 },    // A: its Standard Encoding code
        { 0x132, 0xA0 },   // IJ, a name of the font's own: first free code
        { 0x102, 0xB0 },   // Abreve: the next free one, past 0xA1 to 0xAF
        { 0x2019, 0xB5 },  // quoteright: above 0xFF, so a new code
        { 0x27, 0xBE },    // quotesingle is not at 0x27 in the Standard Encoding
        { 0x132, 0xA0 },   // asked again
    };
    for (auto c : table)
        EXPECT_EQ(font->getType1CharCode(c.codePoint, 0), c.code) << std::hex << c.codePoint;
    EXPECT_EQ(font->getType1GlyphIDCode(font->getGlyphID(0x132, false, 0), 0), 0xA0);
    EXPECT_EQ(font->getType1CharCode(0x4E00, 0), 0); // no glyph

    // The 42 codes from 160 to 255 that the Standard Encoding leaves free
    // run out; then block 1 starts at 0x101.
    std::vector<uint16_t> codes;
    const auto* cff = static_cast<const FS_CffData*>(font->getCIDCharset(0));
    ASSERT_TRUE(cff);
    for (uint16_t g = 1; g < cff->glyphCount() && codes.size() < 45; ++g) {
        if (cff->getGlyphCode(g) >= 391)
            codes.push_back(font->getType1GlyphIDCode(g, 0));
    }
    ASSERT_EQ(codes.size(), 45u);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::unique(codes.begin(), codes.end()), codes.end()); // one code per glyph
    EXPECT_NE(std::find(codes.begin(), codes.end(), 0xFF), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 0x101), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 0x100), codes.end());
}

TEST(OpenTypeCffFont, OwnEncodingAndEmbedding)
{
    KwPtr<FS_OpenType> font = openedCffFont(kCantarell);
    ASSERT_TRUE(font) << kCantarell << ": install fonts-cantarell";
    // Cantarell gives an Encoding of its own (with no codes): every glyph
    // gets a new code.
    EXPECT_EQ(font->getEncodingScheme(0), 5);
    EXPECT_EQ(font->getType1CharCode(0x41, 0), 0xA0);
    EXPECT_EQ(font->getType1CharCode(0x42, 0), 0xB0);
    EXPECT_EQ(font->getType1CharCode(0x41, 0), 0xA0);

    // A name-keyed font embeds a subset that keeps every glyph id: the
    // glyphs asked for, by id or by a code the font gave (0xA0 is A's), keep
    // their charstrings; every other glyph but 0 is a bare endchar.
    const std::string table = cffTableOf(kCantarell);
    ASSERT_FALSE(table.empty());
    const FS_CffData* cff = static_cast<FS_CffData*>(font->getCIDCharset(0));
    const uint16_t glyphA = font->getGlyphID(0x41, false, 0);
    const uint16_t glyphB = font->getGlyphID(0x42, false, 0);
    ASSERT_NE(glyphA, 0xA0);
    const struct {
        std::vector<unsigned short> glyphs;
        std::vector<uint16_t> outlined; // glyphs that keep their charstrings
    } cases[] = { { {}, { 0 } }, { { 1, 2, 3 }, { 0, 1, 2, 3 } }, { { 0xA0 }, { 0, glyphA, 0xA0 } } };
    for (const auto& c : cases) {
        KwCommonNS::KwMemStream out;
        ASSERT_TRUE(font->getEmbedFont(c.glyphs, out, 0));
        const std::string bytes = SfntTest::bytesOf(out);
        EXPECT_LT(bytes.size(), table.size() / 4);
        std::istringstream in(bytes);
        FS_CffData subset;
        ASSERT_TRUE(subset.read(in, 0, uint32_t(bytes.size())));
        ASSERT_EQ(subset.glyphCount(), cff->glyphCount());
        EXPECT_EQ(subset.getGlyphCode(glyphA), cff->getGlyphCode(glyphA));
        FS_CffIndexBounds charStrings;
        ASSERT_TRUE(fsReadCffIndex(in, 0, uint32_t(bytes.size()),
            uint64_t(subset.topInt(kCffCharStrings)), charStrings));
        for (uint16_t g : { uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(3), glyphA, glyphB, uint16_t(0xA0) }) {
            const bool outlined = std::find(c.outlined.begin(), c.outlined.end(), g) != c.outlined.end();
            EXPECT_EQ(charStrings.entryLength(g) > 1, outlined) << "glyph " << g;
        }
    }
    KwCommonNS::KwMemStream stream;
    ASSERT_TRUE(font->getFontStream(stream, 0));
    EXPECT_EQ(SfntTest::bytesOf(stream), table);
    // The charset maps between glyphs and SIDs.
    uint16_t a = font->getGlyphID(0x41, false, 0);
    EXPECT_STREQ(static_cast<FS_CffData*>(font->getCIDCharset(0))
                     ->getString(font->getStringID(a, 0)),
        "A");
}

TEST(OpenTypeCffFont, DamagedCffTableFailsTheLoad)
{
    std::string font = SfntTest::readFile(kCantarell);
    ASSERT_FALSE(font.empty()) << kCantarell << ": install fonts-cantarell";
    std::istringstream in(font);
    FS_TableDirectory dir;
    FS_TableError err;
    ASSERT_TRUE(dir.read(in, false, err));
    const uint32_t at = dir.find(fsTag("CFF "))->offset;
    struct {
        const char* what;
        size_t offset;
        char byte;
    } cases[] = {
        { "major version 2", at, '\x02' },
        { "Name INDEX OffSize 0", at + 6, '\x00' },
        // Cantarell's Name INDEX holds one 17-byte name, so the Top DICT
        // INDEX starts 26 bytes into the table; a larger count makes its
        // offsets run into the DICT data, which does not ascend.
        { "Top DICT INDEX offsets that do not ascend", at + 26, '\x7f' },
        // The table's directory entry renamed 'CFF2': outlines the face
        // cannot show text with.
        { "no 'CFF ' table", font.find("CFF ") + 3, '2' },
    };
    ASSERT_LT(font.find("CFF "), 12 + dir.records().size()) << "the tag in the directory";
    {
        SfntTest::TempFolder folder;
        ASSERT_TRUE(openedCffFont(folder.write("whole.otf", font).c_str()));
    }
    for (auto c : cases) {
        std::string damaged = font;
        damaged[c.offset] = c.byte;
        SfntTest::TempFolder folder;
        std::string path = folder.write("damaged.otf", damaged);
        KwPtr<FS_OpenType> opened = openedCffFont(path.c_str());
        EXPECT_FALSE(opened) << c.what;
    }
}
