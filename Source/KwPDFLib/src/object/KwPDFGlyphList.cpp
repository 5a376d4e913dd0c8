#include "object/KwPDFGlyphList.h"

#include "object/KwPDFEncodingTables.h"

#include <KwPDFLib/KwPDFNameEnum.h>

#include <array>

namespace KwPDFNS {

namespace {

using namespace Encodings;

// The Unicode table of an encoding, or -1 (MacExpert has none).
constexpr int unicodeTableOf(int encoding)
{
    return encoding < MacExpert ? encoding : encoding == MacExpert ? -1 : encoding - 1;
}

// One glyph name: its code in each encoding (0 when it has none), in the
// slot order Standard, MacRoman, WinAnsi, PDFDoc, MacExpert, Symbol,
// ZapfDingbats, and its Unicode value.
struct GlyphRecord {
    uint8_t codes[kCount] {};
    uint16_t unicode = 0xFFFF;
};

constexpr int glyphSlotOf(int encoding)
{
    constexpr int slots[kCount] = { 3, 0, 1, 2, 4, 5, 6 }; // by table order
    return slots[encoding];
}

// Indexed by name id, so a lookup is one step. The encodings are taken in
// table order, so where several hold a name, the last gives its Unicode
// value; within one encoding the first code of a name counts.
constexpr std::array<GlyphRecord, kPDFNameCount> buildGlyphMap()
{
    std::array<GlyphRecord, kPDFNameCount> map {};
    for (int e = 0; e < kCount; ++e) {
        bool seen[kPDFNameCount] {};
        for (int code = 0; code < 256; ++code) {
            KwPDFNameEnum name = kGlyphNames[e][code];
            if (name == KPN__empty || seen[name])
                continue;
            seen[name] = true;
            map[name].codes[glyphSlotOf(e)] = static_cast<uint8_t>(code);
            if (int u = unicodeTableOf(e); u >= 0)
                map[name].unicode = kUnicodes[u][code];
        }
    }
    return map;
}

constexpr std::array<GlyphRecord, kPDFNameCount> kGlyphMap = buildGlyphMap();

// The reverse map: every Unicode value of the four Latin encodings with its
// code in each (slot order Standard, MacRoman, WinAnsi, PDFDoc), sorted by
// value for a binary search.
struct ReverseEntry {
    uint16_t unicode = 0;
    uint8_t codes[4] {};
};

constexpr int kLatinTables[4] = { Standard, MacRoman, WinAnsi, PDFDoc }; // by slot

constexpr size_t countLatinValues()
{
    bool seen[0x10000] {};
    size_t n = 0;
    for (int table : kLatinTables)
        for (int code = 0; code < 256; ++code)
            if (uint16_t u = kUnicodes[table][code]; u != 0xFFFF && !seen[u]) {
                seen[u] = true;
                ++n;
            }
    return n;
}

constexpr size_t kReverseCount = countLatinValues();

constexpr std::array<ReverseEntry, kReverseCount> buildReverseMap()
{
    std::array<ReverseEntry, kReverseCount> map {};
    size_t n = 0;
    // Walking the values in ascending order gives the sorted array at once.
    int16_t where[0x10000] {};
    for (int32_t u = 0; u < 0x10000; ++u)
        where[u] = -1;
    for (int slot = 0; slot < 4; ++slot)
        for (int code = 0; code < 256; ++code)
            if (uint16_t u = kUnicodes[kLatinTables[slot]][code]; u != 0xFFFF)
                where[u] = 0;
    for (int32_t u = 0; u < 0x10000; ++u)
        if (where[u] == 0) {
            where[u] = static_cast<int16_t>(n);
            map[n++].unicode = static_cast<uint16_t>(u);
        }
    for (int slot = 0; slot < 4; ++slot)
        for (int code = 0; code < 256; ++code)
            if (uint16_t u = kUnicodes[kLatinTables[slot]][code]; u != 0xFFFF)
                map[where[u]].codes[slot] = static_cast<uint8_t>(code);
    return map;
}

constexpr std::array<ReverseEntry, kReverseCount> kReverseMap = buildReverseMap();

} // namespace

uint16_t KwPDFGlyphList::nameToUnicode(KwPDFName glyphName)
{
    uint32_t id = static_cast<KwPDFNameEnum>(glyphName);
    return id < kPDFNameCount ? kGlyphMap[id].unicode : 0xFFFF;
}

uint16_t KwPDFGlyphList::nameToUnicode(std::string_view glyphName)
{
    return nameToUnicode(KwPDFName(std::string(glyphName)));
}

uint8_t KwPDFGlyphList::nameToCode(std::string_view glyphName, KwPDFName encoding)
{
    int e = indexOf(static_cast<KwPDFNameEnum>(encoding));
    uint32_t id = static_cast<KwPDFNameEnum>(KwPDFName(std::string(glyphName)));
    if (e < 0 || id == 0 || id >= kPDFNameCount)
        return 0;
    return kGlyphMap[id].codes[glyphSlotOf(e)];
}

uint8_t KwPDFGlyphList::unicodeToCode(uint16_t unicode, int slot)
{
    if (slot < 0 || slot > 3)
        return 0;
    size_t lo = 0, hi = kReverseMap.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kReverseMap[mid].unicode < unicode)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < kReverseMap.size() && kReverseMap[lo].unicode == unicode ? kReverseMap[lo].codes[slot] : 0;
}

} // namespace KwPDFNS
