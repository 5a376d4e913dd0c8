#pragma once

#include <RynEngine/FOTree/FOElement.h>

#include <RynText/RyText.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwNameList.h>
#include <KwCommon/KwNamedValueMap.h>

#include <utility>

namespace RynFont {
class RyFont;
}
namespace RynCommon {
class RyScript;
class RyLang;
}

namespace RynEngine {

struct FOFontInputs;
struct FOHotValues;
struct FOInheritedCache;

class TableImpl;
class TableColumnImpl;
class TableCellImpl;
class TableRowImpl;
class TableBodyImpl;
class TableHeaderImpl;
class TableFooterImpl;
class TableCaptionImpl;
class TableAndCaptionImpl;
class RubyImpl;
class FContextSaver;

// The white-space traits text layout reads, in one record.
struct WhiteSpaceTraits {
    KwName linefeedTreatment;
    KwName whiteSpaceTreatment;
    bool whiteSpaceCollapse = true;
    bool wrap = true;
    KwName usageContextOfSuppressAtLineBreak;
};

// Flag words of the typographic answers of formatting objects.
namespace TextFlag {
constexpr int32_t HANG_FIRST = 1, HANG_LAST = 2, HANG_START = 4, HANG_END = 8, HANG_END_AUTO = 16;
constexpr int32_t TRIM_START = 1, TRIM_START_EXCEPT_FIRST = 2, TRIM_END = 4, TRIM_END_AUTO = 8,
                  TRIM_END_EXCEPT_FULLSTOP = 16, TRIM_ADJACENT = 32, TRIM_ALL = 64;
constexpr int32_t KERN_PAIR = 0x10000, KERN_CONTEXTUAL = 0x20000;
constexpr int32_t LIGATURE_LATIN = 1, LIGATURE_KANA = 2;
} // namespace TextFlag

// Node flags of formatting objects (bits of the node flag word).
namespace FOFlag {
constexpr uint32_t AUTO_WRAPPER = 0x4; // wrapper inserted by the child-append step
constexpr uint32_t ID_REGISTERED = 0x20;
constexpr uint32_t FORMATTING = 0x40; // between beginFormat and endFormat
constexpr uint32_t EXPANDED = 0x80; // shorthands expanded
constexpr uint32_t REFINED = 0x100;
constexpr uint32_t FORMATTED = 0x200;
constexpr uint32_t WRITING_MODE_SHIFT = 10; // bits 10 and 11: writing-mode index
constexpr uint32_t WRITING_MODE_MASK = 0x3u << WRITING_MODE_SHIFT;
// Bit 2 of the writing-mode index (lr-bt, rl-bt, tb-lr, bt-lr: the block
// progression is reversed); bit 12 is taken, so it lies apart from bits 0 and 1.
constexpr uint32_t WRITING_MODE_BLOCK_REVERSED = 0x2000000;
// All three bits of the writing-mode index.
constexpr uint32_t WRITING_MODE_BITS = WRITING_MODE_MASK | WRITING_MODE_BLOCK_REVERSED;
constexpr uint32_t FONT_SIZE_STORED = 0x1000;
constexpr uint32_t WHITE_SPACE = 0x2000;
constexpr uint32_t BORDER = 0x4000;
constexpr uint32_t BORDER_EXTRA = 0x8000;
constexpr uint32_t PADDING = 0x10000;
constexpr uint32_t BACKGROUND = 0x20000;
constexpr uint32_t MARGIN_OR_SPACE = 0x40000;
constexpr uint32_t LINE_OPENED = 0x80000000; // fo:block: a line was opened for its block area
} // namespace FOFlag

// The formatting-object base: explicit properties are the element's
// attributes; computed values, an inherited-value cache (only while the
// object is being formatted) and values specified by layout are kept in
// maps, each read and written under the locks described below. Every
// property of any element is answered by getComputedProperty: the computed
// value, else the explicit one, else the inherited one, else the default.
//
// Locks: the computed-value lock guards the computed-value map (and the
// kept answers) for single reads and writes; the inherited-value lock
// guards the inherited-value cache and is held while an inherited value is
// computed, taking the ancestors' locks in turn (always from a child
// towards its ancestors); the refinement lock is held by refinement while
// it rewrites the object's values, and by what must not overlap that
// (area trait reads, freeing the object).
class RYNENGINE_API FObject : public FOElement {
    KW_DECLARE_TYPE(FObject, FOElement, FOBJECT_TYPE_ID)
public:
    // KwNode queries.
    KwName getLocalName() const override { return getFOName(); }
    KwName getFOName() const override = 0;
    KwName getNamespaceUri() const override;
    KwName getPrefix() const override;
    bool isFO() const override { return true; }
    bool isCSS() const override { return false; }
    bool isXML() const override;
    bool isHTMLSyntax() const override;
    bool isXHTMLSyntax() const override;
    bool isBlock() const override { return false; }
    bool isInline() const override { return false; }
    bool isNeutral() const override { return false; }
    bool isInlineBlock() const override { return false; }
    bool isOutOfLine() const override { return false; }
    bool isBidiOverride() const override { return getBidiOverrideImplFO() != nullptr; }
    bool isBlockOrBdo(bool blockOnly) const override;

