// Inline areas in their line: spaces, block extent and baseline-after when
// they open, the booking of their start, size and end against the line's
// content amount, and their edges reported relative to the line.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/RyKeep.h"
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>

#include "LineStacking.h"

#include "BlockLayout/NormalAreaWalker.h"

#include <RynFont/RyFont.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace RynEngine {

namespace {

bool isKeyword(const KwValue& v, KwNameEnum k)
{
    return v.isName() && v.getNameValue() == k;
}

// The four parts of a space, zero while the space is suppressed.
RyLengthRange spaceRange(const RySpace& space)
{
    if (space.isSuppressed())
        return RyLengthRange(KwLength(0));
    return RyLengthRange(space.getMinimum(), space.getOptimum(), space.getMaximum(),
                         space.getLength());
}

RyLengthRange allParts(KwLength l)
{
    return RyLengthRange(l);
}

// The range with zero in place of auto parts.
RyLengthRange zeroDefaults(RyLengthRange r)
{
    r.normalizeZeroDefault();
    return r;
}

// Adds part by part without normalising (the content amount keeps its
// parts as they add up).
void addParts(RyLengthRange& to, const RyLengthRange& r)
{
    to += r;
}

bool keepsWithinLine(const Area& area)
{
    return RyKeep(area.getFOTrait(FPName(KN_keep_together))).withinLine == INT_MAX;
}

} // namespace

void InlineArea::copyFieldsTo(Area* copy) const
{
    NormalArea::copyFieldsTo(copy);
    if (InlineArea* c = kw_cast<InlineArea>(copy)) {
        c->baselineOffset_ = baselineOffset_;
        c->baselineAfter_ = baselineAfter_;
    }
}

void InlineArea::begin()
{
    Area::begin();
    FObject* fo = getGeneratedBy();
    // Spaces of the object that its inline areas take.
    if (fo && fo->getFlag(FOFlag::MARGIN_OR_SPACE)) {
        getSpaceBefore() = RySpace(getFOTrait(FPName(KN_space_start)), RySpace::SS_PROPERTY);
        getSpaceAfter() = RySpace(getFOTrait(FPName(KN_space_end)), RySpace::SS_PROPERTY);
    }
    if (fo && !getFlag(AreaFlag::KEEP_TOGETHER)
        && (!fo->getWhiteSpaceTraits().wrap || keepsWithinLine(*this)))
        setFlag(AreaFlag::KEEP_TOGETHER, true);

    // Areas that size themselves from their content settle their extent
    // when they finish.
    if (!isInlineBlock()) {
        if (isLeader() && isKeyword(getTrait(FPName(KN_leader_pattern)), KN_rule)) {
            const KwLength thickness(getTrait(FPName(KN_rule_thickness)));
            const KwLength t = thickness.isAuto() ? KwLength(0) : thickness;
            setBPDim(t);
            baselineAfter_ = t / 2;
        } else {
            const KwLength depth = getTextDepth();
            const KwLength height = getTextAltitude() + depth;
            const KwLength fixed = getBPDim();
            if (getFlag(AreaFlag::BPDIM_SPECIFIED) && !fixed.isAuto()) {
                // The half-leading goes below the text.
                baselineAfter_ = depth + (fixed - height) / 2;
            } else {
                baselineAfter_ = depth;
                setBPDim(height);
            }
        }
    }
    baselineOffset_ = KwLength::getAuto();
    if (LineArea* line = kw_cast<LineArea>(getContainingLineArea()))
        line->openInlineArea(this);
}

void InlineArea::finish()
{
    LineArea* line = kw_cast<LineArea>(getContainingLineArea());
    // The first piece of an inline that sets a line-start anchor makes the
    // block's later lines start where the inline starts, plus that length.
    if (line && !isText() && !getPreviousContinued() && getGeneratedBy()) {
        const KwValue anchor = getFOTrait(FPName(KN_kwr_line_start_anchor));
        if (anchor.isAbsoluteLength())
            line->setLineStartAnchor(
                KwLength::fromPoints(anchor.getLengthValue().getValue()
                                     + getPosition(RySide(RY_SIDE_START)).getValue()));
    }
    if (line)
        line->closeInlineArea(this);
    Area::finish();
}

