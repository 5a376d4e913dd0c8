/*
 * Feeds damaged or unusual font files to the face and collection readers and checks that they
 * refuse them with the expected code and message. The damage is made in memory by cutting a real
 * font, replacing or removing one table, or changing directory bytes. In the expected results 1921
 * goes with data that cannot be read, and 1928 with tables or headers that are absent or have
 * unusable contents. A well-formed collection is also read, face by face, and compared with
 * FreeType and with the fonts it was built from.
 */
#include "SfntTestSupport.h"

#include "sfnt/FS_CollectionHeader.h"
#include "sfnt/FS_DataReader.h"

#include <gtest/gtest.h>

using namespace KwFontService_NS;
using namespace SfntTest;

namespace {

TEST(SfntDamagedTest, TruncatedFilesFailCleanly)
{
    // The cuts run from an empty file, through one ending inside the 12-byte file header (5) and
    // one ending right after it (12), to half of the font.
    std::string source = readFile(kDejaVuSans);
    // Cuts before the tables read at load time fail with a font-file error.
    for (size_t cut : { size_t(0), size_t(5), size_t(12), size_t(100), size_t(400), size_t(4000),
             source.size() / 3, source.size() / 2 }) {
        FS_SfntFace face;
        FS_TableError err;
        EXPECT_FALSE(loadFace(face, source.substr(0, cut), err)) << "cut at " << cut;
        // Either code will do, since the place of the cut decides whether a read fails or a table
        // is found wanting first.
        EXPECT_TRUE(err.code == 1921 || err.code == 1928) << "cut at " << cut << ": " << err.detail;
    }
    // A cut inside the last table ('prep') still loads, but no subset is
    // written from a file that cannot deliver its tables.
    std::string bytes = source.substr(0, source.size() - 1000);
    FS_SfntFace face;
    FS_TableError err;
    ASSERT_TRUE(loadFace(face, bytes, err)) << err.detail;
    // getEmbedFont reads the tables from the stream again, so it must be given the same shortened
    // bytes.
    std::istringstream in = streamOf(bytes);
    std::ostringstream out;
    EXPECT_FALSE(face.getEmbedFont(in, { 36 }, out, kFsEmbedTables));
}

TEST(SfntDamagedTest, TableErrorsNameTheTable)
{
    struct Case {
        const char* what;
        const char* tag;
        std::string table; // empty: remove the table
        int code;
        const char* detail;
    };
    // Each 'cmap' here has one record, so its subtable starts at 4 + 8 = 12. The format 4 subtable
    // claims 31 bytes, which cannot be made of 16-bit values. The 'kern' subtable claims 40 bytes,
    // but its one pair takes only 6 + 8 + 6 = 20. Format 6 is named as unsupported, whereas format
    // 14, which holds variation sequences and no plain character map, counts as no valid record.
    const Case cases[] = {
        { "no head", "head", "", 1928, "'head' table not found" },
        { "no post", "post", "", 1928, "'post' table not found" },
        { "no cmap", "cmap", "", 1928, "'cmap' table not found" },
        { "cmap with no records", "cmap", be16(0) + be16(0), 1928,
            "'cmap' table has no record error" },
        { "cmap with a format 6 subtable only", "cmap",
            be16(0) + be16(1) + be16(3) + be16(1) + be32(12) + be16(6) + std::string(10, '\0'), 1928,
            "'cmap' table format 6 unsupported" },
        { "cmap with a format 14 subtable only", "cmap",
            be16(0) + be16(1) + be16(0) + be16(5) + be32(12) + be16(14) + be32(20) + be32(0)
                + std::string(10, '\0'),
            1928, "'cmap' table has no valid record error" },
        { "cmap format 4 of odd length", "cmap",
            be16(0) + be16(1) + be16(3) + be16(1) + be32(12) + be16(4) + be16(31) + be16(0)
                + be16(2) + std::string(40, '\0'),
            1928, "'cmap' table format length error" },
        { "kern pairs that do not fill the subtable", "kern",
            be16(0) + be16(1) + be16(0) + be16(40) + be16(1) + be16(1) + be16(0) + be16(0)
                + be16(0) + be16(36) + be16(37) + be16(uint16_t(-50)),
            1928, "'kern' invalid pairs size" },
        { "no name", "name", "", 1928, "'name' table not found" },
    };
    for (const Case& c : cases) {
        // Starting from the intact font each time leaves one damaged table per case, so the error
        // can come from that table alone.
        auto tables = splitSfnt(readFile(kLiberationSerif));
        if (c.table.empty())
            tables.erase(c.tag);
        else
            tables[c.tag] = c.table;
        FS_SfntFace face;
        FS_TableError err;
        EXPECT_FALSE(loadFace(face, buildSfnt(tables), err)) << c.what;
        EXPECT_EQ(err.code, c.code) << c.what;
        EXPECT_EQ(err.detail, c.detail) << c.what;
    }
}

TEST(SfntDamagedTest, TableOffsetsPastTheEnd)
{
    std::string font = readFile(kLiberationSerif);
    auto* p = reinterpret_cast<uint8_t*>(font.data());
    // The table count is at offset 4. Directory entries of 16 bytes follow from offset 12, each
    // with its tag first and the table offset at byte 8.
    uint16_t n = readBE16(p + 4);
    for (uint16_t i = 0; i < n; ++i) {
        if (font.compare(12 + 16 * size_t(i), 4, "head") == 0)
            writeBE32(p + 12 + 16 * i + 8, 0xFFFFFF00u);
    }
    FS_SfntFace face;
    FS_TableError err;
    EXPECT_FALSE(loadFace(face, font, err));
    // The directory still lists 'head', so this is a read error (1921), not the "not found" error
    // (1928) of a removed table.
    EXPECT_EQ(err.code, 1921);
    EXPECT_EQ(err.detail, "'head' table read error");
}

TEST(SfntDamagedTest, UnacceptedVersionsAreRefusedWithoutError)
{
    std::string font = readFile(kLiberationSerif);
    font.replace(0, 4, "OTTO");
    FS_SfntFace face;
    FS_TableError err;
    std::istringstream in = streamOf(font);
    EXPECT_FALSE(face.readFontFile(in, FS_FILETYPE_TRUETYPE, err));
    // The code stays 0, so a caller must go by the return value and not by the error alone.
    EXPECT_EQ(err.code, 0);
}

TEST(SfntCollectionTest, FacesOfATwoFontCollection)
{
    std::string dejavu = readFile(kDejaVuSans), liberation = readFile(kLiberationSerif);
    std::string ttc = buildCollection({ dejavu, liberation });
    std::istringstream in = streamOf(ttc);
    FS_CollectionHeader header;
    FS_TableError err;
    ASSERT_TRUE(header.read(in, err)) << err.detail;
    ASSERT_EQ(header.offsets().size(), 2u);
    const char16_t* families[] = { u"DejaVu Sans", u"Liberation Serif" };
    for (size_t i = 0; i < 2; ++i) {
        FS_SfntFace face;
        // Reading the previous face may have left the stream in a failed state, in which seekg
        // would do nothing.
        in.clear();
        in.seekg(header.offsets()[i]);
        ASSERT_TRUE(face.readFontFile(in, FS_FILETYPE_TTC, err)) << err.detail;
        ASSERT_TRUE(face.loadTables(in, err)) << err.detail;
        EXPECT_EQ(face.names().getString(SfntNameTable::FAMILY, 0x409), families[i]);
        FreeTypeFace ft(ttc, long(i));
        ASSERT_TRUE(ft);
        FT_Select_Charmap(ft.get(), FT_ENCODING_UNICODE);
        // These characters must exist in both fonts: for a missing one FreeType answers 0 and
        // getGlyphID 0xFFFF.
        for (int c : { 0x41, 0x67, 0xE9, 0x20AC })
            EXPECT_EQ(face.getGlyphID(c, false), FT_Get_Char_Index(ft.get(), FT_ULong(c)));
        // The face alone as a stand-alone font.
        std::ostringstream out;
        ASSERT_TRUE(face.getTableFont(in, out, nullptr));
        EXPECT_EQ(tablesBesideAdjustment(out.str()), tablesBesideAdjustment(i == 0 ? dejavu : liberation));
        // The 32-bit words of a complete sfnt file add up to 0xB1B0AFBA when checkSumAdjustment in
        // 'head' is right.
        EXPECT_EQ(fontWordSum(out.str()), 0xB1B0AFBAu);
    }
}

TEST(SfntCollectionTest, HeaderErrors)
{
    // The fields are tag, version, font count and offsets. "ttc" ends inside the tag, and the
    // count 3 is followed by one offset only. The message shows an unknown tag as its bytes in
    // hexadecimal ("true" is 74 72 75 65) and the count as a signed number, so 0xFFFFFFFF reads
    // -1.
    const struct {
        std::string bytes;
        int code;
        const char* detail;
    } cases[] = {
        { "ttc", 1921, "TTC header read error" },
        { "true" + be32(0x10000) + be32(1) + be32(16), 1928, "Unknown TTC tag 74727565" },
        { "ttcf" + be32(0x10000) + be32(0), 1928, "numTables = 0" },
        { "ttcf" + be32(0x10000) + be32(3) + be32(16), 1921, "Offset table read error" },
        { "ttcf" + be32(0x10000) + be32(0xFFFFFFFF), 1928, "numTables = -1" },
    };
    for (const auto& c : cases) {
        std::istringstream in = streamOf(c.bytes);
        FS_CollectionHeader header;
        FS_TableError err;
        EXPECT_FALSE(header.read(in, err));
        EXPECT_EQ(err.code, c.code);
        EXPECT_EQ(err.detail, c.detail);
    }
}

} // namespace
