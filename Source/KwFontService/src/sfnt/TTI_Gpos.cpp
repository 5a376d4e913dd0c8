#include "sfnt/TTI_Subtables.h"

#include <unordered_map>

// 'GPOS' subtables: reading them and applying them to positioned glyphs.
// Values are design units; 'GPOS' y values grow upwards and are negated
// for moveY, which grows downwards.
namespace KwFontService_NS::FS_TrueTypeInfo {

namespace {

constexpr int kGposUnset = GlyphIDPosition::UNSET;

bool gposHasValue(uint16_t format)
{
    return (format & 0x000F) != 0;
}

void gposApplyValue(GlyphIDPosition& g, uint16_t format, const GPOS_ValueRecord& v)
{
    g.addPosition((format & 1) ? v.xPlacement : kGposUnset, (format & 2) ? -v.yPlacement : kGposUnset,
        (format & 4) ? v.xAdvance : kGposUnset, (format & 8) ? -v.yAdvance : kGposUnset);
}

bool gposIndexOk(const std::vector<GlyphIDPosition>& glyphs, int index)
{
    return index >= 0 && static_cast<size_t>(index) < glyphs.size();
}

class GPOS_SinglePos final : public TTI_SubTable {
public:
    GPOS_SinglePos(std::unique_ptr<TTI_Coverage> c, uint16_t format, std::vector<GPOS_ValueRecord> values,
        bool one)
        : TTI_SubTable(std::move(c)), format_(format), values_(std::move(values)), one_(one)
    {
    }
    bool applyPosition(const TTI_LayoutTable&, const TTI_Lookup&, std::vector<GlyphIDPosition>& glyphs,
        int i, bool, TTI_ApplyBudget&) const override
    {
        if (!gposIndexOk(glyphs, i))
            return false;
        int index = coverageIndex(glyphs[static_cast<size_t>(i)].getGlyphID());
        if (index < 0 || !gposHasValue(format_))
            return false;
        size_t at = one_ ? 0 : static_cast<size_t>(index);
        if (at >= values_.size())
            return false;
        gposApplyValue(glyphs[static_cast<size_t>(i)], format_, values_[at]);
        return true;
    }
    int getLookupType() const override { return 1; }

private:
    uint16_t format_;
    std::vector<GPOS_ValueRecord> values_;
    bool one_;
};

struct GPOS_PairValue {
    uint16_t second = 0;
    GPOS_ValueRecord v1, v2;
};

// Pair adjustment of both formats: format 1 lists pairs per first glyph,
// format 2 holds a class matrix.
class GPOS_PairPos final : public TTI_SubTable {
public:
    GPOS_PairPos(std::unique_ptr<TTI_Coverage> c, uint16_t f1, uint16_t f2)
        : TTI_SubTable(std::move(c)), format1_(f1), format2_(f2)
    {
    }
    std::vector<std::vector<GPOS_PairValue>> pairSets; // format 1
    std::unique_ptr<TTI_ClassDef> classDef1, classDef2; // format 2
    uint16_t class1Count = 0, class2Count = 0;
    std::vector<GPOS_PairValue> matrix;
    bool byClass = false;

