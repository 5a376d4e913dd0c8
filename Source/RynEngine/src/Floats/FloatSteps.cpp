// Entering and leaving fo:float: which kind of float it is, the anchor it
// leaves in the flow, the nested pass its content is laid out in, and the
// before and after floats, which are placed at an edge of the flow that
// holds their anchor and move on to the next page when they do not fit.
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/FloatSteps.h"
#include "Floats/SideFloatSteps.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FOFloat.h"
#include "Floats/FloatAreas.h"
#include "Floats/FloatPlacement.h"
#include "Floats/FlowShape.h"
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include "LineLayout/LineArea.h"

#include <KwCommon/KwNameEnum.h>

#include <utility>

namespace RynEngine {

namespace Floats::Steps {

namespace {

float floatStepLength(KwLength l)
{
    return l.isAuto() ? 0.0f : l.getValue();
}

float floatSpaceOf(const FObject& fo, KwNameEnum name)
{
    const KwValue v = fo.getComputedProperty(FPName(KwName(name)));
    if (v.isNull())
        return 0;
    return floatStepLength(RySpace(v, RySpace::SS_PROPERTY).getLength());
}

} // namespace

Area* makeAnchor(FObject& fo, FContext& ctx)
{
    const bool inLine = ctx.getCurrentLineArea() != nullptr;
    Area* parent = ctx.getCurrentArea();
    if (!parent)
        return nullptr;
    KwPtr<Area> anchor = fo.createArea(KwName(inLine ? KN_InlineAnchorArea : KN_BlockAnchorArea), parent);
    if (!anchor)
        return nullptr;
    anchor->setIPDim(KwLength(0));
    anchor->setBPDim(KwLength(0));
    KwPtr<Area> line(ctx.getCurrentLineArea());
    ctx.pushArea(anchor.get());
    ctx.popArea();
    // The anchor opens no block: the line it stands in goes on.
    if (line)
        ctx.setCurrentLineArea(line.get());
    return anchor.get();
}

Area* floatAreaOf(const FObject& fo, const Area& ref, bool relative)
{
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const bool kind = relative ? kw_cast<RelativeFloatArea>(c) != nullptr
                                   : kw_cast<AbsoluteFloatArea>(c) != nullptr;
        if (kind && c->getGeneratedBy() == &fo)
            return c;
    }
    return nullptr;
}

KwLength contentRoom(const FObject& fo, const Area& floatArea, KwLength room)
{
    const float taken = floatSpaceOf(fo, KN_space_start) + floatSpaceOf(fo, KN_space_end)
        + floatStepLength(floatArea.getBorderPlusPadding(RySide(RY_SIDE_START)))
        + floatStepLength(floatArea.getBorderPlusPadding(RySide(RY_SIDE_END)));
    return KwLength(std::max(0.0f, floatStepLength(room) - taken));
}

KwLength specifiedInlineDimension(const FObject& fo, const Area* ref)
{
    for (KwNameEnum name : { KN_inline_progression_dimension, KN_width }) {
        if (!fo.hasExplicitProperty(FPName(KwName(name))))
            continue;
        const RyLengthRange range(fo.getComputedProperty(FPName(KwName(name)), ref));
        const KwLength l = range.getOptimum();
        if (!l.isAuto())
            return l;
    }
    return KwLength::getAuto();
}

bool closeUpTo(FContext& ctx, Area& floatArea)
{
    bool inside = false;
    for (Area* a = ctx.getCurrentArea(); a && !inside; a = a->getParentArea())
        inside = a == &floatArea;
    if (!inside)
        return false;
    if (ctx.getCurrentLineArea() && ctx.getCurrentLineArea()->isDescendantOf(&floatArea))
        ctx.endLine(true);
    KwPtr<Area> hold(&floatArea);
    while (Area* cur = ctx.getCurrentArea()) {
        const bool last = cur == &floatArea;
        ctx.popArea();
        if (last || ctx.getCurrentArea() == cur)
            break;
    }
    return true;
}

Area* openFloatArea(const FObject& fo, const FContext& ctx)
{
    for (Area* a = ctx.getCurrentArea(); a; a = a->getParentArea()) {
        if (kw_cast<FloatReferenceArea>(a) && a->getGeneratedBy() == &fo)
            return a;
    }
    return nullptr;
}

void openBlockExtent(Area& floatArea, const Area& ref)
{
    if (floatArea.getFlag(AreaFlag::BPDIM_SPECIFIED))
        return;
    const KwLength room = ref.getBPDim();
    if (!room.isAuto())
        floatArea.setBPDim(room);
}

void keepWhole(Area& floatArea)
{
    floatArea.setFlag(AreaFlag::KEEP_TOGETHER, true);
    for (Area* c = floatArea.getFirstChildArea(); c; c = c->getNextSiblingArea())
        c->setFlag(AreaFlag::KEEP_TOGETHER, true);
}

KwLength contentExtent(const Area& flow)
{
    return KwLength(floatStepLength(flow.getContentAmount().getOptimum()));
}

} // namespace Floats::Steps

