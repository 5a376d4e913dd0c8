// A side float is placed level with the line its anchor came in, its anchor
// at that line's start; narrowed beside it, the line may send the float's
// own text on to the next line. A break between the two lines sends that
// text on, and the float is laid out again where the text goes: the
// narrowed line, which stays, would stand beside nothing. A line carried
// into the next part keeps the width it was broken to beside a float of
// the part before, until that part is laid out again.
#include "LinesBesideFloatsGoingOn.h"

#include "BreakServices.h"
#include "FlowBreakSupport.h"
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"

#include "Floats/FloatReferenceAreas.h"

#include <algorithm>

namespace RynEngine::BreakLayout {

namespace {

// The node that generated the first text of the area (null when it holds
// no text).
const KwNode* firstTextSource(const Area& area)
{
    for (const KwNode* n = &area; n; n = n->getNextInSubtree(&area)) {
        const auto* a = kw_cast<const Area>(n);
        if (a && a->isText())
            return a->getGeneratedByNode();
    }
    return nullptr;
}

// Whether the float's anchor stays above the break `at` while its own text
// goes on: the text `at` opens with comes before the float in the document.
// (A float whose anchor goes on too, shifted up above its anchor's line,
// is left to the rules for such floats.)
bool textGoesOnWithoutAnchor(const Area& floatArea, const KwNode& anchor, const Area& at)
{
    if (isInside(&anchor, &at) || precedes(&at, &anchor))
        return false;
    const KwNode* fo = floatArea.getGeneratedByNode();
    const KwNode* text = at.isLineArea() ? firstTextSource(at) : nullptr;
    return fo && text && text != fo && !fo->isDescendantOf(text) && text->isPrecedingOf(fo);
}

// Whether the float stands level with its block's first line while its
// anchor, gone on with the words before it into a later line of the block,
// goes on at the break `at` (see levelWithOpeningLine in the float's
// record): the float is laid out again where its anchor goes, and the
// first line stays.
bool anchorGoesOnFromItsOpeningLine(const Area& floatArea, const KwNode& anchor, const Area& at)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&floatArea);
    return rec && rec->levelWithOpeningLine && (isInside(&anchor, &at) || precedes(&at, &anchor));
}

// The line's extent in its flow, from its space before (a float ending
// within that space narrows it).
void lineExtent(const NormalArea& line, float& top, float& bottom)
{
    const KwLength stack = line.getStackPosition().getLength();
    const float at = stack.isAuto() ? 0.0f : stack.getValue();
    const KwLength bp = line.getBorderPlusPadding(RySide(RY_SIDE_BEFORE));
    const KwLength space = line.getSpace(RySide(RY_SIDE_BEFORE)).getLength();
    const KwLength dim = line.getBPDim();
    top = at - (bp.isAuto() ? 0.0f : bp.getValue()) - (space.isAuto() ? 0.0f : space.getValue());
    bottom = at + (dim.isAuto() ? 0.0f : dim.getValue());
}

} // namespace

Area* lineLeftBesideAFloatGoingOn(FlowReferenceArea& flow, const Area& at)
{
    if (flow.isFloat() || !Floats::holdsRelativeFloats(flow))
        return nullptr;
    Area* first = nullptr;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        const KwNode* anchor = BreakServices::getFloatAnchor(c);
        const KwLength pos = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength dim = c->getBPDim();
        if (!anchor || !isInside(anchor, &flow) || pos.isAuto() || dim.isAuto()
            || !(textGoesOnWithoutAnchor(*c, *anchor, at) || anchorGoesOnFromItsOpeningLine(*c, *anchor, at)))
            continue;
        const float floatTop = pos.getValue();
        const float floatFoot = floatTop + dim.getValue();
        for (KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow)) {
            auto* line = n->isArea() ? kw_cast<NormalArea>(static_cast<Area*>(n)) : nullptr;
            if (!line || !line->isLineArea() || line->getContainingReferenceArea() != &flow)
                continue;
            if (isInside(line, &at) || precedes(&at, line) || (first && !precedes(line, first)))
                break;
            if (!line->hasSideFloatIntrusion())
                continue;
            float top = 0;
            float bottom = 0;
            lineExtent(*line, top, bottom);
            if (std::min(bottom, floatFoot) - std::max(top, floatTop) > kTolerance) {
                first = line;
                break;
            }
        }
    }
    return first;
}

bool holdsLineCarriedNarrowBesideNoFloat(const FlowReferenceArea& flow)
{
    for (const KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow)) {
        const auto* line
            = n->isArea() ? kw_cast<const NormalArea>(static_cast<const Area*>(n)) : nullptr;
        if (!line || !Floats::lineNarrowerThanItsRoom(*line, flow))
            continue;
        float top = 0;
        float bottom = 0;
        lineExtent(*line, top, bottom);
        KwLength start = KwLength::getAuto();
        KwLength end = KwLength::getAuto();
        if (Floats::getSideFloatSpaceStartEndPos(
                *line, KwLength(top), KwName(KN_none), start, end, RyCompoundRect())
            && start.isAuto() && end.isAuto())
            return true;
    }
    return false;
}

} // namespace RynEngine::BreakLayout
