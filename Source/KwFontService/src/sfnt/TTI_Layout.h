#pragma once

#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The OpenType layout tables of one sfnt face ('GDEF' glyph classes,
// 'GSUB', 'GPOS') as held in memory. Everything is copied out of the table
// bytes at load time and only read afterwards, so lookups run without
// locks on any thread.
namespace KwFontService_NS::FS_TrueTypeInfo {

// A bounds-checked view of one table's bytes. Every read answers false
// (and leaves its output alone) when the field runs past the end, so a
// damaged offset or count never reads outside the table.
class TTI_Bytes {
public:
    TTI_Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t size() const { return size_; }
    bool has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
    bool u16(size_t at, uint16_t& v) const;
    bool s16(size_t at, int16_t& v) const;
    bool u32(size_t at, uint32_t& v) const;
    // The bytes from at to the end; empty past the end.
    TTI_Bytes from(size_t at) const
    {
        return at <= size_ ? TTI_Bytes(data_ + at, size_ - at) : TTI_Bytes(data_, 0);
    }

private:
    const uint8_t* data_;
    size_t size_;
};

class TTI_Coverage {
public:
    virtual ~TTI_Coverage() = default;
    // The coverage index of the glyph, -1 when it is not covered.
    virtual int getCoverageIndex(unsigned short glyph) const = 0;
};

class TTI_CoverageFormat1 final : public TTI_Coverage {
public:
    explicit TTI_CoverageFormat1(std::vector<uint16_t> glyphs) : glyphs_(std::move(glyphs)) {}
    int getCoverageIndex(unsigned short glyph) const override;

private:
    std::vector<uint16_t> glyphs_;
};

struct TTI_GlyphRange {
    uint16_t start = 0;
    uint16_t end = 0;
    uint16_t value = 0; // start coverage index, or class
};

class TTI_CoverageFormat2 final : public TTI_Coverage {
public:
    explicit TTI_CoverageFormat2(std::vector<TTI_GlyphRange> ranges) : ranges_(std::move(ranges)) {}
    int getCoverageIndex(unsigned short glyph) const override;

private:
    std::vector<TTI_GlyphRange> ranges_;
};

class TTI_ClassDef {
public:
    virtual ~TTI_ClassDef() = default;
    // The class of the glyph, -1 when the definition does not list it.
    virtual int getClass(unsigned short glyph) const = 0;
};

class TTI_ClassDefFormat1 final : public TTI_ClassDef {
public:
    TTI_ClassDefFormat1(uint16_t startGlyph, std::vector<uint16_t> classes)
        : startGlyph_(startGlyph), classes_(std::move(classes))
    {
    }
    int getClass(unsigned short glyph) const override;

private:
    uint16_t startGlyph_;
    std::vector<uint16_t> classes_;
};

class TTI_ClassDefFormat2 final : public TTI_ClassDef {
public:
    explicit TTI_ClassDefFormat2(std::vector<TTI_GlyphRange> ranges) : ranges_(std::move(ranges)) {}
    int getClass(unsigned short glyph) const override;

private:
    std::vector<TTI_GlyphRange> ranges_;
};

// An anchor is its x and y in design units; the anchor point of format 2
// and the device tables of format 3 are read past and not applied.
struct GPOS_Anchor {
    int16_t x = 0;
    int16_t y = 0;
};
using TTI_AnchorPtr = std::unique_ptr<GPOS_Anchor>;

// What reading one table's anchor rows may still cost, in anchor cells.
// A damaged table can point any number of subtables and rows at the same
// bytes; an intact one holds each cell once, so the allowance (a few times
// the table's size) only ends the reading of damaged ones.
struct TTI_ReadAllowance {
    size_t cellsLeft = 0;
    // Takes n cells; false (taking none) when fewer are left.
    bool take(size_t n)
    {
        if (n > cellsLeft)
            return false;
        cellsLeft -= n;
        return true;
    }
};

struct GPOS_ValueRecord {
    int16_t xPlacement = 0;
    int16_t yPlacement = 0;
    int16_t xAdvance = 0;
    int16_t yAdvance = 0;
};

struct TTI_LookupRecord {
    uint16_t sequenceIndex = 0;
    uint16_t lookupListIndex = 0;
};

class TTI_Lookup;
struct TTI_LayoutTable;

// The state of one top-level processGSUB or processGPOS call, handed down
// to nested lookups: how deep the nesting is and how many nested
// applications are left, so that rules naming each other end.
struct TTI_ApplyBudget {
    int depth = 0;
    int nestedLeft = 0;
};

class TTI_SubTable {
public:
    explicit TTI_SubTable(std::unique_ptr<TTI_Coverage> coverage) : coverage_(std::move(coverage)) {}
    virtual ~TTI_SubTable() = default;
    TTI_SubTable(const TTI_SubTable&) = delete;
    TTI_SubTable& operator=(const TTI_SubTable&) = delete;

