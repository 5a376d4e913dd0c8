#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/RyIdAreaMap.h>

namespace RynEngine {

FContext::FContext()
    : idAreaMap_(makeKw<RyIdAreaMap>())
    , passIdAreaMap_(makeKw<RyIdAreaMap>())
{
}

FContext::~FContext() = default;

void FContext::setAreaId(KwName id, Area* area)
{
    idAreaMap_->set(id, area);
}

void FContext::setPassAreaId(KwName id, Area* area)
{
    passIdAreaMap_->set(id, area);
}

Area* FContext::getAreaById(KwName id) const
{
    return idAreaMap_->get(id);
}

} // namespace RynEngine
