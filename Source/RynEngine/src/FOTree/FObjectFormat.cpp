// The common formatting steps of formatting objects: begin and end around
// the element's own format steps, their areas with the id rules, and the
// nested pass an object may keep open.
#include <RynEngine/FOTree/FObject.h>

#include "FOHotValues.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Bidi/Bidi.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/FContextSaver.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Formatter/RyIdAreaMap.h>
#include <RynEngine/LineLayout/WhiteSpace.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

constexpr uint32_t AREA_ID_REGISTERED = 0x400000; // node flag bit 22 of areas

bool isNamed(const KwValue& v, const KwName& name)
{
    return v.isName() && KwName(v.getNameValue()) == name;
}

FObject* nextFOSibling(const KwNode* n)
{
    for (KwNode* s = n->getNextSibling(); s; s = s->getNextSibling())
        if (s->isFO())
            return static_cast<FObject*>(s);
    return nullptr;
}

bool contains(const Area* outer, const Area* inner)
{
    for (const KwNode* n = inner; n; n = n->getParentNode())
        if (n == outer)
            return true;
    return false;
}

// Leading and trailing spaces of a text node that the white-space traits
// take away before the text is laid out.
void trimSpaces(FObject* text, FContext* ctx)
{
    static const KwName ignoreKw("ignore");
    static const KwName afterLf("ignore-if-after-linefeed");
    static const KwName beforeLf("ignore-if-before-linefeed");
    const KwName surrounding(KN_ignore_if_surrounding_linefeed);
    UnicodeString s = text->getText();
    if (s.isEmpty())
        return;
    bool changed = false;
    // A first text that starts with a linefeed loses it where the parent asks.
    KwNode* parentNode = text->getParentNode();
    if (s.charAt(0) == u'\n' && parentNode && parentNode->isFO()
        && parentNode->getFirstChild() == text) {
        const KwValue remove = static_cast<FObject*>(parentNode)
                                   ->getComputedProperty(FPName(KN_kwr_remove_leading_linefeed));
        if (isNamed(remove, KwName(KN_true))
            || (isNamed(remove, KwName(KN_auto)) && parentNode->isHTMLSyntax())) {
            s.remove(0, 1);
            changed = true;
        }
    }
    const KwValue wst = text->getComputedProperty(FPName(KN_white_space_treatment));
    const bool suppressIgnored = isNamed(
        text->getComputedProperty(FPName(KN_usage_context_of_suppress_at_line_break)), ignoreKw);
    const bool collapse
        = isNamed(text->getComputedProperty(FPName(KN_white_space_collapse)), KwName(KN_true));
    LineArea* line = ctx->getCurrentLineArea();
    if (!s.isEmpty() && s.charAt(0) == u' ') {
        bool drop = false;
        if (line && collapse && text->endsWithSpace(line))
            drop = true;
        else if (!line && !suppressIgnored && (isNamed(wst, surrounding) || isNamed(wst, afterLf)))
            drop = true;
        if (drop) {
            int32_t i = 0;
            while (i < s.length() && s.charAt(i) == u' ')
                ++i;
            s.remove(0, i);
            changed = true;
        }
    }
    if (!s.isEmpty() && s.charAt(s.length() - 1) == u' ' && !suppressIgnored
        && (isNamed(wst, surrounding) || isNamed(wst, beforeLf))) {
        FObject* next = nextFOSibling(text);
        KwNode* parent = text->getParentNode();
        if ((next && next->isBlock()) || (!next && parent && parent->isBlock())) {
            int32_t end = s.length();
            while (end > 0 && s.charAt(end - 1) == u' ')
                --end;
            s.truncate(end);
            changed = true;
        }
    }
    if (changed)
        text->setText(s);
}

