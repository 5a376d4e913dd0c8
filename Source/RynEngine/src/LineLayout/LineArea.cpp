// A line of a block: its set-up when it opens (extent from the line height
// and the stacking strategy, indents, grid snapping), closing it, its copy
// for a continuation, and the alignment that applies to it.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "Bidi/Bidi.h"
#include "BlockLayout/RyKeep.h"
#include <RynEngine/FOTree/FObject.h>
#include "Floats/SideFloat.h"
#include "LineLayout/BaselineAlignment.h"
#include "LineLayout/LineArea.h"

#include "Footnotes/InlineStacking.h"
#include "LineOpening.h"
#include "LineStacking.h"

#include <RynFont/RyFont.h>

#include <KwCommon/KwNameEnum.h>

#include <climits>
#include <iterator>
#include <cmath>

namespace RynEngine {

namespace {

// The flow the line stands in holds side floats or floats at its edges.
bool flowHoldsFloats(const Area& line)
{
    const Area* flow = line.getContainingReferenceArea();
    if (!flow || !flow->isFlowReferenceArea())
        return false;
    return Floats::holdsRelativeFloats(*flow) || flow->hasAbsoluteFloatArea(nullptr);
}

KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

KwLength lengthOf(const KwValue& v)
{
    if (v.isCompound())
        return RyLengthRange(v).getLength();
    const KwLength l(v);
    return l.isAuto() ? KwLength(0) : l;
}

// The text altitude and depth of a line (the traits, or the font's at the
// line's size when auto): the size and the font are looked up once for both.
void textExtents(const Area& line, KwLength& altitude, KwLength& depth)
{
    const KwLength a(line.getTrait(FPName(KN_text_altitude)));
    const KwLength d(line.getTrait(FPName(KN_text_depth)));
    altitude = a;
    depth = d;
    if (!a.isAuto() && !d.isAuto())
        return;
    const KwLength size = line.getFontSize();
    const RynFont::RyFont* font = line.getFont(false);
    if (a.isAuto())
        altitude = font ? font->getAltitude(size) : size * 0.8f;
    if (d.isAuto())
        depth = font ? font->getDepth(size) : size * 0.2f;
}

// The half-leading space from the text height and the line-height value.
RySpace halfLeadingOf(KwLength textHeight, const KwValue& lineHeight)
{
    const KwLength l = textHeight;
    const RyLengthRange range(lineHeight);
    const RyLengthRange half((range.getMinimum() - l) / 2, (range.getOptimum() - l) / 2,
                             (range.getMaximum() - l) / 2, (range.getLength() - l) / 2);
    RySpace space(half, RySpace::SS_HALF_LEADING);
    space.saveOptimum();
    return space;
}

} // namespace

void LineArea::copyFieldsTo(Area* copy) const
{
    BlockArea::copyFieldsTo(copy);
    if (LineArea* c = kw_cast<LineArea>(copy)) {
        c->contentAlignOffset_ = contentAlignOffset_;
        c->contentAmount_ = contentAmount_;
        c->baselineAfter_ = baselineAfter_;
        c->storedStartOffset_ = storedStartOffset_;
        c->lineStartAnchor_ = lineStartAnchor_;
        c->lineFlags_ = lineFlags_;
        c->opening_ = opening_;
    }
}

void LineArea::setLineStartAnchor(KwLength anchor)
{
    lineStartAnchor_ = anchor;
    setLineFlag(ANCHORED, true);
}

void LineArea::begin()
{
    // The reference area gives the line its width later.
    setIPDimRange(RyLengthRange(KwLength::getAuto()));
    Area::begin();

    const LineOpening& o = readOpening();
    if (!getFlag(AreaFlag::KEEP_TOGETHER) && o.noWrap)
        setFlag(AreaFlag::KEEP_TOGETHER, true);

    const KwLength depth = o.depth;
    const KwLength textHeight = o.altitude + depth;
    const RySpace lineHeight(o.lineHeight, RySpace::SS_PROPERTY);
    const KwLength lineHeightLength = lineHeight.isSuppressed() ? KwLength(0)
                                                                : lineHeight.getLength();
    const RySpace halfLeading = halfLeadingOf(textHeight, o.lineHeight);

    const KwName strategy = o.strategy;
    const bool grid = strategy == KN_grid_height;
    if (strategy == KN_line_height || grid) {
        setBPDimRange(lineHeight.getLengthRange());
        baselineAfter_ = depth + (halfLeading.isSuppressed() ? KwLength(0) : halfLeading.getLength());
    } else {
        getSpaceBefore() = halfLeading;
        getSpaceAfter() = halfLeading;
        setBPDim(textHeight);
        baselineAfter_ = depth;
    }

    // Indents: the block's (a CSS line under an area that takes none gets
    // zero from the traits).
    KwLength start = o.startIndent;
    KwLength end = o.endIndent;
    if (isFirstLineOfBlock(this)) {
        start += lengthOf(getTrait(FPName(KN_text_indent)));
        // A footnote that runs on in the line of the note before it.
        if (const KwLength runOn = InlineStacking::firstLineStart(*this); !runOn.isAuto() && runOn > start)
            start = runOn;
    }
    else if (hasStoredStart() && !storedStartOffset_.isAuto())
        start = storedStartOffset_;
    // Every line starts as the last of its block; breaking gives it back.
    end += o.lastLineEndIndent;
    setStartIndent(start);
    setEndIndent(end);

    LineStacking::openInFlow(this);

    if (grid) {
        // A fixed space that puts the line on the grid; the line placed
        // already moves by it.
        const KwLength space
            = gridSpaceBefore(getPosition(RySide(RY_SIDE_BEFORE)), lineHeightLength);
        getSpaceBefore() = RySpace(space, RySpace::SS_FORCING);
        LineStacking::shiftInFlow(this, space);
    }

    // A line that anchors a side float, or that stands in a flow holding
    // floats, is narrowed by the floats beside it (their intrusion is
    // computed by float placement); an inline footnote's label width comes
    // with footnotes.
    if (hasSideFloatAnchor() || flowHoldsFloats(*this))
        setIntrusionAdjustment(0);

    LineStacking::addExtentToFlow(this);
}

const LineOpening& LineArea::readOpening()
{
    // A line of the same object in the same parent without traits of its
    // own reads the same values: the object's properties are settled before
    // its lines open, and the percentage bases come from the parent's
    // reference area.
    const FObject* fo = getGeneratedBy();
    const Area* parent = getParentArea();
    const bool own = fo && !isLoaded() && !hasAttributes();
    // A reading names its object only where the object keeps its traits
    // across areas: the walk over the ancestors is not made again.
    if (own && opening_ && opening_->object == fo && opening_->parent == parent)
        return *opening_;
    const bool plain = own && keepsTraitsAcrossAreas(fo);
    opening_.reset();
    auto o = std::make_shared<LineOpening>();
    if (plain) {
        // Names whose trait on a line is its object's computed value: the
        // line's class rules leave them alone, and a line without traits of
        // its own answers them from its object.
        static constexpr KwNameEnum kept[] = {
            KN_text_align, KN_text_align_last, KN_kwr_text_align_first, KN_last_line_end_indent,
            KN_line_stacking_strategy, KN_script, KN_dominant_baseline,
            KN_line_height_shift_adjustment, KN_relative_position, KN_line_height, KN_word_wrap};
        o->traits.read(*this, kept, std::size(kept));
        o->traits.object = fo;
        o->object = fo;
        o->parent = parent;
    }
    const auto trait = [&](KwNameEnum n) {
        const FPName name(n);
        if (const KwValue* v = o->traits.find(name))
            return *v;
        return getTrait(name);
    };
    // A line is not broken when its object does not wrap or keeps its lines
    // together within the line.
    o->wrap = !fo || fo->getWhiteSpaceTraits().wrap;
    o->noWrap = fo
        && (!o->wrap || RyKeep(getFOTrait(FPName(KN_keep_together))).withinLine == INT_MAX);
    o->fontSize = getFontSize();
    // The text extents and the line height are read once: the half-leading
    // comes from the same values.
    textExtents(*this, o->altitude, o->depth);
    o->lineHeight = trait(KN_line_height);
    o->strategy = nameOf(trait(KN_line_stacking_strategy));
    o->startIndent = lengthOf(getTrait(FPName(KN_start_indent)));
    o->endIndent = lengthOf(getTrait(FPName(KN_end_indent)));
    o->lastLineEndIndent = lengthOf(trait(KN_last_line_end_indent));
    opening_ = std::move(o);
    return *opening_;
}

const LineOpening* LineArea::validOpening() const
{
    const LineOpening* o = opening_.get();
    if (!o || !o->object || o->object != getGeneratedBy() || o->parent != getParentArea()
        || hasAttributes())
        return nullptr;
    return o;
}

bool LineArea::openingLineHeight(KwValue& out) const
{
    const LineOpening* o = validOpening();
    if (!o)
        return false;
    out = o->lineHeight;
    return true;
}

const KwValue* LineArea::keptTrait(FPName name) const
{
    // Own values do not matter here: getTrait reads them first.
    const LineOpening* o = opening_.get();
    if (!o || !o->traits.object || o->traits.object != getGeneratedBy()
        || o->parent != getParentArea())
        return nullptr;
    return o->traits.find(name);
}

KwLength LineArea::getFontSize() const
{
    const LineOpening* o = validOpening();
    return o ? o->fontSize : Area::getFontSize();
}

KwLength LineArea::gridSpaceBefore(KwLength position, KwLength pitch)
{
    if (!(pitch > KwLength(0)) || position.isAuto())
        return KwLength(0);
    // Snap to a grid of the pitch from the reference area's before edge.
    const float p = position.getValue();
    const float l = pitch.getValue();
    const float r = p - l * std::trunc(p / l);
    return KwLength::fromPoints(r <= RyLengthRange::ALMOST_ZERO ? -r : l - r);
}

void LineArea::computeLineBox()
{
    BaselineAlignment::LineBoxExtents extents;
    BaselineAlignment::LineBoxMarks marks;
    const bool disregard = nameOf(getTrait(FPName(KN_line_height_shift_adjustment)))
        == KN_disregard_shifts;
    // First with both edge kinds deferred; again when edge-aligned areas
    // were seen, so that they align against the extent of the others.
    BaselineAlignment::lineBoxPass(this, extents, disregard, true, true, marks);
    const BaselineAlignment::LineBoxMarks first = marks;
    bool secondRan = false;
    if (first.sawBeforeEdge) {
        extents = {};
        marks = {};
        BaselineAlignment::lineBoxPass(this, extents, disregard, false, true, marks);
        secondRan = true;
    }
    if (first.sawAfterEdge) {
        extents = {};
        marks = {};
        BaselineAlignment::lineBoxPass(this, extents, disregard, !secondRan, false, marks);
    }
}

void LineArea::refinish()
{
    if (isFinished()) {
        for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            Area* ref = c->isInlineBlock() ? c->getFirstChildArea() : nullptr;
            if (ref && ref->isReferenceArea())
                for (Area* s = ref->getFirstChildArea(); s; s = s->getNextSiblingArea())
                    if (s->isNormalArea())
                        s->refinish();
        }
        if (!getIPDim().isAuto())
            alignContent();
        if (!isBidiDone())
            Bidi::reorderBidi(this);
    }
    Area::refinish();
}

