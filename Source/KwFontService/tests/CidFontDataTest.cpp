// What a CIDFontType 0 resource gathers from a CFF table: Private DICT
// values, FDSelect ranges, and the checks that keep glyph ids and FD
// numbers inside the font.

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffPrivate.h"
#include "sfnt/FS_CidFontData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace KwFontService_NS;

namespace {

// Building from a list keeps zero bytes, at which a string made from a literal would end.
std::string cidDataBytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(char(b));
    return s;
}

// A key that is absent gives an empty vector, which the tests can tell from a key stored with the
// value 0.
std::vector<double> cidDataValues(const FS_CffPrivate& p, int key)
{
    std::vector<double> v;
    auto it = p.values.find(key);
    if (it != p.values.end()) {
        for (const FS_CffOperand& o : it->second)
            v.push_back(o.value);
    }
    return v;
}

// A DICT integer in its five-byte form, 29 and four bytes, high byte first. The length does not
// depend on the value, so the offsets written into a DICT cannot change its size and move what
// they point at.
std::string cidDataOffset(uint32_t v)
{
    return cidDataBytes(
        { 29, int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF) });
}

// A CID-keyed CFF table of two glyphs (both "endchar") and one FD, whose
// FDSelect (format 3, one range) gives glyph 0 the FD fd and leaves glyph
// 1 uncovered.
std::string cidDataCidFont(int fd)
{
    // The offsets are fixed by hand. The header takes 4 bytes, the name INDEX 6, the Top DICT
    // INDEX 5 + 25 and the two empty INDEXes 4, which puts CharStrings at 44. It and FDSelect take
    // 8 bytes each, giving 52 and 60, and FDArray takes 5 + 11, giving 76. Changing the length of
    // any part means recomputing the offsets after it. The DICT starts with ROS (12 30), which
    // makes the font CID-keyed.
    std::string top = cidDataBytes({ 139, 139, 139, 12, 30 }) + cidDataOffset(44) + "\x11"
        + cidDataOffset(60) + cidDataBytes({ 12, 36 }) + cidDataOffset(52)
        + cidDataBytes({ 12, 37 });
    std::string s = cidDataBytes({ 1, 0, 4, 4 });
    s += cidDataBytes({ 0, 1, 1, 1, 2, 'A' });
    // INDEX offsets count from 1, so the end offset is the data size plus one, here 26.
    s += cidDataBytes({ 0, 1, 1, 1, int(top.size()) + 1 }) + top;
    s += cidDataBytes({ 0, 0, 0, 0 }); // strings, global subroutines
    s += cidDataBytes({ 0, 2, 1, 1, 2, 3, 14, 14 }); // CharStrings at 44
    // The sentinel 1 ends the single range after glyph 0, although CharStrings holds two glyphs.
    s += cidDataBytes({ 3, 0, 1, 0, 0, fd, 0, 1 }); // FDSelect at 52
    // The Private operator takes the size first and then the offset: 2 bytes at 76.
    std::string fontDict = cidDataOffset(2) + cidDataOffset(76) + "\x12";
    s += cidDataBytes({ 0, 1, 1, 1, int(fontDict.size()) + 1 }) + fontDict; // FDArray at 60
    s += cidDataBytes({ 139, 20 }); // Private at 76
    return s;
}

} // namespace

TEST(CidFontData, PrivateDictValues)
{
    FS_CffPrivate p;
    // BlueValues -15 15 500 15 (deltas), StemSnapH 60 20, ForceBold 1,
    // BlueScale 0.039625 (real), defaultWidthX 500, nominalWidthX 600,
    // an unknown operator with its operands dropped.
    std::string dict = cidDataBytes({ 124, 154, 28, 1, 244, 154, 6, 199, 159, 12, 12, 140, 12, 14 })
        + cidDataBytes({ 30, 0xa0, 0x39, 0x62, 0x5f, 12, 9 })
        + cidDataBytes({ 248, 136, 20, 248, 236, 21, 139, 12, 40 });
    ASSERT_TRUE(fsParseCffPrivate(
        std::span(reinterpret_cast<const uint8_t*>(dict.data()), dict.size()), p));
    // Delta arrays come back as running sums: -15, -15 + 15 = 0, 0 + 500 = 500, 500 + 15 = 515.
    EXPECT_EQ(cidDataValues(p, kCffBlueValues), (std::vector<double> { -15, 0, 500, 515 }));
    EXPECT_EQ(cidDataValues(p, kCffStemSnapH), (std::vector<double> { 60, 80 }));
    EXPECT_EQ(cidDataValues(p, kCffForceBold), (std::vector<double> { 1 }));
    // The size is asserted first because the next line indexes the vector.
    ASSERT_EQ(cidDataValues(p, kCffBlueScale).size(), 1u);
    EXPECT_DOUBLE_EQ(cidDataValues(p, kCffBlueScale)[0], 0.039625);
    EXPECT_EQ(p.intValue(kCffDefaultWidthX), 500);
    EXPECT_EQ(p.intValue(kCffNominalWidthX), 600);
    // Six known operators were stored, so the unknown one left no entry, and its operand did not
    // leak into another key.
    EXPECT_EQ(p.values.size(), 6u);

    FS_CffPrivate off;
    std::string zero = cidDataBytes({ 139, 12, 14 });
    ASSERT_TRUE(fsParseCffPrivate(
        std::span(reinterpret_cast<const uint8_t*>(zero.data()), zero.size()), off));
    // An explicit 0 is kept as a value and not treated as an absent entry.
    EXPECT_EQ(cidDataValues(off, kCffForceBold), (std::vector<double> { 0 }));

    // An operand cut off by the DICT's end, and an escape at its end.
    for (std::string bad : { cidDataBytes({ 28, 1 }), cidDataBytes({ 139, 12 }) }) {
        FS_CffPrivate q;
        // 28 needs two bytes after it and has one; 12 needs a second operator byte and has none.
        EXPECT_FALSE(fsParseCffPrivate(
            std::span(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), q));
    }
}