    bool applyPosition(const TTI_LayoutTable&, const TTI_Lookup&, std::vector<GlyphIDPosition>& glyphs,
        int i, bool, TTI_ApplyBudget&) const override
    {
        if (!gposIndexOk(glyphs, i) || !gposIndexOk(glyphs, i + 1))
            return false;
        GlyphIDPosition& first = glyphs[static_cast<size_t>(i)];
        GlyphIDPosition& second = glyphs[static_cast<size_t>(i) + 1];
        int index = coverageIndex(first.getGlyphID());
        if (index < 0)
            return false;
        const GPOS_PairValue* found = nullptr;
        if (!byClass) {
            if (static_cast<size_t>(index) >= pairSets.size())
                return false;
            for (const GPOS_PairValue& p : pairSets[static_cast<size_t>(index)]) {
                if (p.second == second.getGlyphID()) {
                    found = &p;
                    break;
                }
            }
        } else {
            // A glyph that a class definition does not list is of class 0,
            // whose row or column the font fills (with zeros when it means
            // no adjustment).
            int c2 = classDef2 ? classDef2->getClass(second.getGlyphID()) : -1;
            int c1 = classDef1 ? classDef1->getClass(first.getGlyphID()) : -1;
            c1 = c1 < 0 ? 0 : c1;
            c2 = c2 < 0 ? 0 : c2;
            if (c1 >= class1Count || c2 >= class2Count)
                return false;
            found = &matrix[static_cast<size_t>(c1) * class2Count + static_cast<size_t>(c2)];
        }
        if (!found)
            return false;
        bool applied = false;
        if (gposHasValue(format1_)) {
            gposApplyValue(first, format1_, found->v1);
            applied = true;
        }
        if (gposHasValue(format2_)) {
            gposApplyValue(second, format2_, found->v2);
            applied = true;
        }
        return applied;
    }
    int getLookupType() const override { return 2; }

private:
    uint16_t format1_, format2_;
};

struct GPOS_EntryExit {
    TTI_AnchorPtr entry, exit;
};

class GPOS_CursivePosFormat1 final : public TTI_SubTable {
public:
    GPOS_CursivePosFormat1(std::unique_ptr<TTI_Coverage> c, std::vector<GPOS_EntryExit> records)
        : TTI_SubTable(std::move(c)), records_(std::move(records))
    {
    }
    bool applyPosition(const TTI_LayoutTable&, const TTI_Lookup&, std::vector<GlyphIDPosition>& glyphs,
        int i, bool, TTI_ApplyBudget&) const override
    {
        if (!gposIndexOk(glyphs, i) || !gposIndexOk(glyphs, i + 1))
            return false;
        const GPOS_Anchor* exit = exitOf(glyphs[static_cast<size_t>(i)].getGlyphID());
        if (!exit)
            return false;
        size_t n = static_cast<size_t>(i) + 1;
        while (n < glyphs.size() && glyphs[n].getWidth() == 0)
            ++n;
        if (n >= glyphs.size())
            return false;
        int index = coverageIndex(glyphs[n].getGlyphID());
        if (index < 0 || static_cast<size_t>(index) >= records_.size() || !records_[static_cast<size_t>(index)].entry)
            return false;
        const GPOS_Anchor& entry = *records_[static_cast<size_t>(index)].entry;
        glyphs[static_cast<size_t>(i)].addPosition(entry.x - glyphs[n].getWidth() - exit->x, exit->y - entry.y,
            kGposUnset, kGposUnset);
        return true;
    }
    int getLookupType() const override { return 3; }

private:
    const GPOS_Anchor* exitOf(unsigned short glyph) const
    {
        int index = coverageIndex(glyph);
        if (index < 0 || static_cast<size_t>(index) >= records_.size())
            return nullptr;
        return records_[static_cast<size_t>(index)].exit.get();
    }
    std::vector<GPOS_EntryExit> records_;
};

struct GPOS_MarkRecord {
    uint16_t markClass = 0;
    int32_t anchor = -1; // in the subtable's anchors; -1 for none
};

// Rows of one anchor per mark class (each may be absent): the cells of
// row r start at first + r * classCount in the subtable's cells.
struct GPOS_AnchorRows {
    size_t first = 0;
    uint16_t count = 0;
};

// Mark attachment of the three kinds: to a base (the nearest glyph before
// the mark with a width that is not a mark), to a ligature component (the glyph before) and
// to a mark (the glyph before). The x offset makes the two anchors meet:
// the mark's pen position is the end of the advance of the glyph before
// it, or in a right-to-left run that glyph's pen position.
class GPOS_MarkAttach final : public TTI_SubTable {
public:
    enum Kind { Base = 4, Ligature = 5, Mark = 6 };
    GPOS_MarkAttach(std::unique_ptr<TTI_Coverage> marks, Kind kind) : TTI_SubTable(std::move(marks)), kind_(kind) {}

    std::unique_ptr<TTI_Coverage> targets;
    uint16_t classCount = 0;
    std::vector<GPOS_MarkRecord> markArray;
    GPOS_AnchorRows targetArray; // bases or marks 2
    // Per ligature, its rows (one per component) in ligatureRows;
    // ligatures whose rows are the same bytes share them.
    std::vector<uint32_t> ligatureArray;
    std::vector<GPOS_AnchorRows> ligatureRows;
    // Every anchor of the subtable once, and the cells that name them.
    std::vector<GPOS_Anchor> anchors;
    std::vector<int32_t> cells;

