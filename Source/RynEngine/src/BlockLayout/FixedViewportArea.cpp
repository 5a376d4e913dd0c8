// The viewport of a fixed-position box: its positions are measured against
// the page region rather than the parent area.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/PageAreas.h>

namespace RynEngine {

namespace {

constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

} // namespace

KwLength FixedViewportArea::getPosition(RySide side) const
{
    if (!isCSS() || isLoaded())
        return AbsoluteViewportArea::getPosition(side);
    const Area* region = getContainingRegion();
    if (!region)
        return AbsoluteViewportArea::getPosition(side);
    // A region holding a single reference area measures from that area.
    auto* only = kw_cast<Area>(region->getFirstChild());
    if (only && only->isReferenceArea() && !only->getNextSibling())
        region = only;
    return getFixedPosition(side, region);
}

KwLength FixedViewportArea::getFixedPosition(RySide side, const Area* region) const
{
    return fixedPosition(side, region, false);
}

KwLength FixedViewportArea::fixedPosition(RySide side, const Area* region, bool deriving) const
{
    const KwWritingMode wm = getWritingMode();
    const RySide relative = side.isAbsolute() ? side.toRelative(wm) : side;
    KwLength p = getStoredPosition(relative);
    const Area* reference = getContainingReferenceArea();
    if (p.isAuto() && !deriving && reference) {
        // Both sides auto leave the position unknown (no endless descent).
        const KwLength opposite = fixedPosition(relative.toOpposite(), region, true);
        const KwLength outer = relative.isBlock() ? reference->getBPDim() : reference->getIPDim();
        const KwLength own = relative.isBlock() ? getBPDim() : getIPDim();
        if (!opposite.isAuto() && !outer.isAuto() && !own.isAuto())
            p = outer - own - opposite;
    }
    if (p.isAuto())
        return p;
    const RySide absolute = relative.toAbsolute(wm);
    for (const Area* a = reference; a && a != region; a = a->getContainingReferenceArea()) {
        const KwLength offset = a->getPosition(absolute);
        if (offset.isAuto())
            break;
        p = p - offset;
    }
    return p.isAlmostZero(kTolerance) ? KwLength(0) : p;
}

} // namespace RynEngine
