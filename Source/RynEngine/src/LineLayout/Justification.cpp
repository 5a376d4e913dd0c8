// Alignment and justification of a line's content: the resolved alignment,
// end-hanging punctuation, kashida in Arabic text, and the distribution of
// the free space over every stretchable or shrinkable item by one common
// deviation.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Bidi/Bidi.h"
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LeaderArea.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "Ruby/RubyLayout.h"
#include <RynEngine/Settings/RySettings.h>

#include "Ruby/RubyAreas.h"

#include <RynFont/RyFont.h>

#include "LineOpening.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace RynEngine {

namespace {

KwLength tolerance()
{
    return KwLength::fromPoints(RyLengthRange::ALMOST_ZERO);
}

KwName relativeAlign(KwName align, KwWritingMode mode)
{
    if (align == KN_left || align == KN_right || align == KN_top || align == KN_bottom)
        return RySide(align).toRelative(mode).getName();
    return align;
}

bool isContainer(const Area* a)
{
    return a->isInline() && !a->isText() && !a->isReferenceArea() && !a->isInlineBlock()
        && !a->isLeader() && a->getFirstChildArea();
}

// The value of an item's space at deviation d. The content amount counted
// the space's shrink and stretch, so the space takes its share like the
// item itself (a space left at its natural length would let a line that
// was accepted for its shrink run past the end edge). The value is kept in
// the space for what reads it later.
KwLength spaceAtDeviation(RySpace& space, float d)
{
    if (space.isSuppressed())
        return KwLength(0);
    RyLengthRange range = space.getRange();
    if (range.getOptimum().isAuto())
        return range.getLength().isAuto() ? KwLength(0) : range.getLength();
    const KwLength value = range.getLengthByDeviation(d);
    if (!(range.getLength() == value)) {
        range.setLength(value);
        space.setRange(range);
    }
    return value;
}

// One pass of the distribution at deviation d: the items are given their
// value at d and placed one after another from x. Word and letter spaces
// of the texts follow d beyond their maximum (they have no fixed cap).
void distribute(Area* parent, float d, KwLength& x, int nesting)
{
    for (Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* normal = kw_cast<NormalArea>(c);
        // Numbers and marks beside the line keep their own places.
        if (!normal || c->isLineNumberArea())
            continue;
        const bool fixed = nesting > 0 || c->getFlag(AreaFlag::IPDIM_SPECIFIED);
        if (isContainer(c)) {
            x += spaceAtDeviation(normal->getSpaceBefore(), d);
            x += c->getBorderPlusPadding(RySide(RY_SIDE_START));
            RyLengthRange position = normal->getStackPosition();
            position.setLength(x);
            normal->setStackPosition(position);
            const KwLength start = x;
            if (fixed) {
                x += c->getIPDim();
            } else {
                distribute(c, d, x, nesting);
                RyLengthRange ipd = c->getIPDimRange();
                ipd.setLength(x - start);
                c->setIPDimRange(ipd);
            }
            x += c->getBorderPlusPadding(RySide(RY_SIDE_END));
            x += spaceAtDeviation(normal->getSpaceAfter(), d);
            continue;
        }
        x += spaceAtDeviation(normal->getSpaceBefore(), d);
        x += c->getBorderPlusPadding(RySide(RY_SIDE_START));
        RyLengthRange position = normal->getStackPosition();
        position.setLength(x);
        normal->setStackPosition(position);
        RyLengthRange ipd = c->getIPDimRange();
        if (!fixed && !ipd.isAuto()) {
            ipd.setLength(ipd.getLengthByDeviation(d));
            c->setIPDimRange(ipd);
        }
        x += ipd.isAuto() ? KwLength(0) : ipd.getLength();
        x += c->getBorderPlusPadding(RySide(RY_SIDE_END));
        x += spaceAtDeviation(normal->getSpaceAfter(), d);
    }
}

// The leaders of the line in order, inside inline containers too.
void collectLeaders(Area* parent, std::vector<LeaderArea*>& leaders)
{
    for (Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (auto* leader = kw_cast<LeaderArea>(c))
            leaders.push_back(leader);
        else if (isContainer(c))
            collectLeaders(c, leaders);
    }
}

// Lengthens (or shortens) the leaders first: they take the difference
// between the content and the available width as far as their ranges
// allow, by one deviation over their own shrink and stretch. Each leader's
// length is then fixed, so that the distribution over the other items
// leaves it. Answers whether a leader changed.
bool lengthenLeaders(const std::vector<LeaderArea*>& leaders, RyLengthRange& content,
                     KwLength available)
{
    float shrink = 0;
    float stretch = 0;
    for (const LeaderArea* leader : leaders) {
        const RyLengthRange r = leader->getNaturalLengthRange();
        shrink += (r.getOptimum() - r.getMinimum()).getValue();
        stretch += (r.getMaximum() - r.getOptimum()).getValue();
    }
    const KwLength optimum = content.getOptimum();
    const RyLengthRange span(optimum - KwLength::fromPoints(shrink), optimum,
                             optimum + KwLength::fromPoints(stretch), content.getLength());
    const float d = std::clamp(span.getDeviation(available), -1.0f, 1.0f);
    bool changed = false;
    for (LeaderArea* leader : leaders) {
        const RyLengthRange was = leader->getIPDimRange();
        const RyLengthRange now(leader->getNaturalLengthRange().getLengthByDeviation(d));
        if (was == now)
            continue;
        content -= was;
        content += now;
        leader->setIPDimRange(now);
        changed = true;
    }
    return changed;
}

// The texts of the line, inside inline containers too, into which a
// kashida can go.
void collectKashidaTexts(Area* parent, std::vector<TextArea*>& texts)
{
    for (Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (auto* text = kw_cast<TextArea>(c)) {
            if (text->getTextRun().isKashidaPossible(nullptr))
                texts.push_back(text);
        } else if (isContainer(c)) {
            collectKashidaTexts(c, texts);
        }
    }
}

// The share of the free space that kashida fill: the block's
// text-kashida-space (a number or a percentage), else the setting; 0 to 1.
float kashidaShare(const LineArea& line)
{
    const KwValue v = line.getFOTrait(FPName(KN_text_kashida_space));
    float share = 0.0f;
    if (v.isPercentage())
        share = v.getRealValue(KW_UNIT_PERCENT) / 100.0f;
    else if (v.isNumber())
        share = v.getRealValue(KW_UNIT_NUMBER);
    else if (const RySettings* settings = line.getSettings())
        share = settings->getTextKashidaSpace();
    return std::clamp(share, 0.0f, 1.0f);
}

// Lengthens the line's Arabic texts with kashida: their share of the free
// space, spread by their widths, in whole tatweels (what a text's share
// leaves below one tatweel is carried to the next text); each text that
// grew is measured again and the content amount follows. Answers whether
// any grew.
bool insertLineKashida(LineArea& line, RyLengthRange& content, KwLength available)
{
    std::vector<TextArea*> texts;
    collectKashidaTexts(&line, texts);
    if (texts.empty())
        return false;
    float total = 0.0f;
    for (const TextArea* text : texts)
        total += text->getIPDimRange().getLength().getValue();
    float extra = (available - content.getLength()).getValue() * kashidaShare(line);
    if (!(extra > 0.0f) || !(total > 0.0f))
        return false;
    const float shareOfTotal = extra / total;
    // The parts of a tatweel that one text's share leaves over go to the
    // next text, so that a line of short words still gets its kashida.
    float carried = 0.0f;
    bool grew = false;
    for (TextArea* text : texts) {
        RynFont::RyFont* font = text->getTextRun().getFont();
        if (!font)
            continue;
        const KwLength size = text->getFontSize();
        const float tatweel = font->getStretchSize(
            font->calcFontSize(KwLength::fromPoints(static_cast<float>(font->getKashidaGlyphWidth())), size))
                                  .getValue();
        const RyLengthRange before = text->getIPDimRange();
        if (!(tatweel > 0.0f))
            continue;
        const float wanted = before.getLength().getValue() * shareOfTotal / tatweel + carried;
        const int count = static_cast<int>(std::min(wanted, extra / tatweel));
        carried = wanted - static_cast<float>(std::max(count, 0));
        if (count <= 0 || !text->getTextRun().insertKashida(nullptr, count))
            continue;
        text->measure();
        const RyLengthRange after = text->getIPDimRange();
        content -= before;
        content += after;
        extra -= (after.getLength() - before.getLength()).getValue();
        grew = true;
        if (!(extra > 0.0f))
            break;
    }
    return grew;
}

} // namespace