    // The coverage index of the glyph; -1 without a coverage.
    int coverageIndex(unsigned short glyph) const
    {
        return coverage_ ? coverage_->getCoverageIndex(glyph) : -1;
    }

    virtual unsigned short getSubstitute(unsigned short) const { return 0xFFFF; }
    virtual unsigned short getAlternate(unsigned short, int) const { return 0xFFFF; }
    virtual unsigned short getLigature(const GlyphIDArray&, int&, int, GlyphIDArray&) const
    {
        return 0xFFFF;
    }
    // The lookup records of the first rule that matches at the position
    // and their count; 0 when no rule matches, kContextMatchedNoRecords
    // for a matching rule without records (it stops the lookup there).
    static constexpr int kContextMatchedNoRecords = -1;
    virtual int matchContext(const TTI_LookupRecord*&, const GlyphIDArray&, int&) const { return 0; }
    virtual bool applyPosition(const TTI_LayoutTable&, const TTI_Lookup&,
        std::vector<GlyphIDPosition>&, int, bool, TTI_ApplyBudget&) const
    {
        return false;
    }
    virtual int getLookupType() const = 0;

private:
    std::unique_ptr<TTI_Coverage> coverage_;
};

class TTI_Lookup {
public:
    int type = 0;
    uint32_t flag = 0;
    // The subtables that could be built, in the lookup's order (never
    // null). Lookups whose subtable offsets lead to the same bytes share
    // one subtable.
    std::vector<std::shared_ptr<const TTI_SubTable>> subtables;
};

struct TTI_LangSys {
    uint16_t requiredFeatureIndex = 0xFFFF;
    std::vector<uint16_t> featureIndices;
};

struct TTI_Script {
    // Key 0 is the default language system.
    std::map<uint32_t, TTI_LangSys> langSys;
};

struct TTI_Feature {
    uint32_t tag = 0;
    std::vector<uint16_t> lookupIndices;
};

struct TTI_LayoutTable {
    std::map<uint32_t, TTI_Script> scripts;
    std::vector<TTI_Feature> features;
    // Feature indices by tag, each tag's records in FeatureList order.
    std::multimap<uint32_t, size_t> featureIndex;
    std::vector<TTI_Lookup> lookups;

    bool empty() const { return scripts.empty() && features.empty() && lookups.empty(); }
    bool hasFeature(uint32_t tag) const { return featureIndex.count(tag) != 0; }
    bool hasDefaultLangSys(uint32_t script) const;
    const TTI_Lookup* lookup(size_t index) const
    {
        return index < lookups.size() ? &lookups[index] : nullptr;
    }
};

// Readers over a table's bytes. createCoverage and createClassDef answer
// null for offset 0, an unknown format or a table that runs past the end;
// createClassDef sets badFormat (when given) for a format other than 1
// and 2.
std::unique_ptr<TTI_Coverage> createCoverage(const TTI_Bytes& table, size_t offset);
std::unique_ptr<TTI_ClassDef> createClassDef(const TTI_Bytes& table, size_t offset,
    bool* badFormat);
TTI_AnchorPtr createAnchor(const TTI_Bytes& table, size_t offset);
// The size in bytes of a value record of the format.
size_t valueRecordSize(uint16_t valueFormat);
bool readValueRecord(const TTI_Bytes& table, size_t at, uint16_t valueFormat, GPOS_ValueRecord& v);
// A count followed by that many unsigned 16-bit values; false past the end.
bool readU16Array(const TTI_Bytes& table, size_t at, std::vector<uint16_t>& out);
bool readLookupRecords(const TTI_Bytes& table, size_t at, uint16_t count,
    std::vector<TTI_LookupRecord>& out);

// The list readers answer false when a count or offset of the list itself
// runs outside the table.
bool readScriptList(TTI_LayoutTable& table, const TTI_Bytes& list);
bool readFeatureList(TTI_LayoutTable& table, const TTI_Bytes& list);
bool readGSUBLookupList(TTI_LayoutTable& table, const TTI_Bytes& list);
bool readGPOSLookupList(TTI_LayoutTable& table, const TTI_Bytes& list);

// The context subtables of both tables; lookupType is 5 or 6 for 'GSUB',
// 7 or 8 for 'GPOS'. Null for an unknown format or a damaged subtable.
std::unique_ptr<TTI_SubTable> createContextSubTable(const TTI_Bytes& sub, int lookupType,
    bool chaining);

} // namespace KwFontService_NS::FS_TrueTypeInfo
