// Closing a line: overflow of content that cannot be broken (condense,
// error, replace), characters suppressed at the end of the line, the line
// box, alignment, glyph areas and visual order.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Bidi/Bidi.h"
#include "LineLayout/LineArea.h"
#include "LineLayout/LineQueries.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/TextArea.h>

#include "LineOpening.h"
#include "LineStacking.h"

#include <RynFont/RyFont.h>
#include <RynCommon/RyLang.h>
#include <KwCommon/KwLang.h>
#include <KwCommon/KwUtil.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

namespace {

KwLength tolerance()
{
    return KwLength::fromPoints(RyLengthRange::ALMOST_ZERO);
}

KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

void forEachText(Area* area, const std::function<void(TextArea*)>& action)
{
    for (Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (auto* t = kw_cast<TextArea>(c))
            action(t);
        else if (c->isInline() && !c->isReferenceArea())
            forEachText(c, action);
    }
}

// Items of the line for the overflow check: a word of a text counts one,
// any other area one.
int32_t countItems(Area* area, int32_t limit)
{
    int32_t n = 0;
    for (Area* c = area->getFirstChildArea(); c && n <= limit; c = c->getNextSiblingArea()) {
        if (c->isText()) {
            const UnicodeString s = c->getText();
            bool inWord = false;
            for (int32_t i = 0; i < s.length() && n <= limit; ++i) {
                const bool space = LineQueries::isSpaceOrZeroWidthSpace(s.charAt(i));
                if (!space && !inWord)
                    ++n;
                inWord = !space;
            }
        } else if (c->isInline() && !c->isReferenceArea() && !c->isInlineBlock()
                   && c->getFirstChildArea()) {
            n += countItems(c, limit - n);
        } else {
            ++n;
        }
    }
    return n;
}

// The overflow trait of the area the line lies in.
KwName overflowOf(const LineArea& line)
{
    for (Area* a = line.getParentArea(); a; a = a->getParentArea()) {
        if (a->isFlowReferenceArea())
            return a->getOverflow();
    }
    return KwName();
}

} // namespace

