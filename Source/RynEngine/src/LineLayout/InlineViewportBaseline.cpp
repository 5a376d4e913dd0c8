// The dominant baseline of an inline viewport: the one of the line of its
// content that decides (the first, for CSS the last).
#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "LineLayout/BaselineAlignment.h"

namespace RynEngine {

KwLength Area::inlineViewportDominantOffset() const
{
    Area* child = getFirstChildArea();
    if (!child || getAreaLocalName() != KN_InlineViewportArea)
        return getBaselineBefore();
    if (child->isBpIpSwapped())
        return getAllocBPDim() / 2;
    // The line that decides: the first one of the content, for CSS the last.
    const bool css = isCSS();
    Area* start = css ? child->getLastChildNormalArea() : child->getFirstChildNormalArea();
    NormalAreaWalker w(start, css ? NormalAreaWalker::StopAfter : NormalAreaWalker::StopBefore);
    while (w.area && w.stop != NormalAreaWalker::StopLine)
        css ? w.previous() : w.next();
    if (!w.area)
        return getBaselineBefore();
    const Area* line = w.area;
    const KwName baseline = BaselineAlignment::getScriptDominantBaseline(line);
    return static_cast<const NormalArea*>(line)->getStackPosition().getLength()
           + line->getBaselineIdentifierOffset(baseline)
           + getAllocContentOffset(RySide(RY_SIDE_BEFORE));
}

} // namespace RynEngine