void LineArea::alignContent()
{
    if (kw_cast<RubyTextArea>(getParentArea()))
        return;
    KwLength available = getIPDim();
    if (available.isAuto())
        return;
    RubyLayout::settleLineEdges(this);
    const KwName resolved = getResolvedTextAlign();
    KwName align = relativeAlign(resolved, getWritingMode());
    if (isFinished() && align != KN_start && align != KN_center && align != KN_end
        && align != KN_justify)
        return;
    contentAlignOffset_ = KwLength(0);

    // Punctuation that hangs past the end edge uses the room there.
    if (isHangingEnd()) {
        for (Area* c = getLastChildArea(); c; c = c->getLastChildArea()) {
            if (auto* text = kw_cast<TextArea>(c)) {
                const UnicodeString s = text->getText();
                if (!s.isEmpty())
                    available += text->measureText(s.length() - 1, 1).getOptimum();
                break;
            }
        }
    }

    std::vector<LeaderArea*> leaders;
    collectLeaders(this, leaders);
    KwLength value = contentAmount_.getLength();
    bool placeAgain = false;
    if (std::fabs((available - value).getValue()) > RyLengthRange::ALMOST_ZERO) {
        if (align == KN_justify && !leaders.empty())
            placeAgain = lengthenLeaders(leaders, contentAmount_, available);
        // Kashida once, when the line is first finished: a line finished
        // again keeps the tatweels it has.
        if (align == KN_justify && !isFinished())
            placeAgain |= insertLineKashida(*this, contentAmount_, available);
        // Ruby containers take a share of the stretch as far as their
        // readings can stretch, when ruby justification is on.
        std::vector<Area*> rubies;
        if (align == KN_justify)
            if (const RySettings* settings = getSettings(); settings && settings->isRubyJustify())
                RubyLayout::releaseRubyContainers(this, contentAmount_, rubies);
        float d = contentAmount_.getDeviation(available);
        if (d > 0.0f) {
            if (align != KN_justify
                || RyLengthRange::nearlyEqual(contentAmount_.getOptimum(),
                                              contentAmount_.getMaximum()))
                d = 0.0f;
        } else if (d < 0.0f) {
            const FObject* fo = getGeneratedBy();
            const LineOpening* opening = validOpening();
            if (fo && !(opening ? opening->wrap : fo->getWhiteSpaceTraits().wrap))
                d = 0.0f;
            else if (d < -1.0f)
                d = -1.0f;
        }
        if (placeAgain || d != 0.0f
            || !RyLengthRange::nearlyEqual(value, contentAmount_.getOptimum())) {
            KwLength x(0);
            distribute(this, d, x, 0);
            contentAmount_.setLength(x);
            value = x;
            for (Area* ruby : rubies)
                RubyLayout::justify(ruby);
            // Placed again in logical order: a line already in visual order
            // is put into it again.
            if (isBidiDone())
                Bidi::reorderBidi(this);
        }
    }

    if (available + tolerance() < value) {
        const KwValue overflowAlign = getFOTrait(FPName(KN_kwr_overflow_align));
        if (overflowAlign.isName() && overflowAlign.getNameValue() != KN_normal)
            align = KwName(overflowAlign.getNameValue());
    }
    if (align == KN_center)
        contentAlignOffset_ = (available - value) / 2;
    else if (align == KN_end)
        contentAlignOffset_ = available - value;

    // The leaders fill the lengths and places they have now (a grid-aligned
    // pattern depends on where the leader starts in the reference area).
    for (LeaderArea* leader : leaders)
        if (leader->isFinished())
            leader->refinish();
}

} // namespace RynEngine