void InlineArea::keepForDrawing()
{
    if (baselineOffset_.isAuto() && !isLoaded() && getGeneratedBy())
        baselineOffset_ = getBaselineOffset();
    NormalArea::keepForDrawing();
}

KwLength InlineArea::getPosition(RySide side) const
{
    if (isLoaded())
        return getLoadedPosition(side);
    const RySide relative = side.toRelative(getWritingMode());
    const LineArea* line = kw_cast<LineArea>(getContainingLineArea());
    if (!line)
        return KwLength(0);
    // Glyphs lie with their tops to the right in every vertical mode, so in
    // tb-lr and bt-lr, whose before edge is the left one, the ascent side
    // of a line is its after edge: areas hang from the baseline mirrored.
    const KwWritingMode wm = line->getWritingMode();
    const bool ascentAfter = wm.isVerticalText() && wm.isBlockProgressionReversed();
    const bool fromAscent = (relative.getIndex() == RY_SIDE_BEFORE) != ascentAfter;
    switch (relative.getIndex()) {
    case RY_SIDE_BEFORE:
    case RY_SIDE_AFTER:
        if (fromAscent)
            return line->getPosition(relative) + line->getBaselineBefore() - getBaselineOffsetTotal()
                - getBaselineBefore() + getAllocContentOffset(relative);
        return line->getPosition(relative) + line->getBaselineAfter() + getBaselineOffsetTotal()
            - getBaselineAfter() + getAllocContentOffset(relative);
    case RY_SIDE_START:
        return line->getPosition(relative) + line->getContentAlignOffset()
            + getStackPosition().getLength();
    case RY_SIDE_END: {
        const KwLength ipd = getIPDimRange().getLength();
        if (ipd.isAuto()) {
            // Without a size yet: the spaces, borders and paddings met
            // inside the area.
            auto* self = const_cast<InlineArea*>(this);
            float sum = 0;
            if (!isInlineOrBdoArea())
                return KwLength(0); // only simple areas are walked into
            NormalAreaWalker w(self, NormalAreaWalker::StopBefore, true);
            for (w.next(); !w.atEnd() && !(w.area == self && w.stop == NormalAreaWalker::StopAfter);
                 w.next())
                sum += w.getSpaceRange().getLength().getValue();
            return KwLength::fromPoints(sum);
        }
        const KwLength end = line->getPosition(relative) + line->getIPDimRange().getLength()
            - (line->getContentAlignOffset() + getStackPosition().getLength() + ipd);
        return end.isAlmostZero(RyLengthRange::ALMOST_ZERO) ? KwLength(0) : end;
    }
    default:
        return KwLength(0);
    }
}

void InlineArea::setPosition(RySide side, KwLength length)
{
    const RySide relative = side.toRelative(getWritingMode());
    const LineArea* line = kw_cast<LineArea>(getContainingLineArea());
    if (!line)
        return;
    KwLength offset = KwLength::getAuto();
    if (relative.getIndex() == RY_SIDE_START)
        offset = length - line->getPosition(relative) - line->getContentAlignOffset();
    else if (relative.getIndex() == RY_SIDE_END)
        offset = line->getPosition(relative) + line->getIPDimRange().getLength()
            - line->getContentAlignOffset() - getIPDimRange().getLength() - length;
    if (!offset.isAuto())
        setStackPosition(RyLengthRange(offset));
}

KwLength InlineArea::getAllocContentOffset(RySide side) const
{
    const RySide relative = side.toRelative(getWritingMode());
    switch (relative.getIndex()) {
    case RY_SIDE_BEFORE:
    case RY_SIDE_AFTER:
        // Only areas sized by their content reach their content through
        // their edges.
        return isInlineBlock() ? getBorderPlusPadding(relative) : KwLength(0);
    case RY_SIDE_START:
    case RY_SIDE_END:
        return getBorderPlusPadding(relative);
    default:
        return KwLength(0);
    }
}

