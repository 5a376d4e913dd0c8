/*
 * Reads the OpenType structures that 'GSUB' and 'GPOS' have in common out of raw table bytes and
 * answers glyph queries on the results. The readers check a whole array against the table's end
 * before they size a vector or fill it, so a damaged count fails early and the field reads inside
 * the loops need no checks of their own. The coverage and class objects made here own copies of
 * their data, and their lookups rely on glyphs or ranges being in ascending order. The script and
 * feature readers fill one TTI_LayoutTable, in which language systems refer to features by their
 * position in the feature list.
 */
#include "sfnt/TTI_Layout.h"

#include "FS_BigEndian.h"

// Coverage and class tables, anchors, value records and the script and
// feature lists: the parts that 'GSUB' and 'GPOS' share.
namespace KwFontService_NS::FS_TrueTypeInfo {

bool TTI_Bytes::u16(size_t at, uint16_t& v) const
{
    if (!has(at, 2))
        return false;
    v = readBE16(data_ + at);
    return true;
}

bool TTI_Bytes::s16(size_t at, int16_t& v) const
{
    uint16_t u = 0;
    if (!u16(at, u))
        return false;
    // Reinterprets the same 16 bits as two's complement: 0xFFF6 reads as -10.
    v = static_cast<int16_t>(u);
    return true;
}

bool TTI_Bytes::u32(size_t at, uint32_t& v) const
{
    if (!has(at, 4))
        return false;
    v = readBE32(data_ + at);
    return true;
}

// The coverage index is simply the glyph's position in the ascending array: with glyphs 5, 9 and
// 12, glyph 9 gives 1 and glyph 10 gives -1. The order is not checked when the array is read; in
// an unsorted one the search still ends, but it can miss glyphs.
int TTI_CoverageFormat1::getCoverageIndex(unsigned short glyph) const
{
    size_t low = 0, high = glyphs_.size();
    while (low < high) {
        size_t mid = (low + high) / 2;
        if (glyphs_[mid] == glyph)
            return static_cast<int>(mid);
        if (glyph < glyphs_[mid])
            high = mid;
        else
            low = mid + 1;
    }
    return -1;
}

namespace {

// The range holding the glyph, by binary search over ascending ranges.
const TTI_GlyphRange* findRange(const std::vector<TTI_GlyphRange>& ranges, unsigned short glyph)
{
    size_t low = 0, high = ranges.size();
    while (low < high) {
        size_t mid = (low + high) / 2;
        const TTI_GlyphRange& r = ranges[mid];
        if (glyph < r.start)
            high = mid;
        else if (glyph <= r.end)
            return &r;
        else
            low = mid + 1;
    }
    return nullptr;
}

bool readRanges(const TTI_Bytes& t, size_t at, std::vector<TTI_GlyphRange>& out)
{
    uint16_t count = 0;
    // A range record is three 16-bit fields, 6 bytes. This one check covers the count and all
    // records, which is why the results of the reads below are ignored.
    if (!t.u16(at, count) || !t.has(at + 2, size_t(count) * 6))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        size_t r = at + 2 + i * 6;
        t.u16(r, out[i].start);
        t.u16(r + 2, out[i].end);
        t.u16(r + 4, out[i].value);
    }
    return true;
}

} // namespace

int TTI_CoverageFormat2::getCoverageIndex(unsigned short glyph) const
{
    const TTI_GlyphRange* r = findRange(ranges_, glyph);
    // The value is the coverage index of the range's first glyph, and the rest count up from it:
    // in a range 20 to 25 with value 7, glyph 22 gives 7 + 2 = 9.
    return r ? r->value + (glyph - r->start) : -1;
}

int TTI_ClassDefFormat1::getClass(unsigned short glyph) const
{
    // The first comparison has to come first, since it keeps the subtraction from going negative
    // and turning into a huge size_t. With start glyph 30 and 4 classes, glyphs 30 to 33 are
    // listed; others give -1, which callers can tell apart from a listed class 0.
    if (glyph < startGlyph_ || size_t(glyph - startGlyph_) >= classes_.size())
        return -1;
    return classes_[glyph - startGlyph_];
}

