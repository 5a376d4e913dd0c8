/*
 * Gives every area of the area tree its common behaviour: identity, copying, links between
 * continued pieces, and the answers used where a kind of area has nothing of its own to say. An
 * area keeps a counted reference to the formatting object that generated it and asks that object,
 * or failing that the area root, for what it does not store. The tree is reached through the owner
 * document, and the formatter, settings and formatting-object tree through the tree, so each step
 * of that chain may give null. Much of the state sits in flag bits, which decide whether a trait
 * view exists and whether a continuation link is followed. The later part holds neutral defaults,
 * which kinds such as the table areas override.
 */
#include <RynEngine/AreaTree/Area.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Properties/RyCompoundRect.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwScript.h>

namespace RynEngine {

// Takes its own reference on the generating object, which may be null; the destructor gives it
// back. Both dimension ranges start as auto, meaning not yet settled.
Area::Area(KwDocument* owner, FObject* generatedBy, KwName elementName)
    : KwElement(owner, KwName(KN_ns_area_tree), KwName(), elementName)
    , generatedBy_(generatedBy)
    , bpDimRange_(KwLength::getAuto())
    , ipDimRange_(KwLength::getAuto())
{
    if (generatedBy_)
        generatedBy_->addRef();
    setAreaId();
}

Area::~Area()
{
    lastClone_ = nullptr;
    if (generatedBy_)
        generatedBy_->release();
}

void Area::setAreaId()
{
    // The id comes from the tree's counter, so it depends on the owner document being an AreaTree;
    // under any other owner the id is -1 and identifies nothing.
    AreaTree* tree = kw_cast<AreaTree>(getOwnerDocument());
    areaId_ = tree ? tree->nextAreaId() : -1;
}

// --- Naming and node queries -------------------------------------------------

KwName Area::getFOName() const
{
    return generatedBy_ ? generatedBy_->getFOName() : KwName();
}

KwName Area::getNamespaceUri() const
{
    return KwName(KN_ns_area_tree);
}

bool Area::isCSS() const
{
    if (generatedBy_)
        return generatedBy_->isCSS();
    // A loaded tree: the area root's CSS marker (written with the file).
    const Area* root = getAreaRoot();
    return root && root->getAttribute(KwName(KN_css)).isTrue();
}

KwNode* Area::appendChildText(const UnicodeString& text)
{
    (void)text;
    // Plain text is not accepted as a child: nothing is added, and callers get null instead of a
    // node.
    return nullptr;
}


bool Area::isBorderBoxSizing(RySide side) const
{
    (void)side;
    // One flag answers for all sides here, so the side makes no difference.
    return getFlag2(AreaFlag2::BORDER_BOX);
}

// --- Copies ------------------------------------------------------------------

KwPtr<KwNode> Area::cloneNode(bool deep) const
{
    return KwPtr<KwNode>(clone(deep).get());
}

KwPtr<Area> Area::clone(bool deep) const
{
    // The qualified call matters: cloneNode of this class leads back to clone, so a virtual call
    // would recurse without end.
    KwPtr<Area> copy(KwElement::cloneNode(deep).get());
    if (!copy)
        return copy;
    // The copy's destructor releases one reference, so the copy must hold one of its own. When the
    // factory already gave it the same object, that reference has been counted and nothing is
    // done.
    if (copy->generatedBy_ != generatedBy_) {
        if (generatedBy_)
            generatedBy_->addRef();
        if (copy->generatedBy_)
            copy->generatedBy_->release();
        copy->generatedBy_ = generatedBy_;
    }
    // A copy stays recognisable through CLONED, and a copy of a copy keeps the bit. Continuation
    // links are not carried over here.
    copy->flag2_ = flag2_ | AreaFlag2::CLONED;
    copy->bpDimRange_ = bpDimRange_;
    copy->ipDimRange_ = ipDimRange_;
    // The factory gave the copy the next id already.
    copyFieldsTo(copy.get());
    lastClone_ = copy.get();
    return copy;
}

// Hook for the fields of derived classes, called by clone once the common fields are in place. The
// base has nothing to add.
void Area::copyFieldsTo(Area* copy) const
{
    (void)copy;
}

// --- Tree and formatter ------------------------------------------------------

KwNode* Area::getGeneratedByNode() const
{
    return generatedBy_;
}

AreaTree* Area::getAreaTree() const
{
    return kw_cast<AreaTree>(getOwnerDocument());
}

Area* Area::getAreaRoot() const
{
    AreaTree* tree = getAreaTree();
    return tree ? tree->getAreaRoot() : nullptr;
}

Formatter* Area::getFormatter() const
{
    AreaTree* tree = getAreaTree();
    return tree ? tree->getFormatter() : nullptr;
}

RySettings* Area::getSettings() const
{
    Formatter* f = getFormatter();
    return f ? f->getSettings() : nullptr;
}

FOTree* Area::getFOTree() const
{
    Formatter* f = getFormatter();
    return f ? f->getFOTree() : nullptr;
}

FContext* Area::getFContext() const
{
    // An area without a generating object borrows the context of the root's one; null when the
    // root has none either.
    if (generatedBy_)
        return generatedBy_->getFContext();
    const Area* root = getAreaRoot();
    return root && root->generatedBy_ ? root->generatedBy_->getFContext() : nullptr;
}

KwLock* Area::getPagePendingAreaLock() const
{
    const PageViewportArea* page = kw_cast<PageViewportArea>(this);
    return page ? &page->getPendingLock() : nullptr;
}

// --- Continuations -----------------------------------------------------------

void Area::setPreviousContinued(Area* area)
{
    // Pointer and flag change together, because the walk to the first piece needs both. Only this
    // end is linked: the other piece needs its own setNextContinued call.
    previousContinued_ = area;
    setFlag(AreaFlag::CONTINUES, area != nullptr);
}

void Area::setNextContinued(Area* area)
{
    nextContinued_ = area;
    setFlag(AreaFlag::CONTINUED, area != nullptr);
}

Area* Area::getFirstContinued()
{
    Area* a = this;
    // Stops at the first piece lacking either the flag or the pointer, so an area that continues
    // nothing returns itself. The chain must not form a ring, or the walk would not end.
    while (a->getFlag(AreaFlag::CONTINUES) && a->previousContinued_)
        a = a->previousContinued_;
    return a;
}

Area* Area::getLastContinued()
{
    Area* a = this;
    while (a->getFlag(AreaFlag::CONTINUED) && a->nextContinued_)
        a = a->nextContinued_;
    return a;
}

// --- Dimensions and writing mode ---------------------------------------------

KwLength Area::getWidth() const
{
    // Block and inline dimensions swap in vertical text: with a block dimension of 20 and an
    // inline dimension of 100, the width is 20 and the height 100.
    return isVerticalText() ? getBPDim() : getIPDim();
}

KwLength Area::getHeight() const
{
    return isVerticalText() ? getIPDim() : getBPDim();
}

KwWritingMode Area::getWritingMode() const
{
    return KwWritingMode(static_cast<int32_t>((getFlags() & AreaFlag::WRITING_MODE_MASK)
                                              >> AreaFlag::WRITING_MODE_SHIFT));
}

void Area::setWritingMode(KwWritingMode mode)
{
    // The old mode must be cleared first, since setting bits leaves the others standing: index 1
    // written over index 2 would otherwise read back as 3.
    setFlag(AreaFlag::WRITING_MODE_MASK, false);
    setFlag(static_cast<uint32_t>(mode.getIndex()) << AreaFlag::WRITING_MODE_SHIFT, true);
}

KwName Area::getDirection() const
{
    return KwName(getFlag(AreaFlag::RTL) ? KN_rtl : KN_ltr);
}

KwWritingMode Area::getReferenceWritingMode() const
{
    // The search begins at the parent, so a reference area gets the mode of the one around it, not
    // its own. Without such an ancestor its own mode is the answer.
    for (const Area* a = getParentArea(); a; a = a->getParentArea()) {
        if (a->isReferenceArea())
            return a->getWritingMode();
    }
    return getWritingMode();
}

// --- Trait views -------------------------------------------------------------

const RyBorder* Area::getBorder() const
{
    // The area is itself the border object, so the result is this same area seen through another
    // type. It lives as long as the area, and null means the flags announce no border; the views
    // below work alike.
    return getFlag(AreaFlag::BORDER | AreaFlag::BORDER_DECORATION) ? this : nullptr;
}

const RyBackground* Area::getBackground() const
{
    return getFlag(AreaFlag::BACKGROUND) ? this : nullptr;
}

const RyLink* Area::getLink() const
{
    return getFlag(AreaFlag::LINK) ? this : nullptr;
}

const RyOutlineItem* Area::getOutlineItem() const
{
    return getFlag(AreaFlag::BOOKMARK) ? this : nullptr;
}

const RyAnnotation* Area::getAnnotation() const
{
    return getFlag(AreaFlag::ANNOTATION) ? this : nullptr;
}

KwColor Area::getBackgroundColor() const
{
    const KwColor transparent(KwColor::TRANSPARENT_WORD);
    // The flag is tested before the trait is looked up, and a trait that is not a colour also
    // counts as transparent.
    if (!getBackground())
        return transparent;
    KwValue v = getTrait(FPName(KN_background_color));
    return v.isColor() ? v.getColorValue() : transparent;
}

KwColor Area::getResultantBackgroundColor() const
{
    // The nearest colour that is not transparent wins and is returned as it stands, without
    // blending; white stands for the bare page.
    for (const Area* a = this; a; a = a->getParentArea()) {
        KwColor c = a->getBackgroundColor();
        if (!c.isTransparent())
            return c;
    }
    return KwColor(255, 255, 255);
}

// --- Kinds by element name ---------------------------------------------------

bool Area::isInlineOrBdoArea() const
{
    KwName n = getAreaLocalName();
    // A form field holds its content as an inline does.
    return n == KN_InlineArea || n == KN_BidiOverrideArea || n == KN_FormFieldArea;
}

bool Area::isRubyArea() const
{
    return getAreaLocalName() == KN_RubyArea;
}

bool Area::isRubyContainerArea() const
{
    return getAreaLocalName() == KN_RubyContainerArea;
}

bool Area::isRubyBaseArea() const
{
    return getAreaLocalName() == KN_RubyBaseArea;
}

bool Area::isRubyTextArea() const
{
    return getAreaLocalName() == KN_RubyTextArea;
}

// --- Navigation --------------------------------------------------------------

namespace {

Area* asArea(KwNode* n)
{
    // The cast is valid only after the isArea test. A node of another kind gives null, so a walk
    // over siblings ends there even if areas follow.
    return n && n->isArea() ? static_cast<Area*>(n) : nullptr;
}

} // namespace

Area* Area::getFirstChildArea() const
{
    return asArea(getFirstChild());
}

Area* Area::getLastChildArea() const
{
    return asArea(getLastChild());
}

Area* Area::getPreviousSiblingArea() const
{
    return asArea(getPreviousSibling());
}

Area* Area::getNextSiblingArea() const
{
    return asArea(getNextSibling());
}

// --- Virtual defaults --------------------------------------------------------

KwLength Area::getPosition(RySide side) const
{
    (void)side;
    return KwLength(0);
}

void Area::setPosition(RySide side, KwLength length)
{
    (void)side;
    (void)length;
}

KwLength Area::getIPDimWithoutBorderPaddingSpacing() const
{
    // Nothing is subtracted here; TableArea overrides this to take off its separations.
    return getIPDimRange().getLength();
}

KwLength Area::getAllocContentOffset(RySide side) const
{
    (void)side;
    return KwLength(0);
}

KwLength Area::getBaselineAfter() const
{
    return KwLength(0);
}

void Area::setBaselineAfter(KwLength length)
{
    (void)length;
}

KwOrientation Area::getReferenceOrientation() const
{
    return KwOrientation(0);
}

KwName Area::getUnicodeBidi() const
{
    return KwName(KN_normal);
}

KwLength Area::getFontSize() const
{
    return KwLength(getTrait(FPName(KN_font_size)));
}

KwLength Area::getFontSizeOrg() const
{
    // Goes through getFontSize, so the two sizes agree unless a derived class tells them apart.
    return getFontSize();
}

KwLength Area::getTextWidth() const
{
    return ipDimRange_.getOptimum();
}

const RyTextDecoration* Area::getTextDecoration() const
{
    return nullptr;
}

KwOrientation Area::getGlyphOrientation() const
{
    return KwOrientation(0);
}

RynFont::RyStringWithGlyphInfo* Area::getTextWithGlyphInfo() const
{
    return nullptr;
}

RynGraphic::RyGraphicImage* Area::getGraphicImage() const
{
    return nullptr;
}

const RyLeader* Area::getLeader() const
{
    return nullptr;
}

KwLength Area::getContentAlignOffset() const
{
    return KwLength(0);
}

RyLengthRange Area::getContentAmount() const
{
    return RyLengthRange(KwLength(0));
}

KwLength Area::getAmountLimit() const
{
    return KwLength(0);
}

KwLength Area::getBaselineOffset() const
{
    return KwLength(0);
}

void Area::setBaselineOffset(KwLength length)
{
    (void)length;
}

KwLength Area::getBaselineOffsetTotal() const
{
    return KwLength(0);
}

RySpace Area::getSpace(RySide side) const
{
    (void)side;
    return RySpace();
}

KwLength Area::getIndent(RySide side) const
{
    (void)side;
    return KwLength(0);
}

KwLength* Area::getIntrusionAdjustment()
{
    return nullptr;
}

KwLength Area::getIntrusionAdjustment(RySide side) const
{
    (void)side;
    return KwLength(0);
}



FObject* Area::getFOPageMaster() const
{
    // Each area passes the question to its parent, so the nearest ancestor that overrides this
    // answers; at the top of the tree the result is null. The region and flow queries climb the
    // same way.
    const Area* parent = getParentArea();
    return parent ? parent->getFOPageMaster() : nullptr;
}

FObject* Area::getFORegion() const
{
    const Area* parent = getParentArea();
    return parent ? parent->getFORegion() : nullptr;
}

FObject* Area::getFOFlow() const
{
    const Area* parent = getParentArea();
    return parent ? parent->getFOFlow() : nullptr;
}

bool Area::isBorderOverridden(RySide side) const
{
    (void)side;
    // No side is drawn by someone else by default. TableArea answers true for sides whose border
    // was resolved into its cells.
    return false;
}


void Area::remakeLineNumberArea(bool force)
{
    (void)force;
}

void Area::setNextNumberArea(Area* area)
{
    (void)area;
}

RyCompoundRect Area::getFlowIntrusionRect(const Area* area) const
{
    (void)area;
    return RyCompoundRect();
}

RyCompoundRect Area::getFlowCompoundRect(bool all, const Area* area) const
{
    (void)all;
    (void)area;
    return RyCompoundRect();
}

void Area::notifyAddFloatReferenceArea()
{
    // Only hands the notice down to the children. An override that does not call this version or
    // pass it on itself keeps the notice from everything below it.
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea())
        c->notifyAddFloatReferenceArea();
}

void Area::selectText(int32_t start, int32_t length)
{
    (void)start;
    (void)length;
}

} // namespace RynEngine
