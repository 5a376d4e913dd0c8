// The CFF reader on small built tables: operand forms, the choices for
// what fonts leave unclear, and damaged tables that must be refused
// without reading past the table.

#include "sfnt/FS_CffData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;

namespace {

// Builds count, OffSize, count + 1 offsets, then the data. Offsets count from 1, so { "F" }
// becomes 00 01 02 00 01 00 02 46, eight bytes. An empty INDEX is the two count bytes alone.
// Offsets are two bytes wide, so the items together must stay below 65535 bytes.
std::string cffTestIndex(const std::vector<std::string>& items)
{
    std::string out;
    out.push_back(char(items.size() >> 8));
    out.push_back(char(items.size() & 0xFF));
    if (items.empty())
        return out;
    out.push_back(2); // OffSize
    uint32_t off = 1;
    auto put = [&](uint32_t v) {
        out.push_back(char(v >> 8));
        out.push_back(char(v & 0xFF));
    };
    put(off);
    for (const std::string& s : items)
        put(off += uint32_t(s.size()));
    for (const std::string& s : items)
        out += s;
    return out;
}

// Uses the five-byte integer form even for small values, so a DICT keeps its length whatever
// offset is written into it; build() depends on that. For example, -2 gives 1d ff ff ff fe.
std::string cffTestInt32(int32_t v)
{
    std::string s(1, char(29));
    for (int shift : { 24, 16, 8, 0 })
        s.push_back(char((uint32_t(v) >> shift) & 0xFF));
    return s;
}

// A table: header, Name INDEX, the Top DICT (`dict` with the offsets of
// charset, Encoding and CharStrings appended when their data is given),
// the strings, an empty Global Subr INDEX, then the Encoding, the charset
// and a CharStrings INDEX of `glyphs` empty charstrings.
struct CffTestFont {
    std::string dict;
    std::vector<std::string> strings;
    std::string encoding;
    std::string charset;
    int glyphs = 0;

    // The offsets in the Top DICT depend on the DICT's own size, so it is laid out twice: first
    // with zeros to measure it, then with the real offsets. With no strings or encoding, a 5-byte
    // charset and 3 glyphs, the head is 12 bytes, the Top DICT INDEX 19 and the rest 4, which puts
    // the charset at 35 and CharStrings at 40.
    std::string build() const
    {
        std::string head = std::string("\x01\x00\x04\x02", 4) + cffTestIndex({ "F" });
        std::string d = dict;
        if (!charset.empty())
            d += cffTestInt32(0) + char(15);
        if (!encoding.empty())
            d += cffTestInt32(0) + char(16);
        if (glyphs > 0)
            d += cffTestInt32(0) + char(17);
        std::string rest = cffTestIndex(strings) + cffTestIndex({});
        uint32_t at = uint32_t(head.size() + cffTestIndex({ d }).size() + rest.size());
        uint32_t encodingAt = at;
        uint32_t charsetAt = encodingAt + uint32_t(encoding.size());
        uint32_t charStringsAt = charsetAt + uint32_t(charset.size());
        // Must append the same keys under the same conditions as the measuring pass, or the
        // offsets computed above no longer match the layout.
        d = dict;
        if (!charset.empty())
            d += cffTestInt32(int32_t(charsetAt)) + char(15);
        if (!encoding.empty())
            d += cffTestInt32(int32_t(encodingAt)) + char(16);
        if (glyphs > 0)
            d += cffTestInt32(int32_t(charStringsAt)) + char(17);
        // One endchar byte per glyph. With zero glyphs an empty INDEX is still written, but no
        // DICT key points to it.
        std::vector<std::string> charStrings(size_t(glyphs), std::string(1, char(14)));
        return head + cffTestIndex({ d }) + rest + encoding + charset + cffTestIndex(charStrings);
    }
};

// The stream ends with this call, so whatever the tests ask of cff later has to come from what
// read() stored.
bool cffTestRead(FS_CffData& cff, const std::string& table)
{
    std::istringstream in(table);
    return cff.read(in, 0, uint32_t(table.size()));
}

} // namespace