    bool applyPosition(const TTI_LayoutTable&, const TTI_Lookup&, std::vector<GlyphIDPosition>& glyphs,
        int i, bool rightToLeft, TTI_ApplyBudget&) const override
    {
        if (!gposIndexOk(glyphs, i) || i == 0)
            return false;
        GlyphIDPosition& mark = glyphs[static_cast<size_t>(i)];
        int m = coverageIndex(mark.getGlyphID());
        if (m < 0 || static_cast<size_t>(m) >= markArray.size())
            return false;
        const GPOS_MarkRecord& record = markArray[static_cast<size_t>(m)];
        const GPOS_Anchor* markAnchor = anchorAt(record.anchor);
        if (!markAnchor)
            return false;
        size_t t = static_cast<size_t>(i) - 1;
        if (kind_ == Base) {
            // Marks keep their width with a zero advance, so their class
            // tells them too.
            while (glyphs[t].getWidth() == 0 || glyphs[t].getGlyphClassDef() == GLYPHCLASS_MARK) {
                if (t == 0)
                    return false;
                --t;
            }
        }
        const GlyphIDPosition& target = glyphs[t];
        int ti = targets ? targets->getCoverageIndex(target.getGlyphID()) : -1;
        if (ti < 0)
            return false;
        const GPOS_Anchor* anchor = nullptr;
        if (kind_ == Ligature) {
            if (static_cast<size_t>(ti) >= ligatureArray.size())
                return false;
            const GPOS_AnchorRows& components = ligatureRows[ligatureArray[static_cast<size_t>(ti)]];
            size_t component = (components.count > 2 && rightToLeft) ? 2 : 1;
            anchor = anchorIn(components, component, record.markClass);
        } else {
            anchor = anchorIn(targetArray, static_cast<size_t>(ti), record.markClass);
        }
        if (!anchor)
            return false;
        // From the mark's pen position back to the target glyph as drawn.
        const int toTarget = kind_ == Mark ? (rightToLeft ? target.getMoveX1() : -target.getMoveX2())
                                           : (rightToLeft ? 0 : -target.getWidth());
        // The placement replaces any earlier attachment of the mark (a mark
        // placed on its base by 'mark' and then on the mark before it by
        // 'mkmk' ends up on that mark), so the moves are set, through
        // their differences. A mark on a mark follows that mark up and down
        // too.
        const int x = anchor->x - markAnchor->x + toTarget;
        const int y = markAnchor->y - anchor->y + (kind_ == Mark ? target.getMoveY() : 0);
        mark.addPosition(x - mark.getMoveX1(), y - mark.getMoveY(), kGposUnset, kGposUnset);
        return true;
    }
    int getLookupType() const override { return kind_; }

private:
    const GPOS_Anchor* anchorAt(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < anchors.size() ? &anchors[static_cast<size_t>(index)]
                                                                         : nullptr;
    }
    const GPOS_Anchor* anchorIn(const GPOS_AnchorRows& rows, size_t row, uint16_t cls) const
    {
        if (row >= rows.count || cls >= classCount)
            return nullptr;
        return anchorAt(cells[rows.first + row * classCount + cls]);
    }
    Kind kind_;
};

// Reads the anchors and anchor rows of a mark attachment subtable into
// it, each anchor table and each row table once however many entries
// point at it.
class GposMarkAttachReader {
public:
    GposMarkAttachReader(const TTI_Bytes& sub, GPOS_MarkAttach& into, TTI_ReadAllowance& allowance)
        : sub_(sub), into_(into), allowance_(allowance)
    {
    }

    // The anchor at offset from the bytes base (a view of the subtable
    // from within it): its index, -1 when there is none.
    int32_t anchor(const TTI_Bytes& base, size_t offset)
    {
        if (offset == 0)
            return -1;
        const size_t at = (sub_.size() - base.size()) + offset;
        auto found = anchorAt_.find(at);
        if (found != anchorAt_.end())
            return found->second;
        int32_t index = -1;
        if (TTI_AnchorPtr a = createAnchor(sub_, at)) {
            index = static_cast<int32_t>(into_.anchors.size());
            into_.anchors.push_back(*a);
        }
        anchorAt_.emplace(at, index);
        return index;
    }

