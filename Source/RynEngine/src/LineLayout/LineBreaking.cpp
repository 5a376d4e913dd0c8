// Breaking an overfull line: the choice of the boundary among the line's
// inline areas (scanned backwards from the end, stopping at the first free
// boundary that fits), the split into a continuation line, and the repair
// of both lines after it.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "LineLayout/LeaderArea.h"
#include "LineLayout/LineArea.h"
#include "LineLayout/LineQueries.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineTextBreak.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextBreakSearch.h"
#include "LineLayout/TextMeasure.h"
#include "Ruby/RubyLayout.h"

#include "Floats/AnchorAreas.h"

#include "LineOpening.h"
#include "LineStacking.h"

#include <RynCommon/RyChar.h>

#include <KwCommon/KwNameEnum.h>

#include <climits>
#include <cmath>
#include <vector>

namespace RynEngine {

namespace {

constexpr int32_t kInsideWord = INT_MAX - 1;

// Whether an emergency search's answer cuts the text in two (a break
// inside, a hyphenation or a Thai break).
bool splitsInside(int32_t code)
{
    return (code >= TextBreakCode::INSIDE && code <= TextBreakCode::THAI)
        || code == TextBreakCode::HYPHENATED_WORD;
}

// Whether the line holds the anchor of a float (among its own children).
bool lineHoldsFloatAnchor(const Area& line)
{
    for (const Area* c = line.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<const InlineAnchorArea>(c))
            return true;
    return false;
}

KwLength tolerance()
{
    return KwLength::fromPoints(RyLengthRange::ALMOST_ZERO);
}

bool nameIs(const KwValue& v, KwNameEnum n)
{
    return v.isName() && v.getNameValue() == n;
}

KwLength lengthOf(const KwValue& v)
{
    if (v.isCompound())
        return RyLengthRange(v).getLength();
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

bool spacesSuppressed(const Area& text)
{
    const FObject* fo = text.getGeneratedBy();
    if (!fo)
        return false;
    if (const TextArea* t = kw_cast<TextArea>(const_cast<Area*>(&text)))
        return t->isSuppressedByObject(0x0020);
    return fo->isSuppressedAtLineBreak(0x0020);
}

bool isBreakableText(const Area* a)
{
    // Kept together itself or inside an inline kept together.
    // Only text areas answer isText.
    return a && a->isText() && !a->isUnbreakable()
        && !static_cast<const TextArea*>(a)->getTextRef().isEmpty();
}

// The area a break at this stop moves to the next line: the outermost area
// whose start edge lies at the same boundary.
Area* boundaryArea(const NormalAreaWalker& w)
{
    return w.area;
}

// Whether nothing of the line comes before the area.
bool isFirstContent(const LineArea* line, const Area* a)
{
    while (a && a != line) {
        if (a->getPreviousSiblingArea())
            return false;
        a = a->getParentArea();
    }
    return true;
}

// The last unit stop (text or atomic area) of the line.
NormalAreaWalker lastUnit(LineArea* line)
{
    NormalAreaWalker w(line, NormalAreaWalker::StopAfter, true);
    while (!w.atEnd() && !w.isUnit())
        w.previous();
    return w;
}

// Whether a leader stands in the line (inside inline containers too).
bool holdsLeader(const Area* parent)
{
    for (const Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isLeader())
            return true;
        if (c->isInline() && !c->isText() && !c->isReferenceArea() && holdsLeader(c))
            return true;
    }
    return false;
}

// The area that starts at the boundary just after the walker's text.
Area* areaJustAfter(const NormalAreaWalker& at)
{
    NormalAreaWalker n = at;
    for (n.next(); !n.atEnd() && n.stop == NormalAreaWalker::StopAfter; n.next()) {
    }
    return n.atEnd() ? nullptr : n.area;
}

struct Candidate {
    Area* area = nullptr;
    RyLengthRange offset;
    int32_t keep = INT_MAX;
    bool overflowing = false;
};

} // namespace

LineArea* LineArea::breakLine(bool final)
{
    bool ruby = false;
    Area* at = findBreakPosition(final, &ruby, false);
    if (!at)
        return nullptr;
    if (isFirstContent(this, at)) {
        if (!hasSideFloatIntrusion())
            return nullptr; // the line keeps its content and overflows
        if (!hasSideFloatCleared()) {
            // A clearance left from an earlier layout was not counted while
            // the mark was off: the moves made now start from none.
            setClearance(KwLength(0));
            setSideFloatClearedFlag(true);
            setIntrusionAdjustment(false);
            return breakLine(final);
        }
        // Already clear of the floats: the whole content moves on.
    }
    return splitAtBreak(at);
}

Area* LineArea::findBreakPosition(bool final, bool* ruby, bool trial)
{
    if (ruby)
        *ruby = false;
    const KwLength t = tolerance();

    // A forced line break before the last area.
    NormalAreaWalker last = lastUnit(this);
    if (!last.atEnd()) {
        NormalAreaWalker before = last;
        before.previous();
        while (!before.atEnd() && !before.isUnit())
            before.previous();
        if (!before.atEnd() && before.area->isText()) {
            const UnicodeString s = before.area->getText();
            if (!s.isEmpty() && RynCommon::RyChar::isHardBreak(s.char32At(s.length() - 1))) {
                // The outermost area that starts at that boundary.
                NormalAreaWalker w = last;
                for (NormalAreaWalker p = w.peekPrevious();
                     !p.atEnd() && p.stop == NormalAreaWalker::StopBefore; p = w.peekPrevious())
                    w = p;
                return w.area;
            }
        }
    }

    if (getFlag(AreaFlag::KEEP_TOGETHER))
        return nullptr; // no-wrap, or kept together within the line
    const FObject* fo = getGeneratedBy();
    const LineOpening* opening = validOpening();
    if (fo && !(opening ? opening->wrap : fo->getWhiteSpaceTraits().wrap))
        return nullptr;

    // A ruby that begins the line with its reading reaching before it
    // widens at its start when the line settles: the line has that much
    // less room.
    KwLength m = getIPDim() + t - KwLength::fromPoints(RubyLayout::readingReachAtLineStart(this));
    measureRoundedTexts(m);
    const RyLengthRange content = contentAmount_;
    if (!(m < content.getOptimum()))
        return nullptr;
    bool fitsAtMinimum = !(m < content.getMinimum());

    // A line that overflows by less than its last text's font size may fit
    // once that text ends the line: its end junction (a trimmed closing
    // bracket) is settled, and its trailing spaces do not count.
    auto* lastText = !isFinished() && !last.atEnd() ? kw_cast<TextArea>(last.area) : nullptr;
    if (lastText && !lastText->getFontSize().isAuto()
        && !(lastText->getFontSize() < content.getMinimum() - m)) {
        // A closed text has the change booked by the junction step; an open
        // one books its end space when it closes.
        RyLengthRange now = contentAmount_;
        if (lastText->getSpaceAfter().isZero()) {
            TextArea::adjustJunctionSpacing(nullptr, lastText, false);
            now = contentAmount_;
            const RySpace& end = lastText->getSpaceAfter();
            if (!end.isZero() && !lastText->isFinished())
                now += RyLengthRange(end.getMinimum(), end.getOptimum(), end.getMaximum(),
                                     end.getLength());
            if (!(m < now.getOptimum()))
                return nullptr;
            if (!(m < now.getMinimum()))
                fitsAtMinimum = true;
        }
        const UnicodeString s = lastText->getText();
        int32_t i = s.length();
        while (i > 0 && LineQueries::isSpaceOrZeroWidthSpace(s.charAt(i - 1)))
            --i;
        if (i < s.length()) {
            const RyLengthRange w = lastText->measureText(i, s.length() - i);
            if (!(m < now.getOptimum() - w.getOptimum()))
                return nullptr;
            if (!(m < now.getMinimum() - w.getMinimum()))
                fitsAtMinimum = true;
        }
    }
    // Content still comes: wait while the last area starts within the line.
    if (!final && !trial && !last.atEnd() && !(m < last.getStartOffsetRange().getMinimum()))
        return nullptr;
    if (fitsAtMinimum && !final && nameIs(getFOTrait(FPName(KN_kwr_line_squeeze)), KN_true))
        return nullptr;
    // A leader gives way first: a line that fits with its leaders shortened
    // is not broken.
    if (fitsAtMinimum && holdsLeader(this))
        return nullptr;

    // A line that is broken is not the last: its last-line-end-indent
    // comes back.
    if (!getNextContinued()) {
        const KwLength indent = lengthOf(getFOTrait(FPName(KN_last_line_end_indent)));
        if (m + indent < content.getOptimum())
            m = m + indent;
    }
    if (m < t)
        m = t;

    FContext* context = getFContext();
    const bool measuring = context && context->isTrialPass();
    const bool minimumContent = measuring && context->isMinimumContentPass();
    const bool emergency = measuring || nameIs(getFOTrait(FPName(KN_word_wrap)), KN_break_word)
        || hasSideFloatCleared();

    Candidate kept;
    Area* fallback = nullptr;
    bool minimumMode = false;
    bool firstExamined = true;
    // The squeeze property lets the text search squeeze a line; once a
    // search of this scan ended without a break it no longer may.
    const bool squeeze = nameIs(getFOTrait(FPName(KN_kwr_line_squeeze)), KN_true);
    bool squeezeUsable = squeeze;
    const KwLength end = content.getOptimum();

    NormalAreaWalker w(this, NormalAreaWalker::StopAfter, true);
    while (!w.atEnd()) {
        if (w.stop == NormalAreaWalker::StopAfter) {
            w.previous();
            continue;
        }
        Area* a = w.area;
        RyLengthRange start = w.getStartOffsetRange();
        // A reading that reaches over the area from a ruby just before it
        // comes back within the ruby when the area goes to the next line:
        // the line ends that much later at this boundary.
        if (const float reach = RubyLayout::readingReachBefore(a); reach > 0.0f)
            start += RyLengthRange(KwLength::fromPoints(reach));
        const KwLength startLength = minimumMode ? start.getMinimum() : start.getOptimum();
        const bool hasBefore = w.hasPrecedingStop() && !isFirstContent(this, a);
        if (!(m < startLength)) {
            bool examine = hasBefore;
            if (w.stop == NormalAreaWalker::StopText && isBreakableText(a)) {
                auto* text = kw_cast<TextArea>(a);
                const int32_t own = RyKeep(a->getFOTrait(FPName(KN_keep_together))).withinLine;
                int32_t code = TextBreakCode::AT_START;
                if (noWeakerBreakAhead(own, w)) {
                    int32_t flags = 0;
                    if (squeeze)
                        flags |= TextBreakFlag::SQUEEZE_32 | TextBreakFlag::SQUEEZE_128;
                    if (squeezeUsable)
                        flags |= TextBreakFlag::SQUEEZE_64;
                    if (final && firstExamined)
                        flags |= TextBreakFlag::FINAL_LINE;
                    if (spacesSuppressed(*a))
                        flags |= TextBreakFlag::SUPPRESS_SPACES;
                    if (fitsAtMinimum)
                        flags |= TextBreakFlag::FITS_AT_MINIMUM;
                    if (minimumMode)
                        flags |= TextBreakFlag::MINIMUM_MODE;
                    UnicodeString before;
                    UnicodeString after;
                    code = findTextBreak(text, m, before, after, flags);
                    firstExamined = false;
                    if (code <= 0)
                        squeezeUsable = false;
                    switch (code) {
                    case TextBreakCode::INSIDE:
                    case TextBreakCode::INSIDE_DROPPED:
                    case TextBreakCode::HYPHENATED:
                    case TextBreakCode::HYPHENATED_WORD:
                    case TextBreakCode::THAI: {
                        int32_t splitCode = code;
                        if (code == TextBreakCode::INSIDE && before.length() > 1) {
                            const UChar last = before.charAt(before.length() - 1);
                            const UnicodeString lang = text->getLang().getLanguage();
                            if ((last == u'-' || last == 0x2010)
                                && (lang == u"es" || lang == u"pt" || lang == u"eu"
                                    || lang == u"spa" || lang == u"por" || lang == u"eus")) {
                                after.insert(0, last);
                                splitCode = TextBreakCode::REPEATED_HYPHEN;
                            }
                        }
                        KwPtr<TextArea> next = text->splitForBreak(before, after, splitCode);
                        if (next)
                            return next.get();
                        break;
                    }
                    case TextBreakCode::BEFORE:
                        if (hasBefore)
                            return boundaryArea(w);
                        break;
                    case TextBreakCode::FITS_UNACCEPTED:
                        if (!minimumMode) {
                            minimumMode = true;
                            continue; // the same stop again, by minimum widths
                        }
                        code = TextBreakCode::NONE;
                        break;
                    case TextBreakCode::AFTER:
                        if (!kept.area) {
                            if (a == lastUnit(this).area || fitsAtMinimum)
                                return nullptr;
                            code = TextBreakCode::AT_START;
                        } else if (!kept.overflowing || isHangingEnd()
                                   || kept.area == areaJustAfter(w)) {
                            return kept.area;
                        }
                        break;
                    default:
                        break;
                    }
                }
                if (emergency && code <= 0) {
                    if (!fallback
                        || m < NormalAreaWalker::at(fallback, NormalAreaWalker::StopText, true)
                                   .getStartOffsetRange()
                                   .getOptimum())
                        fallback = a;
                }
                if (code == TextBreakCode::NONE || code == TextBreakCode::FITS_UNACCEPTED)
                    examine = false;
            }
            if (examine) {
                if (kept.area && !kept.overflowing && !a->isLeader()
                    && m - start.getOptimum() > kept.offset.getOptimum() - m
                    && noWeakerBreakAhead(kept.keep, w))
                    return kept.area;
                const int32_t k = evaluateKeepsBetween(w);
                if (k == INT_MIN)
                    return boundaryArea(w);
                if ((k != INT_MAX && kept.area && kept.overflowing
                     && m < kept.offset.getLength())
                    || k < kept.keep) {
                    kept = Candidate{boundaryArea(w), start, k, false};
                }
            }
        } else if (hasBefore && !(start.getOptimum() == end && w.stop != NormalAreaWalker::StopText)) {
            const int32_t k = evaluateKeepsBetween(w);
            if (!(m < start.getMinimum())) {
                // The line can be shrunk to end here.
                if (k <= INT_MAX - 2 && k <= kept.keep) {
                    kept = Candidate{boundaryArea(w), start, k, false};
                    fitsAtMinimum = true;
                }
            } else if (k == INT_MAX || (k == kInsideWord && (measuring || !emergency))) {
                if (isBreakableText(a))
                    fallback = a;
            } else {
                kept = Candidate{boundaryArea(w), start, k, true};
            }
        } else if (!hasBefore && isBreakableText(a) && emergency) {
            fallback = a;
        }
        w.previous();
    }

    if (kept.area && !kept.overflowing)
        return kept.area;
    if (fitsAtMinimum)
        return nullptr; // the alignment compresses the line
    if (hasSideFloatIntrusion() && nameIs(getFOTrait(FPName(KN_kwr_float_move)), KN_auto)) {
        const KwValue displace = getFOTrait(FPName(KN_intrusion_displace));
        if (!nameIs(displace, KN_block) && !nameIs(displace, KN_none)) {
            KwLength* adjust = getIntrusionAdjustment();
            const bool intruded = adjust
                && ((!adjust[0].isAuto() && !adjust[0].isZero())
                    || (!adjust[1].isAuto() && !adjust[1].isZero()));
            if (intruded)
                return getFirstChildArea();
        }
    }
    setOverflowed(true);

    // Emergency break inside the fallback text.
    while (fallback) {
        auto* text = kw_cast<TextArea>(fallback);
        int32_t flags = TextBreakFlag::BREAK_ANYWHERE;
        if (spacesSuppressed(*text))
            flags |= TextBreakFlag::SUPPRESS_SPACES;
        UnicodeString before;
        UnicodeString after;
        // Measuring the narrowest width, the search breaks at the first
        // opportunity: the piece before it, however long, ends the line.
        if (emergency && (!measuring || minimumContent)) {
            const int32_t code = findTextBreak(text, m, before, after, flags);
            if (splitsInside(code)) {
                if (KwPtr<TextArea> next = text->splitForBreak(before, after, code))
                    return next.get();
            }
            if (!minimumContent) {
                if (!isFirstContent(this, fallback))
                    return fallback;
                break;
            }
        }
        // Forward from the fallback to the first boundary that is not kept.
        NormalAreaWalker f = NormalAreaWalker::at(fallback, NormalAreaWalker::StopText, true);
        Area* found = nullptr;
        Area* nextFallback = nullptr;
        for (f.next(); !f.atEnd(); f.next()) {
            if (f.stop == NormalAreaWalker::StopAfter)
                continue;
            if (evaluateKeepsBetween(f) < kInsideWord) {
                found = f.area;
                break;
            }
            if (f.stop == NormalAreaWalker::StopText && isBreakableText(f.area)) {
                nextFallback = f.area;
                break;
            }
        }
        if (found)
            return found;
        if (!nextFallback || nextFallback == fallback)
            break;
        fallback = nextFallback;
        if (!emergency) {
            const int32_t code = findTextBreak(kw_cast<TextArea>(fallback), m, before, after,
                                               flags & ~TextBreakFlag::BREAK_ANYWHERE);
            if (splitsInside(code))
                if (KwPtr<TextArea> next = kw_cast<TextArea>(fallback)->splitForBreak(before, after, code))
                    return next.get();
        }
    }
    return kept.area;
}

LineArea* LineArea::splitAtBreak(Area* breakArea)
{
    // A line that ends exactly at the cut of a word cut into pieces: the
    // piece before it loses the kerning with the piece that now starts the
    // next line.
    auto* cutAfter = breakArea ? kw_cast<TextArea>(breakArea->getPreviousSiblingArea()) : nullptr;
    auto* cutBefore = kw_cast<TextArea>(breakArea);
    const float kern = cutAfter && cutBefore ? kernHeldFor(*cutAfter, *cutBefore) : 0.0f;
    KwPtr<Area> part = splitArea(breakArea);
    if (kern != 0)
        cutAfter->setIPDimRange(cutAfter->getIPDimRange() - RyLengthRange(KwLength::fromPoints(kern)));
    auto* next = kw_cast<LineArea>(part.get());
    if (!next)
        return nullptr;
    // The keep a float gives the line of its anchor holds that line to the
    // next one only: the lines the rest of the text goes on to are free to
    // break (else a float in every paragraph would keep a whole document
    // on one page).
    if (lineHoldsFloatAnchor(*this) && !lineHoldsFloatAnchor(*next) && next->hasAttribute(KwName(KN_keep_with_next)))
        next->removeAttribute(KwName(KN_keep_with_next));
    if (hasSideFloatIntrusion()) {
        const KwLength v = getIPDimRange().getLength();
        setIPDimRange(RyLengthRange(v, v, v, v));
    }
    closeBrokenLine();
    next->restackContinuation();
    return next;
}

void LineArea::closeBrokenLine()
{
    // The last unit that stays, and the open containers it ends.
    NormalAreaWalker lastStop = lastUnit(this);
    Area* lastArea = lastStop.area;
    // The last text now ends the line: its end trimming applies.
    if (auto* text = kw_cast<TextArea>(lastArea))
        TextArea::adjustJunctionSpacing(nullptr, text, true);
    if (auto* text = kw_cast<TextArea>(lastArea)) {
        UnicodeString s = text->getText();
        if (!s.isEmpty() && s.charAt(s.length() - 1) == 0x00AD
            && !text->hasTextFlag(TextAreaFlag::KEEP_SOFT_HYPHEN)) {
            s.truncate(s.length() - 1);
            s.append(Area::getHyphenationCharacter(text));
            text->setText(s);
            text->setIPDimRange(text->measureText(0, -1));
        }
    }
    // The content ends with the last unit; the containers around it close
    // there.
    if (auto* normal = kw_cast<NormalArea>(lastArea)) {
        contentAmount_ = normal->getStackPosition() + lastArea->getIPDimRange();
        // A bracket trimmed at the line end gives up part of its width;
        // other spaces after the last unit are dropped at the break.
        if (normal->getSpaceAfter().getType() == RySpace::SS_TYPE5)
            contentAmount_ += normal->getSpaceAfter().getLengthRange();
    }
    std::vector<Area*> open;
    for (Area* a = lastArea ? lastArea->getParentArea() : nullptr; a && a != this;
         a = a->getParentArea())
        open.push_back(a);
    for (Area* a : open) {
        if (a->isFinished())
            closeInlineArea(a);
        else
            a->finish();
    }

    // Not the last line any more: the last-line-end-indent comes back.
    const KwLength indent = lengthOf(getFOTrait(FPName(KN_last_line_end_indent)));
    // (The line's width follows from its indents.)
    if (!indent.isZero())
        setEndIndent(getEndIndent() - indent);
    if (isFinished())
        refinish();
    else
        finish();
}

namespace {

// Places the areas of a continuation line again from its start.
void placeAgain(LineArea* line, Area* parent, bool& first)
{
    for (Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (auto* text = kw_cast<TextArea>(c)) {
            // The first text now starts a line: hanging and start trimming.
            if (first)
                TextArea::adjustJunctionSpacing(text, nullptr, false);
            if (first && spacesSuppressed(*text)) {
                const FObject* fo = text->getGeneratedBy();
                const bool preserve = fo
                    && text->getObjectWhiteSpace().whiteSpaceTreatment == KwName(KN_preserve);
                // Read in place: the text may be the rest of a paragraph.
                const UnicodeString& s = text->getTextRef();
                const int32_t n = s.length();
                int32_t i = 0;
                while (i < n && s.charAt(i) == 0x0020)
                    ++i;
                if (i > 0 && !preserve) {
                    text->truncateText(i, n - i);
                    text->setIPDimRange(n == i ? RyLengthRange(KwLength(0))
                                               : text->measureText(0, -1));
                }
            }
            first = false;
            line->openInlineArea(text);
            line->advanceByArea(text);
            if (text->isFinished())
                line->closeInlineArea(text);
        } else if (c->isInline() && !c->isReferenceArea() && !c->isInlineBlock()
                   && c->getFirstChildArea() && !c->isLeader()) {
            line->openInlineArea(c);
            placeAgain(line, c, first);
            if (c->isFinished())
                line->closeInlineArea(c);
        } else {
            first = false;
            // A leader that the old line's justification lengthened starts
            // again from its own range.
            if (auto* leader = kw_cast<LeaderArea>(c); leader && leader->isFinished())
                leader->setIPDimRange(leader->getNaturalLengthRange());
            line->openInlineArea(c);
            line->advanceByArea(c);
            if (c->isFinished())
                line->closeInlineArea(c);
        }
    }
}

} // namespace

void LineArea::restackContinuation()
{
    begin();
    setHangingEnd(false);
    contentAmount_ = RyLengthRange(KwLength(0));
    bool first = true;
    placeAgain(this, this, first);
    if (FContext* context = getFContext()) {
        NormalAreaWalker w = lastUnit(this);
        for (; !w.atEnd(); w.previous())
            if (w.stop == NormalAreaWalker::StopText) {
                context->setLastTextArea(w.area);
                break;
            }
    }
}

bool LineArea::measureRoundedTexts(KwLength room)
{
    // The rest of a long paragraph takes its width from the paragraph's
    // less each line before it; the rounding of those subtractions adds up
    // with the paragraph's length, until a rest that runs on for several
    // lines may seem to fit. Where it may, the rest is measured (it is then
    // about a line long, so that this costs little); where the line cannot
    // fit even with the rounding taken off, the break search measures what
    // it needs itself.
    std::vector<TextArea*> rounded;
    float rounding = 0.0f;
    for (KwNode* n = getFirstChildArea(); n;) {
        auto* text = kw_cast<TextArea>(n);
        if (text && text->getWidthRounding() > 0.0f) {
            rounded.push_back(text);
            rounding += text->getWidthRounding();
        }
        n = n->getNextInSubtree(this, text == nullptr);
    }
    if (rounded.empty() || rounding <= RyLengthRange::ALMOST_ZERO
        || room < contentAmount_.getMinimum() - KwLength::fromPoints(rounding))
        return false;
    for (TextArea* text : rounded) {
        // The width holds the kerning with the next piece of a word cut
        // into pieces, as the whole's did.
        auto* following = kw_cast<TextArea>(text->getNextSiblingArea());
        const float kern = following ? pieceKern(*text, *following) : 0.0f;
        const RyLengthRange measured = text->measureText(0, -1);
        const float held = text->getIPDimRange().getOptimum().getValue() - measured.getOptimum().getValue();
        const bool holdsKern = kern != 0.0f && std::fabs(held - kern) <= text->getWidthRounding() + 0.001f;
        text->setIPDimRange(holdsKern ? measured + RyLengthRange(KwLength::fromPoints(kern)) : measured);
        text->setWidthRounding(0.0f);
    }
    contentAmount_ = RyLengthRange(KwLength(0));
    bool first = false;
    placeAgain(this, this, first);
    return true;
}

void LineArea::restackInPlace()
{
    contentAmount_ = RyLengthRange(KwLength(0));
    bool first = false;
    placeAgain(this, this, first);
    refinish();
    std::vector<TextArea*> texts;
    for (KwNode* n = getFirstChildArea(); n;) {
        auto* text = kw_cast<TextArea>(n);
        if (text)
            texts.push_back(text);
        // Glyph areas below a text are made again below.
        n = n->getNextInSubtree(this, text == nullptr);
    }
    for (TextArea* text : texts)
        text->makeGlyphAreas();
}

} // namespace RynEngine
