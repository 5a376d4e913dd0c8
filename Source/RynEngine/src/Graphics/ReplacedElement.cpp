// Whether an area shows a replaced element: a graphic viewport, or a
// viewport holding a graphic (or an image its element names).
#include "Graphics/GraphicArea.h"
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

bool Area::isReplacedElement() const
{
    if (kw_cast<GraphicViewportArea>(this))
        return true;
    if (!isViewportArea())
        return false;
    if (const Area* c = getFirstChildArea()) {
        for (; c; c = c->getNextSiblingArea()) {
            if (kw_cast<GraphicArea>(c))
                return true;
        }
        return false;
    }
    // A childless viewport of an element whose content is an image.
    const FObject* fo = getGeneratedBy();
    return fo && fo->getComputedProperty(FPName(KN_content), this).isUriString();
}

} // namespace RynEngine
