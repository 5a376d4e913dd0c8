/*
 * Turns the bytes of a 'GSUB' subtable into an object and answers which glyphs replace a given
 * one. createGSUBSubTable picks the reader by lookup type and format, and a failed read of a
 * count, offset or array gives up the whole subtable with nullptr. The look-ups then share one
 * pattern: the coverage turns a glyph into an index, and that index picks the entry in an array
 * stored in the same order. 0xFFFF, or nullptr for a sequence, means that nothing is substituted.
 */
#include "sfnt/TTI_Subtables.h"

// 'GSUB' subtables: reading them and their single, alternate and ligature
// look-ups.
namespace KwFontService_NS::FS_TrueTypeInfo {

unsigned short GSUB_SingleSubstFormat1::getSubstitute(unsigned short glyph) const
{
    if (coverageIndex(glyph) < 0)
        return 0xFFFF;
    // The cast keeps the sum within 16 bits, so a delta can also lower the glyph: 10 with a delta
    // of 0xFFFD gives 7.
    return static_cast<unsigned short>(glyph + delta_);
}

unsigned short GSUB_SingleSubstFormat2::getSubstitute(unsigned short glyph) const
{
    int index = coverageIndex(glyph);
    // Coverage and array are read separately and may differ in length, so a covered glyph can
    // still lack an entry.
    if (index < 0 || static_cast<size_t>(index) >= substitutes_.size())
        return 0xFFFF;
    return substitutes_[static_cast<size_t>(index)];
}

const std::vector<uint16_t>* GSUB_MultipleSubstFormat1::sequence(unsigned short glyph) const
{
    int index = coverageIndex(glyph);
    if (index < 0 || static_cast<size_t>(index) >= sequences_.size())
        return nullptr;
    // Points into this subtable, so it must not outlive it. An empty sequence comes back as a
    // non-null pointer, distinct from a glyph without one.
    return &sequences_[static_cast<size_t>(index)];
}

unsigned short GSUB_AlternateSubstFormat1::getAlternate(unsigned short glyph, int alternate) const
{
    int index = coverageIndex(glyph);
    if (alternate <= 0 || index < 0 || static_cast<size_t>(index) >= sets_.size())
        return 0xFFFF;
    const std::vector<uint16_t>& set = sets_[static_cast<size_t>(index)];
    // Alternates count from 1: in a set of three, 3 is valid and reads element 2.
    if (static_cast<size_t>(alternate) > set.size())
        return 0xFFFF;
    return set[static_cast<size_t>(alternate - 1)];
}

namespace {

// Tells whether the lookup flag skips a glyph of this class: with a flag of 0x0008 marks are
// passed over, while bases and ligatures must match.
bool ligatureIgnores(int flag, int glyphClass)
{
    return (glyphClass == GLYPHCLASS_BASE && (flag & 0x0002))
        || (glyphClass == GLYPHCLASS_LIGATURE && (flag & 0x0004))
        || (glyphClass == GLYPHCLASS_MARK && (flag & 0x0008));
}

} // namespace

// On a match, position moves past the last glyph used and skipped holds the ignored glyphs in
// between, which the caller has to keep. With no match position is unchanged.
unsigned short GSUB_LigatureSubstFormat1::getLigature(
    const GlyphIDArray& input, int& position, int flag, GlyphIDArray& skipped) const
{
    const int n = input.size();
    if (position < 0 || position >= n)
        return 0xFFFF;
    int index = coverageIndex(input[position].glyphID);
    if (index < 0 || static_cast<size_t>(index) >= sets_.size())
        return 0xFFFF;
    // The first ligature that matches wins, so a longer one is found only if the set lists it
    // before its own prefix.
    for (const GSUB_Ligature& lig : sets_[static_cast<size_t>(index)]) {
        if (static_cast<size_t>(n - position) < lig.components.size() + 1)
            continue;
        // Drops what an earlier, failed candidate had skipped.
        skipped.clear();
        int i = position + 1;
        size_t k = 0;
        while (k < lig.components.size() && i < n) {
            const GlyphIDClassPair& g = input[i];
            // Tested before the comparison, so an ignored glyph never matches a component. For
            // base, mark, base with marks ignored and one component, skipped gets the mark and
            // position goes from 0 to 3.
            if (ligatureIgnores(flag, g.glyphClass)) {
                skipped.push_back(g);
                ++i;
                continue;
            }
            if (g.glyphID != lig.components[k])
                break;
            ++i;
            ++k;
        }
        if (k == lig.components.size()) {
            position = i;
            return lig.glyph;
        }
    }
    skipped.clear();
    return 0xFFFF;
}

namespace {

// Sets of glyph arrays (sequences, alternate sets) from the offsets at 4.
bool readGlyphSets(const TTI_Bytes& sub, std::vector<std::vector<uint16_t>>& sets)
{
    std::vector<uint16_t> offsets;
    if (!readU16Array(sub, 4, offsets))
        return false;
    sets.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (!readU16Array(sub, offsets[i], sets[i]))
            return false;
    }
    return true;
}

bool readLigatureSets(const TTI_Bytes& sub, std::vector<std::vector<GSUB_Ligature>>& sets)
{
    std::vector<uint16_t> offsets;
    if (!readU16Array(sub, 4, offsets))
        return false;
    sets.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Ligature offsets count from the start of their set, not of the subtable.
        TTI_Bytes set = sub.from(offsets[i]);
        std::vector<uint16_t> ligOffsets;
        if (!readU16Array(set, 0, ligOffsets))
            return false;
        sets[i].resize(ligOffsets.size());
        for (size_t k = 0; k < ligOffsets.size(); ++k) {
            GSUB_Ligature& lig = sets[i][k];
            uint16_t compCount = 0;
            const size_t at = ligOffsets[k];
            // The count includes the first glyph, which the coverage supplies: 3 means two stored
            // components. Zero is refused before the subtraction could go below it.
            if (!set.u16(at, lig.glyph) || !set.u16(at + 2, compCount) || compCount == 0
                || !set.has(at + 4, size_t(compCount - 1) * 2))
                return false;
            lig.components.resize(compCount - 1u);
            for (size_t c = 0; c + 1 < compCount; ++c)
                set.u16(at + 4 + c * 2, lig.components[c]);
        }
    }
    return true;
}

} // namespace

