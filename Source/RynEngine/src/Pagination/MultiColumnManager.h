#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <KwCommon/KwObject.h>

namespace RynEngine {

// The multi-column context of a multi-column area. Column balancing and the
// moving of columns between pages fill it in; until then it only records
// the area it serves.
class MultiColumnManager : public KwRCObject {
public:
    explicit MultiColumnManager(Area* multiColumnArea)
        : area_(multiColumnArea)
    {
    }
    Area* getArea() const { return area_; }

protected:
    ~MultiColumnManager() override = default;

private:
    Area* area_; // not counted: the area holds the manager
};

} // namespace RynEngine
