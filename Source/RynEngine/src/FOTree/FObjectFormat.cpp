// The common formatting steps of formatting objects: the end after the
// element's own format steps, their areas with the id rules, and the nested
// pass an object may keep open. The begin step is in
// LineLayout/FObjectBeginFormat.cpp.
#include <RynEngine/FOTree/FObject.h>

#include "FOHotValues.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include <RynEngine/Formatter/Formatter.h>
#include "Formatter/RyIdAreaMap.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

constexpr uint32_t AREA_ID_REGISTERED = 0x400000; // node flag bit 22 of areas

// The walk starts at inner itself, so contains(a, a) is true, and a null inner gives false.
// createArea uses this to see whether a new area lies within the one last registered for an id.
bool contains(const Area* outer, const Area* inner)
{
    for (const KwNode* n = inner; n; n = n->getParentNode())
        if (n == outer)
            return true;
    return false;
}

// Whether the object, ended, lies within a block that is still being
// formatted, with every object between them still being formatted too.
bool keepsHotValuesAfterFormat(const FObject* o)
{
    // A block drops its answers at its own end, whatever surrounds it; only content inside a block
    // can wait for a later end.
    if (o->isBlock())
        return false;
    for (const KwNode* p = o->getParentNode(); p; p = p->getParentNode()) {
        const FObject* f = kw_cast<FObject>(const_cast<KwNode*>(p));
        if (!f || !f->getFlag(FOFlag::FORMATTING))
            return false;
        if (f->isBlock())
            return true;
    }
    return false;
}

} // namespace

void FObject::dropHotValues() const
{
    // keptRecord and storeRecord in FObjectText.cpp take this same lock, so a reader on another
    // thread sees hot_ either whole or gone. A record computed meanwhile is not stored, because
    // storeRecord finds hot_ null.
    KwMutex hold(computedLock_);
    noteOwnValueChange();
    hot_.reset();
}

void FObject::endFormat()
{
    if (FContext* ctx = getFContext()) {
        // Closes the areas this object left open, innermost first. The loop ends at an area
        // generated by another object, at one whose parent is not an area, and when closing did
        // not move the current area, which would otherwise repeat forever.
        while (Area* cur = ctx->getCurrentArea()) {
            if (cur->getGeneratedBy() != this)
                break;
            KwNode* parent = cur->getParentNode();
            if (!parent || !parent->isArea())
                break;
            if (cur->isLineArea())
                ctx->closeLine();
            else
                ctx->popArea();
            if (ctx->getCurrentArea() == cur)
                break;
        }
        if (ctx->getCurrentLineArea())
            ctx->endLine(false);
        else
            ctx->breakPage(false, 0);
    }
    {
        KwMutex hold(inheritedLock_);
        inherited_ = nullptr;
    }
    // Inline content keeps its answers until its block ends: the block's
    // lines are broken, aligned and finished after the content's own end.
    if (!keepsHotValuesAfterFormat(this)) {
        dropHotValues();
        // Inline content that ended while this block was still formatting skipped its own drop, so
        // it is dropped here. Nodes that are not FObjects are still entered, since objects may lie
        // below them.
        for (KwNode* n = getFirstChild(); n;) {
            FObject* o = kw_cast<FObject>(n);
            if (o)
                o->dropHotValues();
            // A block below dropped its own content's answers at its end.
            n = n->getNextInSubtree(this, !o || !o->isBlock());
        }
    }
    setFlag(FOFlag::FORMATTING, false);
    setFlag(FOFlag::FORMATTED, true);
}

