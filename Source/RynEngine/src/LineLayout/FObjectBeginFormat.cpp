// The begin step of formatting objects, before the element's own format
// steps: the pending value and the property answers are set up, the
// properties refined, and a text's white space treated and its bidi levels
// resolved; a line is opened for inline content and a page break is looked
// for before a block.
#include <RynEngine/FOTree/FObject.h>

#include "FOTree/FOHotValues.h"

#include <RynEngine/AreaTree/Area.h>
#include "Bidi/Bidi.h"
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include "LineLayout/WhiteSpace.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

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
        // Case, width and replacement transformations of the text.
        if (!getText().isEmpty()) {
            UnicodeString transformed = getText();
            transformText(transformed);
            if (transformed != getText())
                setText(transformed);
        }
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

} // namespace RynEngine
