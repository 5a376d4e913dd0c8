#pragma once

#include "sfnt/TTI_Layout.h"

#include <vector>

// The lookup subtable classes of 'GSUB' and 'GPOS'.
namespace KwFontService_NS::FS_TrueTypeInfo {

// The subtable of a lookup type and the format its bytes name; null for
// an unsupported type or format or a damaged subtable.
std::unique_ptr<TTI_SubTable> createGSUBSubTable(const TTI_Bytes& sub, int lookupType);
std::unique_ptr<TTI_SubTable> createGPOSSubTable(const TTI_Bytes& sub, int lookupType, TTI_ReadAllowance& allowance);

// Applies a 'GPOS' lookup at an index: its subtables in order until one
// applies.
bool applyGPOSLookup(const TTI_LayoutTable& table, const TTI_Lookup& lookup,
    std::vector<GlyphIDPosition>& glyphs, int index, bool rightToLeft, TTI_ApplyBudget& budget);

class GSUB_SingleSubstFormat1 final : public TTI_SubTable {
public:
    GSUB_SingleSubstFormat1(std::unique_ptr<TTI_Coverage> c, uint16_t delta)
        : TTI_SubTable(std::move(c)), delta_(delta)
    {
    }
    unsigned short getSubstitute(unsigned short glyph) const override;
    int getLookupType() const override { return 1; }

private:
    uint16_t delta_;
};

class GSUB_SingleSubstFormat2 final : public TTI_SubTable {
public:
    GSUB_SingleSubstFormat2(std::unique_ptr<TTI_Coverage> c, std::vector<uint16_t> substitutes)
        : TTI_SubTable(std::move(c)), substitutes_(std::move(substitutes))
    {
    }
    unsigned short getSubstitute(unsigned short glyph) const override;
    int getLookupType() const override { return 1; }

private:
    std::vector<uint16_t> substitutes_;
};

class GSUB_MultipleSubstFormat1 final : public TTI_SubTable {
public:
    GSUB_MultipleSubstFormat1(std::unique_ptr<TTI_Coverage> c, std::vector<std::vector<uint16_t>> seq)
        : TTI_SubTable(std::move(c)), sequences_(std::move(seq))
    {
    }
    // The sequence of a covered glyph; null when the glyph is not covered
    // or its coverage index has no sequence.
    const std::vector<uint16_t>* sequence(unsigned short glyph) const;
    int getLookupType() const override { return 2; }

private:
    std::vector<std::vector<uint16_t>> sequences_;
};

class GSUB_AlternateSubstFormat1 final : public TTI_SubTable {
public:
    GSUB_AlternateSubstFormat1(std::unique_ptr<TTI_Coverage> c, std::vector<std::vector<uint16_t>> sets)
        : TTI_SubTable(std::move(c)), sets_(std::move(sets))
    {
    }
    unsigned short getAlternate(unsigned short glyph, int alternate) const override;
    int getLookupType() const override { return 3; }

private:
    std::vector<std::vector<uint16_t>> sets_;
};

struct GSUB_Ligature {
    uint16_t glyph = 0;
    // Components 2 to n.
    std::vector<uint16_t> components;
};

class GSUB_LigatureSubstFormat1 final : public TTI_SubTable {
public:
    GSUB_LigatureSubstFormat1(std::unique_ptr<TTI_Coverage> c, std::vector<std::vector<GSUB_Ligature>> sets)
        : TTI_SubTable(std::move(c)), sets_(std::move(sets))
    {
    }
    unsigned short getLigature(const GlyphIDArray& input, int& position, int flag,
        GlyphIDArray& skipped) const override;
    int getLookupType() const override { return 4; }

private:
    std::vector<std::vector<GSUB_Ligature>> sets_;
};

// One rule of a context or chaining context subtable of format 1 (glyph
// ids) or 2 (classes); the values of the input start with its second
// glyph, the backtrack values run backwards from the glyph before the
// position.
struct TTI_ContextRule {
    std::vector<uint16_t> backtrack;
    std::vector<uint16_t> input;
    std::vector<uint16_t> lookahead;
    std::vector<TTI_LookupRecord> records;
};
using TTI_RuleSet = std::vector<TTI_ContextRule>;

// The shared part of the context classes: the lookup type they stand for
// ('GSUB' 5 and 6, 'GPOS' 7 and 8) and the positioning through matched
// rules. Matching is OpenType's: every glyph of the rule is compared, in
// order and without skipping.
class TTI_ContextBase : public TTI_SubTable {
public:
    TTI_ContextBase(std::unique_ptr<TTI_Coverage> c, int lookupType)
        : TTI_SubTable(std::move(c)), lookupType_(lookupType)
    {
    }
    bool applyPosition(const TTI_LayoutTable& table, const TTI_Lookup& lookup,
        std::vector<GlyphIDPosition>& glyphs, int index, bool rightToLeft,
        TTI_ApplyBudget& budget) const override;
    int getLookupType() const override { return lookupType_; }

protected:
    // Whether a rule can start with the glyph: checked before the context
    // copy of a positioned run is made.
    virtual bool startsWith(unsigned short glyph) const { return coverageIndex(glyph) >= 0; }

private:
    int lookupType_;
};

// Context and chaining context format 1: rule sets by coverage index.
class TTI_ContextFormat1 final : public TTI_ContextBase {
public:
    TTI_ContextFormat1(std::unique_ptr<TTI_Coverage> c, int lookupType, std::vector<TTI_RuleSet> sets)
        : TTI_ContextBase(std::move(c), lookupType), sets_(std::move(sets))
    {
    }
    int matchContext(const TTI_LookupRecord*& records, const GlyphIDArray& input,
        int& position) const override;

private:
    std::vector<TTI_RuleSet> sets_;
};

// Context and chaining context format 2: rule sets by the class of the
// glyph at the position. A plain context subtable has one class
// definition, used for all three parts. A glyph that a class definition
// does not list is of class 0.
class TTI_ContextFormat2 final : public TTI_ContextBase {
public:
    TTI_ContextFormat2(std::unique_ptr<TTI_Coverage> c, int lookupType,
        std::unique_ptr<TTI_ClassDef> backtrack, std::unique_ptr<TTI_ClassDef> input,
        std::unique_ptr<TTI_ClassDef> lookahead, std::vector<TTI_RuleSet> sets)
        : TTI_ContextBase(std::move(c), lookupType), backtrack_(std::move(backtrack)),
          input_(std::move(input)), lookahead_(std::move(lookahead)), sets_(std::move(sets))
    {
    }
    int matchContext(const TTI_LookupRecord*& records, const GlyphIDArray& input,
        int& position) const override;

private:
    std::unique_ptr<TTI_ClassDef> backtrack_, input_, lookahead_;
    std::vector<TTI_RuleSet> sets_;
};

// Context and chaining context format 3: a coverage per glyph.
class TTI_ContextFormat3 final : public TTI_ContextBase {
public:
    TTI_ContextFormat3(int lookupType, std::vector<std::unique_ptr<TTI_Coverage>> backtrack,
        std::vector<std::unique_ptr<TTI_Coverage>> input,
        std::vector<std::unique_ptr<TTI_Coverage>> lookahead, std::vector<TTI_LookupRecord> records)
        : TTI_ContextBase(nullptr, lookupType), backtrack_(std::move(backtrack)),
          input_(std::move(input)), lookahead_(std::move(lookahead)), records_(std::move(records))
    {
    }
    int matchContext(const TTI_LookupRecord*& records, const GlyphIDArray& input,
        int& position) const override;

protected:
    bool startsWith(unsigned short glyph) const override
    {
        return !input_.empty() && input_[0]->getCoverageIndex(glyph) >= 0;
    }

private:
    std::vector<std::unique_ptr<TTI_Coverage>> backtrack_, input_, lookahead_;
    std::vector<TTI_LookupRecord> records_;
};

} // namespace KwFontService_NS::FS_TrueTypeInfo
