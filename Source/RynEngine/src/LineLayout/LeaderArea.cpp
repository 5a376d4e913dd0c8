// The leader area: its length range from leader-length, the pattern taken
// from its children, and the fill that repeats the pattern over the length
// the line gave it (again whenever the line changes that length).
#include "LineLayout/LeaderArea.h"

#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>

#include <cmath>
#include <vector>

namespace RynEngine {

namespace {

// 0.001 mm in points: lengths closer than this are equal.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// The leader-alignment keyword that aligns patterns on the reference
// area's grid (it has no fixed name id).
KwName referenceAreaKeyword()
{
    static const KwName name("reference-area");
    return name;
}

// The range with the same length added to each of its four parts.
RyLengthRange shifted(const RyLengthRange& r, float by)
{
    return r + RyLengthRange(KwLength::fromPoints(by));
}

int32_t countChildren(const Area& area)
{
    int32_t n = 0;
    for (const Area* c = area.getFirstChildArea(); c; c = c->getNextSiblingArea())
        ++n;
    return n;
}

} // namespace

KwName LeaderArea::getLeaderPattern() const
{
    return getTrait(FPName(KN_leader_pattern)).getNameValue();
}

KwName LeaderArea::getRuleStyle() const
{
    return getTrait(FPName(KN_rule_style)).getNameValue();
}

void LeaderArea::copyFieldsTo(Area* copy) const
{
    InlineArea::copyFieldsTo(copy);
    if (auto* c = kw_cast<LeaderArea>(copy)) {
        c->patternText_ = patternText_;
        c->itemsPerRepetition_ = itemsPerRepetition_;
        c->repetitions_ = repetitions_;
        c->patternWidth_ = patternWidth_;
        c->patternOffset_ = patternOffset_;
        c->repetitionGap_ = repetitionGap_;
        c->repetitionLength_ = repetitionLength_;
    }
}

namespace {

const KwName& repetitionGapName()
{
    static const KwName name(u"repetition-gap");
    return name;
}

const KwName& repetitionLengthName()
{
    static const KwName name(u"repetition-length");
    return name;
}

} // namespace

void LeaderArea::writeOwnClassAttributes()
{
    if (repetitionLength_ > 0 && repetitionGap_.getValue() > 0) {
        setAttribute(repetitionGapName(), KwValue(repetitionGap_));
        setAttribute(repetitionLengthName(), KwValue(repetitionLength_));
    }
}

void LeaderArea::loadOwnClassAttributes()
{
    // The file keeps both as text.
    auto read = [this](const KwName& name) {
        const KwValue& v = getAttribute(name);
        return v.isString() ? KwParser::parse(v.getStringValue()) : v;
    };
    const KwValue gap = read(repetitionGapName());
    const KwValue length = read(repetitionLengthName());
    if (gap.isNull() || !length.isNumeric())
        return;
    const KwLength g(gap);
    // Only a sane gap and length are taken from a file.
    if (!g.isAuto() && g.getValue() > 0 && std::isfinite(g.getValue()) && length.getIntegerValue() > 0
        && length.getIntegerValue() <= 1024) {
        repetitionGap_ = g;
        repetitionLength_ = length.getIntegerValue();
    }
}

RyLengthRange LeaderArea::getNaturalLengthRange() const
{
    RyLengthRange range(getFOTrait(FPName(KN_leader_length)));
    range.normalizeZeroDefault();
    range.setToOptimum();
    return range;
}

void LeaderArea::finish()
{
    if (!isLoaded()) {
        setIPDimRange(getNaturalLengthRange());
        // A leader finished again (after a line break moved it) keeps the
        // pattern it took the first time: its text child holds the
        // repetitions by now.
        if (repetitions_ == 0)
            takePattern();
        if (itemsPerRepetition_ > 0)
            fill();
    }
    InlineArea::finish();
    setTrait(FPName(KN_color), KwValue(getColor()));
}

void LeaderArea::refinish()
{
    if (!isLoaded() && itemsPerRepetition_ > 0)
        fill();
    Area::refinish();
}

void LeaderArea::takePattern()
{
    itemsPerRepetition_ = countChildren(*this);
    repetitions_ = 1;
    patternText_.remove();
    patternWidth_ = KwLength(0);
    repetitionGap_ = KwLength(0);
    repetitionLength_ = 0;
    if (itemsPerRepetition_ == 0)
        return;
    Area* first = getFirstChildArea();
    if (itemsPerRepetition_ == 1 && first->isText()) {
        patternText_ = first->getText();
        patternWidth_ = first->getIPDimRange().getOptimum();
        return;
    }
    // Use-content: one repetition reaches from the leader's start to the
    // end edge of its last child.
    Area* last = getLastChildArea();
    auto* lastNormal = kw_cast<NormalArea>(last);
    if (!lastNormal || !last->isInline())
        return;
    float width = lastNormal->getStackPosition().getLength().getValue()
        - getStackPosition().getLength().getValue();
    const RyLengthRange lastRange = last->getIPDimRange();
    if (!lastRange.isAuto())
        width += lastRange.getLength().getValue();
    const RySpace& end = lastNormal->getSpaceAfter();
    if (!end.isSuppressed() && !end.getOptimum().isAuto())
        width += end.getOptimum().getValue();
    width += last->getBorderPlusPadding(RySide(RY_SIDE_END)).getValue();
    patternWidth_ = KwLength::fromPoints(width);
}

void LeaderArea::fill()
{
    const float length = getIPDimRange().getLength().getValue();
    float width = patternWidth_.getValue();

    // A pattern width wider than the pattern spaces the repetitions.
    float extra = 0;
    const KwValue patternWidth = getFOTrait(FPName(KN_leader_pattern_width));
    if (patternWidth.isAbsoluteLength()) {
        const float wanted = patternWidth.getLengthValue().getValue();
        if (wanted > width) {
            extra = wanted - width;
            width = wanted;
        }
    }

    // Text patterns aligned on the reference area's grid start on the next
    // grid line at or after the leader's start.
    const KwName alignment = getFOTrait(FPName(KN_leader_alignment)).getNameValue();
    float gridOffset = 0;
    if (alignment == referenceAreaKeyword() && !patternText_.isEmpty()) {
        const float start = getPosition(RySide(RY_SIDE_START)).getValue();
        if (start > 0)
            gridOffset = start;
    }

    int32_t count = 0;
    float offset = 0;
    if (std::fabs(length - width) <= kTolerance) {
        count = 1;
    } else if (width - kTolerance > length || width <= 0) {
        count = 0;
    } else {
        count = std::max(0, int32_t(std::trunc((length + gridOffset + extra) / width)));
        if (count > 0 && gridOffset > 0) {
            int32_t skipped = int32_t(std::trunc(gridOffset / width));
            if (gridOffset - float(skipped) * width > 0)
                ++skipped;
            count = std::max(0, count - skipped);
            offset = float(skipped) * width - gridOffset;
        }
    }

    // An unchanged count only moves the children (neither the text nor the
    // copies change).
    if (!patternText_.isEmpty()) {
        fillText(count, KwLength::fromPoints(offset), KwLength::fromPoints(extra));
    } else {
        count = std::max(count, 1);
        fillContent(count, KwLength::fromPoints(offset));
    }
    repetitions_ = count;
}

void LeaderArea::fillText(int32_t count, KwLength offset, KwLength extra)
{
    auto* text = kw_cast<TextArea>(getFirstChildArea());
    if (!text)
        return;
    const int32_t unit = patternText_.length();
    UnicodeString s = text->getText();
    const int32_t wanted = count * unit;
    repetitionGap_ = extra;
    repetitionLength_ = unit;
    if (s.length() != wanted) {
        if (s.length() > wanted) {
            s.truncate(wanted);
        } else if (unit == 1) {
            s.padTrailing(wanted, patternText_.charAt(0));
        } else {
            while (s.length() < wanted)
                s.append(patternText_);
            s.truncate(wanted);
        }
        text->setText(s);
        if (isFinished() || text->getFirstChildArea())
            text->makeGlyphAreas();
    }

    const RyLengthRange leader = getIPDimRange();
    float g = offset.getValue();
    const float x = extra.getValue();
    // The repetitions at their widened width.
    const float full = (patternWidth_.getValue() + x) * float(count);
    RyLengthRange range = shifted(leader, -g - x);
    range = RyLengthRange(range.getMinimum(), patternWidth_ * float(count), range.getMaximum(),
                          range.getLength());
    const KwName alignment = getFOTrait(FPName(KN_leader_alignment)).getNameValue();
    if (alignment == KN_center)
        g = (range.getLength().getValue() - full + x) / 2;
    else if (alignment == KN_end)
        g = range.getLength().getValue() - full + x / 2;
    range.setLength(KwLength::fromPoints(count > 0 ? full - x : 0.0f));
    text->setIPDimRange(range);
    text->setStackPosition(shifted(getStackPosition(), g));
    text->getSpaceBefore() = RySpace(KwLength::fromPoints(g), RySpace::SS_PROPERTY);
    RyLengthRange end = shifted(leader, -g);
    end -= range;
    text->getSpaceAfter() = RySpace(end, RySpace::SS_PROPERTY);
    patternOffset_ = KwLength::fromPoints(g);
}

void LeaderArea::fillContent(int32_t count, KwLength offset)
{
    const int32_t items = itemsPerRepetition_;
    const int32_t had = countChildren(*this) / std::max(items, 1);
    if (count > had) {
        std::vector<Area*> originals;
        for (Area* c = getFirstChildArea(); c && int32_t(originals.size()) < items;
             c = c->getNextSiblingArea())
            originals.push_back(c);
        for (int32_t r = had; r < count; ++r)
            for (Area* original : originals) {
                KwPtr<Area> copy = original->clone(true);
                appendChild(copy.get());
            }
    } else if (count < had) {
        for (int32_t n = (had - count) * items; n > 0; --n)
            removeChild(getLastChildArea());
    }
    NormalAreaWalker::at(this, NormalAreaWalker::StopBefore, true).shiftChildren(offset);
    patternOffset_ = offset;
}

} // namespace RynEngine