// Whether the object, ended, lies within a block that is still being
// formatted, with every object between them still being formatted too.
bool keepsHotValuesAfterFormat(const FObject* o)
{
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

void FObject::beginFormat()
{
    FContext* ctx = getFContext();
    if (ctx && !ctx->isTrialPass()) {
        if (isNamed(savedPending_, KwName(KN_none)))
            savedPending_ = ctx->getPendingValue();
        else
            ctx->setPendingValue(savedPending_);
    }
    setFlag(FOFlag::FORMATTING, true);
    setFlag(FOFlag::FORMATTED, false);
    {
        KwMutex hold(inheritedLock_);
        inherited_ = std::make_unique<FOInheritedCache>();
    }
    {
        KwMutex hold(computedLock_);
        // A new table: answers worked out before it are not stored in it.
        noteOwnValueChange();
        hot_ = std::make_unique<FOHotValues>();
    }
    const bool inSequence = ctx && ctx->getPageSequence();
    if (ctx && isBlock() && inSequence) {
        expandShorthands();
        Area* cur = ctx->getCurrentArea();
        if (!cur || cur->getAreaLocalName() != KN_BidiOverrideArea) {
            ctx->closeLine();
            ctx->prepareSpanBlock(this);
        } else if (getFOName() == KwName(KN_block)) {
            // A block inside an override runs in the override's direction.
            Bidi::succeedBidi(this);
        }
    }
    refineProperties();
    // An element that condenses its overflow keeps its font size and stretch
    // as its own values, which condensing then scales between layouts.
    const bool condensing = hasExplicitProperty(FPName(KN_kwr_overflow_condense))
        ? !isNamed(getComputedProperty(FPName(KN_kwr_overflow_condense)), KwName(KN_none))
        : isNamed(getComputedProperty(FPName(KN_overflow)), KwName(KN_condense));
    if (condensing) {
        setExplicitProperty(FPName(KN_font_size), getComputedProperty(FPName(KN_font_size)));
        setExplicitProperty(FPName(KN_font_stretch), getComputedProperty(FPName(KN_font_stretch)));
    }
    if (!ctx)
        return;

    const KwName name = getFOName();
    if (isInline() && !isText() && name != KwName(KN_wrapper) && name != KwName(KN_basic_link)
        && name != KwName(KN_inline))
        ctx->endLine(false);

    bool emptyText = false;
    // A block about to make its area has no line opened for it yet.
    if (name == KwName(KN_block))
        setFlag(FOFlag::LINE_OPENED, false);
    if (isText()) {
        UnicodeString text = getText();
        const UnicodeString before = text;
        applyWhiteSpaceTreatment(getWhiteSpaceTraits(), text, false);
        if (text != before)
            setText(text);
        trimSpaces(this, ctx);
        emptyText = getText().isEmpty();
        // Runs of other embedding levels are wrapped in overrides first;
        // the loop then walks to this node again through them.
        if (!emptyText && !isBidiDone() && Bidi::resolveBidi(ctx->getBidiManager(), this)) {
            ctx->noteBidiTreeChange();
            return;
        }
    }

    if (isInline()) {
        if (!emptyText && !ctx->getCurrentLineArea()) {
            const bool broke = ctx->breakPage(false, 0);
            if (!ctx->getCurrentLineArea())
                ctx->openLineArea();
            LineArea* line = ctx->getCurrentLineArea();
            if (!broke && line && line->hasSideFloatIntrusion()) {
                KwPtr<Area> keep(line);
                ctx->setCurrentLineArea(nullptr);
                ctx->breakPage(false, 0);
                // A line still open where it stood (no break was taken)
                // goes on: a new one would open inside it.
                if (!ctx->isReLayout() || (!ctx->getCurrentLineArea() && ctx->getCurrentArea() == keep.get()))
                    ctx->setCurrentLineArea(keep.get());
                else if (!ctx->getCurrentLineArea())
                    ctx->openLineArea();
            }
        }
        return;
    }
    if (isBlock()) {
        ctx->closeLine();
        if (!ctx->getCurrentLineArea() && inSequence)
            ctx->prepareSpanBlock(this);
    }
    static const KwName listItem("list-item");
    if (isBlock() || name == KwName(KN_table_row) || name == listItem)
        ctx->breakPage(false, 0);
    else if ((name == KwName(KN_float) || (isCSS() && isOutOfLine())) && !ctx->getCurrentLineArea())
        ctx->breakPage(false, 0);
}

void FObject::dropHotValues() const
{
    KwMutex hold(computedLock_);
    noteOwnValueChange();
    hot_.reset();
}

void FObject::endFormat()
{
    if (FContext* ctx = getFContext()) {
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
    if (parent)
        parent->appendChild(area.get());

    FContext* ctx = getFContext();
    if (!ctx || ctx->isTrialPass() || kw_cast<AreaRoot>(area.get()))
        return area;
    const bool secondPass = formatter->getTwoPassState() == 2;
    RyIdAreaMap* ids = ctx->getIdAreaMap();
    RyIdAreaMap* latest = ctx->getPassIdAreaMap();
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
                if (held && !held->getContainingPage()) {
                    ids->set(id, nullptr);
                    held = nullptr;
                }
                bool stored = false;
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
    FContextSaver* old = nestedPass_;
    nestedPass_ = saver;
    if (old) {
        old->restore();
        delete old;
    }
}

} // namespace RynEngine
