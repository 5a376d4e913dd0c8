#include <RynEngine/Markers/FOMarker.h>

#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

FOMarker::~FOMarker() = default;

void FOMarker::format()
{
    // The next step is the marker's end; its content is not visited.
    if (FContext* context = getFContext())
        context->previousNodeFrom(this, true);
}

} // namespace RynEngine
