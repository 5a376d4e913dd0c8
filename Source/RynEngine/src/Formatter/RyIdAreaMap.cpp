#include "Formatter/RyIdAreaMap.h"

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine {

RyIdAreaMap::RyIdAreaMap() = default;

RyIdAreaMap::~RyIdAreaMap() = default;

Area* RyIdAreaMap::get(KwName id) const
{
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second.get();
}

void RyIdAreaMap::set(KwName id, Area* area)
{
    map_[id] = KwPtr<Area>(area);
}

KwPtr<RyIdAreaMap> RyIdAreaMap::copy() const
{
    KwPtr<RyIdAreaMap> c = makeKw<RyIdAreaMap>();
    c->map_ = map_;
    return c;
}

void RyIdAreaMap::removeIfHolds(KwName id, const Area* area)
{
    auto it = map_.find(id);
    if (it != map_.end() && it->second.get() == area)
        map_.erase(it);
}

void RyIdAreaMap::clear()
{
    map_.clear();
}

} // namespace RynEngine
