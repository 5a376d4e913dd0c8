// An area's markers on its page: the area tells the markers' code when it is
// finished, so that the markers of its generating object learn on which
// page the object's areas begin and end.
#include <RynEngine/AreaTree/Area.h>

#include "Markers/FOMarker.h"

namespace RynEngine {

void Area::registerMarkersOfArea()
{
    FOMarker::registerMarkers(this, false);
}

} // namespace RynEngine
