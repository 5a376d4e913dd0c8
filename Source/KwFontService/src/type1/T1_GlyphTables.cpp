#include "T1_GlyphTables.h"

#include "../FS_NormalizedName.h"

#include <KwCommon/KwLock.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>

namespace KwFontService_NS {

namespace {

struct T1_GlyphListRow {
    const char* name;
    int32_t value;
};

struct T1_StandardEncodingRow {
    uint16_t sid;
    const char* name;
};

#include "T1_GlyphTablesData.inc"

// The values that the names space, hyphen, Tcommaaccent, ... carried
// besides their kept one in the older glyph list that fonts of this kind
// were made with; the current list gives those values names of their own
// (nbspace, sfthyphen, Omegagreek, ...) that the base fonts lack, so text
// in these characters keeps using the glyph the font has. The names are
// the ones those fonts carry for the kept values.
struct T1_SecondaryRow {
    int32_t second;
    int32_t kept;
    const char* name;
};
constexpr T1_SecondaryRow kT1SecondaryValues[12] = {
    { 0x00A0, 0x0020, "space" },
    { 0x00AD, 0x002D, "hyphen" },
    { 0x021A, 0x0162, "Tcommaaccent" },
    { 0x021B, 0x0163, "tcommaaccent" },
    { 0x02C9, 0x00AF, "macron" },
    { 0x0394, 0x2206, "Delta" },
    { 0x03A9, 0x2126, "Omega" },
    { 0x03BC, 0x00B5, "mu" },
    { 0x2215, 0x2044, "fraction" },
    { 0x2219, 0x00B7, "periodcentered" },
    { 0xF6C1, 0x015E, "Scedilla" },
    { 0xF6C2, 0x015F, "scedilla" },
};

constexpr StandardFontMetrics kT1StandardFontRows[14] = {
    { "Courier", 805, 250, 805, -250, -23, 623, 0.0f },
    { "Courier-Bold", 801, 250, 801, -250, -113, 749, 0.0f },
    { "Courier-BoldOblique", 801, 250, 801, -250, -113, 749, -12.0f },
    { "Courier-Oblique", 805, 250, 805, -250, -23, 623, -12.0f },
    { "Helvetica", 905, 212, 1037, -325, -665, 2028, 0.0f },
    { "Helvetica-Bold", 905, 212, 1048, -376, -628, 2034, 0.0f },
    { "Helvetica-BoldOblique", 905, 212, 1031, -376, -560, 1157, -12.0f },
    { "Helvetica-Oblique", 905, 212, 1025, -325, -517, 1082, -12.0f },
    { "Times-Roman", 891, 216, 1007, -307, -568, 2028, 0.0f },
    { "Times-Bold", 891, 216, 1026, -307, -558, 2034, 0.0f },
    { "Times-Italic", 891, 216, 1023, -307, -498, 1120, -15.5f },
    { "Times-BoldItalic", 891, 216, 1032, -307, -546, 1206, -15.0f },
    { "Symbol", 1010, 293, 1010, -293, -180, 1090, 0.0f },
    { "ZapfDingbats", 857, 143, 820, -143, -1, 981, 0.0f },
};

constinit KwCommonNS::KwLock gT1GlyphTablesLock;
// Written under the lock; read without it once built (see the header).
std::atomic<T1_GlyphTables*> gT1GlyphTables { nullptr };

std::unique_ptr<T1_GlyphTables> buildT1GlyphTables()
{
    auto tables = std::make_unique<T1_GlyphTables>();
    for (const T1_GlyphListRow& row : kT1GlyphListRows)
        tables->glyphNameToUnicode.emplace(row.name, row.value);
    // emplace keeps the first name of a value: the names that carried a
    // second value (the names older fonts use, Tcommaaccent rather than
    // Tcedilla), then the recommended names, then list order.
    for (const T1_SecondaryRow& row : kT1SecondaryValues)
        tables->unicodeToGlyphName.emplace(row.kept, row.name);
    for (const T1_GlyphListRow& row : kT1PreferredNameRows)
        tables->unicodeToGlyphName.emplace(row.value, row.name);
    for (const T1_GlyphListRow& row : kT1GlyphListRows)
        tables->unicodeToGlyphName.emplace(row.value, row.name);
    for (const T1_SecondaryRow& row : kT1SecondaryValues)
        tables->secondaryUnicode.emplace(row.second, row.kept);
    for (const T1_GlyphListRow& row : kT1GlyphListRows) {
        if (tables->unicodeToGlyphName.at(row.value) != row.name)
            tables->otherGlyphNames[row.value].push_back(row.name);
    }
    for (const StandardFontMetrics& row : kT1StandardFontRows)
        tables->standardFonts.emplace(
            FS_NormalizedName(UnicodeString(row.name, "")).key(), &row);
    return tables;
}

// Glyph name -> StandardEncoding code, sorted by name, over the codes that
// have a glyph.
struct T1_StandardCodeIndex {
    std::array<std::pair<std::string_view, uint8_t>, 256> entries {};
    size_t count = 0;
};

const T1_StandardCodeIndex& standardCodeIndex()
{
    // Built on first use; a function-local static so that two threads
    // asking first at the same time do not race.
    static const T1_StandardCodeIndex index = [] {
        T1_StandardCodeIndex built;
        for (int code = 0; code < 256; ++code) {
            const T1_StandardEncodingRow& row = kT1StandardEncodingRows[code];
            if (row.sid != 0)
                built.entries[built.count++] = { row.name, static_cast<uint8_t>(code) };
        }
        std::sort(built.entries.begin(), built.entries.begin() + built.count);
        return built;
    }();
    return index;
}

} // namespace

void initGlyphTables()
{
    if (gT1GlyphTables.load(std::memory_order_acquire))
        return;
    KwCommonNS::KwMutex hold(gT1GlyphTablesLock);
    if (!gT1GlyphTables.load(std::memory_order_relaxed))
        gT1GlyphTables.store(buildT1GlyphTables().release(), std::memory_order_release);
}

void releaseGlyphTables()
{
    KwCommonNS::KwMutex hold(gT1GlyphTablesLock);
    std::unique_ptr<T1_GlyphTables> old(gT1GlyphTables.exchange(nullptr));
}

const T1_GlyphTables* glyphTables()
{
    return gT1GlyphTables.load(std::memory_order_acquire);
}

uint16_t standardEncodingSID(uint8_t code)
{
    return kT1StandardEncodingRows[code].sid;
}

const char* standardEncodingName(uint8_t code)
{
    return kT1StandardEncodingRows[code].name;
}

int32_t standardEncodingCode(const char* glyphName)
{
    if (!glyphName)
        return 0;
    const T1_StandardCodeIndex& index = standardCodeIndex();
    const std::string_view name(glyphName);
    const auto end = index.entries.begin() + index.count;
    const auto it = std::lower_bound(index.entries.begin(), end, name,
        [](const auto& entry, std::string_view key) { return entry.first < key; });
    return it != end && it->first == name ? it->second : 0;
}

const StandardFontMetrics* findStandardFontMetrics(const UnicodeString& key)
{
    initGlyphTables();
    const T1_GlyphTables* tables = glyphTables();
    if (!tables)
        return nullptr;
    const auto it = tables->standardFonts.find(key);
    return it == tables->standardFonts.end() ? nullptr : it->second;
}

} // namespace KwFontService_NS