    // Loader hooks: checked child append, text acceptance, attribute
    // intake, and the computed values written out before serialising.
    KwNode* appendChildEx(KwNode* child) override;
    KwNode* appendChildText(const UnicodeString& text) override;
    void setAttributeEx(
        KwName ns, KwName prefix, KwName localName, const UnicodeString& text) override;
    void finishAttributes() override;

    // FOElement operations.
    bool hasExplicitProperty(FPName name) const override;
    void setExplicitProperty(FPName name, const KwValue& value) override;
    KwValue getExplicitProperty(FPName name) const override;
    KwValue getComputedProperty(FPName name, const Area* area = nullptr) const override;
    KwWritingMode getWritingMode() const override;
    bool isBidiWall() const override { return isMarkerLikeElement(); }
    void setBidiLevel(int32_t level) override;
    void setAutoIns() override;

    // The formatting-object interface, with the defaults of the base.
    virtual bool isDisplayNone() const { return false; }
    virtual void releaseDisplayModel() { }
    virtual void computeStyle(bool force) { (void)force; }
    virtual bool isBlockElement() const { return false; }
    virtual bool isInlineLevel() const { return isInline(); }
    virtual bool isChangeBar() const { return false; }
    virtual bool isReferenceAreaGenerator() const { return false; }
    virtual bool isMarker() const { return false; }
    virtual bool isTableCaption() const { return false; }
    virtual bool isPageNumberElement() const { return false; }
    // Runs the delayed preparation of the object's properties when they
    // still need it (elements whose cascade has not run yet); formatting
    // objects have theirs at hand.
    virtual void prepareProperties(int32_t level) { (void)level; }
    virtual bool isMultiColumn() const;
    virtual bool changesWritingMode() const;
    virtual bool isRotated() const;
    virtual KwNameList getPropertyGroups() const { return KwNameList(); }
    virtual KwNameList getSpecificProperties() const { return KwNameList(); }
    virtual bool isApplicableProperty(FPName name) const;
    virtual int32_t getColumnNumber() const { return 0; }
    virtual int32_t getRowNumber() const { return 0; }
    virtual void setColumnNumber(int32_t n) { (void)n; }
    virtual void setRowNumber(int32_t n) { (void)n; }
    virtual int32_t getColumnsSpanned() const { return 0; }
    virtual int32_t getRowsSpanned() const { return 0; }
    virtual void format() { }
    virtual void finishFormat() { }
    // Refinement and shorthand expansion (property refinement fills them).
    virtual void refineProperties();
    virtual void expandShorthands();
    virtual void beginFormat();
    virtual void endFormat();
    // Ends the nested pass the object keeps open.
    virtual void closeNestedPass() { endNestedPass(nullptr); }
    // The first-line pass: lays out a copy of the content that follows the
    // element in its parent, under the element's properties, until the
    // first line is done, then hands the parent's own content on to the loop.
    void formatFirstLine();
    virtual bool checkChild(KwNode* child);
    // The content model: whether the child may follow the previous
    // significant sibling (null: as first child). None by default.
    virtual bool isValidChild(KwNode* child, KwNode* previous) const;
    virtual bool acceptsText() const { return false; }
    virtual bool dropsWhitespaceText() const { return false; }
    virtual KwName getImpliedParentName(KwNode* child) const;
    virtual KwNode* findInvalidParent(KwNode* parent) const;
    // Reports an error of this element on its formatter (message from the
    // engine's table, source "RynEngine::" + type name, the element's line
    // and column).
    virtual void reportError(int32_t code, const UnicodeString& a0 = UnicodeString(),
        const UnicodeString& a1 = UnicodeString(), const UnicodeString& a2 = UnicodeString()) const;
    virtual UnicodeString evaluateCounter(KwName counter, KwName style) const;
    virtual UnicodeString evaluateCounters(
        KwName counter, const UnicodeString& separator, KwName style) const;
    virtual KwValue evaluateAttr(
        const KwValue& a0, const KwValue& a1, const KwValue& a2, const KwValue& a3) const;
    virtual KwValue evaluateLeader(const KwValue& value) const;
    virtual KwValue evaluateString(KwName name, KwName position) const;
    virtual bool isCssPathFlag() const { return false; }
    virtual KwValue evaluateTargetText(const KwValue& target, const KwValue& what) const;
    virtual UnicodeString evaluateTargetCounter(
        const KwValue& target, KwName counter, KwName style) const;
    virtual UnicodeString evaluateTargetCounters(
        const KwValue& target, KwName counter, const UnicodeString& separator, KwName style) const;
    virtual bool createsStackingContext() const { return false; }
    virtual bool isPositioned() const { return false; }
    virtual bool isHtmlRootLike() const { return false; }
    virtual const TableImpl* getTableImpl() const { return nullptr; }
    virtual TableImpl* getTableImpl() { return nullptr; }
    virtual const TableColumnImpl* getTableColumnImpl() const { return nullptr; }
    virtual TableColumnImpl* getTableColumnImpl() { return nullptr; }
    virtual const TableCellImpl* getTableCellImpl() const { return nullptr; }
    virtual TableCellImpl* getTableCellImpl() { return nullptr; }
    virtual const TableRowImpl* getTableRowImpl() const { return nullptr; }
    virtual TableRowImpl* getTableRowImpl() { return nullptr; }
    virtual const TableBodyImpl* getTableBodyImpl() const { return nullptr; }
    virtual TableBodyImpl* getTableBodyImpl() { return nullptr; }
    virtual const TableHeaderImpl* getTableHeaderImpl() const { return nullptr; }
    virtual TableHeaderImpl* getTableHeaderImpl() { return nullptr; }
    virtual const TableFooterImpl* getTableFooterImpl() const { return nullptr; }
    virtual TableFooterImpl* getTableFooterImpl() { return nullptr; }
    virtual const TableCaptionImpl* getTableCaptionImpl() const { return nullptr; }
    virtual TableCaptionImpl* getTableCaptionImpl() { return nullptr; }
    virtual const TableAndCaptionImpl* getTableAndCaptionImpl() const { return nullptr; }
    virtual TableAndCaptionImpl* getTableAndCaptionImpl() { return nullptr; }
    virtual BidiOverrideImpl* getBidiOverrideImplFO() const { return nullptr; }
    virtual const RubyImpl* getRubyImpl() const { return nullptr; }
    virtual RubyImpl* getRubyImpl() { return nullptr; }

