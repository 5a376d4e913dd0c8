#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <KwCommon/KwLock.h>

#include <climits>
#include <memory>
#include <vector>

namespace RynCommon {
class RyLang;
}
namespace RynHyphen {
class RyHyphenationDic;
}

namespace RynEngine {

struct AreaRootRecords;
struct HyphenationCounts;
class TextArea;
struct Ry_EUPunctuationSpaces;
class AreaRoot;
class RootManager;

// The area root's document records; made with the root (it runs the root's
// set-up) and destroyed with it.
class RYNENGINE_API AreaRootRecordsHolder {
public:
    explicit AreaRootRecordsHolder(AreaRoot* root);
    ~AreaRootRecordsHolder();
    AreaRootRecordsHolder(const AreaRootRecordsHolder&) = delete;
    AreaRootRecordsHolder& operator=(const AreaRootRecordsHolder&) = delete;
    AreaRootRecords* operator->() const { return records_.get(); }
    AreaRootRecords& operator*() const { return *records_; }

private:
    std::unique_ptr<AreaRootRecords> records_;
};

// Type ids and area classes of the area classes (AreaClasses.def).
namespace AreaIdentity {
#define AREA_CLASS(Class, Base, Id, AreaClassName, Made)                                  \
    constexpr uint32_t Class##_TYPE = Id;                                                \
    constexpr KwNameEnum Class##_CLASS = KN_##AreaClassName;
#include <RynEngine/AreaTree/AreaClasses.def>
#undef AREA_CLASS
} // namespace AreaIdentity

// Runs after the constructor of an area class; classes that read their
// generating object when made specialise it.
template <class T>
inline void areaConstructed(T*)
{
}

// Identity of an area class that has no element name of its own.
#define RY_AREA_BASE(Class, Base)                                                         \
    KW_DECLARE_TYPE(Class, Base, AreaIdentity::Class##_TYPE)                             \
public:                                                                                   \
    Class(KwDocument* owner, FObject* generatedBy = nullptr, KwName elementName = KwName(KN_##Class)); \
    KwName getAreaClass() const override { return KwName(AreaIdentity::Class##_CLASS); } \
                                                                                          \
protected:                                                                                \
    ~Class() override;                                                                    \
                                                                                          \
public:

// Identity of an area class whose element name is its class name.
#define RY_AREA(Class, Base)                                                              \
    RY_AREA_BASE(Class, Base)                                                             \
    KwName getAreaLocalName() const override { return KwName(KN_##Class); }

// The four box-part questions answered by expressions.
#define RY_AREA_BOX_PARTS(Margin, Border, Padding, Background)                              \
    bool canHaveMargin() const override { return Margin; }                                  \
    bool canHaveBorder() const override { return Border; }                                  \
    bool canHavePadding() const override { return Padding; }                                \
    bool canHaveBackground() const override { return Background; }

// --- Areas directly below Area -------------------------------------------

class RYNENGINE_API AreaRoot : public Area {
    RY_AREA(AreaRoot, Area)
    RY_AREA_BOX_PARTS(false, false, false, false)
    using Area::getPageNumber;
    int32_t getPageNumber() const override { return 0; }
    int32_t getAbsPageNumber() const override { return 0; }
    // The invalid text, which callers test for.
    UnicodeString getPageNumberPrefix() const override;
    UnicodeString getFormat() const override { return UnicodeString(); }
    // Colour-profile attributes of a loaded file become profiles; any other
    // attribute is an ordinary trait.
    void setAttributeEx(KwName ns, KwName prefix, KwName localName,
                        const UnicodeString& text) override;

    // Colour profiles: the first registration of a name wins (false for a
    // later one). The names are listed in name-id order.
    bool addColorProfile(KwName name, const KwValue& value);
    KwValue findColorProfile(KwName name) const;
    int32_t listColorProfileNames(std::vector<KwName>* names) const;

    // The document's punctuation-space rules per language; once a language
    // has an entry, the settings' rules no longer apply to it.
    void setSpaceBeforePunctuation(const RynCommon::RyLang& lang, char16_t c, const KwValue& v);
    void setSpaceAfterPunctuation(const RynCommon::RyLang& lang, char16_t c, const KwValue& v);
    void setSpaceBetweenPunctuationAndDigit(const RynCommon::RyLang& lang, char16_t c,
                                            const KwValue& v);
    void setSpaceBetweenDigitAndPunctuation(const RynCommon::RyLang& lang, char16_t c,
                                            const KwValue& v);
    KwLength getSpaceBeforePunctuation(const RynCommon::RyLang& lang, char16_t c,
                                       const Area* textArea) const;
    KwLength getSpaceAfterPunctuation(const RynCommon::RyLang& lang, char16_t c,
                                      const Area* textArea) const;
    KwLength getSpaceBetweenPunctuationAndDigit(const RynCommon::RyLang& lang, char16_t c,
                                                const Area* textArea) const;
    KwLength getSpaceBetweenDigitAndPunctuation(const RynCommon::RyLang& lang, char16_t c,
                                                const Area* textArea) const;
    bool findEUSpaceInfo(const RynCommon::RyLang& lang) const;
    // The document's rules of the language, or null when it has none.
    const Ry_EUPunctuationSpaces* getPunctuationSpaces(const RynCommon::RyLang& lang) const;

    // The document's hyphenation dictionary of the language, made on first
    // use when the settings' hyphenator has an engine for it; else null.
    RynHyphen::RyHyphenationDic* getHyphenationDic(const RynCommon::RyLang& lang);
    RynHyphen::RyHyphenationDic* findHyphenationDic(const RynCommon::RyLang& lang) const;

    // Line numbering across pages.
    int32_t getInitialLineNumber() const;
    void setInitialLineNumber(int32_t n);
    int32_t getNextLineNumberValue() const;
    void setNextLineNumber(int32_t n);
    int32_t getLineNumberStart() const;
    void setLineNumberStart(int32_t n);
    int32_t getLineNumberInterval() const;
    void setLineNumberInterval(int32_t n);
    KwName getLineNumberReset() const;
    void setLineNumberReset(KwName mode);
    // The number the next line shows, or 0 when it shows none; every call
    // advances the counter.
    int32_t nextLineNumber(const Area* line);

    bool hasKanaScriptFonts() const;
    void setKanaScriptFonts(bool on);
    // The CSS page layout of a CSS document's root; null otherwise.
    RootManager* getRootManager() const;

private:
    AreaRootRecordsHolder records_{this};
};

class RYNENGINE_API NopArea : public Area {
    RY_AREA(NopArea, Area)
};

// An area of an element name the factory does not know; it keeps the name,
// so that saving writes it back, and has no area class.
class RYNENGINE_API UnknownArea : public Area {
    RY_AREA_BASE(UnknownArea, Area)
    KwName getAreaLocalName() const override { return KwElement::getLocalName(); }
};

// --- Stacked (normal) areas -------------------------------------------------

class RYNENGINE_API NormalArea : public Area {
    RY_AREA_BASE(NormalArea, Area)
    bool isStackable() const override { return true; }
    bool isNormalArea() const override { return true; }

    const RyLengthRange& getStackPosition() const { return position_; }
    void setStackPosition(const RyLengthRange& position) { position_ = position; }
    RySpace& getSpaceBefore() { return spaceBefore_; }
    RySpace& getSpaceAfter() { return spaceAfter_; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    RyLengthRange position_{KwLength(0)};
    RySpace spaceBefore_;
    RySpace spaceAfter_;
};

// The area of a block-level object: placed in its flow reference area when
// it begins (its spaces resolved at its before edge), sized from its content
// when it finishes. Positions along the stacking direction are offsets of
// the content rectangle inside the containing reference area; indents are
// the distances of the content edges from the reference area's.
class RYNENGINE_API BlockArea : public NormalArea {
    RY_AREA(BlockArea, NormalArea)
    bool isBlock() const override { return true; }
    KwLength getPosition(RySide side) const override;
    void setPosition(RySide side, KwLength length) override;
    KwLength getAllocContentOffset(RySide side) const override;
    KwLength getAmountLimit() const override;
    RySpace getSpace(RySide side) const override;
    KwLength getIndent(RySide side) const override;
    KwLength* getIntrusionAdjustment() override { return intrusion_; }
    KwLength getIntrusionAdjustment(RySide side) const override;
    void begin() override;
    void finish() override;
    void refinish() override;

    KwLength getStartIndent() const { return startIndent_; }
    KwLength getEndIndent() const { return endIndent_; }
    KwLength getClearance() const { return clearance_; }
    void setStartIndent(KwLength indent) { startIndent_ = indent; }
    void setEndIndent(KwLength indent) { endIndent_ = indent; }
    // The offset added before the block when side floats were cleared
    // (counted only while the side-float-cleared flag is set).
    void setClearance(KwLength clearance) { clearance_ = clearance; }
    // Empties the block in place: no extent, no before or after spaces and
    // padding, marked collapsed.
    void collapse();

protected:
    void copyFieldsTo(Area* copy) const override;
    // Offset of the end of the content stacked below the block, relative
    // to its own position; zero without a child block.
    KwLength contentEnd() const;

private:
    void resolveOverconstrainedWidth();
    KwLength startIndent_{0};
    KwLength endIndent_{0};
    KwLength intrusion_[2] = {KwLength::getAuto(), KwLength::getAuto()};
    KwLength clearance_{0};
};

class RYNENGINE_API BlockViewportArea : public BlockArea {
    RY_AREA(BlockViewportArea, BlockArea)
    bool isReferenceArea() const override { return true; }
    bool isViewportArea() const override { return true; }
    // Dimensions from the object's properties; auto ones follow the content
    // when the viewport finishes.
    void begin() override;
    void finish() override;
    void refinish() override;
    RyLengthRange getContentAmount() const override;

    KwName getBreakKind() const { return breakKind_; }
    void setBreakKind(KwName kind) { breakKind_ = kind; }

private:
    KwName breakKind_{KN_auto};
};

class RYNENGINE_API InlineArea : public NormalArea {
    RY_AREA(InlineArea, NormalArea)
    bool isInline() const override { return true; }
    KwLength getPosition(RySide side) const override;
    void setPosition(RySide side, KwLength length) override;
    KwLength getAllocContentOffset(RySide side) const override;
    KwLength getBaselineAfter() const override { return baselineAfter_; }
    void setBaselineAfter(KwLength length) override { baselineAfter_ = length; }
    // The frozen offset once computed, else alignment offset plus baseline
    // shift.
    KwLength getBaselineOffset() const override;
    void setBaselineOffset(KwLength length) override { baselineOffset_ = length; }
    KwLength getBaselineOffsetTotal() const override;
    RySpace getSpace(RySide side) const override;
    void begin() override;
    void finish() override;
    // Freezes the baseline offset, which its generating object's alignment
    // properties give, before the area's page is drawn.
    void keepForDrawing() override;

    // The offset of the area's baseline from its parent's by its alignment
    // properties, without the baseline shift.
    KwLength getAlignmentOffset() const;
    // The frozen offset as stored (NaN while not computed).
    KwLength getStoredBaselineOffset() const { return baselineOffset_; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwLength baselineOffset_ = KwLength::getAuto();
    KwLength baselineAfter_{0};
};

class RYNENGINE_API InlineViewportArea : public InlineArea {
    RY_AREA(InlineViewportArea, InlineArea)
    bool isInlineBlock() const override { return true; }
    bool isReferenceArea() const override { return true; }
    bool isViewportArea() const override { return true; }
    bool usesLargeAllocationRect() const override { return true; }
    bool canHaveBorder() const override { return !isInlineTable(); }
    bool canHavePadding() const override { return !isInlineTable(); }
    bool canHaveBackground() const override { return !isInlineTable(); }
    // Dimensions from the object's properties; auto ones follow the content.
    void begin() override;
    void finish() override;
};

} // namespace RynEngine

#include <RynEngine/AreaTree/ReferenceAreas.h>