KwPtr<Area> FObject::createArea(KwName areaName, Area* parent)
{
    Formatter* formatter = getFormatter();
    AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    if (!tree)
        return KwPtr<Area>();
    KwPtr<Area> area = tree->createArea(areaName, this);
    // The area joins its parent before the id rules run, because contains() climbs the parent
    // links from the new area.
    if (parent)
        parent->appendChild(area.get());

    FContext* ctx = getFContext();
    if (!ctx || ctx->isTrialPass() || kw_cast<AreaRoot>(area.get()))
        return area;
    const bool secondPass = formatter->getTwoPassState() == 2;
    RyIdAreaMap* ids = ctx->getIdAreaMap();
    RyIdAreaMap* latest = ctx->getPassIdAreaMap();
    // Ancestors are visited too, so an area made for a descendant can register their ids. The
    // climb still handles the nearest out-of-line object or marker and stops there.
    for (KwNode* n = this; n && n->isFO(); n = n->getParentNode()) {
        FObject* e = static_cast<FObject*>(n);
        if (e->hasExplicitProperty(FPName(KN_id))) {
            const KwValue idValue = e->getComputedProperty(FPName(KN_id));
            UnicodeString idText = idValue.isString() ? idValue.getStringValue()
                : idValue.isName()                    ? KwName(idValue.getNameValue()).toString()
                                                      : UnicodeString();
            if (!idText.isEmpty()) {
                const KwName id(idText);
                Area* held = ids->get(id);
                // An area that is no longer on a page does not hold its id: the entry is cleared
                // and the id counts as unheld below.
                if (held && !held->getContainingPage()) {
                    ids->set(id, nullptr);
                    held = nullptr;
                }
                bool stored = false;
                // Outside the second pass the first area keeps the id while latest moves on. For a
                // block split over pages 3 and 4, ids stays with the page 3 area and latest ends
                // at the page 4 one.
                if (!secondPass) {
                    if (!held) {
                        ids->set(id, area.get());
                        latest->set(id, area.get());
                        stored = true;
                    } else {
                        Area* last = latest->get(id);
                        if (!last || !contains(last, area.get())) {
                            latest->set(id, area.get());
                            area->setFlag(AREA_ID_REGISTERED, true);
                        }
                    }
                } else {
                    // In the second pass an entry is replaced only under these conditions. If the
                    // held page has no parent and is number 7, an area on page 5 takes the id; a
                    // held page 4 keeps it.
                    bool giveWay = false;
                    if (!held) {
                        giveWay = ids->contains(id);
                    } else if (Area* page = held->getContainingPage()) {
                        Area* pageParent = page->getParentArea();
                        if (!pageParent)
                            giveWay = page->getAbsPageNumber() >= area->getAbsPageNumber();
                        else
                            giveWay = !kw_cast<AreaRoot>(pageParent);
                    }
                    if (giveWay) {
                        ids->set(id, area.get());
                        latest->set(id, area.get());
                        stored = true;
                    }
                }
                if (stored) {
                    // Only an ancestor's id is written as a trait, and only while the area has no
                    // registered id, so the nearest stored id wins.
                    if (e != this && !area->getFlag(AREA_ID_REGISTERED))
                        area->setTrait(FPName(KN_id), KwValue(idText, KW_UNIT_TEXT));
                    area->setFlag(AREA_ID_REGISTERED, true);
                }
            }
        }
        if (e->isOutOfLine() || e->isMarker())
            break;
    }
    return area;
}

void FObject::createAnchorArea()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    // The zero-size area goes into the open line, or into a block area when there is none. It
    // stays the current area after this call; endFormat closes it, as createArea made it for this
    // object.
    KwPtr<Area> area;
    if (ctx->getCurrentLineArea()) {
        area = createArea(KwName(KN_InlineArea), ctx->getCurrentArea());
    } else {
        ctx->breakPage(false, 0);
        area = createArea(KwName(KN_BlockArea), ctx->getCurrentArea());
    }
    if (!area)
        return;
    area->setTrait(FPName(KN_inline_progression_dimension), KwValue(KwLength(0)));
    area->setTrait(FPName(KN_block_progression_dimension), KwValue(KwLength(0)));
    area->setTrait(FPName(KN_keep_with_next), KwValue(KN_always));
    ctx->pushArea(area.get());
}

void FObject::endNestedPass(FContextSaver* saver)
{
    // Takes over saver, which is deleted when a later call replaces it; null only ends the open
    // pass. The new saver is already in place while the old one restores.
    FContextSaver* old = nestedPass_;
    nestedPass_ = saver;
    if (old) {
        old->restore();
        delete old;
    }
}

} // namespace RynEngine