int TTI_ClassDefFormat2::getClass(unsigned short glyph) const
{
    const TTI_GlyphRange* r = findRange(ranges_, glyph);
    return r ? r->value : -1;
}

bool TTI_LayoutTable::hasDefaultLangSys(uint32_t script) const
{
    auto it = scripts.find(script);
    // Key 0 is filled by readScriptList only when the script names a default language system, so a
    // script can be present and still answer false here.
    return it != scripts.end() && it->second.langSys.count(0) != 0;
}

bool readU16Array(const TTI_Bytes& t, size_t at, std::vector<uint16_t>& out)
{
    uint16_t count = 0;
    // Checked before the resize, so a failed read leaves the output untouched and allocates
    // nothing. A count of 3 at offset 10 puts the values at 12, 14 and 16 and needs the table to
    // reach byte 18.
    if (!t.u16(at, count) || !t.has(at + 2, size_t(count) * 2))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        t.u16(at + 2 + i * 2, out[i]);
    return true;
}

// Unlike readU16Array, the count comes from the caller and the offset points straight at the first
// 4-byte record.
bool readLookupRecords(const TTI_Bytes& t, size_t at, uint16_t count,
    std::vector<TTI_LookupRecord>& out)
{
    if (!t.has(at, size_t(count) * 4))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        t.u16(at + i * 4, out[i].sequenceIndex);
        t.u16(at + i * 4 + 2, out[i].lookupListIndex);
    }
    return true;
}

std::unique_ptr<TTI_Coverage> createCoverage(const TTI_Bytes& t, size_t offset)
{
    uint16_t format = 0;
    if (offset == 0 || !t.u16(offset, format))
        return nullptr;
    if (format == 1) {
        std::vector<uint16_t> glyphs;
        if (!readU16Array(t, offset + 2, glyphs))
            return nullptr;
        return std::make_unique<TTI_CoverageFormat1>(std::move(glyphs));
    }
    if (format == 2) {
        std::vector<TTI_GlyphRange> ranges;
        if (!readRanges(t, offset + 2, ranges))
            return nullptr;
        return std::make_unique<TTI_CoverageFormat2>(std::move(ranges));
    }
    return nullptr;
}

std::unique_ptr<TTI_ClassDef> createClassDef(const TTI_Bytes& t, size_t offset, bool* badFormat)
{
    uint16_t format = 0;
    if (offset == 0 || !t.u16(offset, format))
        return nullptr;
    if (format == 1) {
        uint16_t start = 0;
        std::vector<uint16_t> classes;
        // The start glyph sits between the format and the count, so the array begins at offset + 4
        // here, not at offset + 2 as in the coverage formats.
        if (!t.u16(offset + 2, start) || !readU16Array(t, offset + 4, classes))
            return nullptr;
        return std::make_unique<TTI_ClassDefFormat1>(start, std::move(classes));
    }
    if (format == 2) {
        std::vector<TTI_GlyphRange> ranges;
        if (!readRanges(t, offset + 2, ranges))
            return nullptr;
        return std::make_unique<TTI_ClassDefFormat2>(std::move(ranges));
    }
    // Reached only when the format could be read but is neither 1 nor 2; a truncated table returns
    // null without setting the flag. The flag is never cleared here, so the caller has to
    // initialise it.
    if (badFormat)
        *badFormat = true;
    return nullptr;
}

TTI_AnchorPtr createAnchor(const TTI_Bytes& t, size_t offset)
{
    uint16_t format = 0;
    if (offset == 0 || !t.u16(offset, format) || format < 1 || format > 3)
        return nullptr;
    auto a = std::make_unique<GPOS_Anchor>();
    // The three formats share this start, x at byte 2 and y at byte 4, so one read serves them
    // all.
    if (!t.s16(offset + 2, a->x) || !t.s16(offset + 4, a->y))
        return nullptr;
    return a;
}