void LineArea::finish()
{
    FContext* context = getFContext();
    const bool measuring = context && context->isTrialPass();
    const KwLength available = getIPDim() + tolerance();
    const FObject* fo = getGeneratedBy();
    const LineOpening* opening = validOpening();
    const bool wrap = opening ? opening->wrap : !fo || fo->getWhiteSpaceTraits().wrap;
    const KwName align = getResolvedTextAlign();
    const bool justify = RySide(align).getName() == KN_justify || align == KN_justify;
    const KwLength length = justify && wrap ? contentAmount_.getMinimum() : contentAmount_.getOptimum();

    // Content that cannot be broken and does not fit.
    if (!available.isAuto() && !measuring && !isHangingEnd() && available < length
        && (getFlag(AreaFlag::KEEP_TOGETHER) || countItems(this, 1) <= 1)) {
        const KwName overflow = overflowOf(*this);
        if (overflow == KN_condense) {
            condenseToFit();
        } else if (overflow == KN_error_if_overflow) {
            if (FObject* by = getGeneratedBy()) {
                UnicodeString region;
                if (context && context->getCurrentFlowRegion())
                    region = context->getCurrentFlowRegion()->getFOName().toString();
                else
                    region = by->getFOName().toString();
                const Area* flow = LineStacking::flowOf(this);
                by->reportError(0x3A02, region,
                                (flow ? flow : static_cast<const Area*>(this))
                                    ->getFormattedPageNumber(nullptr, nullptr, Area::PNT_PAGE, 0));
            }
        } else if (overflow == KN_replace) {
            replaceOverflowContent();
        }
    }

    // Spaces at the end of the line that are dropped at a line break.
    for (Area* c = getLastChildArea(); c;) {
        auto* text = kw_cast<TextArea>(c);
        if (!text) {
            // Step into a trailing inline container.
            Area* inner = c->isInline() && !c->isReferenceArea() ? c->getLastChildArea() : nullptr;
            if (!inner)
                break;
            c = inner;
            continue;
        }
        const FObject* by = text->getGeneratedBy();
        const UnicodeString s = text->getText();
        if (!by || s.isEmpty() || !text->isSuppressedByObject(s.char32At(s.length() - 1)))
            break;
        const KwName treatment = text->getObjectWhiteSpace().whiteSpaceTreatment;
        if (treatment != KN_ignore_if_before_linefeed && treatment != KN_ignore_if_surrounding_linefeed)
            break;
        int32_t keep = s.length();
        while (keep > 0 && LineQueries::isSpaceOrZeroWidthSpace(s.charAt(keep - 1)))
            --keep;
        if (keep == s.length())
            break;
        const RyLengthRange removed = text->measureText(keep, s.length() - keep);
        RynFont::RyFont* font = text->getFont(false);
        if (keep > 0) {
            text->truncateText(0, keep);
            RyLengthRange ipd = text->getIPDimRange();
            ipd -= removed;
            text->setIPDimRange(ipd);
            contentAmount_ -= removed;
            for (Area* p = text->getParentArea(); p && p != this; p = p->getParentArea()) {
                RyLengthRange r = p->getIPDimRange();
                if (!r.isAuto()) {
                    r -= removed;
                    p->setIPDimRange(r);
                }
            }
            if (font && !font->getAvailableString(UnicodeString(s.charAt(s.length() - 1)), false, false).isEmpty())
                text->setTextFlag(TextAreaFlag::SUPPRESSED_AT_LINE_BREAK, true);
            break;
        }
        // The whole text goes; its continuation links are joined.
        Area* before = text->getPreviousSiblingArea();
        Area* parent = text->getParentArea();
        // The spaces around the area (word- and letter-spacing shares) go
        // with it: the content ends with the unit before it, whose own end
        // space is dropped at the line end as at a break (a trimmed
        // bracket's excepted).
        auto* previousUnit = kw_cast<NormalArea>(before);
        if (parent == this && previousUnit && !previousUnit->getFirstChildArea()) {
            contentAmount_ = previousUnit->getStackPosition() + previousUnit->getIPDimRange();
            if (previousUnit->getSpaceAfter().getType() == RySpace::SS_TYPE5)
                contentAmount_ += previousUnit->getSpaceAfter().getLengthRange();
        } else {
            contentAmount_ -= text->getIPDimRange();
        }
        Area* prev = text->getPreviousContinued();
        Area* next = text->getNextContinued();
        if (prev)
            prev->setNextContinued(next);
        if (next)
            next->setPreviousContinued(prev);
        text->setFlag(AreaFlag::CONTINUES | AreaFlag::CONTINUED, false);
        if (context && context->getLastTextArea() == text)
            context->setLastTextArea(nullptr);
        parent->removeChild(text);
        c = before ? before : (parent != this ? parent->getPreviousSiblingArea() : nullptr);
    }

    computeLineBox();
    // Closing in the flow takes the line's final extent, growth included.
    LineStacking::closeInFlow(this);
    alignContent();
    forEachText(this, [](TextArea* t) { t->makeGlyphAreas(); });
    // Visual order: the areas inside overrides that run against the line
    // are mirrored. The line's number stands outside the content and
    // comes after the reordering.
    Bidi::reorderBidi(this);
    setBidiDone(true);
    addLineNumberArea(this);
    addLineContinuedMark(this);
    Area::finish();
}