TEST(CffData, OperandForms)
{
    // length is where pos must stand afterwards. The two-byte forms are at their limits: f7 00 is
    // 0 * 256 + 0 + 108 = 108, and fe ff is -(3 * 256) - 255 - 108 = -1131. In a real, nibble a is
    // the point, c is E-, e the minus sign and f the end.
    struct Case {
        std::string bytes;
        double value;
        bool real;
        size_t length;
    } cases[] = {
        { std::string("\x1c\xfb\x50", 3), -1200, false, 3 },
        { std::string("\x1d\xff\xff\xff\xfe", 5), -2, false, 5 },
        { std::string("\x1e\x1c\x3f", 3), 1e-3, true, 3 },     // 1E-3
        { std::string("\x1e\xe2\xa2\x5f", 4), -2.25, true, 4 }, // -2.25
        { std::string("\x8b", 1), 0, false, 1 },
        { std::string("\xf7\x00", 2), 108, false, 2 },
        { std::string("\xfe\xff", 2), -1131, false, 2 },
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        FS_CffOperand v;
        ASSERT_TRUE(fsReadCffOperand(reinterpret_cast<const uint8_t*>(c.bytes.data()),
            c.bytes.size(), pos, v));
        EXPECT_DOUBLE_EQ(v.value, c.value);
        EXPECT_EQ(v.isReal, c.real);
        EXPECT_EQ(pos, c.length);
    }
    // Operands cut off by the end of the DICT are refused.
    for (std::string cut : { std::string("\x1c\x01"), std::string("\x1d\x00\x00"),
             std::string("\x1e\x12"), std::string("\xf8") }) {
        size_t pos = 0;
        FS_CffOperand v;
        EXPECT_FALSE(fsReadCffOperand(
            reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), pos, v));
        // A refused operand leaves the position where it was.
        EXPECT_EQ(pos, 0u);
    }
}

TEST(CffData, TopDictStringsAndCidCharset)
{
    CffTestFont f;
    // ROS (391, 392, 6), ItalicAngle -12.5, FontMatrix with a real, a
    // FullName key without operands, and an unknown operator.
    f.dict = std::string("\xf8\x1b\xf8\x1c\x91\x0c\x1e", 7) + "\x1e\xe1\x2a\x5f\x0c\x02"
        + "\x1e\x1c\x3f\x8b\x8b\x1e\x1c\x3f\x8b\x8b\x0c\x07" + std::string("\x02", 1)
        + "\x8c\x8c\x16";
    // Custom strings are numbered after the 391 standard ones, so "Adobe" is SID 391 and "Japan1"
    // 392, the numbers the ROS entry encodes as f8 1b and f8 1c.
    f.strings = { "Adobe", "Japan1" };
    // Format 2: CIDs 100..102 for glyphs 1..3, CID 7 for glyph 4.
    f.charset = std::string("\x02\x00\x64\x00\x02\x00\x07\x00\x00", 9);
    f.glyphs = 5;
    FS_CffData cff;
    // build() appends the charset and CharStrings keys after the unknown operator, so the glyph
    // lookups below also show that the reader carries on past it.
    ASSERT_TRUE(cffTestRead(cff, f.build()));
    EXPECT_TRUE(cff.isCIDKeyed());
    EXPECT_STREQ(cff.getString(cff.registrySID()), "Adobe");
    EXPECT_STREQ(cff.getString(cff.orderingSID()), "Japan1");
    EXPECT_EQ(cff.supplement(), 6);
    // The fraction is dropped toward zero: -12.5 gives -12, not -13.
    EXPECT_EQ(cff.topInt(kCffItalicAngle), -12);
    ASSERT_EQ(cff.topDict().at(kCffFontMatrix).size(), 6u);
    EXPECT_DOUBLE_EQ(cff.topDict().at(kCffFontMatrix)[0].value, 1e-3);
    EXPECT_EQ(cff.topDict().count(kCffFullName), 0u);
    EXPECT_EQ(cff.getString(0), nullptr);
    EXPECT_STREQ(cff.getString(1), "space");
    EXPECT_STREQ(cff.getString(390), "Semibold");
    EXPECT_STREQ(cff.getString(391), "Adobe");
    EXPECT_EQ(cff.getString(393), nullptr); // past the String INDEX

    struct { uint16_t glyph, cid; } charset[] = { { 1, 100 }, { 3, 102 }, { 4, 7 } };
    for (auto c : charset) {
        EXPECT_EQ(cff.getGlyphCode(c.glyph), c.cid);
        EXPECT_EQ(cff.findGlyphID(c.cid), c.glyph);
    }
    EXPECT_EQ(cff.getGlyphCode(0), 0);
    // Glyph 0 has code 0, but looking up code 0 reports not found, as does 103, one past the first
    // range.
    EXPECT_EQ(cff.findGlyphID(0), 0xFFFF);
    EXPECT_EQ(cff.findGlyphID(103), 0xFFFF);
}