std::unique_ptr<TTI_SubTable> createGSUBSubTable(const TTI_Bytes& sub, int lookupType)
{
    uint16_t format = 0, coverage = 0;
    if (!sub.u16(0, format))
        return nullptr;
    // Context subtables leave before the coverage offset is read, since not all their formats have
    // one at 2.
    if (lookupType == 5 || lookupType == 6)
        return createContextSubTable(sub, lookupType, lookupType == 6);
    if (lookupType < 1 || lookupType > 4 || !sub.u16(2, coverage))
        return nullptr;
    if (lookupType == 1 && format == 1) {
        uint16_t delta = 0;
        if (!sub.u16(4, delta))
            return nullptr;
        return std::make_unique<GSUB_SingleSubstFormat1>(createCoverage(sub, coverage), delta);
    }
    if (lookupType == 1 && format == 2) {
        std::vector<uint16_t> substitutes;
        if (!readU16Array(sub, 4, substitutes))
            return nullptr;
        return std::make_unique<GSUB_SingleSubstFormat2>(createCoverage(sub, coverage), std::move(substitutes));
    }
    // Types 2 to 4 have format 1 only; a single substitution of another format also ends here.
    if (format != 1)
        return nullptr;
    if (lookupType == 2 || lookupType == 3) {
        std::vector<std::vector<uint16_t>> sets;
        if (!readGlyphSets(sub, sets))
            return nullptr;
        if (lookupType == 2)
            return std::make_unique<GSUB_MultipleSubstFormat1>(createCoverage(sub, coverage), std::move(sets));
        return std::make_unique<GSUB_AlternateSubstFormat1>(createCoverage(sub, coverage), std::move(sets));
    }
    std::vector<std::vector<GSUB_Ligature>> sets;
    if (!readLigatureSets(sub, sets))
        return nullptr;
    return std::make_unique<GSUB_LigatureSubstFormat1>(createCoverage(sub, coverage), std::move(sets));
}

} // namespace KwFontService_NS::FS_TrueTypeInfo