TEST(CidFontData, FDSelectFormats)
{
    // Format 3: ranges (0, FD 1) and (100, FD 0), sentinel 200.
    std::string f3 = cidDataBytes({ 3, 0, 2, 0, 0, 1, 0, 100, 0, 0, 200 });
    std::istringstream in3(f3);
    std::vector<FS_FDSelectRange> ranges;
    ASSERT_TRUE(fsReadFDSelect(in3, 0, uint32_t(f3.size()), 0, 300, ranges));
    // Glyphs 99 and 100 sit on either side of the border: a range runs up to, but not including,
    // the next one's first glyph.
    EXPECT_EQ(fsFindFD(ranges, 0, 255), 1);
    EXPECT_EQ(fsFindFD(ranges, 99, 255), 1);
    EXPECT_EQ(fsFindFD(ranges, 100, 255), 0);
    EXPECT_EQ(fsFindFD(ranges, 199, 255), 0);
    // The sentinel 200 ends the last range even though 300 glyphs were passed, so glyph 250 gets
    // the fallback given as the third argument.
    EXPECT_EQ(fsFindFD(ranges, 250, 255), 255);

    // Format 0: one FD byte per glyph, exactly as many as glyphs.
    std::string f0 = cidDataBytes({ 0, 2, 2, 1, 0, 3 });
    std::istringstream in0(f0);
    ASSERT_TRUE(fsReadFDSelect(in0, 0, uint32_t(f0.size()), 0, 5, ranges));
    // One range per glyph, even for glyphs 0 and 1, which share FD 2. The two ranges from the
    // format 3 read are gone, as the vector is reused.
    EXPECT_EQ(ranges.size(), 5u);
    EXPECT_EQ(fsFindFD(ranges, 2, 255), 1);
    EXPECT_EQ(fsFindFD(ranges, 4, 255), 3);
    std::istringstream in0short(f0);
    // Six glyphs need 7 bytes with the format byte, and the table has 6.
    EXPECT_FALSE(fsReadFDSelect(in0short, 0, uint32_t(f0.size()), 0, 6, ranges));

    struct {
        const char* what;
        std::string bytes;
    } const kBad[] = {
        { "format 3 without ranges", cidDataBytes({ 3, 0, 0, 0, 0 }) },
        { "ranges that step back", cidDataBytes({ 3, 0, 2, 0, 0, 1, 0, 100, 0, 0, 50 }) },
        { "format 3 cut short", cidDataBytes({ 3, 0, 2, 0, 0, 1, 0, 100 }) },
        { "format 1", cidDataBytes({ 1, 0, 0 }) },
    };
    // In the case that steps back, the sentinel 50 lies below the last range's start, 100. The one
    // cut short ends before the second range's FD byte.
    for (const auto& c : kBad) {
        std::istringstream in(c.bytes);
        EXPECT_FALSE(fsReadFDSelect(in, 0, uint32_t(c.bytes.size()), 0, 300, ranges)) << c.what;
    }
}

TEST(CidFontData, GlyphsAndFDsStayInsideTheFont)
{
    // Glyph 0 is collected whatever the list says, so an empty list still tests its FD: with fd 3
    // and an FDArray of one entry the collection must fail.
    struct {
        const char* what;
        int fd;
        std::vector<unsigned short> glyphs;
        bool ok;
    } const kCases[] = {
        { "glyph 0 alone", 0, {}, true },
        { "a glyph no FDSelect range covers (FD 255)", 0, { 1 }, false },
        { "an FD past the FDArray", 3, {}, false },
        { "a glyph id past the charstrings", 0, { 2 }, false },
    };
    for (const auto& c : kCases) {
        std::string table = cidDataCidFont(c.fd);
        std::istringstream in(table);
        FS_CffData cff;
        // The table must read in all the cases, including fd 3, so that a failure below comes from
        // collecting the glyphs and not from parsing.
        ASSERT_TRUE(cff.read(in, 0, uint32_t(table.size()))) << c.what;
        ASSERT_TRUE(cff.isCIDKeyed());
        FS_CidFontData data;
        EXPECT_EQ(fsCollectCIDFontData(in, 0, uint32_t(table.size()), cff, c.glyphs, data), c.ok)
            << c.what;
        // The contents are checked just on success: one CID for glyph 0, the one FD's Private
        // DICT, and four subroutines although this font has none of its own.
        if (c.ok) {
            EXPECT_EQ(data.cidCount(), 1u);
            EXPECT_EQ(data.privates.size(), 1u);
            EXPECT_EQ(data.subrs.size(), 4u);
        }
    }
}
