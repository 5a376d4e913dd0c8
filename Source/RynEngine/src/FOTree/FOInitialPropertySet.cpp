/*
 * Opens a line, pushes an inline area for this object and lays out the first line inside it,
 * stopping early when there is no context or area.
 */
#include "FOTree/FOInitialPropertySet.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

FOInitialPropertySet::~FOInitialPropertySet() = default;

void FOInitialPropertySet::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    ctx->openLineArea();
    KwPtr<Area> area = createArea(KwName(KN_InlineArea), ctx->getCurrentArea());
    if (!area)
        return;
    ctx->pushArea(area.get());
    formatFirstLine();
}

} // namespace RynEngine
