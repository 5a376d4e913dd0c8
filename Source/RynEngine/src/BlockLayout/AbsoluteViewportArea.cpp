// The viewport of an absolutely positioned block container: dimensions
// that are not fixed follow the content's reference area.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

void AbsoluteViewportArea::finish()
{
    const FObject* fo = getGeneratedBy();
    auto* child = kw_cast<Area>(getFirstChild());
    if (fo && child && fo->getFOName() == KwName(KN_block_container)) {
        // The child's directions are exchanged against the viewport's when
        // their orientations are perpendicular.
        const bool swapped = isBpIpSwapped();
        if (!(getFlag(AreaFlag::BPDIM_SPECIFIED) && getBPDimRange().isFixed()))
            setBPDimRange(RyLengthRange(swapped ? child->getIPDim() : child->getBPDim()));
        if (!(getFlag(AreaFlag::IPDIM_SPECIFIED) && getIPDimRange().isFixed()))
            setIPDimRange(RyLengthRange(swapped ? child->getBPDim() : child->getIPDim()));
    }
    AbsoluteReferenceArea::finish();
}

} // namespace RynEngine