    // Content of marker-like elements is laid out elsewhere: fo:marker,
    // the folio prefix and suffix, and the index separators, prefix and
    // suffix.
    bool isMarkerLikeElement() const;
    int32_t getColumnSpan() const;
    // The specified xml:base, else the inherited base URI of the document.
    UnicodeString getBaseUri() const override;
    void removeProperty(FPName name);

    // The property store.
    KwValue getComputedPropertyFor(FPName name, const Area* area, const FObject* fontSource) const;
    KwValue getSpecifiedPropertyValue(
        FPName name, const Area* area, const FObject* fontSource) const;
    KwValue getStoredPropertyValue(
        FPName name, const Area* area = nullptr, const FObject* fontSource = nullptr) const;
    KwValue getInheritedPropertyValue(
        FPName name, const Area* area, const FObject* fontSource) const;
    KwValue getDefaultPropertyValue(FPName name) const;
    KwValue getPercentageBase(FPName name, const Area* area) const;
    void setPropertyValue(FPName name, const KwValue& value) const;
    bool hasPropertyValue(FPName name) const;
    void setCheckedPropertyValue(FPName name);
    void setSpecifiedValue(FPName name, const KwValue& value);
    void warnUnspecifiedProperty(FPName name) const;
    UnicodeString getContentText(bool deep) const;

    // The element's side of the property-value functions.
    KwValue getParentPropertyValue(FPName name) const;
    KwValue getNearestSpecifiedValue(FPName name) const;
    KwValue getColumnPropertyValue(FPName name) const;
    KwValue getPageMasterRegionValue(FPName name) const;
    KwValue getMergedPropertyValue(FPName name) const;
    KwValue getBodyStart() const;
    KwValue getLabelEnd() const;
    KwValue getProportionalColumnWidth(FPName name, const KwValue& number) const;

    // Small readers.
    KwValue getRequiredProperty(FPName name) const;
    bool isBlockProgressionDimensionSet() const;
    bool isInlineProgressionDimensionSet() const;
    KwName getDirection() const;
    bool isWrapBreakWord() const;
    int32_t getPunctuationJustifyMask() const;
    FObject* getTableColumnForCell() const;
    void issueError(KwError error) const;
    bool endsWithSpace(const Area* lineArea) const;
    // The element's computed font size.
    KwLength getFontSize() const;
    // The element's font for a script, language, character and fallback
    // level (none until fonts are selected for elements), and its computed
    // font-size-adjust as a ratio (0 when there is none).
    RynFont::RyFont* selectFont(const RynCommon::RyScript& script, const RynCommon::RyLang& lang,
                                int32_t c, int32_t fallbackLevel) const;
    float getFontSizeAdjust() const;

