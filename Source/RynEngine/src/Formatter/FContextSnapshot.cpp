// The parts of the context that an element saves to lay its content out a
// second time from its start.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include "Formatter/EngineState.h"

#include <KwCommon/KwLock.h>

namespace RynEngine {

std::list<KwPtr<Area>> FContext::copyUnresolvedAreas() const
{
    KwMutex hold(getAreaResolutionLock());
    return deferred_.unresolved;
}

void FContext::setUnresolvedAreas(const std::list<KwPtr<Area>>& areas)
{
    KwMutex hold(getAreaResolutionLock());
    deferred_.unresolved = areas;
}

} // namespace RynEngine