namespace {

using namespace Floats::Steps;

enum class FloatKind { InPlace, Settled, Edge, Side };

bool isMeasuring(const FContext& ctx)
{
    return ctx.tableFlags().measuring || ctx.isMinimumContentPass();
}

FloatKind kindOf(const FOFloat& fo, const FContext& ctx)
{
    const Floats::FloatPlacement p(
        Floats::readFloatValues(fo, ctx.getCurrentFlowReferenceArea(), nullptr));
    const KwName side = p.getSide();
    const KwName blockSide = p.getBlockSide();
    const bool noSide = side.isEmpty() || side == KwName(KN_none);
    const bool noBlockSide = blockSide.isEmpty() || blockSide == KwName(KN_none);
    if (noSide && noBlockSide)
        return FloatKind::InPlace;
    if (p.getPlacementCondition() == KwName("unless-room"))
        return FloatKind::InPlace;
    if (noBlockSide)
        return FloatKind::Side;
    // Measuring a table's columns takes no room for a before or after float.
    return isMeasuring(ctx) ? FloatKind::Settled : FloatKind::Edge;
}

// The content of a floating float that finds no flow to float in is laid
// out where it stands, and the run says so once.
void reportInPlace(FOFloat& fo, const char16_t* where)
{
    if (auto* tree = kw_cast<FOTree>(fo.getOwnerDocument()))
        tree->reportUnbuilt(where, u"its content is laid out as plain blocks where it stands");
}

// The anchor and every float area before it leave no content above the
// anchor in its flow: nothing laid out so far has to make room.
bool leadsItsFlow(const Area& anchor, const Area& ref)
{
    const Area* top = &anchor;
    while (top->getParentArea() && top->getParentArea() != &ref)
        top = top->getParentArea();
    if (top != &anchor)
        return false;
    for (const Area* s = top->getPreviousSiblingArea(); s; s = s->getPreviousSiblingArea()) {
        if (s->isNormalArea() && !kw_cast<const BlockAnchorArea>(s))
            return false;
    }
    return true;
}

// A float that keeps with its anchor holds the anchor's line to the line
// after it. Where the float and those two lines cannot stand together even
// in an empty area of this size, no break can keep that hold, and keeping
// it would run the text on past the area's foot. The hold is let go; the
// float still goes where its anchor goes.
void releaseUnkeepableAnchorHold(const Area& floatArea, Area& anchor, const Area& ref)
{
    const KwLength room = ref.getBPDim();
    Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : nullptr;
    if (!line || room.isAuto())
        return;
    const auto points = [](KwLength l) { return l.isAuto() ? 0.0f : l.getValue(); };
    const KwLength lineDim = line->getBPDim();
    const float lineExtent = lineDim.isAuto() || !(lineDim.getValue() > 0)
        ? points(line->getFontSize()) * 1.2f
        : lineDim.getValue() + points(line->getSpace(RySide(RY_SIDE_BEFORE)).getLength())
            + points(line->getSpace(RySide(RY_SIDE_AFTER)).getLength());
    if (points(floatArea.getBPDim()) + 2 * lineExtent > room.getValue() + Floats::kEpsilon)
        line->setTrait(FPName(KN_keep_with_next), KwValue(KwName(KN_auto)));
}

} // namespace

