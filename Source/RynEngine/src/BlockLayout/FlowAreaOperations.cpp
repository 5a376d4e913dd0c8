// The room of a flow reference area, its sizing from the stacked content,
// the cache of the free space that absolutely placed floats leave, and the
// re-layout of its content.
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FlowShape.h"
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FObject.h>
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"
#include <RynEngine/Properties/RyCompoundRect.h>

#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "BlockLayout/AfterEdge.h"
#include "BlockLayout/FlowFinishingSteps.h"
#include "Footnotes/InlineStacking.h"
#include "Formatter/ContentFormatting.h"

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine {

namespace {

// Layout's tolerance: 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

RyLengthRange allParts(KwLength length)
{
    return RyLengthRange(length, length, length, length);
}

bool isContainerName(KwName name)
{
    return name == KN_block_container || name == KN_table_caption || name == KN_inline_container
        || name == KN_kwr_ruby_container;
}

// Whether the flow is the inner flow of a container that sizes itself from
// its content.
bool sizesFromContent(const FlowReferenceArea* flow)
{
    const FObject* fo = flow->getGeneratedBy();
    if (fo && isContainerName(fo->getFOName()))
        return true;
    // Relative floats always, absolute ones by their own test.
    return kw_cast<FloatReferenceArea>(const_cast<FlowReferenceArea*>(flow)) && flow->isFloat();
}

} // namespace

// --- Amounts ----------------------------------------------------------------------

RyLengthRange FlowReferenceArea::getContentAmount() const
{
    return measureContentAmount(false, false);
}

KwLength FlowReferenceArea::getAmountLimit() const
{
    KwLength limit = AbsoluteReferenceArea::getAmountLimit();
    if (limit.isAuto() && !isFirst()) {
        const Area* previous = getPreviousContinued();
        const Area* parent = previous ? previous->getParentArea() : nullptr;
        if (parent)
            limit = parent->getBPDimRange().getLength();
    }
    if (isAmountLimitGuarded())
        return limit;
    if (hasAbsoluteFloatArea(nullptr)) {
        // What the floats take at the after edge. The flow rectangle reads
        // the limit again: without the floats while it is measured here.
        auto* self = const_cast<FlowReferenceArea*>(this);
        self->setAmountLimitGuard(true);
        const RyCompoundRect::Rect floats = getCachedFlowIntrusionRect().getOuterRect();
        const RyCompoundRect::Rect flow = getFlowRect();
        self->setAmountLimitGuard(false);
        const KwLength taken = reachBeyondAfterEdge(floats, flow, getWritingMode());
        limit -= taken;
    }
    if (!limit.isAuto() && limit.getValue() <= kTolerance)
        return KwLength::fromPoints(kTolerance);
    return limit;
}

// --- Float cache ------------------------------------------------------------------

bool FlowReferenceArea::hasAbsoluteFloatArea(const Area* area) const
{
    auto* self = const_cast<FlowReferenceArea*>(this);
    const KwLength bpd = getBPDimRange().getLength();
    if (getFloatCacheState() == 0 || !RyLengthRange::nearlyEqual(bpd, getCachedBPDim())) {
        // The flow rectangle reads the amount limit, which must not ask
        // for the floats again while they are measured.
        const bool guarded = isAmountLimitGuarded();
        self->setAmountLimitGuard(true);
        if (AbsoluteReferenceArea::hasAbsoluteFloatArea(nullptr)) {
            self->setFloatCacheState(2);
            self->setCachedFlowIntrusionRect(Floats::getFlowIntrusionShape(*this, nullptr));
        } else {
            self->setFloatCacheState(1);
            self->setCachedFlowIntrusionRect(RyCompoundRect(getFlowRect()));
        }
        self->setCachedBPDim(bpd);
        self->setAmountLimitGuard(guarded);
    }
    if (getFloatCacheState() == 1)
        return false;
    return area ? AbsoluteReferenceArea::hasAbsoluteFloatArea(area) : true;
}

RyCompoundRect FlowReferenceArea::getFlowIntrusionRect(const Area* area) const
{
    if (hasAbsoluteFloatArea(nullptr) && area)
        return Floats::getFlowIntrusionShape(*this, area);
    return getCachedFlowIntrusionRect();
}

// Footnotes and floats never take intrusions from absolutely placed
// floats: the cache holds their flow rectangle.
static bool noAbsoluteFloats(const FlowReferenceArea* flow)
{
    if (flow->getFloatCacheState() == 0) {
        auto* self = const_cast<FlowReferenceArea*>(flow);
        const bool guarded = flow->isAmountLimitGuarded();
        self->setAmountLimitGuard(true);
        self->setFloatCacheState(1);
        self->setCachedFlowIntrusionRect(RyCompoundRect(flow->getFlowRect()));
        self->setAmountLimitGuard(guarded);
    }
    return false;
}

bool FootnoteReferenceArea::hasAbsoluteFloatArea(const Area* area) const
{
    (void)area;
    return noAbsoluteFloats(this);
}

bool FloatReferenceArea::hasAbsoluteFloatArea(const Area* area) const
{
    (void)area;
    return noAbsoluteFloats(this);
}

// --- Finishing ----------------------------------------------------------------------

void FlowReferenceArea::finish()
{
    Area* parent = getParentArea();
    if (kw_cast<ColumnReferenceArea>(parent)) {
        removeRevisionBars();
        makeRevisionBars(this);
    }
    if (Area* last = getLastChildNormalArea())
        NormalAreaWalker(last, NormalAreaWalker::StopBefore).restackFollowing();

    const FObject* fo = getGeneratedBy();
    if (sizesFromContent(this)) {
        const KwName name = fo ? fo->getFOName() : KwName();
        const bool container = name == KN_block_container;
        const bool swapped = isBpIpSwapped();
        const bool absolute = container && kw_cast<AbsoluteViewportArea>(parent);
        bool inFlow = false;
        if ((container || name == KN_table_caption) && parent) {
            const Area* reference = parent->getContainingReferenceArea();
            inFlow = !(reference && reference->isFloat());
        }
        bool specified = false;
        RyLengthRange range = getBPDimRange();
        KwLength givenMinimum = KwLength::getAuto();
        KwLength givenMaximum = KwLength::getAuto();
        const FPName bpdName(KN_block_progression_dimension);
        if (parent && parent->isViewportArea() && fo) {
            // A dimension given in any of its components counts; the
            // limits are read from the components themselves.
            const KwValue value = fo->getComputedProperty(bpdName);
            const RyLengthRange given(value);
            if (!given.isAllAuto()) {
                range = given;
                specified = true;
                if (value.isCompound()) {
                    const KwValue& minimum = value.getNamedItem(KwName(KN_minimum));
                    const KwValue& maximum = value.getNamedItem(KwName(KN_maximum));
                    if (!minimum.isNull())
                        givenMinimum = KwLength(minimum);
                    if (!maximum.isNull())
                        givenMaximum = KwLength(maximum);
                } else {
                    givenMinimum = givenMaximum = given.getLength();
                }
            }
        }
        bool size = true;
        if (getFlag(AreaFlag::BPDIM_SPECIFIED) && (range.isFixed() || range.isAllAuto()))
            size = false;
        if (range.isAllAuto() && !(swapped ? !inFlow : !absolute))
            size = false;
        if (size) {
            const RyLengthRange& end = getStackingEnd();
            RyLengthRange sized = kw_cast<BlockViewportArea>(parent) ? end : allParts(end.getLength());
            // Side floats reaching below the last line are part of the
            // content: the area holds them (a span of a multi-column
            // container would otherwise end above its start float, which
            // then stood over the columns below).
            if (Floats::holdsRelativeFloats(*this)) {
                const KwLength reach = getSideFloatOverhang(nullptr, false);
                if (sized.getLength() < reach)
                    sized.toLargerEachValue(allParts(reach));
            }
            if (specified) {
                KwLength minimum = sized.getMinimum();
                KwLength optimum = sized.getOptimum();
                KwLength maximum = sized.getMaximum();
                if (!givenMinimum.isAuto() && givenMinimum > minimum) {
                    minimum = givenMinimum;
                    if (optimum < minimum)
                        optimum = minimum;
                }
                if (!givenMaximum.isAuto() && givenMaximum < maximum) {
                    maximum = givenMaximum;
                    if (optimum > maximum)
                        optimum = maximum;
                    if (maximum < minimum)
                        minimum = maximum;
                }
                sized = RyLengthRange(minimum, optimum, maximum, optimum);
            }
            setBPDimRange(sized);
        }
        // An extent along the lines that nothing gave follows the content
        // (a rotated container in the flow, an inline container).
        if (!getFlag(AreaFlag::IPDIM_SPECIFIED) && (swapped ? !absolute : !inFlow))
            fitIPDim(KwLength::getAuto());
    }
    if (kw_cast<TableCellArea>(this))
        computeSideFloatIntrusion(this, false);
    else
        alignContent(this);
    AbsoluteReferenceArea::finish();
    if (FlowLineNumbering* numbering = getLineNumbering(); numbering && numbering->continuesFrom)
        numbering->continuesFrom->remakeLineNumberArea(false);
}

void FlowReferenceArea::refinish()
{
    if (kw_cast<ColumnReferenceArea>(getParentArea())) {
        removeRevisionBars();
        makeRevisionBars(this);
    }
    if (isFinished())
        alignContent(this);
    Area::refinish();
    if (FlowLineNumbering* numbering = getLineNumbering(); numbering && numbering->continuesFrom)
        numbering->continuesFrom->remakeLineNumberArea(false);
}

void NormalFlowReferenceArea::finish()
{
    removeRevisionBars();
    makeRevisionBars(this);
    FlowReferenceArea::finish();
}

void NormalFlowReferenceArea::refinish()
{
    removeRevisionBars();
    makeRevisionBars(this);
    FlowReferenceArea::refinish();
}

FObject* NormalFlowReferenceArea::getSourceObject() const
{
    FObject* fo = getGeneratedBy();
    if (kw_cast<FlowFO>(fo))
        return fo;
    for (Area* a = getParentArea(); a; a = a->getParentArea())
        if (auto* viewport = kw_cast<RegionViewportArea>(a))
            return viewport->getFOFlow();
    return fo;
}

void RegionReferenceArea::finish()
{
    if (getTrait(FPName(KN_region_name)).getNameValue() != KN_xsl_region_body)
        makeRevisionBars(this);
    FlowReferenceArea::finish();
}

void BeforeFloatReferenceArea::finish()
{
    refinish();
    FlowReferenceArea::finish();
}

void FootnoteReferenceArea::finish()
{
    refinish();
    FlowReferenceArea::finish();
}

// --- Laying the content out again ---------------------------------------------------------

namespace {

// A footnote keeps its area (and with it its citation and marks) and lays
// its body (or the separator) out into it again. A note split over pages
// keeps its pieces as they are: laying the whole body out again into one
// piece would repeat the text of the others.
void relayoutFootnote(FContext* context, Area* notes, Area* note)
{
    notes->appendChild(note);
    if (note->getPreviousContinued() || note->getNextContinued())
        return;
    FObject* fo = note->getGeneratedBy();
    FObject* content = fo;
    if (auto* sequence = kw_cast<FOPageSequence>(fo))
        content = sequence->findFlowByName(KwName(KN_xsl_footnote_separator));
    if (!content)
        return;
    while (KwNode* child = note->getFirstChild())
        note->removeChild(child);
    context->pushArea(note);
    if (auto* footnote = kw_cast<FootnoteArea>(note))
        InlineStacking::setUp(*footnote);
    ContentFormatting::formatContentOf(context, content);
    context->setCurrentArea(note);
    context->popArea();
}

} // namespace

void FlowReferenceArea::relayoutContent()
{
    FContext* context = getFContext();
    if (!context)
        return;
    const bool footnotes = kw_cast<FootnoteReferenceArea>(this) != nullptr;
    // Notes in columns of their own keep their layout: the columns are
    // shared out again.
    if (footnotes && FootnoteColumns::isColumned(this)) {
        refinish();
        return;
    }
    if (footnotes || kw_cast<BeforeFloatReferenceArea>(this)) {
        // Notes framed by their region's box take the width it leaves in
        // the region they now stand in.
        if (footnotes && getIPDim().isAuto())
            FootnoteRegionBox::apply(*this);
        FObject* fo = getGeneratedBy();
        FObject* sequence = nullptr;
        for (KwNode* n = fo; n && !sequence; n = n->getParentNode())
            if (kw_cast<FOPageSequence>(n))
                sequence = static_cast<FObject*>(n);
        const KwName noteName(footnotes ? KN_FootnoteArea : KN_BeforeFloatArea);
        // Notes stacked inline are laid out again as well: each sets up its
        // run-on anew against the note now before it, so a note that moved
        // to the head of another page's notes starts a line of its own, and
        // the lines take the width the notes stand in now.
        std::vector<KwPtr<Area>> notes;
        while (Area* child = getFirstChildArea()) {
            if (child->getAreaLocalName() == noteName)
                notes.emplace_back(child);
            removeChild(child);
        }
        FContextSaver saver(context, false);
        saver.enter(context, true);
        // The notes are blocks of their own: a line the flow left open
        // stays with the flow, or their first block would close it and
        // every area above it.
        saver.leaveOuterLine();
        setContentAlignOffset(KwLength(0));
        setStackingEnd(RyLengthRange(KwLength(0)));
        context->pushArea(this);
        for (const KwPtr<Area>& note : notes) {
            FObject* noteFO = note->getGeneratedBy();
            if (footnotes) {
                relayoutFootnote(context, this, note.get());
                continue;
            }
            if (noteFO && noteFO != sequence) {
                ContentFormatting::formatContentOf(context, noteFO);
            } else if (auto* pageSequence = kw_cast<FOPageSequence>(sequence)) {
                const KwName separator(footnotes ? KN_xsl_footnote_separator : KN_xsl_before_float_separator);
                if (FlowFO* content = pageSequence->findFlowByName(separator)) {
                    ContentFormatting::formatContentOf(context, content);
                }
            }
        }
        context->setCurrentArea(this);
        context->popArea();
        saver.restore();
        return;
    }

    FContextSaver saver(context, false);
    saver.enter(context, true);
    // The content is laid out into this area alone, in lines of its own.
    saver.leaveOuterLine();
    const bool reLayout = context->isReLayout();
    context->setReLayout(true);
    setContentAlignOffset(KwLength(0));
    setStackingEnd(RyLengthRange(KwLength(0)));
    while (KwNode* child = getFirstChild())
        removeChild(child);
    context->pushArea(this);
    FObject* source = getSourceObject();
    ContentFormatting::formatContentOf(context, source);
    context->setCurrentArea(this);
    context->popArea();
    context->setReLayout(reLayout);
    saver.restore();
}

} // namespace RynEngine
