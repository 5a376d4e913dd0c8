#include <KwFontService/FS_FontInfo.h>

#include "KwFontServiceLimits.h"
#include "sfnt/FS_GSUBGPOSInfo.h"
#include "sfnt/FS_SfntFace.h"
#include "sfnt/TTI_Subtables.h"

#include <algorithm>

// Applying one 'GSUB' feature at one position of a glyph run: the first
// lookup of the feature that applies there decides the result.
namespace KwFontService_NS {

namespace {

struct GsubCall {
    const FS_SfntFace* face;
    const FS_TrueTypeInfo::TTI_LayoutTable& table;
    const GlyphIDArray& input;
    GlyphIDArray& skipped;
    int alternate;
    FS_TrueTypeInfo::TTI_ApplyBudget budget;

    GlyphIDClassPair pair(unsigned short glyph) const
    {
        return GlyphIDClassPair(glyph, face ? face->glyphClass(glyph) : GLYPHCLASS_NONE);
    }
};

// What a lookup of the types 1 to 4 gives at q, the subtables tried in
// order: the replacement glyphs and the position after the input used.
// ligature is set for a ligature (whose output stands for several inputs).
int substituteAt(GsubCall& call, const FS_TrueTypeInfo::TTI_Lookup& lookup, int q, GlyphIDArray& out, int& next)
{
    const unsigned short glyph = call.input[q].glyphID;
    for (const auto& sub : lookup.subtables) {
        if (!sub)
            continue;
        switch (lookup.type) {
        case 1: {
            unsigned short s = sub->getSubstitute(glyph);
            if (s == 0xFFFF)
                break;
            out.push_back(call.pair(s));
            next = q + 1;
            return 1;
        }
        case 2: {
            const auto* multiple = dynamic_cast<const FS_TrueTypeInfo::GSUB_MultipleSubstFormat1*>(sub.get());
            const std::vector<uint16_t>* seq = multiple ? multiple->sequence(glyph) : nullptr;
            if (!seq)
                break;
            // An empty sequence would delete the glyph: refused, and the
            // lookup ends there.
            if (seq->empty())
                return -1;
            for (uint16_t g : *seq)
                out.push_back(call.pair(g));
            next = q + 1;
            return static_cast<int>(seq->size());
        }
        case 3: {
            unsigned short s = sub->getAlternate(glyph, call.alternate);
            if (s == 0xFFFF)
                break;
            out.push_back(call.pair(s));
            next = q + 1;
            return 1;
        }
        case 4: {
            int position = q;
            unsigned short s = sub->getLigature(call.input, position, static_cast<int>(lookup.flag), call.skipped);
            if (s == 0xFFFF)
                break;
            out.push_back(call.pair(s));
            next = position;
            return 1;
        }
        default:
            return 0;
        }
    }
    return 0;
}

int applyContext(GsubCall& call, const FS_TrueTypeInfo::TTI_Lookup& lookup, int s, int shift, GlyphIDArray& copy,
    int& next);

// A lookup named by a context rule, applied at input position q. The
// output copy stands shift entries further on than the input there (the
// glyphs that earlier records inserted), so the glyph read is the input's
// at q and the one written is the copy's at q + shift. Answers the count
// of glyphs it put in place of the glyph at q (0: not applied) and sets
// next to the input position after the glyphs it used.
int applyNested(GsubCall& call, const FS_TrueTypeInfo::TTI_Lookup& lookup, int q, int shift, GlyphIDArray& copy,
    int& next)
{
    const int at = q + shift;
    if (q < 0 || q >= call.input.size() || at < 0 || at >= copy.size() || call.budget.nestedLeft <= 0
        || call.budget.depth >= FS_Limits::kMaxLayoutNestingDepth)
        return 0;
    --call.budget.nestedLeft;
    if (lookup.type == 5 || lookup.type == 6) {
        ++call.budget.depth;
        int k = applyContext(call, lookup, q, shift, copy, next);
        --call.budget.depth;
        return k > 0 ? 1 : 0;
    }
    GlyphIDArray out;
    int k = substituteAt(call, lookup, q, out, next);
    if (k <= 0)
        return 0;
    copy[at] = out[0];
    for (int j = 1; j < out.size(); ++j)
        copy.insert(at + j, out[j]);
    if (lookup.type == 4) {
        // The other glyphs the ligature used, skipped ones included, are
        // removed; the skipped glyphs come back through call.skipped.
        for (int j = q + 1; j < next && j + shift < copy.size(); ++j)
            copy[j + shift].clear();
        return 1;
    }
    return k;
}

// A context lookup at input position s (the copy shift entries further
// on): the first subtable whose rule matches decides it; every record of
// the rule applies, in order (a rule that turns LAM and ALEF into a
// ligature glyph and an empty glyph names one lookup for each). copy
// becomes the input with those substitutions made, and next the input
// position after the last glyph any of them used.
int applyContext(GsubCall& call, const FS_TrueTypeInfo::TTI_Lookup& lookup, int s, int shift, GlyphIDArray& copy,
    int& next)
{
    for (const auto& sub : lookup.subtables) {
        if (!sub)
            continue;
        const FS_TrueTypeInfo::TTI_LookupRecord* records = nullptr;
        int position = s;
        const int count = sub->matchContext(records, call.input, position);
        if (count == 0)
            continue;
        if (count < 0)
            return 0; // a rule that matches and substitutes nothing
        const int sizeBefore = copy.size();
        int applied = 0;
        int furthest = next;
        for (int r = 0; r < count; ++r) {
            const FS_TrueTypeInfo::TTI_Lookup* nested = call.table.lookup(records[r].lookupListIndex);
            if (!nested)
                continue;
            // Glyphs inserted by an earlier record move the later ones in
            // the copy, not in the input.
            const int grown = copy.size() - sizeBefore;
            int used = s + records[r].sequenceIndex;
            int k = applyNested(call, *nested, used, shift + grown, copy, used);
            if (k <= 0)
                continue;
            applied = std::max(applied, k);
            furthest = std::max(furthest, used);
        }
        next = furthest;
        return applied;
    }
    return 0;
}

// A lookup at the call's position; on success out holds the replacement of
// the input from position to next.
int applyTopLookup(GsubCall& call, const FS_TrueTypeInfo::TTI_Lookup& lookup, int position, GlyphIDArray& out, int& next)
{
    out.clear();
    call.skipped.clear();
    if (lookup.type >= 1 && lookup.type <= 4)
        return substituteAt(call, lookup, position, out, next);
    if (lookup.type != 5 && lookup.type != 6)
        return 0;
    GlyphIDArray copy;
    bool matched = false;
    for (const auto& sub : lookup.subtables) {
        const FS_TrueTypeInfo::TTI_LookupRecord* records = nullptr;
        int p = position;
        const int count = sub ? sub->matchContext(records, call.input, p) : 0;
        if (count < 0)
            return 0; // the first matching rule substitutes nothing
        if (count > 0) {
            matched = true;
            break;
        }
    }
    if (!matched)
        return 0;
    copy = call.input; // the one copy a context substitution makes
    const int growthBefore = copy.size();
    int k = applyContext(call, lookup, position, 0, copy, next);
    if (k <= 0) {
        out = copy;
        return 0;
    }
    // The glyphs that replace the input from position to next, with the
    // glyphs a ligature removed left out.
    const int end = next + (copy.size() - growthBefore);
    for (int j = position; j < end && j < copy.size(); ++j) {
        if (copy[j].glyphID != NO_GLYPH_ID || copy[j].glyphClass != GLYPHCLASS_NONE)
            out.push_back(copy[j]);
    }
    return out.size();
}

} // namespace

int FS_FontInfo::processGSUB(const FS_GSUBGPOSInfo* info, unsigned feature,
    const GlyphIDArray& input, int& index, GlyphIDArray& output, GlyphIDArray& skipped,
    int alternate)
{
    if (!info || !info->gsub() || index < 0 || index >= input.size())
        return 0;
    const FS_TrueTypeInfo::TTI_LayoutTable& table = *info->gsub();
    GsubCall call { info->face(), table, input, skipped, alternate,
        FS_TrueTypeInfo::TTI_ApplyBudget { 0, FS_Limits::kMaxLayoutNestedApplications } };
    auto records = table.featureIndex.equal_range(feature);
    for (auto it = records.first; it != records.second; ++it) {
        for (uint16_t li : table.features[it->second].lookupIndices) {
            const FS_TrueTypeInfo::TTI_Lookup* lookup = table.lookup(li);
            if (!lookup)
                continue;
            int next = index;
            int k = applyTopLookup(call, *lookup, index, output, next);
            if (k < 0) {
                output.clear();
                return 0;
            }
            if (k > 0) {
                index = next;
                return k;
            }
        }
    }
    skipped.clear();
    return 0;
}

} // namespace KwFontService_NS
