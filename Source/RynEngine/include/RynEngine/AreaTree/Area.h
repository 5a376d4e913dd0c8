#pragma once

#include <RynEngine/Properties/FPName.h>
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/Properties/RySpace.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwWritingMode.h>

#include <cstdint>
#include <set>

namespace KwCommonNS {
class KwLang;
class KwLock;
class KwScript;
} // namespace KwCommonNS

namespace RynFont {
class RyFont;
class RyStringWithGlyphInfo;
} // namespace RynFont

namespace RynGraphic {
class RyGraphicImage;
}

namespace RynEngine {

using namespace KwCommonNS;

class AreaTree;
class FContext;
class FObject;
class FOTree;
class Formatter;
class RyCompoundRect;
class RySettings;

// Bits of the node flag word that areas use (formatting objects give some
// of them other meanings).
namespace AreaFlag {
constexpr uint32_t UNFINISHED = 0x10; // opened by begin, not yet finished
constexpr uint32_t CONTINUES = 0x20; // not the first of its chain
constexpr uint32_t CONTINUED = 0x40; // not the last of its chain
constexpr uint32_t WRITING_MODE_SHIFT = 7; // bits 7 to 9: writing-mode index
constexpr uint32_t WRITING_MODE_MASK = 0x380;
constexpr uint32_t RTL = 0x80;
constexpr uint32_t VERTICAL_TEXT = 0x100;
constexpr uint32_t TEXT_DECORATION = 0x400;
constexpr uint32_t BORDER = 0x800;
constexpr uint32_t BORDER_DECORATION = 0x1000;
constexpr uint32_t PADDING = 0x2000;
constexpr uint32_t BACKGROUND = 0x4000;
constexpr uint32_t LINK = 0x8000;
constexpr uint32_t LINK_DESTINATION = 0x10000;
constexpr uint32_t BOOKMARK = 0x20000;
constexpr uint32_t OVERFLOW_LEFT = 0x40000; // flow reference areas
constexpr uint32_t BPDIM_SPECIFIED = 0x80000;
constexpr uint32_t IPDIM_SPECIFIED = 0x100000;
constexpr uint32_t KEEP_TOGETHER = 0x200000; // must not be broken
constexpr uint32_t MAY_BE_DESTINATION = 0x400000;
constexpr uint32_t HAS_BARS = 0x800000; // flow reference areas
constexpr uint32_t SIDE_FLOAT_CLEARED = 0x4000000;
constexpr uint32_t SIDE_FLOAT_INTRUSION = 0x8000000;
constexpr uint32_t SIDE_FLOAT_ANCHOR = 0x10000000;
constexpr uint32_t ANNOTATION = 0x20000000;
constexpr uint32_t PENDING_DESTINATION = 0x40000000;
constexpr uint32_t HIDDEN = 0x80000000;
} // namespace AreaFlag

// Bits of an area's second flag word.
namespace AreaFlag2 {
constexpr uint32_t RENDERING_ERROR = 0x1; // area root: rendering failed
constexpr uint32_t SUPPRESSED = 0x2;
// The values drawing reads of the generating object are kept on the area
// (its page is finished), and the run makes tagged PDF.
constexpr uint32_t DRAWING_VALUES_KEPT = 0x4;
constexpr uint32_t DRAWING_TAGGED = 0x40;
constexpr uint32_t LETTER_SPACED = 0x8; // a number text widened by its letter spacing
constexpr uint32_t BORDER_BOX = 0x10;
constexpr uint32_t PAIR_KERNING = 0x20;
constexpr uint32_t RELATIVE_POSITION_DONE = 0x100;
constexpr uint32_t SPECIAL_NORMAL = 0x2000; // footnote and side-note areas
constexpr uint32_t VISIBILITY_CACHED = 0x8000;
constexpr uint32_t LINE_NUMBER_AREA = 0x10000;
constexpr uint32_t CLONED = 0x20000;
// The generating object has fo:marker children whose pages the area gives
// (set when a marker is formatted into the area; continuations keep it).
constexpr uint32_t MARKERS_TO_REGISTER = 0x40000;
// A table cell of the separate border model left empty with
// empty-cells="hide": neither its borders nor its background show.
constexpr uint32_t EMPTY_HIDDEN_CELL = 0x100000;
// Footnote areas: carried over from an earlier column or page, and waiting
// for a later page than the one holding the citation.
constexpr uint32_t NOTE_MOVED = 0x200000;
constexpr uint32_t NOTE_HELD_BACK = 0x400000;
// A table cell's continuation in a cut row that must not be laid out again
// from a restart: a later cell of its row already stands in an earlier piece.
constexpr uint32_t RESTART_BLOCKED = 0x80000000;
} // namespace AreaFlag2

// The base of every node of the formatted result: an element of the area
// tree whose element name is its class name. The virtual operations below
// are declared in the order every reader of the area tree relies on; do
// not reorder them.
//
// An area stores only what differs from its generating object: the traits
// layout set are attributes of the element (a few also in typed fields and
// flag bits), everything else is read from the generating formatting object
// on demand (getTrait, getFOTrait).
class RYNENGINE_API Area : public KwElement,
                           public RyBorder,
                           public RyBackground,
                           public RyLink,
                           public RyOutlineItem,
                           public RyAnnotation {
    KW_DECLARE_TYPE(Area, KwElement, 0x8FB14FF9u)

public:
    // The kinds of number getPageNumber(PageNumberType) and the formatted
    // page number answer.
    enum PageNumberType : int32_t {
        PNT_PAGE = 0,
        PNT_ABS_PAGE = 1,
        PNT_INTERIM = 2, // the number 0: shown until a citation resolves
        PNT_PAGE_PLUS_500 = 3, // the width a citation not resolved yet takes
        PNT_GIVEN_NUMBER = 4,
        PNT_COLUMN = 5,
        PNT_COLUMN_PLACEHOLDER = 6, // the number 0 in the column format
        PNT_LINE = 7,
        PNT_FOOTNOTE = 8,
    };

    // --- Virtual operations, in slot order ------------------------------
    KwName getLocalName() const override { return getAreaLocalName(); }
    KwName getFOName() const override;
    KwName getNamespaceUri() const override;
    KwPtr<KwNode> cloneNode(bool deep) const override;
    void finishAttributes() override;
    bool isArea() const override { return true; }
    bool isCSS() const override;
    bool isBlock() const override { return false; }
    bool isInline() const override { return false; }
    bool isInlineBlock() const override { return false; }
    KwNode* appendChildEx(KwNode* child) override;
    // Areas take no text children.
    KwNode* appendChildText(const UnicodeString& text) override;
    UnicodeString getBaseUri() const override;
    void setAttributeEx(KwName ns, KwName prefix, KwName localName,
                        const UnicodeString& text) override;
    virtual KwName getAreaLocalName() const = 0;
    virtual KwName getAreaClass() const = 0;
    virtual bool isAbsolute() const { return false; }
    virtual bool isStackable() const { return false; }
    virtual bool isNormalArea() const { return false; }
    virtual bool isSpecialNonReferenceNormalArea() const { return false; }
    virtual bool isReferenceArea() const { return false; }
    virtual bool isViewportArea() const { return false; }
    virtual bool isLineArea() const { return false; }
    virtual bool isGlyphArea() const { return false; }
    virtual bool isFlowReferenceArea() const { return false; }
    virtual bool isInlineTable() const { return false; }
    virtual bool usesLargeAllocationRect() const { return false; }
    virtual bool isFloat() const { return false; }
    virtual bool isTableRelated() const { return false; }
    virtual bool isFlowRootReferenceArea() const { return false; }
    virtual bool isColumnFlowReferenceArea() const { return false; }
    // Whether the area's writing mode is its parent's when it begins, as a
    // float's or a table cell's is.
    virtual bool takesParentWritingMode() const { return false; }
    virtual KwLength getPosition(RySide side) const;
    virtual void setPosition(RySide side, KwLength length);
    virtual RyLengthRange getBPDimRange() const;
    virtual RyLengthRange getIPDimRange() const;
    virtual KwLength getIPDimWithoutBorderPaddingSpacing() const;
    virtual KwLength getAllocContentOffset(RySide side) const;
    virtual KwLength getBaselineAfter() const;
    virtual void setBaselineAfter(KwLength length);
    virtual KwOrientation getReferenceOrientation() const;
    virtual KwName getUnicodeBidi() const;
    virtual KwLength getFontSize() const;
    virtual KwLength getFontSizeOrg() const;
    virtual RynFont::RyFont* getFont(bool noFallback) const;
    virtual KwLength getTextAltitude() const;
    virtual KwLength getTextDepth() const;
    virtual KwLength getTextWidth() const;
    virtual const RyTextDecoration* getTextDecoration() const;
    virtual KwOrientation getGlyphOrientation() const;
    virtual KwScript getScript() const;
    virtual KwLang getLang() const;
    virtual KwColor getColor() const;
    virtual RynFont::RyStringWithGlyphInfo* getTextWithGlyphInfo() const;
    virtual bool isCJKJustify() const { return false; }
    virtual bool canHaveMargin() const { return true; }
    virtual bool canHaveBorder() const { return true; }
    virtual bool canHavePadding() const { return true; }
    virtual bool canHaveBackground() const { return true; }
    // The area as its border view when it has a border or border
    // decoration, else null.
    virtual const RyBorder* getBorder() const;
    virtual bool isGraphic() const { return false; }
    virtual RynGraphic::RyGraphicImage* getGraphicImage() const;
    virtual bool isLeader() const { return false; }
    virtual const RyLeader* getLeader() const;
    virtual int32_t getPageNumber() const;
    virtual int32_t getAbsPageNumber() const;
    virtual UnicodeString getFormattedPageNumber(UnicodeString* prefix, int32_t* number,
                                                 PageNumberType type, int32_t value) const;
    virtual UnicodeString getPageNumberPrefix() const;
    virtual UnicodeString getFormat() const;
    virtual bool getOutputVolumeBreak() const;
    virtual UnicodeString getOutputVolumeFilename() const;
    virtual int32_t getColumnNumber() const;
    virtual int32_t getColumnCount() const;
    virtual int32_t getColumnSpan() const;
    virtual int32_t getColspan() const { return 0; }
    virtual int32_t getRowspan() const { return 0; }
    virtual KwLength getContentAlignOffset() const;
    virtual RyLengthRange getContentAmount() const;
    virtual KwLength getAmountLimit() const;
    virtual KwLength getBaselineOffset() const;
    virtual void setBaselineOffset(KwLength length);
    virtual KwLength getBaselineOffsetTotal() const;
    virtual RySpace getSpace(RySide side) const;
    virtual KwLength getHalfLeading() const;
    virtual bool hasPendingContent() const;
    virtual KwLength getIndent(RySide side) const;
    // The start and end adjustments of side-float intrusion, or null.
    virtual KwLength* getIntrusionAdjustment();
    virtual KwLength getIntrusionAdjustment(RySide side) const;
    virtual KwName getResolvedTextAlign() const;
    virtual void begin();
    virtual void finish();
    virtual void refinish();
    virtual KwPtr<Area> clone(bool deep) const;
    virtual FObject* getFOPageMaster() const;
    virtual FObject* getFORegion() const;
    virtual FObject* getFOFlow() const;
    virtual bool isBorderOverridden(RySide side) const;
    virtual int32_t getTableColumnNumber() const { return 0; }
    virtual bool isBorderSeparate() const { return true; }
    virtual bool isFinished() const { return !getFlag(AreaFlag::UNFINISHED); }
    // True when some area below answers true. Only an area of a class with
    // an answer of its own that can be true (it holds an UnfinishedReporter
    // while it lives) can make it so: while none lives, the walk is skipped
    // (the drawing side asks once per text area, over the whole page).
    virtual bool hasUnfinishedAreas() const;
    class RYNENGINE_API UnfinishedReporter {
    public:
        UnfinishedReporter();
        UnfinishedReporter(const UnfinishedReporter&);
        UnfinishedReporter& operator=(const UnfinishedReporter&) = default;
        ~UnfinishedReporter();
    };
    virtual int32_t getTableRowNumber() const { return 0; }
    virtual KwName getRowGroupType() const { return KwName(); }
    // Layout drops the area from the tree (its registrations go): what it
    // made known elsewhere is taken back, as a float's mark on its object.
    virtual void noteDiscarded() {}
    // Discards the later areas of the area's table row when layout goes
    // back to it, as a cell spanning one row does (true); false where the
    // parent's later children go instead.
    virtual bool discardLaterCellsOfRow(FContext* context);
    virtual void unsplitArea();
    virtual void remakeLineNumberArea(bool force);
    virtual int32_t getLineNumber() const { return 0; }
    virtual void clearLineNumber() {}
    virtual Area* getNextNumberArea() const { return nullptr; }
    virtual void setNextNumberArea(Area* area);
    virtual RyCompoundRect getFlowIntrusionRect(const Area* area) const;
    virtual RyCompoundRect getFlowCompoundRect(bool all, const Area* area) const;
    virtual KwRectT<KwLength> getFlowRect() const;
    virtual void notifyAddFloatReferenceArea();
    virtual bool hasAbsoluteFloatArea(const Area* area) const;
    virtual bool isFitInnerContents() const { return false; }
    virtual bool isSelectText() const { return false; }
    virtual void selectArea(bool on) { selected_ = on; }
    virtual void selectText(int32_t start, int32_t length);
    virtual int32_t getSelectTextStart() const { return 0; }
    virtual int32_t getSelectTextLength() const { return 0; }

    // --- Generating object and tree -------------------------------------
    FObject* getGeneratedBy() const { return generatedBy_; }
    KwNode* getGeneratedByNode() const;
    AreaTree* getAreaTree() const;
    Area* getAreaRoot() const;
    Formatter* getFormatter() const;
    // The formatter's overlay settings when it has them, else its base
    // settings; null without a formatter.
    RySettings* getSettings() const;
    FOTree* getFOTree() const;
    FContext* getFContext() const;
    // The generating element's local name; an area read from a file
    // answers the name the file kept, else the empty name.
    KwName getFOLocalName() const;

    // --- Area id ----------------------------------------------------------
    int32_t getAreaId() const { return areaId_; }

    // --- Flag words -------------------------------------------------------
    bool getFlag2(uint32_t mask) const { return (flag2_ & mask) != 0; }
    void setFlag2(uint32_t mask, bool on) { flag2_ = on ? (flag2_ | mask) : (flag2_ & ~mask); }
    uint32_t getFlags2() const { return flag2_; }
    bool isLineNumberArea() const { return getFlag2(AreaFlag2::LINE_NUMBER_AREA); }
    bool isBorderBoxSizing(RySide side) const;

    // --- Continuation chain -----------------------------------------------
    Area* getPreviousContinued() const { return previousContinued_; }
    Area* getNextContinued() const { return nextContinued_; }
    void setPreviousContinued(Area* area);
    void setNextContinued(Area* area);
    bool isFirst() const { return !getFlag(AreaFlag::CONTINUES); }
    bool isLast() const { return !getFlag(AreaFlag::CONTINUED); }
    Area* getFirstContinued();
    Area* getLastContinued();
    Area* getLastClone() const { return lastClone_; }

    // --- Dimensions -------------------------------------------------------
    void setBPDimRange(const RyLengthRange& range) { bpDimRange_ = range; }
    void setIPDimRange(const RyLengthRange& range) { ipDimRange_ = range; }
    void setBPDim(KwLength length) { bpDimRange_ = RyLengthRange(length); }
    void setIPDim(KwLength length) { ipDimRange_ = RyLengthRange(length); }
    KwLength getBPDim() const { return getBPDimRange().getLength(); }
    KwLength getIPDim() const { return getIPDimRange().getLength(); }
    KwLength getWidth() const;
    KwLength getHeight() const;

    // --- Writing mode -----------------------------------------------------
    KwWritingMode getWritingMode() const;
    void setWritingMode(KwWritingMode mode);
    bool isVerticalText() const { return getFlag(AreaFlag::VERTICAL_TEXT); }
    // "rtl" when the inline progression is reversed, else "ltr".
    KwName getDirection() const;
    // The writing mode of the containing reference area, else the area's.
    KwWritingMode getReferenceWritingMode() const;

    // --- Trait views ------------------------------------------------------
    const RyBackground* getBackground() const;
    const RyLink* getLink() const;
    bool isLink() const { return getFlag(AreaFlag::LINK); }
    // A destination by its own id, a pending destination it received, or a
    // possible destination that is the first of its chain (not a line).
    bool isLinkDestination() const;
    const RyOutlineItem* getOutlineItem() const;
    const RyAnnotation* getAnnotation() const;
    // The background colour, or the transparent colour without a
    // background.
    KwColor getBackgroundColor() const;

    // --- Side floats ------------------------------------------------------
    void setSideFloatIntrusionFlag(bool on) { setFlag(AreaFlag::SIDE_FLOAT_INTRUSION, on); }
    void setSideFloatClearedFlag(bool on) { setFlag(AreaFlag::SIDE_FLOAT_CLEARED, on); }
    void setSideFloatAnchorFlag(bool on) { setFlag(AreaFlag::SIDE_FLOAT_ANCHOR, on); }
    bool hasSideFloatIntrusion() const { return getFlag(AreaFlag::SIDE_FLOAT_INTRUSION); }
    bool hasSideFloatCleared() const { return getFlag(AreaFlag::SIDE_FLOAT_CLEARED); }
    bool hasSideFloatAnchor() const { return getFlag(AreaFlag::SIDE_FLOAT_ANCHOR); }
    // The position an area read from a file stored for a side (as the
    // absolute side's position trait); zero when none or auto.
    KwLength getLoadedPosition(RySide side) const;
    // Computes the start and end intrusion adjustments of a block area or
    // relative float from the side floats beside it (mode 0 when the area
    // begins).
    void setIntrusionAdjustment(int32_t mode);

    bool isSelected() const { return selected_; }

    // --- Kinds by element name --------------------------------------------
    bool isInlineOrBdoArea() const;
    bool isRubyArea() const;
    bool isRubyContainerArea() const;
    bool isRubyBaseArea() const;
    bool isRubyTextArea() const;

    // --- Tree navigation (no reference taken) -----------------------------
    // Inline: every look at an extent, a trait or a position walks up.
    Area* getParentArea() const
    {
        KwNode* parent = getParentNodeFast();
        return parent && parent->isArea() ? static_cast<Area*>(parent) : nullptr;
    }
    Area* getFirstChildArea() const;
    Area* getLastChildArea() const;
    Area* getPreviousSiblingArea() const;
    Area* getNextSiblingArea() const;

    // --- Traits -----------------------------------------------------------
    // The trait's value; the null value when the area has no such trait.
    // Allocates nothing beyond the value it returns.
    KwValue getTrait(FPName name) const;
    // Stores the trait as an attribute and keeps the typed copies and flag
    // bits in step.
    void setTrait(FPName name, const KwValue& value);
    // The generating object's computed value of the property for this area,
    // with the rules of the area's class.
    KwValue getFOTrait(FPName name) const;
    // A value of getFOTrait the area keeps from an earlier reading that
    // still holds, else null: lines and texts keep, for names whose trait is
    // their object's computed value, what they read once for all their
    // pieces. getTrait answers it where the area has no value of its own.
    virtual const KwValue* keptTrait(FPName name) const
    {
        (void)name;
        return nullptr;
    }
    // "visible" or "hidden".
    KwName getVisibility() const;
    FObject* getBackgroundSetupBy() const;
    KwName getBackgroundSetupName() const;
    // The first non-transparent background colour of the area and its area
    // ancestors, else white.
    KwColor getResultantBackgroundColor() const;
    KwName getID() const;
    int32_t getZIndex() const;
    bool isSuppressed() const { return getFlag2(AreaFlag2::SUPPRESSED); }

    // The formatting object whose properties set the area up: the
    // generating object, except that page and region areas of a page
    // sequence or a CSS element take their page master or region.
    FObject* getSetupBy() const;
    // True when the parent area is a viewport area.
    bool isChildOfViewportArea() const;
    // The formatting object of the row group of a table row area; none
    // until table layout.
    FObject* getRowGroupObject() const;

    // --- Document-level records (kept as traits of the area root) ---------
    // The document-information value of the key on this area, else on the
    // nearest area ancestor that has it; null when none has.
    KwValue getDocumentInfo(KwName key) const;
    // Sets the key on this area; an empty value removes it.
    void setDocumentInfo(KwName key, const KwValue& value);
    // The first top-level bookmark item of the document, or null.
    KwValue getBookmarkTree() const;
    // Appends one bookmark item at the level (1 is the top); a level more
    // than one below the last item's is dropped.
    void setBookmarkTree(int32_t level, const UnicodeString& title,
                         const UnicodeString& internalDestination,
                         const UnicodeString& externalDestination, KwName actionType,
                         KwName startingState, KwName fontStyle, int32_t fontWeight,
                         KwColor color);
    // The whole output-volume record for the empty name, else its member.
    KwValue getOutputVolumeInfo(KwName name) const;
    void setOutputVolumeInfo(KwName name, const KwValue& value);
    UnicodeString getDestinationType() const;
    bool isBaseUriSpecified() const;

    // --- Position in the tree (no reference taken) ------------------------
    // The page viewport area the area lies on (itself when it is one); a
    // detached area answers through the page its file recorded.
    Area* getContainingPage() const;
    Area* getContainingRegion() const;
    // Proper ancestors only.
    Area* getContainingReferenceArea() const;
    Area* getContainingBlockArea() const;
    Area* getContainingLineArea() const;
    Area* getFirstChildNormalArea() const;
    Area* getLastChildNormalArea() const;
    Area* getNextSiblingNormalArea() const;
    // The nearest preceding sibling that is a normal area; null at the
    // first sibling node that is not an area.
    Area* getPreviousSiblingNormalArea() const;
    // Normal areas as stacking sees them: special ones (reference areas,
    // list items, leaders) are indivisible, simple ones are entered.
    bool isBasicNormalArea() const;
    bool isSpecialNormalArea() const;
    bool isSimpleNormalArea() const;
    // Nothing precedes (follows) the area inside the ancestor.
    bool isLeadingIn(const Area* ancestor) const;
    bool isTrailingIn(const Area* ancestor) const;
    bool isLeadingInListItem(const Area* ancestor) const;
    // Where layout continues below this area, or null.
    Area* getLastUnfinishedNormalArea() const;
    bool isUnbreakable() const;
    bool isBpIpSwapped() const;
    KwLength getAllocBPDim() const;
    KwLength getAllocIPDim() const;
    KwLength getFixedPosition(RySide side) const;
    bool isMultiColumnViewportArea() const;
    bool isReplacedElement() const;
    KwName getDisplayRole() const;
    // Whether the area is inline-level: its display role; an inline anchor
    // always is.
    virtual bool isInlineLevel() const;
    bool isBlockLevel() const { return !isInlineLevel(); }
    bool isStackingContext() const;
    bool isAbsoluteOrFixedPositioned() const;

    // --- Page, column and print queries -----------------------------------
    int32_t getPageNumber(PageNumberType type) const;
    int32_t getUnformattedPageNumber(bool absolute) const;
    UnicodeString getFormattedPageNumber(UnicodeString& prefix) const;
    UnicodeString getFormattedPageNumber(UnicodeString* prefix, bool absolute,
                                         int32_t forced) const;
    // The number of the footnote this area's footnote-number element
    // belongs to, by the formatting context's numbering (which it
    // advances): restarted by page, page parity or column as the page
    // sequence asks.
    int32_t getFootnoteNumber() const;
    // 2 for "column", 3 for "page-and-column", 1 for any other name.
    static int32_t getNumberType(KwName name);
    UnicodeString getPageTitle() const;
    bool isColumnSpanned() const { return getColumnSpan() != 0; }
    bool isFirstColumn() const { return getColumnNumber() == 1; }
    bool isLastColumn() const;
    // The gap between columns (a visible column rule widens it by its own
    // width) and the width of one column of the area's inline extent.
    KwLength getColumnGap() const;
    KwLength getColumnWidth() const;
    // side is top, bottom, left or right.
    KwLength getCropOffset(KwName side) const;
    KwLength getBleed(KwName side) const;
    KwLength getPaperOffset(KwName side) const;
    KwLength getPrinterMarksLineWidth() const;
    KwLength getPrinterMarksLineLength() const;
    KwLength getPrinterMarksZeroMargin() const;
    KwColor getPrinterMarksLineColor() const;
    KwValue getPrinterMarks() const;
    // The part of rect that a clip value (its rect or inset item) keeps.
    static KwRectT<KwLength> calcClipCropRect(const KwValue& clip, const KwRectT<KwLength>& rect,
                                              KwWritingMode mode);
    static bool isRevisionBarAvailable(KwName style, KwLength width);

    // One revision or change bar; a sorted set holds each distinct bar once.
    struct RYNENGINE_API RevisionBarInfo {
        KwName style;
        KwLength width{0};
        KwColor color;
        KwName placement;
        KwLength offset{0};
        KwName barClass; // empty for revision bars
        KwPtr<KwRCObject> source; // the object that opened a change bar

        RevisionBarInfo() = default;
        // From the area's revision-bar traits.
        explicit RevisionBarInfo(const Area& area);
        // From a change-bar value (a compound of change-bar-* items and id).
        explicit RevisionBarInfo(const KwValue& changeBar);
        bool operator<(const RevisionBarInfo& o) const;
    };
    // Adds every revision bar and change bar of the area and the areas
    // inside it to the set.
    void findRevisionBar(std::set<RevisionBarInfo>& bars) const;

    // --- Text and baselines ----------------------------------------------
    // Distance from the before edge of the allocation rectangle to the
    // named baseline.
    KwLength getBaselineIdentifierOffset(KwName baseline) const;
    // Distance from the before edge to the alphabetic baseline.
    KwLength getBaselineBefore() const;
    // The hyphenation character text of a text area; empty otherwise.
    static UnicodeString getHyphenationCharacter(const Area* area);
    // What text extraction takes for the area (a text area answers its
    // own).
    virtual UnicodeString getActualText() const;
    // The language the generating object gives explicitly; the null
    // language without one.
    KwLang getExplicitLang() const;
    // inside/outside (and the -column forms) resolved by page parity.
    KwName whichSide(KwName keyword) const;
    KwName getResolvedFloatPosition(KwName keyword) const;
    // The text area's flags; for other areas the answer of the last normal
    // child.
    virtual bool isSuppressedAtLineBreak() const;
    virtual bool isHyphenated() const;

    // --- Fonts --------------------------------------------------------------
    UnicodeString getFontFamily() const;
    // Half the line height less altitude and depth, in every member.
    RySpace getHalfLeadingSpace() const;

    // --- Geometry -----------------------------------------------------------
    KwLength getPadding(RySide side) const;
    KwLength getBorderWidth(RySide side) const;
    bool isBorderSuppressed(RySide side) const;
    KwLength getBorderPlusPadding(RySide side) const;
    KwRectT<KwLength> getContentRect() const;
    KwRectT<KwLength> getPaddingRect() const;
    KwRectT<KwLength> getBorderRect() const;
    KwRectT<KwLength> getAllocationRect() const;
    KwPointT<KwLength> getAlignmentPoint() const;
    // The shift of a relatively positioned area (left and top sides; zero
    // for the others). Only reads: what settleForDrawing kept, else the
    // shift computed anew, so that a drawing thread may ask while the
    // formatting thread goes on.
    KwLength getRelativePosition(RySide side) const;
    // Keeps, as attributes of this area and of every area below it, what
    // drawing would otherwise compute on each look (the relative offsets).
    // The formatting thread calls it on a complete page before handing the
    // page to a drawing thread, which then reads the page and writes
    // nothing; writing the area tree calls it per area.
    void settleForDrawing();
    // Keeps on every area of a complete page, before the page goes to a
    // drawing thread, what drawing reads and would otherwise compute, load
    // or look up in the FO tree (which formatting goes on changing and
    // freeing): the relative offsets (settleForDrawing), a destination's id
    // and view, and what the feature areas keep in keepForDrawing. Call it
    // on the formatting thread only, holding the page list.
    void keepPageForDrawing();
    // The part of keepPageForDrawing for this area alone: the model keeps
    // a link destination's id and destination type; feature areas add their
    // own records (collapsed-border joins of cells, button icons) and call
    // this one. Nothing when the area was read back from a file.
    virtual void keepForDrawing();
    // Keeps the generating object's value of the trait as an attribute of
    // the area when the object gives it explicitly and the area has none
    // (a feature area's keepForDrawing names its own traits).
    void keepGeneratedTrait(FPName name);
    // The trait where the area or its generating object writes it, else
    // null (readers whose default differs from the property's initial
    // value); kept for drawing with the other values.
    KwValue getWrittenTrait(FPName name) const;
    // Where the area's content was written, for messages: the generating
    // element's name, and its line and column, which the area keeps when
    // its page is finished. An area read from a file has no element name
    // and gives its own line and column in that file.
    struct SourcePlace {
        UnicodeString name;
        int32_t line = -1;
        int32_t column = -1;
    };
    SourcePlace getSourcePlace() const;
    // An identity that the areas of one generating object share (a viewport
    // and its reference area, the pieces of a block on several pages), to
    // be compared only: an area read from a file answers the place of its
    // element that the file kept; 0 when nothing tells.
    uintptr_t getObjectKey() const;
    // The value that stands for no rectangle: (0, 0, -1, -1).
    static KwRectT<KwLength> getNoRect();
    KwRectT<KwLength> getClipRect() const;
    KwRectT<KwLength> getReferenceRect(const Area* target) const;
    // NaN when no ancestor-or-self has a definite dimension.
    KwLength getReferenceIPDim(bool swapped, bool plain) const;
    KwLength getReferenceBPDim(bool swapped, bool plain) const;
    KwLength getReferenceWidth(bool swapped, bool plain) const;
    KwLength getReferenceHeight(bool swapped, bool plain) const;
    KwName getOverflow() const;
    bool isFlowRootViewportArea() const;

    // --- Colours ------------------------------------------------------------
    // The colour of the text; separations named after a PANTONE colour get
    // their missing alternates from the built-in table.
    static KwValue parseColor(const UnicodeString& text, RySettings* settings, bool css);
    KwValue parseColor(const UnicodeString& text) const;
    // The profile registered under the name; the default output intent for
    // the empty name.
    KwValue getColorProfile(KwName name) const;
    int32_t getColorProfileNames(KwName* names) const;
    // The document's default colour profile (an fo:color-profile declared
    // without a name), or null.
    KwValue getDefaultColorProfile() const;

    // How far floats placed in the flow's intrusion rectangles reach into
    // the after edge of this flow (or table cell) at the area (anywhere with
    // null); with allColumns the following columns' share is added.
    KwLength getAfterFloatIntrusion(const Area* area, bool allColumns) const;

    // --- Splitting ----------------------------------------------------------
    // Cuts this area before the descendant cut (moving cut and what follows
    // it into new continuations up to this area); answers this area's
    // continuation, or null when nothing was cut.
    KwPtr<Area> splitArea(Area* cut);

    // --- Area-tree file -----------------------------------------------------
    // Rebuilds the typed state of an area read from a file from its
    // attributes.
    void finishTraitsOnLoad();
    // The rows a class keeps in the file beside its attributes (the glyphs
    // of a text or glyph area): written with the attributes, read back
    // after them. None by default.
    virtual void writeFileRows() {}
    virtual void loadFileRows() {}
    // A graphic area read from a file loads its graphic again from its
    // source. Nothing by default.
    virtual void loadSourceGraphic() {}
    // The attributes a feature's area class keeps of its own state (a bidi
    // override's direction and level, a table cell's borders, padding, row
    // and spans, a row's group, a table's border model): written after the
    // shared attributes, read back with them. None by default.
    virtual void writeOwnClassAttributes() {}
    virtual void loadOwnClassAttributes() {}

    // The lock that guards a page's pending areas: the page viewport's,
    // null for every other area.
    KwLock* getPagePendingAreaLock() const;

    // The ranges as stored, before any derivation from the parent (an auto
    // extent of a block-level area reads as the room its reference area
    // leaves; stacking needs to know that it is auto).
    const RyLengthRange& getStoredBPDimRange() const { return bpDimRange_; }
    const RyLengthRange& getStoredIPDimRange() const { return ipDimRange_; }

protected:
    // The object a region property of this area is read from (null: none).
    FObject* regionSetupOf(FPName name) const;
    // The background set-up object of a table cell area without a
    // background of its own (s: its set-up object).
    FObject* cellBackgroundSetupBy(FObject* s) const;
    Area(KwDocument* owner, FObject* generatedBy, KwName elementName);
    ~Area() override;

    // Copies this class's fields onto a fresh copy of the same class; each
    // class that adds fields extends it (its base's part first).
    virtual void copyFieldsTo(Area* copy) const;

    // The border (else padding) width of a relative side that the area
    // holds itself, as a table cell does (true); false where its traits
    // give it.
    virtual bool getResolvedBoxPartWidth(RySide relative, bool border, KwLength& width) const;

private:
    void setAreaId();
    // The markers of the generating object learn on which page this area
    // begins and ends (defined by the markers' code).
    void registerMarkersOfArea();
    bool isCutAt(RySide relative) const;
    KwLength boxPartWidth(RySide side, bool border, bool* suppressed) const;
    bool isOnFinishedPage() const;
    KwPointT<KwLength> relativeOffset() const;
    void settleRelativePosition();
    KwRectT<KwLength> outsetContentRect(int kind) const;
    KwLength referenceDim(bool block, bool swapped, bool plain) const;
    KwLength referenceExtent(bool height, bool swapped, bool plain) const;
    KwLength inlineViewportDominantOffset() const;
    KwName textAttributeRole(int role) const;
    void writeFileAttributes();
    // The generating object's traits that drawing reads (role, alternate
    // text, language, outline item, a page's format) kept; the file too.
    void keepDrawingTraits();
    // For tagged PDF, the generating element's local name and place, which
    // getFOLocalName and getObjectKey answer from when the file is read.
    void writeGeneratingElement();
    void copySetupProperties();
    void writeClassAttributes();
    // Class rules of getFOTrait (steps 2 to 6); false when the general rule
    // decides.
    bool classFOTrait(FPName name, KwValue& out) const;
    bool regionFOTrait(FPName name, KwValue& out) const;
    // Whether this column area stands on a later page than its parent (the
    // column's own count for a column class, the page numbers else).
    bool isOnLaterPageThanParent() const;
    // Parts of splitArea: a table cell cut into next drops the conditional
    // border and padding at the cut (nothing for other areas); the children
    // of from that are relative (or absolute) float areas move to to.
    static void splitCellEdges(Area* parent, Area* next);
    static void moveChildrenOfKind(Area* from, Area* to, bool relative);
    KwValue computedOf(const FObject* object, FPName name) const;
    // The values of the generating object that drawing reads, kept when
    // the page is finished (keepForDrawing): getFOTrait answers them from
    // the area from then on. The groups of names the area keeps follow
    // from its class and flags.
    void keepDrawingValues();
    uint32_t drawingGroups() const;
    // The kept value of the name (the null value when the area keeps the
    // name without a value); null when the area does not keep the name.
    const KwValue* keptDrawingValue(FPName name) const;
    // Whether getFont answers from the kept font, and that font.
    bool keepsFontForDrawing() const;
    RynFont::RyFont* keptFont() const;
    // The base URI of the generating object, when the area keeps it.
    bool keptBaseUri(UnicodeString& out) const;
    KwValue loadedFontDefault(FPName name) const;

    uint32_t flag2_ = 0;
    int32_t areaId_ = -1;
    FObject* generatedBy_ = nullptr; // one reference held
    Area* previousContinued_ = nullptr;
    Area* nextContinued_ = nullptr;
    mutable Area* lastClone_ = nullptr;
    RyLengthRange bpDimRange_;
    RyLengthRange ipDimRange_;
    bool selected_ = false;
};

} // namespace RynEngine