    // Typographic answers for the text the object owns.
    WhiteSpaceTraits getWhiteSpaceTraits() const;
    bool isSuppressedAtLineBreak(UChar32 c) const;
    int32_t getHangingPunctuation() const;
    // An unrecognised value's text goes to unknown (when given); answer 64.
    int32_t getPunctuationTrim(UnicodeString* unknown = nullptr) const;
    int32_t getTextAutospace() const;
    int32_t getKerningMode() const;
    int32_t getLigatureMode() const;
    int32_t getTextJustify() const;
    // An OpenType feature tag or 0.
    uint32_t getJapaneseGlyphVariant() const;
    // (feature tag, index); (0, 0) for none.
    std::pair<uint32_t, int32_t> getAlternateGlyphFeature() const;
    // The font-variant keywords, each with its integer argument (0 when
    // none is written), added to the feature set in the order written.
    void getFontVariantFeatures(RynText::RyText::FontVariants& features) const;
    // Case, full-width forms, replacements and quotation marks.
    void transformText(UnicodeString& text) const;

    // The object's areas: a new area of the class named, generated by this
    // object and appended to the parent when one is given, with its id
    // registered in the formatting context.
    KwPtr<Area> createArea(KwName areaName, Area* parent);
    // Lays a number text out in the current area for this number-showing
    // element: the folio prefix of the cited area's page sequence (else the
    // prefix text), the number, the folio suffix; widened by the element's
    // letter spacing. Answers the area of the number (null when none).
    TextArea* formatNumberText(
        const UnicodeString& prefix, const UnicodeString& number, const Area* cited);
    // An empty area opened for an element without content of its own, so
    // that its id has an area.
    void createAnchorArea();
    // Ends the nested pass kept so far (restoring the context) and keeps
    // the new one (taken over; null keeps none).
    void endNestedPass(FContextSaver* saver);

    // The saved pending value of the formatting context.
    const KwValue& getSavedPendingValue() const { return savedPending_; }

    KwLock& getComputedLock() const { return computedLock_; }
    KwLock& getInheritedLock() const { return inheritedLock_; }
    KwLock& getRefinementLock() const { return refinementLock_; }

protected:
    FObject(KwDocument* owner, KwName localName);
    FObject(KwDocument* owner, KwName ns, KwName prefix, KwName localName);
    ~FObject() override;

    // The computed-value map entry of a name (null value when absent),
    // under the computed-value lock; present tells whether the map holds
    // the name at all (an invalid value is stored as a null entry).
    KwValue readComputed(KwName local, bool* present = nullptr) const;

private:
    friend class FOPropertyLookup;
    friend class PropertyRefiner;
    friend class FontChooser;

    bool isDimensionSet(KwNameEnum property) const;
    bool hasInheritedCache() const { return inherited_ != nullptr; }
    // Called by every change of the object's own values (computed or
    // explicit): answers kept before it read as unknown.
    // The white-space traits as the properties give them.
    WhiteSpaceTraits readWhiteSpaceTraits() const;
    // The font properties font selection reads (see FOFontInputs).
    std::shared_ptr<const FOFontInputs> fontInputs(bool ownScript, bool ownLang) const;
    // Forgets the answers kept for often-asked properties.
    void dropHotValues() const;
    void noteOwnValueChange() const { propertyEpoch_.fetch_add(1, std::memory_order_acq_rel); }

    // Computed values by local name; made on the first store (computed-value
    // lock).
    mutable KwPtr<KwNamedValueMap> computed_;
    // Inherited values while the object is being formatted (inherited-value
    // lock).
    mutable std::unique_ptr<FOInheritedCache> inherited_;
    // Answers of often-asked properties while the object is being
    // formatted (computed-value lock), and the count of changes of the
    // object's own values that makes older answers unknown.
    mutable std::unique_ptr<FOHotValues> hot_;
    mutable std::atomic<uint32_t> propertyEpoch_{0};
    KwValue savedPending_;
    FContextSaver* nestedPass_ = nullptr; // owned
    // Values layout specified after parsing; no lock.
    KwPtr<KwNamedValueMap> specified_;
    mutable KwLock computedLock_;
    mutable KwLock inheritedLock_;
    mutable KwLock refinementLock_;

    friend class FOElement;
};

} // namespace RynEngine
