// The formatting context's index-key registry: made and copied with the
// context, told of each area opened while an object waits for its first
// area, and of each area that leaves the tree.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>

#include "Index/IndexKeyRegistry.h"

namespace RynEngine {

void Index::IndexKeyRegistryDeleter::operator()(IndexKeyRegistry* registry) const
{
    delete registry;
}

std::unique_ptr<Index::IndexKeyRegistry, Index::IndexKeyRegistryDeleter> FContext::makeIndexKeys()
{
    return std::unique_ptr<Index::IndexKeyRegistry, Index::IndexKeyRegistryDeleter>(
        new Index::IndexKeyRegistry());
}

void FContext::copyIndexKeys(const FContext& o)
{
    *indexKeys_ = *o.indexKeys_;
}

void FContext::attachIndexKeys(Area* area)
{
    if (!trialPass_ && indexKeys_->hasPending())
        indexKeys_->attachArea(area);
}

void FContext::forgetIndexKeys(Area* area)
{
    indexKeys_->forgetArea(area);
}

} // namespace RynEngine