RySpace InlineArea::getSpace(RySide side) const
{
    const RySide relative = side.toRelative(getWritingMode());
    auto* self = const_cast<InlineArea*>(this);
    if (relative.getIndex() == RY_SIDE_START)
        return self->getSpaceBefore();
    if (relative.getIndex() == RY_SIDE_END)
        return self->getSpaceAfter();
    return RySpace();
}

// --- Booking against the line's content amount ---------------------------------

void LineArea::openInlineArea(Area* area)
{
    LineStacking::resolveSpacesBefore(area);
    if (auto* normal = kw_cast<NormalArea>(area))
        addParts(contentAmount_, spaceRange(normal->getSpaceBefore()));
    addParts(contentAmount_, allParts(area->getBorderPlusPadding(RySide(RY_SIDE_START))));
    if (auto* normal = kw_cast<NormalArea>(area))
        normal->setStackPosition(contentAmount_);
}

void LineArea::unbookInlineArea(Area* area)
{
    if (auto* normal = kw_cast<NormalArea>(area))
        contentAmount_ -= spaceRange(normal->getSpaceBefore());
    contentAmount_ -= allParts(area->getBorderPlusPadding(RySide(RY_SIDE_START)));
    // A text books its width as it opens.
    if (area->isText())
        contentAmount_ -= zeroDefaults(area->getIPDimRange());
}

void LineArea::advanceByArea(Area* child)
{
    RyLengthRange ipd = zeroDefaults(child->getIPDimRange());
    // Only text areas answer isText; their text is read in place.
    if (child->isText() && static_cast<const TextArea*>(child)->getTextRef() == u"\t") {
        // A tab reaches the next stop, eight spaces of the line's font
        // apart, and never past the line's end.
        const RynFont::RyFont* font = getFont(false);
        const KwLength tab = font ? font->getTextWidth1(getFontSize(), UnicodeString(u' '), 0, 1,
                                                        nullptr)
                * 8.0f
                                  : KwLength(0);
        if (tab > KwLength(0)) {
            const KwLength at = contentAmount_.getOptimum();
            KwLength target = tab * (std::trunc(at.getValue() / tab.getValue()) + 1.0f);
            const KwLength lineWidth = getIPDimRange().getLength();
            if (lineWidth < target)
                target = lineWidth;
            const KwLength width = target - at;
            if (width > KwLength(0)) {
                ipd = allParts(width);
                child->setIPDimRange(ipd);
            }
        }
    }
    addParts(contentAmount_, ipd);
}

void LineArea::closeInlineArea(Area* area)
{
    auto* normal = kw_cast<NormalArea>(area);
    const RyLengthRange position = normal ? normal->getStackPosition() : RyLengthRange(KwLength(0));
    if (area->isInlineOrBdoArea() && !area->getFlag(AreaFlag::IPDIM_SPECIFIED)) {
        // The area's size follows from what was placed inside it.
        RyLengthRange ipd = contentAmount_;
        ipd -= position;
        if (ipd.getLength() < KwLength(0)) {
            ipd = RyLengthRange(std::max(ipd.getMinimum(), KwLength(0)),
                                std::max(ipd.getOptimum(), KwLength(0)),
                                std::max(ipd.getMaximum(), KwLength(0)),
                                std::max(ipd.getLength(), KwLength(0)));
            contentAmount_ = position;
            contentAmount_ += ipd;
        }
        area->setIPDimRange(ipd);
    } else {
        const RyLengthRange ipd = zeroDefaults(area->getIPDimRange());
        area->setIPDimRange(ipd);
        contentAmount_ = position;
        contentAmount_ += ipd;
    }
    LineStacking::resolveSpacesAfter(area);
    addParts(contentAmount_, allParts(area->getBorderPlusPadding(RySide(RY_SIDE_END))));
    if (normal)
        addParts(contentAmount_, spaceRange(normal->getSpaceAfter()));
}

} // namespace RynEngine