size_t valueRecordSize(uint16_t valueFormat)
{
    // Each set bit among the low eight stands for one 16-bit field: 0x0015 has three bits set and
    // gives 6 bytes. The higher bits add nothing.
    size_t n = 0;
    for (int bit = 0; bit < 8; ++bit)
        n += (valueFormat >> bit) & 1;
    return n * 2;
}

bool readValueRecord(const TTI_Bytes& t, size_t at, uint16_t valueFormat, GPOS_ValueRecord& v)
{
    if (!t.has(at, valueRecordSize(valueFormat)))
        return false;
    // The fields are packed, with no gap for an absent one, so the read position moves only past
    // fields that are present. For format 0x0005, xPlacement is at the start and xAdvance 2 bytes
    // on; yPlacement and yAdvance keep the values they had in v.
    int16_t* fields[4] = { &v.xPlacement, &v.yPlacement, &v.xAdvance, &v.yAdvance };
    for (int bit = 0; bit < 4; ++bit) {
        if (valueFormat & (1u << bit)) {
            t.s16(at, *fields[bit]);
            at += 2;
        }
    }
    // Device-table offsets (bits 4 to 7) are stepped over.
    return true;
}

// Returns false at the first damaged script or language system, and the scripts read up to then
// stay in the table.
bool readScriptList(TTI_LayoutTable& table, const TTI_Bytes& list)
{
    uint16_t count = 0;
    if (!list.u16(0, count) || !list.has(2, size_t(count) * 6))
        return false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t tag = 0;
        uint16_t offset = 0;
        list.u32(2 + i * 6, tag);
        list.u16(6 + i * 6, offset);
        // The first record of a tag wins; later ones are skipped without their offsets being
        // looked at.
        if (table.scripts.count(tag))
            continue;
        // Language system offsets count from the start of the script table, not of the list, so
        // the reads below go through a view that begins there.
        TTI_Bytes script = list.from(offset);
        uint16_t defaultOffset = 0, langCount = 0;
        if (!script.u16(0, defaultOffset) || !script.u16(2, langCount)
            || !script.has(4, size_t(langCount) * 6))
            return false;
        TTI_Script& entry = table.scripts[tag];
        auto readLangSys = [&](uint32_t key, uint16_t at) {
            TTI_LangSys ls;
            // The feature fields start at byte 2 of a language system; the two bytes before them
            // are a reserved offset in OpenType and are not read.
            if (!script.u16(at + 2u, ls.requiredFeatureIndex)
                || !readU16Array(script, at + 4u, ls.featureIndices))
                return false;
            entry.langSys.emplace(key, std::move(ls));
            return true;
        };
        // Offset 0 means that the script has no default language system, which is not an error.
        if (defaultOffset != 0 && !readLangSys(0, defaultOffset))
            return false;
        for (size_t k = 0; k < langCount; ++k) {
            uint32_t langTag = 0;
            uint16_t at = 0;
            script.u32(4 + k * 6, langTag);
            script.u16(8 + k * 6, at);
            if (entry.langSys.count(langTag))
                continue;
            if (!readLangSys(langTag, at))
                return false;
        }
    }
    return true;
}

bool readFeatureList(TTI_LayoutTable& table, const TTI_Bytes& list)
{
    uint16_t count = 0;
    if (!list.u16(0, count) || !list.has(2, size_t(count) * 6))
        return false;
    table.features.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        TTI_Feature f;
        uint16_t offset = 0;
        list.u32(2 + i * 6, f.tag);
        list.u16(6 + i * 6, offset);
        // Feature offsets count from the start of the list. The extra 2 steps over the feature
        // parameters offset, which is not used.
        if (!readU16Array(list, size_t(offset) + 2, f.lookupIndices))
            return false;
        // The size before push_back is the index the new feature is about to get, so these two
        // lines must keep their order. Features with a repeated tag are all kept, unlike scripts:
        // language systems name features by position, and dropping one would shift those after it.
        table.featureIndex.emplace(f.tag, table.features.size());
        table.features.push_back(std::move(f));
    }
    return true;
}

} // namespace KwFontService_NS::FS_TrueTypeInfo