TEST(CffData, NameKeyedEncodingAndPredefinedCharset)
{
    CffTestFont f;
    f.strings = {};
    f.encoding = std::string("\x00\x03\x41\x42\x43", 5); // odd count of codes
    FS_CffData cff;
    ASSERT_TRUE(cffTestRead(cff, f.build()));
    EXPECT_FALSE(cff.isCIDKeyed());
    EXPECT_EQ(cff.encodingCodes(), (std::vector<uint8_t> { 0x41, 0x42, 0x43 }));
    // Without a charset key the predefined charset applies. It is not expanded into codes: glyphs
    // answer 0 and lookups answer 0xFFFF.
    EXPECT_EQ(cff.getGlyphCode(5), 0);
    EXPECT_EQ(cff.findGlyphID(34), 0xFFFF);

    CffTestFont ranges;
    // Format 1 with two ranges of first code and number left: 20 01 gives 0x20 and 0x21, 41 00
    // gives 0x41.
    ranges.encoding = std::string("\x01\x02\x20\x01\x41\x00", 6);
    // Format 1 whose last range covers more glyphs than remain.
    ranges.charset = std::string("\x01\x00\x22\x00\x00\x10\x09", 7);
    ranges.glyphs = 4;
    FS_CffData r;
    ASSERT_TRUE(cffTestRead(r, ranges.build()));
    EXPECT_EQ(r.encodingCodes(), (std::vector<uint8_t> { 0x20, 0x21, 0x41 }));
    EXPECT_EQ(r.getGlyphCode(1), 0x22);
    EXPECT_EQ(r.getGlyphCode(2), 0x10);
    // The last range starts at glyph 2 with code 0x10, so 0x12 is glyph 2 + 2 = 4. The lookup goes
    // by the range as written, not by the glyph count of 4.
    EXPECT_EQ(r.findGlyphID(0x12), 4);
    // Ranges whose codes descend are still found from the code.
    EXPECT_EQ(r.findGlyphID(0x22), 1);
}

TEST(CffData, DamagedTablesAreRefused)
{
    CffTestFont good;
    good.charset = std::string("\x00\x00\x01\x00\x02", 5);
    good.glyphs = 3;
    const std::string table = good.build();
    {
        FS_CffData cff;
        // The undamaged table has to read first, so that the refusals below come from the damage.
        ASSERT_TRUE(cffTestRead(cff, table));
    }
    // Bytes 0 to 3 are the header, 4 and 5 the Name INDEX count, 6 its OffSize, 7 to 10 its two
    // offsets and 11 the "F"; the patched cases change bytes 0, 6, 8 and 10. The CharStrings INDEX
    // takes the last 14 bytes, so cutting 16 also removes the last SID of the charset. A change to
    // build() shifts these positions.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "cut in the header", table.substr(0, 3) },
        { "major version 2", std::string("\x02", 1) + table.substr(1) },
        { "cut inside the Top DICT INDEX", table.substr(0, 12) },
        { "cut inside the charset", table.substr(0, table.size() - 16) },
        { "OffSize 5 in the Name INDEX", table.substr(0, 6) + "\x05" + table.substr(7) },
        { "Name INDEX offsets not starting at 1",
            table.substr(0, 8) + "\x02" + table.substr(9) },
        { "Name INDEX data past the table", table.substr(0, 10) + "\xff" + table.substr(11) },
    };
    for (const Case& c : cases) {
        FS_CffData cff;
        EXPECT_FALSE(cffTestRead(cff, c.bytes)) << c.what;
    }
    CffTestFont badFormat;
    badFormat.charset = std::string("\x03\x00\x01", 3);
    badFormat.glyphs = 2;
    FS_CffData cff;
    EXPECT_FALSE(cffTestRead(cff, badFormat.build()));

    // A charset offset beyond the table.
    CffTestFont farCharset;
    // Written straight into dict, since build() only adds a charset key when charset has data. The
    // value is 15 below the int32_t maximum, so adding even a small length to it in signed 32-bit
    // arithmetic would overflow.
    farCharset.dict = cffTestInt32(0x7FFFFFF0) + char(15);
    farCharset.glyphs = 2;
    FS_CffData far;
    EXPECT_FALSE(cffTestRead(far, farCharset.build()));
}