    // A count and count rows of classCount anchor offsets, from the array.
    bool rows(const TTI_Bytes& arr, GPOS_AnchorRows& out)
    {
        const size_t classCount = into_.classCount;
        uint16_t count = 0;
        if (!arr.u16(0, count))
            return false;
        const size_t cellCount = size_t(count) * classCount;
        if (!arr.has(2, cellCount * 2) || !allowance_.take(1 + cellCount))
            return false;
        out.first = into_.cells.size();
        out.count = count;
        into_.cells.reserve(out.first + cellCount);
        for (size_t c = 0; c < cellCount; ++c) {
            uint16_t offset = 0;
            arr.u16(2 + c * 2, offset);
            into_.cells.push_back(anchor(arr, offset));
        }
        return true;
    }

    bool take(size_t cells) { return allowance_.take(cells); }

    // The rows at offset from the ligature array: their index in the
    // ligature rows, -1 when damaged.
    int64_t ligatureRows(const TTI_Bytes& arr, size_t offset)
    {
        const size_t at = sub_.size() - arr.size() + offset;
        auto found = rowsAt_.find(at);
        if (found != rowsAt_.end())
            return found->second;
        GPOS_AnchorRows rows;
        int64_t index = -1;
        if (offset != 0 && this->rows(arr.from(offset), rows)) {
            index = static_cast<int64_t>(into_.ligatureRows.size());
            into_.ligatureRows.push_back(rows);
        }
        rowsAt_.emplace(at, index);
        return index;
    }

private:
    const TTI_Bytes& sub_;
    GPOS_MarkAttach& into_;
    TTI_ReadAllowance& allowance_;
    std::unordered_map<size_t, int32_t> anchorAt_;
    std::unordered_map<size_t, int64_t> rowsAt_;
};

bool readMarkArray(const TTI_Bytes& sub, size_t offset, GposMarkAttachReader& reader,
    std::vector<GPOS_MarkRecord>& out)
{
    TTI_Bytes arr = sub.from(offset);
    uint16_t count = 0;
    if (offset == 0 || !arr.u16(0, count) || !arr.has(2, size_t(count) * 4) || !reader.take(count))
        return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        uint16_t anchor = 0;
        arr.u16(2 + i * 4, out[i].markClass);
        arr.u16(4 + i * 4, anchor);
        out[i].anchor = reader.anchor(arr, anchor);
    }
    return true;
}

std::unique_ptr<TTI_SubTable> readMarkAttach(const TTI_Bytes& sub, int type, TTI_ReadAllowance& allowance)
{
    uint16_t markCov = 0, targetCov = 0, classCount = 0, markArr = 0, targetArr = 0;
    if (!sub.u16(2, markCov) || !sub.u16(4, targetCov) || !sub.u16(6, classCount) || !sub.u16(8, markArr)
        || !sub.u16(10, targetArr) || targetArr == 0)
        return nullptr;
    auto m = std::make_unique<GPOS_MarkAttach>(createCoverage(sub, markCov), static_cast<GPOS_MarkAttach::Kind>(type));
    m->targets = createCoverage(sub, targetCov);
    m->classCount = classCount;
    GposMarkAttachReader reader(sub, *m, allowance);
    if (!readMarkArray(sub, markArr, reader, m->markArray))
        return nullptr;
    TTI_Bytes arr = sub.from(targetArr);
    if (type != GPOS_MarkAttach::Ligature)
        return reader.rows(arr, m->targetArray) ? std::move(m) : nullptr;
    std::vector<uint16_t> attach;
    if (!readU16Array(arr, 0, attach))
        return nullptr;
    m->ligatureArray.resize(attach.size());
    for (size_t i = 0; i < attach.size(); ++i) {
        const int64_t rows = reader.ligatureRows(arr, attach[i]);
        if (rows < 0)
            return nullptr;
        m->ligatureArray[i] = static_cast<uint32_t>(rows);
    }
    return m;
}

std::unique_ptr<TTI_SubTable> readPairPos(const TTI_Bytes& sub, uint16_t format)
{
    uint16_t coverage = 0, f1 = 0, f2 = 0;
    if (!sub.u16(2, coverage) || !sub.u16(4, f1) || !sub.u16(6, f2))
        return nullptr;
    const size_t size1 = valueRecordSize(f1), size2 = valueRecordSize(f2);
    auto p = std::make_unique<GPOS_PairPos>(createCoverage(sub, coverage), f1, f2);
    if (format == 1) {
        std::vector<uint16_t> offsets;
        if (!readU16Array(sub, 8, offsets))
            return nullptr;
        p->pairSets.resize(offsets.size());
        for (size_t s = 0; s < offsets.size(); ++s) {
            TTI_Bytes set = sub.from(offsets[s]);
            uint16_t count = 0;
            const size_t recordSize = 2 + size1 + size2;
            if (!set.u16(0, count) || !set.has(2, size_t(count) * recordSize))
                return nullptr;
            p->pairSets[s].resize(count);
            for (size_t r = 0; r < count; ++r) {
                GPOS_PairValue& v = p->pairSets[s][r];
                const size_t at = 2 + r * recordSize;
                set.u16(at, v.second);
                readValueRecord(set, at + 2, f1, v.v1);
                readValueRecord(set, at + 2 + size1, f2, v.v2);
            }
        }
        return p;
    }
    uint16_t cd1 = 0, cd2 = 0;
    if (!sub.u16(8, cd1) || !sub.u16(10, cd2) || !sub.u16(12, p->class1Count) || !sub.u16(14, p->class2Count))
        return nullptr;
    p->byClass = true;
    // Records of no fields adjust nothing: no matrix, whatever the counts
    // claim (they are not bounded by the table then).
    if (size1 + size2 == 0) {
        p->class1Count = p->class2Count = 0;
        return p;
    }
    const size_t cells = size_t(p->class1Count) * p->class2Count;
    if (!sub.has(16, cells * (size1 + size2)))
        return nullptr;
    p->classDef1 = createClassDef(sub, cd1, nullptr);
    p->classDef2 = createClassDef(sub, cd2, nullptr);
    p->matrix.resize(cells);
    for (size_t c = 0; c < cells; ++c) {
        const size_t at = 16 + c * (size1 + size2);
        readValueRecord(sub, at, f1, p->matrix[c].v1);
        readValueRecord(sub, at + size1, f2, p->matrix[c].v2);
    }
    return p;
}

} // namespace