void LineArea::condenseToFit()
{
    // The condensable width (texts) and the fixed rest.
    KwLength condensable(0);
    forEachText(this, [&](TextArea* t) { condensable += t->getIPDimRange().getLength(); });
    if (!(condensable > tolerance()))
        return;
    const KwLength a = getIPDim();
    const KwLength fixed = contentAmount_.getLength() - condensable;
    const KwLength over = condensable + fixed - a;
    if (!(over < condensable) || !(over > KwLength(0)))
        return;
    float r = (condensable - over).getValue() / condensable.getValue();
    const KwName mode = nameOf(getFOTrait(FPName(KN_kwr_overflow_condense)));
    if (mode == KN_none || mode == KN_line_height || mode == KN_letter_spacing
        || mode == KN_word_spacing)
        return;
    const bool bySize = mode == KN_font_size || mode == KN_auto;
    if (!bySize) {
        const KwValue minimum = getFOTrait(FPName(KN_kwr_condense_limit_font_stretch));
        if (minimum.isNumeric())
            r = std::max(r, minimum.getRealValue());
    }
    KwLength floorSize(0);
    if (bySize) {
        const KwLength m(getFOTrait(FPName(KN_kwr_condense_limit_font_size)));
        if (!m.isAuto() && m > tolerance())
            floorSize = m;
    }
    // The texts are set smaller by the factor and measured again.
    forEachText(this, [&](TextArea* t) {
        const KwLength size = t->getFontSize();
        KwLength target = size * r;
        if (target < floorSize)
            target = std::min(floorSize, size);
        t->setAdjustedFontSize(target, 0.0f);
        t->measure(nullptr);
        t->setBlockExtent();
    });
    contentAmount_ = RyLengthRange(KwLength(0));
    bool first = true;
    (void)first;
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        openInlineArea(c);
        advanceByArea(c);
        closeInlineArea(c);
    }
}

bool LineArea::replaceOverflowContent()
{
    // The replacement is the one in force at the line's first text.
    const TextArea* first = nullptr;
    forEachText(this, [&](TextArea* t) {
        if (!first)
            first = t;
    });
    if (!first || !first->getGeneratedBy())
        return false;
    const KwValue v = first->getFOTrait(FPName(KN_kwr_overflow_replace));
    while (Area* c = getFirstChildArea())
        removeChild(c);
    contentAmount_ = RyLengthRange(KwLength(0));
    // A text that reads as one word or number arrives as that value.
    const UnicodeString replacement
        = v.isNull() ? UnicodeString() : v.isString() ? v.getStringValue() : v.toString();
    FObject* fo = getGeneratedBy();
    if (replacement.isEmpty() || !fo)
        return true;
    KwPtr<TextArea> area(kw_cast<TextArea>(fo->createArea(KwName(KN_TextArea), this).get()));
    if (!area)
        return true;
    const RynCommon::RyScript script(area->getScript());
    RynFont::RyFont* font = fo->selectFont(script, RynCommon::RyLang(area->getLang()),
                                           replacement.char32At(0), 0);
    area->setTextRun(replacement, font, fo->getFontSize(), fo->getFontSizeAdjust(), script);
    area->measure(nullptr);
    const KwLength w = area->getIPDimRange().getOptimum();
    KwLength a = getIPDim();
    if (w > KwLength(0)) {
        // As often as it fits, at least once; a line never holds more
        // characters than kMaxReplacementLength, however narrow the text.
        constexpr int32_t kMaxReplacementLength = 1 << 14;
        const int32_t fit = KwUtil::saturatingCast<int32_t>(a.getValue() / w.getValue());
        const int32_t n = std::max(1, std::min(fit, kMaxReplacementLength / replacement.length()));
        UnicodeString repeated;
        for (int32_t i = 0; i < n; ++i)
            repeated.append(replacement);
        area->setTextRun(repeated, font, fo->getFontSize(), fo->getFontSizeAdjust(), script);
        area->measure(nullptr);
        if (a < area->getIPDimRange().getOptimum())
            a = area->getIPDimRange().getOptimum();
    }
    area->setIPDimRange(RyLengthRange(a));
    area->setBlockExtent();
    area->begin();
    area->finish();
    return true;
}

} // namespace RynEngine
