// Explicit overrides while they are laid out (their status in the bidi
// manager, their areas) and the resets of the embedding level at
// paragraph boundaries.
#include "Bidi/Bidi.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

#include "Bidi/BidiOverrideArea.h"

#include <RynText/RyBidiManager.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

using RynText::RyBidiManager;

// Answers an empty name for a value that is not a name, so callers can compare the result without
// testing the type first.
KwName bidiNameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

bool bidiIsAutoInserted(const FOElement* e)
{
    const BidiOverrideImpl* impl = e->getBidiOverrideImpl();
    return impl && impl->autoIns;
}

// The direction an explicit override enters with: the nearest explicit
// writing mode or direction on the element or its ancestors (inserted
// overrides passed over), else the computed direction where the walk ended.
KwName bidiEnteringDirection(FOElement* element)
{
    // Follows the climb, so that the fallback at the end asks the last element visited below the
    // root; it is the element itself when the loop body never runs.
    FOElement* last = element;
    for (FOElement* a = element; a && !a->isRoot(); a = a->getParentFO()) {
        last = a;
        if (bidiIsAutoInserted(a))
            continue;
        // Asked before the direction, so an explicit writing mode decides even when the same
        // element also has an explicit direction.
        if (a->hasExplicitProperty(FPName(KN_writing_mode))) {
            const KwName mode = bidiNameOf(a->getExplicitProperty(FPName(KN_writing_mode)));
            return KwWritingMode(mode).isRtlOrBtt() ? KwName(KN_rtl) : KwName(KN_ltr);
        }
        if (a->hasExplicitProperty(FPName(KN_direction))) {
            const KwName dir = bidiNameOf(a->getExplicitProperty(FPName(KN_direction)));
            // A direction that is not a name is passed over and the climb goes on. A name other
            // than rtl or ltr ends it, and the computed direction of this same element decides.
            if (!dir.isEmpty()) {
                if (dir == KN_rtl || dir == KN_ltr)
                    return dir;
                break;
            }
        }
    }
    const KwName computed = bidiNameOf(last->getComputedProperty(FPName(KN_direction)));
    return computed == KN_rtl ? KwName(KN_rtl) : KwName(KN_ltr);
}

bool bidiRunsBackwards(KwWritingMode mode)
{
    return mode.isRtlOrBtt();
}

} // namespace

void Bidi::enterBidiOverride(FOElement* element, BidiOverrideImpl* impl, RyBidiManager* manager)
{
    if (!element || !impl || !manager)
        return;
    // Taken before anything is pushed, because leaveBidiOverride pops back to this position. An
    // inserted override records it too but pushes nothing, which is why leaving one returns early.
    impl->statusPos = manager->getCurrentStatusPos();
    if (impl->autoIns)
        return;
    const int last = manager->getLastLevel();
    const KwName direction = bidiEnteringDirection(element);
    // Being explicit now, the direction also ends the climb of a nested override that finds none
    // nearer.
    element->setExplicitProperty(FPName(KN_direction), KwValue(direction));
    // Its content, laid out next, inherits the direction entered with.
    if (FObject* fo = kw_cast<FObject>(element))
        fo->setPropertyValue(FPName(KN_direction), KwValue(direction));
    const bool rtl = direction == KN_rtl;
    // The level takes the parity of the direction: from 0, rtl gives 1; from 1, ltr gives 2 and
    // rtl gives 3. From 60, rtl still reaches 61, but ltr would need 62 and so stays at 60.
    int level = rtl ? RyBidiManager::greaterOdd(last) : RyBidiManager::greaterEven(last);
    // Embedding levels stop at 61: a deeper override keeps the level it is in.
    if (level > RyBidiManager::MAX_DEPTH)
        level = last;
    const bool overriding
        = bidiNameOf(element->getComputedProperty(FPName(KN_unicode_bidi))) == KN_bidi_override;
    // Only unicode-bidi bidi-override forces the characters into the direction of the level; a
    // plain embedding raises the level and leaves their own directions in force.
    manager->pushCurrentStatus({ level,
        overriding ? RyBidiManager::embeddingDir(level) : RyBidiManager::OVERRIDE_NONE });
    manager->setLastWeakState(rtl ? RynText::BidiLocal::WEAK_XR : RynText::BidiLocal::WEAK_XL);
    // setLastLevel answers the level it replaces, which is kept for leaving.
    impl->savedLastLevel = manager->setLastLevel(level);
    impl->level = level;
    manager->pushCurrentStatusPos();
}

void Bidi::leaveBidiOverride(FOElement* element, BidiOverrideImpl* impl, RyBidiManager* manager)
{
    if (!element || !impl || !manager || impl->autoIns)
        return;
    // Outside CSS the level saved on entering is put back. For CSS it is read from the current
    // status instead, which must wait until the pop has uncovered the enclosing status.
    if (!element->isCSS())
        manager->setLastLevel(impl->savedLastLevel);
    manager->popCurrentStatusPos(impl->statusPos);
    if (element->isCSS())
        manager->setLastLevel(manager->getCurrentStatus().level);
}

void Bidi::pushResetEmbedLevel(FOElement* element, RyBidiManager* manager)
{
    if (element && manager)
        manager->pushResetEmbedLevel(element->getWritingMode());
}

void Bidi::popResetEmbedLevel(FOElement* element, RyBidiManager* manager)
{
    if (element && manager)
        manager->popResetEmbedLevel();
}