std::unique_ptr<TTI_SubTable> createGPOSSubTable(const TTI_Bytes& sub, int lookupType, TTI_ReadAllowance& allowance)
{
    uint16_t format = 0, coverage = 0;
    if (!sub.u16(0, format))
        return nullptr;
    switch (lookupType) {
    case 1: {
        uint16_t valueFormat = 0;
        if ((format != 1 && format != 2) || !sub.u16(2, coverage) || !sub.u16(4, valueFormat))
            return nullptr;
        std::vector<GPOS_ValueRecord> values;
        if (format == 1) {
            values.resize(1);
            if (!readValueRecord(sub, 6, valueFormat, values[0]))
                return nullptr;
        } else {
            uint16_t count = 0;
            const size_t size = valueRecordSize(valueFormat);
            if (!sub.u16(6, count) || !sub.has(8, size_t(count) * size))
                return nullptr;
            values.resize(count);
            for (size_t i = 0; i < count; ++i)
                readValueRecord(sub, 8 + i * size, valueFormat, values[i]);
        }
        return std::make_unique<GPOS_SinglePos>(createCoverage(sub, coverage), valueFormat, std::move(values), format == 1);
    }
    case 2:
        return format == 1 || format == 2 ? readPairPos(sub, format) : nullptr;
    case 3: {
        uint16_t count = 0;
        if (format != 1 || !sub.u16(2, coverage) || !sub.u16(4, count) || !sub.has(6, size_t(count) * 4))
            return nullptr;
        std::vector<GPOS_EntryExit> records(count);
        for (size_t i = 0; i < count; ++i) {
            uint16_t entry = 0, exit = 0;
            sub.u16(6 + i * 4, entry);
            sub.u16(8 + i * 4, exit);
            records[i].entry = createAnchor(sub, entry);
            records[i].exit = createAnchor(sub, exit);
        }
        return std::make_unique<GPOS_CursivePosFormat1>(createCoverage(sub, coverage), std::move(records));
    }
    case 4:
    case 5:
    case 6:
        return format == 1 ? readMarkAttach(sub, lookupType, allowance) : nullptr;
    case 7:
    case 8:
        return createContextSubTable(sub, lookupType, lookupType == 8);
    default:
        return nullptr;
    }
}

bool applyGPOSLookup(const TTI_LayoutTable& table, const TTI_Lookup& lookup, std::vector<GlyphIDPosition>& glyphs,
    int index, bool rightToLeft, TTI_ApplyBudget& budget)
{
    for (const auto& sub : lookup.subtables) {
        if (sub && sub->applyPosition(table, lookup, glyphs, index, rightToLeft, budget))
            return true;
    }
    return false;
}

} // namespace KwFontService_NS::FS_TrueTypeInfo