void FOFloat::closeNestedPass()
{
    if (pass_) {
        pass_->restore();
        pass_.reset();
    }
    FObject::closeNestedPass();
}

void FOFloat::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    if (pass_) {
        // A pass left open by an interrupted layout ends before a new one.
        pass_->restore();
        pass_.reset();
    }
    // A side float laid out again where it stands keeps the span and kind
    // it was first laid out with.
    if (Floats::SideFloatSteps::isLaidOutAgainInPlace(*this, *ctx)) {
        Floats::SideFloatSteps::layout(*this, *ctx, pass_);
        return;
    }
    // A float entered at the flow's own level after a spanning block ends
    // the span, as a block would: it belongs to the columns that follow.
    // (Inside a spanning block it stays in the span, and its content
    // switches nothing.)
    ctx->prepareSpanBlock(this);
    const FloatKind kind = kindOf(*this, *ctx);
    if (kind == FloatKind::InPlace)
        return;
    if (kind == FloatKind::Settled) {
        ctx->setCurrentNode(this, true);
        return;
    }
    if (kind == FloatKind::Side) {
        if (!Floats::SideFloatSteps::layout(*this, *ctx, pass_))
            reportInPlace(*this, u"a side fo:float inside another float");
        return;
    }

    const Floats::FloatPlacement first(Floats::readFloatValues(*this, nullptr, nullptr));
    Area* anchor = makeAnchor(*this, *ctx);
    if (!anchor)
        return;
    Area* ref = Floats::floatReferenceArea(*anchor, first.getReference());
    if (!kw_cast<NormalFlowReferenceArea>(ref)) {
        reportInPlace(*this, u"a before or after fo:float outside a page's flow");
        return;
    }

    // A float laid out before (the layout is replayed from an earlier
    // point) keeps its area; only its anchor is new. Its area stands in the
    // part of the flow holding the anchor or a neighbouring one (a closed
    // float moves on one part at a time), so the search does not grow with
    // the length of the flow.
    if (Floats::hasFloatArea(*this)) {
        Area* old = floatAreaOf(*this, *ref, false);
        if (Area* previous = ref->getPreviousContinued(); !old && previous)
            old = floatAreaOf(*this, *previous, false);
        if (Area* next = ref->getNextContinued(); !old && next)
            old = floatAreaOf(*this, *next, false);
        const bool asked = std::exchange(replayAsked_, false);
        // Met before a restart already asked for (its anchor's line laid
        // out past the area that restarts), the float is still to go on
        // closed when that restart lays it out again.
        if (!ctx->hasRestartArea())
            closeWhenLaidOutAgain_ = false;
        // It is not laid out a second time: the loop goes on behind it (set
        // first, as settling the float may restart the layout).
        ctx->setCurrentNode(this, true);
        if (old && ctx->isReLayout()) {
            Floats::reanchorInReplay(*old, *anchor, asked);
        } else if (old) {
            if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(old))
                rec->anchor = KwPtr<KwNode>(anchor);
        }
        // Its area lives on (farther away when not found).
        return;
    }

    pass_ = std::make_unique<FContextSaver>(ctx, true);
    if (ctx->getCurrentLineArea())
        pass_->leaveOuterLine();
    KwPtr<Area> floatArea = createArea(KwName(KN_AbsoluteFloatArea), nullptr);
    if (!floatArea) {
        pass_->restore();
        pass_.reset();
        return;
    }
    Floats::insertBeforeNormalContent(*floatArea, *ref);
    // The flow holds the float area in its lists: the area does not hold
    // the flow back.
    Floats::noteFloatAreaMade(*floatArea, nullptr);
    if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(floatArea.get())) {
        rec->anchor = KwPtr<KwNode>(anchor);
        rec->state = Floats::kFloatOpen;
        rec->anchorOffset = Floats::anchorOffsetFromAfter(*anchor, *ref);
    }
    for (RySideEnum side : { RY_SIDE_START, RY_SIDE_END, RY_SIDE_BEFORE })
        floatArea->setPosition(RySide(side), KwLength(0));
    floatArea->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
    ctx->pushArea(floatArea.get());
    const KwLength given = specifiedInlineDimension(*this, ref);
    floatArea->setIPDim(given.isAuto() ? contentRoom(*this, *floatArea, ref->getIPDim()) : given);
    floatArea->setFlag(AreaFlag::IPDIM_SPECIFIED, true);
    openBlockExtent(*floatArea, *ref);
    // A float that keeps with its anchor holds the anchor's line to what
    // follows it. The move kind is read against the reference area: read
    // without one, an unspecified kind counted as keep, and every anchor
    // line of a before or after float was held to the next line.
    const Floats::FloatPlacement placed(Floats::readFloatValues(*this, ref, nullptr));
    if (givenNext_ < 0)
        givenNext_ = placed.getMoveKind() == Floats::MoveKind::kNext ? 1 : 0;
    if (placed.getMoveKind() == Floats::MoveKind::kKeep) {
        Area* holder = anchor->getContainingLineArea();
        (holder ? holder : anchor)->setTrait(FPName(KN_keep_with_next), KwValue(KwName(KN_always)));
    }
}