KwName LineArea::getResolvedTextAlign() const
{
    const KwName align
        = resolveTextAlign(this, nameOf(getFOTrait(FPName(KN_text_align))));
    KwName relative = align;
    if (align == KN_left || align == KN_right || align == KN_top || align == KN_bottom)
        relative = RySide(align).toRelative(getWritingMode()).getName();
    if (relative == KN_start)
        return align;
    // A line that holds a tab is aligned at its start.
    for (const KwNode* n = getFirstChildArea(); n; n = n->getNextInSubtree(this)) {
        if (n->isArea() && static_cast<const Area*>(n)->isText() && n->getText() == u"\t")
            return KwName(KN_start);
    }
    return align;
}

bool LineArea::isHyphenationBlocked() const
{
    if (isHyphenationKept(this))
        return true;
    const int32_t n = hyphenatedLinesBefore(this);
    if (n <= 0)
        return false;
    const KwValue ladder = getFOTrait(FPName(KN_hyphenation_ladder_count));
    if (!ladder.isNumeric())
        return false; // no-limit
    const int32_t count = ladder.getIntegerValue();
    return count > 0 && n >= count;
}

bool LineArea::overflowsAtFullWidth() const
{
    // A copy with the line's whole width, searched as a closed line.
    KwPtr<Area> copy = const_cast<LineArea*>(this)->clone(true);
    auto* line = kw_cast<LineArea>(copy.get());
    if (!line)
        return false;
    line->setIPDimRange(getIPDimRange());
    return line->findBreakPosition(true, nullptr, false) != nullptr;
}

KwLength LineArea::getAllocContentOffset(RySide side) const
{
    if (side.getIndex() == RY_SIDE_BEFORE || side.getIndex() == RY_SIDE_AFTER)
        return KwLength(0);
    return BlockArea::getAllocContentOffset(side);
}

} // namespace RynEngine