// The manager is looked up at each call, so push and pop meet on the same one only if the context
// holds it both times. A manager swapped in by pushResetEmbedLevel2 in between has to be swapped
// out again first.
void Bidi::pushResetEmbedLevel(FObject* object)
{
    if (FContext* ctx = object ? object->getFContext() : nullptr)
        pushResetEmbedLevel(object, ctx->getBidiManager());
}

void Bidi::popResetEmbedLevel(FObject* object)
{
    if (FContext* ctx = object ? object->getFContext() : nullptr)
        popResetEmbedLevel(object, ctx->getBidiManager());
}

KwPtr<RyBidiManager> Bidi::pushResetEmbedLevel2(FObject* object)
{
    FContext* ctx = object ? object->getFContext() : nullptr;
    if (!ctx)
        return KwPtr<RyBidiManager>();
    // The counted pointer takes hold of the old manager before setBidiManager replaces it, so it
    // is still there to be put back.
    KwPtr<RyBidiManager> previous(ctx->getBidiManager());
    auto fresh = makeKw<RyBidiManager>(false);
    const bool rtl = bidiRunsBackwards(object->getWritingMode());
    fresh->initEmbedLevel(rtl);
    fresh->pushEmbedLevel(rtl);
    ctx->setBidiManager(fresh);
    return previous;
}

void Bidi::popResetEmbedLevel2(FObject* object, KwPtr<RyBidiManager> previous)
{
    FContext* ctx = object ? object->getFContext() : nullptr;
    // An empty previous, as the push answers without a context, changes nothing.
    if (ctx && previous)
        ctx->setBidiManager(std::move(previous));
}

void Bidi::startBidiOverrideArea(FObject* element, BidiOverrideImpl* impl)
{
    FContext* ctx = element ? element->getFContext() : nullptr;
    if (!ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = element->createArea(KwName(KN_BidiOverrideArea), ctx->getCurrentArea());
    if (area)
        ctx->pushArea(area.get());
    // Entering comes before the area is filled in, because it settles both the element's direction
    // and impl->level. For an inserted override it changes neither, and the area takes the values
    // already there.
    enterBidiOverride(element, impl, ctx->getBidiManager());
    if (auto* bdo = kw_cast<BidiOverrideArea>(area.get())) {
        const bool rtl = element->getDirection() == KwName(KN_rtl);
        bdo->setBidiName(KwName(rtl ? KN_rtl : KN_ltr));
        // The level is -1 until one is set, and must not reach the unsigned cast.
        if (impl && impl->level > 0)
            bdo->setBidiWord(static_cast<uint32_t>(impl->level));
    }
}

bool Bidi::openNumberOverride(FObject* element, bool rtl, BidiOverrideImpl& record)
{
    FContext* ctx = element ? element->getFContext() : nullptr;
    RyBidiManager* manager = ctx ? ctx->getBidiManager() : nullptr;
    if (!manager || !ctx->getCurrentArea())
        return false;
    const int last = manager->getLastLevel();
    // The negative test is needed on its own: -1 & 1 is 1, so an unset level would otherwise count
    // as odd.
    if (last < 0 || (last & 1) == 0)
        return false;
    KwPtr<Area> area = element->createArea(KwName(KN_BidiOverrideArea), ctx->getCurrentArea());
    auto* bdo = kw_cast<BidiOverrideArea>(area.get());
    // Up to here the manager is untouched and the record unfilled, so closeNumberOverride belongs
    // only after a true answer.
    if (!bdo)
        return false;
    ctx->pushArea(bdo);
    // From level 1 the number goes to 2, whichever way it runs, as rtl only sets the direction
    // named on the area. From 61 the next even level is over the limit, so 61 is kept.
    int level = RyBidiManager::greaterEven(last);
    if (level > RyBidiManager::MAX_DEPTH)
        level = last;
    bdo->setBidiName(KwName(rtl ? KN_rtl : KN_ltr));
    bdo->setBidiWord(static_cast<uint32_t>(level));
    record.statusPos = manager->getCurrentStatusPos();
    manager->pushCurrentStatus({ level, RyBidiManager::OVERRIDE_NONE });
    record.savedLastLevel = manager->setLastLevel(level);
    record.level = level;
    manager->pushCurrentStatusPos();
    return true;
}

void Bidi::closeNumberOverride(FObject* element, const BidiOverrideImpl& record)
{
    FContext* ctx = element ? element->getFContext() : nullptr;
    RyBidiManager* manager = ctx ? ctx->getBidiManager() : nullptr;
    if (!manager)
        return;
    manager->setLastLevel(record.savedLastLevel);
    manager->popCurrentStatusPos(record.statusPos);
    Area* cur = ctx->getCurrentArea();
    // Pops only an override area made by this element, so that an area opened by something else
    // stays current.
    if (kw_cast<BidiOverrideArea>(cur) && cur->getGeneratedBy() == element)
        ctx->popArea();
}

void Bidi::finishBidiOverrideArea(FObject* element, BidiOverrideImpl* impl)
{
    FContext* ctx = element ? element->getFContext() : nullptr;
    if (!ctx)
        return;
    leaveBidiOverride(element, impl, ctx->getBidiManager());
    Area* cur = ctx->getCurrentArea();
    // The start may have made no area; the current one then belongs to another element and must
    // not be popped.
    if (cur && cur->getGeneratedBy() == element)
        ctx->popArea();
}

} // namespace RynEngine