void FOFloat::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx || !pass_)
        return;
    Area* floatArea = openFloatArea(*this, *ctx);
    if (!floatArea || !closeUpTo(*ctx, *floatArea)) {
        pass_->keepPosition();
        pass_.reset();
        return;
    }
    KwPtr<Area> hold(floatArea);
    pass_->keepPosition();
    pass_.reset();

    if (kw_cast<RelativeFloatArea>(floatArea)) {
        Floats::SideFloatSteps::finish(*this, *ctx, *floatArea);
        return;
    }
    if (!floatArea->getFlag(AreaFlag::BPDIM_SPECIFIED))
        floatArea->setBPDim(contentExtent(*floatArea));
    keepWhole(*floatArea);
    auto* ref = kw_cast<AbsoluteReferenceArea>(floatArea->getParentArea());
    if (!ref)
        return;
    ref->addFloatArea(floatArea);
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(floatArea);
    const Area* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
    const Floats::FloatPlacement p(Floats::readFloatValues(*this, ref, floatArea));
    if (Area* held = rec ? kw_cast<Area>(rec->anchor.get()) : nullptr;
        held && p.getMoveKind() == Floats::MoveKind::kKeep)
        releaseUnkeepableAnchorHold(*floatArea, *held, *ref);
    if (rec && rec->state >= Floats::kFloatClosed)
        return;
    if (std::exchange(closeWhenLaidOutAgain_, false) && ctx->isReLayout()) {
        ref->closeFloat(floatArea);
        return;
    }
    // A float of a spanning block is laid out across the span: the columns
    // after it are too narrow to take it. Closed at once, it had nowhere
    // to go when the span ended on its page and stood, taking no room,
    // over the span's text. It stays in the span instead, placed as a
    // float of the default kind (the span's continuation on a later page
    // still takes it when its anchor goes there).
    const bool inSpan = kw_cast<SpanReferenceArea>(ref->getParentArea()) != nullptr;
    if (p.getMoveKind() == Floats::MoveKind::kNext && !inSpan) {
        ref->closeFloat(floatArea);
        return;
    }
    if (p.getBlockSide() == KwName(KN_after)) {
        // An after float stands below the text of its page: nothing above
        // its anchor is laid out again. When that text and the floats at
        // the foot no longer fit together, the float moves on to the next
        // page; the break search keeps the text above the floats that stay.
        if (Floats::afterFloatCrowdsItsAnchor(*floatArea))
            ref->closeFloat(floatArea);
        return;
    }
    // The content laid out above the anchor makes room for the float: the
    // flow is laid out again from its start, and the float, found again on
    // the way, keeps its area. Restarts are bounded per float.
    if (!anchor || leadsItsFlow(*anchor, *ref) || restarts_ >= 2)
        return;
    ++restarts_;
    replayAsked_ = true;
    if (auto* flow = kw_cast<FlowReferenceArea>(ref))
        flow->setReflowMark(false);
    ctx->checkReflow(ref);
}

} // namespace RynEngine
