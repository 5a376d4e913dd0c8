/*
 * Parses the three formats of context and chaining context subtables and tests their rules against
 * the glyphs around a position. createContextSubTable() reads the format word and builds the
 * matching object, with rules already unpacked into vectors. Each matchContext() returns 0 for no
 * match, otherwise the number of lookup records or kContextMatchedNoRecords, and points the caller
 * at records that the subtable owns. For positioning, applyPosition() runs the matched records as
 * nested lookups, within the depth and count limits of a shared TTI_ApplyBudget.
 */
#include "sfnt/TTI_Subtables.h"

#include "KwFontServiceLimits.h"

// Context and chaining context subtables of 'GSUB' and 'GPOS': reading
// their rules and matching them at a position of a glyph run.
namespace KwFontService_NS::FS_TrueTypeInfo {

namespace {

// Reads one rule. Plain context rules: GlyphCount, SubstCount, the input
// values, the records. Chaining rules: backtrack count and values, input
// count and values, look-ahead count and values, SubstCount and records.
bool readContextRule(const TTI_Bytes& t, bool chaining, TTI_ContextRule& rule)
{
    if (!chaining) {
        // GlyphCount includes the first glyph, which the coverage or class has already matched, so
        // only GlyphCount - 1 values are stored. A count of 3 puts values at 4 and 6 and the
        // records at 8. A count of 0 has to be refused before the subtraction.
        uint16_t glyphCount = 0, substCount = 0;
        if (!t.u16(0, glyphCount) || !t.u16(2, substCount) || glyphCount == 0
            || !t.has(4, size_t(glyphCount - 1) * 2))
            return false;
        rule.input.resize(glyphCount - 1u);
        // The has() test above covers this whole range, so the results of the single reads need no
        // check.
        for (size_t i = 0; i + 1 < glyphCount; ++i)
            t.u16(4 + i * 2, rule.input[i]);
        return readLookupRecords(t, 4 + size_t(glyphCount - 1) * 2, substCount, rule.records);
    }
    size_t at = 0;
    if (!readU16Array(t, at, rule.backtrack))
        return false;
    // Each array is a count word followed by its values, hence 2 plus twice the size. With 1
    // backtrack, 3 input and 2 look-ahead glyphs, at moves from 0 to 4, 10 and 16; the record
    // count is at 16 and the records start at 18.
    at += 2 + rule.backtrack.size() * 2;
    uint16_t inputCount = 0;
    if (!t.u16(at, inputCount) || inputCount == 0 || !t.has(at + 2, size_t(inputCount - 1) * 2))
        return false;
    rule.input.resize(inputCount - 1u);
    for (size_t i = 0; i + 1 < inputCount; ++i)
        t.u16(at + 2 + i * 2, rule.input[i]);
    at += 2 + rule.input.size() * 2;
    if (!readU16Array(t, at, rule.lookahead))
        return false;
    at += 2 + rule.lookahead.size() * 2;
    uint16_t substCount = 0;
    return t.u16(at, substCount) && readLookupRecords(t, at + 2, substCount, rule.records);
}

// Rule sets from the offsets at setsAt (count first); an offset of 0 gives
// an empty set, a damaged set or rule fails the subtable.
bool readRuleSets(const TTI_Bytes& sub, size_t setsAt, bool chaining, std::vector<TTI_RuleSet>& sets)
{
    std::vector<uint16_t> offsets;
    if (!readU16Array(sub, setsAt, offsets))
        return false;
    sets.resize(offsets.size());
    for (size_t s = 0; s < offsets.size(); ++s) {
        // The empty set keeps its place, because sets are picked by index: the coverage index in
        // format 1, the glyph class in format 2.
        if (offsets[s] == 0)
            continue;
        TTI_Bytes set = sub.from(offsets[s]);
        std::vector<uint16_t> ruleOffsets;
        if (!readU16Array(set, 0, ruleOffsets))
            return false;
        sets[s].resize(ruleOffsets.size());
        for (size_t r = 0; r < ruleOffsets.size(); ++r) {
            // Rule offsets count from the start of their set, not from the subtable.
            if (ruleOffsets[r] >= set.size()
                || !readContextRule(set.from(ruleOffsets[r]), chaining, sets[s][r]))
                return false;
        }
    }
    return true;
}

bool readCoverages(const TTI_Bytes& sub, size_t at, std::vector<std::unique_ptr<TTI_Coverage>>& out)
{
    std::vector<uint16_t> offsets;
    if (!readU16Array(sub, at, offsets))
        return false;
    out.reserve(offsets.size());
    for (uint16_t offset : offsets) {
        auto c = createCoverage(sub, offset);
        // One unreadable coverage fails the list, since format 3 matching dereferences each entry
        // without a null test.
        if (!c)
            return false;
        out.push_back(std::move(c));
    }
    return true;
}

int classOfGlyph(const TTI_ClassDef* def, unsigned short glyph)
{
    // A glyph without a class, or a missing class table, counts as class 0.
    int c = def ? def->getClass(glyph) : -1;
    return c < 0 ? 0 : c;
}

// Whether the glyphs around position p fit the rule; same(part, k, glyph)
// compares the rule's value k of a part (0 backtrack, 1 input, 2
// look-ahead) with a glyph.
template <class Same>
bool ruleFits(const TTI_ContextRule& rule, const GlyphIDArray& input, int p, Same same)
{
    const size_t n = static_cast<size_t>(input.size());
    const size_t pos = static_cast<size_t>(p);
    // Checks all three parts against the run first, so the loops below can index freely. With p =
    // 2, one backtrack, two more input and one look-ahead glyph, the run needs at least 6 glyphs:
    // 1 is the backtrack, 3 and 4 the input, 5 the look-ahead. The caller must have ruled out a
    // negative p.
    if (rule.backtrack.size() > pos || pos + 1 + rule.input.size() + rule.lookahead.size() > n)
        return false;
    for (size_t k = 0; k < rule.input.size(); ++k) {
        if (!same(1, rule.input[k], input[static_cast<int>(pos + 1 + k)].glyphID))
            return false;
    }
    // Backtrack values are stored nearest glyph first, so k = 0 is the glyph just before p and the
    // walk goes towards the start of the run.
    for (size_t k = 0; k < rule.backtrack.size(); ++k) {
        if (!same(0, rule.backtrack[k], input[static_cast<int>(pos - 1 - k)].glyphID))
            return false;
    }
    const size_t after = pos + 1 + rule.input.size();
    for (size_t k = 0; k < rule.lookahead.size(); ++k) {
        if (!same(2, rule.lookahead[k], input[static_cast<int>(after + k)].glyphID))
            return false;
    }
    return true;
}

} // namespace

int TTI_ContextFormat1::matchContext(
    const TTI_LookupRecord*& records, const GlyphIDArray& input, int& position) const
{
    if (position < 0 || position >= input.size())
        return 0;
    int index = coverageIndex(input[position].glyphID);
    if (index < 0 || static_cast<size_t>(index) >= sets_.size())
        return 0;
    // Rules are tried in the font's order and the first that fits wins, even if it has no records.
    for (const TTI_ContextRule& rule : sets_[static_cast<size_t>(index)]) {
        auto same = [](int, uint16_t value, uint16_t glyph) { return value == glyph; };
        if (ruleFits(rule, input, position, same)) {
            // Points into this subtable's own vector, so it is valid only as long as the subtable
            // lives.
            records = rule.records.data();
            return rule.records.empty() ? kContextMatchedNoRecords : static_cast<int>(rule.records.size());
        }
    }
    return 0;
}

int TTI_ContextFormat2::matchContext(
    const TTI_LookupRecord*& records, const GlyphIDArray& input, int& position) const
{
    if (position < 0 || position >= input.size())
        return 0;
    const unsigned short first = input[position].glyphID;
    // Coverage only decides whether the subtable applies at all; the rule set is chosen by the
    // first glyph's class, not by its coverage index.
    if (coverageIndex(first) < 0)
        return 0;
    const size_t cls = static_cast<size_t>(classOfGlyph(input_.get(), first));
    if (cls >= sets_.size())
        return 0;
    // The order must follow the part numbers of ruleFits: 0 backtrack, 1 input, 2 look-ahead.
    // Plain context subtables leave the outer two null, and their rules have no values for those
    // parts.
    const TTI_ClassDef* defs[3] = { backtrack_.get(), input_.get(), lookahead_.get() };
    for (const TTI_ContextRule& rule : sets_[cls]) {
        auto same = [&defs](int part, uint16_t value, uint16_t glyph) {
            // Without the NO_GLYPH_ID test, such an entry could fall into class 0 and match a rule
            // that asks for class 0.
            return glyph != NO_GLYPH_ID && classOfGlyph(defs[part], glyph) == value;
        };
        if (ruleFits(rule, input, position, same)) {
            records = rule.records.data();
            return rule.records.empty() ? kContextMatchedNoRecords : static_cast<int>(rule.records.size());
        }
    }
    return 0;
}

int TTI_ContextFormat3::matchContext(
    const TTI_LookupRecord*& records, const GlyphIDArray& input, int& position) const
{
    const size_t n = static_cast<size_t>(input.size());
    if (position < 0 || input_.empty())
        return 0;
    const size_t p = static_cast<size_t>(position);
    // Here input_ includes the glyph at position itself, unlike the rules of formats 1 and 2, so
    // there is no extra 1 in the sum. With p = 1, two input and one look-ahead coverage, the run
    // needs at least 4 glyphs.
    if (p < backtrack_.size() || p + input_.size() + lookahead_.size() > n)
        return 0;
    auto covered = [&input](const TTI_Coverage& c, size_t at) {
        return c.getCoverageIndex(input[static_cast<int>(at)].glyphID) >= 0;
    };
    for (size_t k = 0; k < input_.size(); ++k) {
        if (!covered(*input_[k], p + k))
            return 0;
    }
    for (size_t k = 0; k < backtrack_.size(); ++k) {
        if (!covered(*backtrack_[k], p - 1 - k))
            return 0;
    }
    for (size_t k = 0; k < lookahead_.size(); ++k) {
        if (!covered(*lookahead_[k], p + input_.size() + k))
            return 0;
    }
    records = records_.data();
    return records_.empty() ? kContextMatchedNoRecords : static_cast<int>(records_.size());
}

bool TTI_ContextBase::applyPosition(const TTI_LayoutTable& table, const TTI_Lookup&,
    std::vector<GlyphIDPosition>& glyphs, int index, bool rightToLeft, TTI_ApplyBudget& budget) const
{
    // The startsWith() test comes last but still before the copy of the run below, so positions
    // where no rule can start cost little.
    if (index < 0 || static_cast<size_t>(index) >= glyphs.size()
        || budget.depth >= FS_Limits::kMaxLayoutNestingDepth
        || !startsWith(glyphs[static_cast<size_t>(index)].getGlyphID()))
        return false;
    // Built only here: the context copy of the glyph ids.
    GlyphIDArray ids;
    for (const GlyphIDPosition& g : glyphs)
        ids.push_back(g.getGlyphIDClassPair());
    const TTI_LookupRecord* records = nullptr;
    int position = index;
    const int count = matchContext(records, ids, position);
    bool applied = false;
    // Raised around the nested calls, which may reach this method again, and lowered after them; a
    // return added in between would leave the depth wrong for the rest of the run.
    ++budget.depth;
    // Relies on kContextMatchedNoRecords not being positive: a match without records must run no
    // turn, as there is no record to read.
    for (int r = 0; r < count; ++r) {
        // sequenceIndex counts from the glyph where the match began: index 4 with sequenceIndex 2
        // addresses glyph 6.
        const size_t at = static_cast<size_t>(index) + records[r].sequenceIndex;
        const TTI_Lookup* nested = table.lookup(records[r].lookupListIndex);
        if (!nested || at >= glyphs.size() || budget.nestedLeft <= 0)
            continue;
        // Unlike depth, this is not given back, so it limits the total number of nested lookups
        // over all calls that share the budget.
        --budget.nestedLeft;
        // The call stands on the right of |=, so each remaining record is still applied after an
        // earlier one has succeeded.
        applied |= applyGPOSLookup(table, *nested, glyphs, static_cast<int>(at), rightToLeft, budget);
    }
    --budget.depth;
    return applied;
}

std::unique_ptr<TTI_SubTable> createContextSubTable(const TTI_Bytes& sub, int lookupType, bool chaining)
{
    uint16_t format = 0;
    if (!sub.u16(0, format))
        return nullptr;
    if (format == 1) {
        uint16_t coverage = 0;
        std::vector<TTI_RuleSet> sets;
        if (!sub.u16(2, coverage) || !readRuleSets(sub, 4, chaining, sets))
            return nullptr;
        return std::make_unique<TTI_ContextFormat1>(createCoverage(sub, coverage), lookupType, std::move(sets));
    }
    if (format == 2) {
        uint16_t coverage = 0, back = 0, in = 0, ahead = 0;
        std::vector<TTI_RuleSet> sets;
        // The plain form has one class table and its sets start at 6; the chaining form has three,
        // in the order backtrack, input, look-ahead, which moves the sets to 10.
        if (!chaining) {
            if (!sub.u16(2, coverage) || !sub.u16(4, in) || !readRuleSets(sub, 6, false, sets))
                return nullptr;
            return std::make_unique<TTI_ContextFormat2>(createCoverage(sub, coverage), lookupType,
                nullptr, createClassDef(sub, in, nullptr), nullptr, std::move(sets));
        }
        if (!sub.u16(2, coverage) || !sub.u16(4, back) || !sub.u16(6, in) || !sub.u16(8, ahead)
            || !readRuleSets(sub, 10, true, sets))
            return nullptr;
        return std::make_unique<TTI_ContextFormat2>(createCoverage(sub, coverage), lookupType,
            createClassDef(sub, back, nullptr), createClassDef(sub, in, nullptr),
            createClassDef(sub, ahead, nullptr), std::move(sets));
    }
    if (format == 3) {
        std::vector<std::unique_ptr<TTI_Coverage>> back, in, ahead;
        std::vector<TTI_LookupRecord> records;
        if (!chaining) {
            uint16_t glyphCount = 0, substCount = 0;
            // Both counts come before the coverage offsets here, so readCoverages, which expects a
            // count directly in front of its array, does not fit. With 3 glyphs the offsets are at
            // 6, 8 and 10 and the records start at 12.
            if (!sub.u16(2, glyphCount) || !sub.u16(4, substCount) || !sub.has(6, size_t(glyphCount) * 2))
                return nullptr;
            for (size_t i = 0; i < glyphCount; ++i) {
                uint16_t offset = 0;
                sub.u16(6 + i * 2, offset);
                auto c = createCoverage(sub, offset);
                if (!c)
                    return nullptr;
                in.push_back(std::move(c));
            }
            if (!readLookupRecords(sub, 6 + size_t(glyphCount) * 2, substCount, records))
                return nullptr;
        } else {
            // Starts after the format word and steps over three counted arrays. With 1 backtrack,
            // 2 input and 1 look-ahead coverage, at goes from 2 to 6, 12 and 16, where the record
            // count is; the records follow at 18.
            size_t at = 2;
            if (!readCoverages(sub, at, back))
                return nullptr;
            at += 2 + back.size() * 2;
            if (!readCoverages(sub, at, in))
                return nullptr;
            at += 2 + in.size() * 2;
            if (!readCoverages(sub, at, ahead))
                return nullptr;
            at += 2 + ahead.size() * 2;
            uint16_t substCount = 0;
            if (!sub.u16(at, substCount) || !readLookupRecords(sub, at + 2, substCount, records))
                return nullptr;
        }
        return std::make_unique<TTI_ContextFormat3>(
            lookupType, std::move(back), std::move(in), std::move(ahead), std::move(records));
    }
    // Any other format number gives no subtable, the same answer as for damaged data.
    return nullptr;
}

} // namespace KwFontService_NS::FS_TrueTypeInfo
