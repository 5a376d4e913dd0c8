#include <RynEngine/Formatter/Reflower.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

Reflower::Reflower(Area* restartArea)
    : restartArea_(restartArea)
{
    if (FContext* context = restartArea ? restartArea->getFContext() : nullptr) {
        node_ = context->getCurrentFONode();
        postVisit_ = context->isAtPostVisit();
    }
}

Reflower::Reflower(const Reflower& other) = default;
Reflower& Reflower::operator=(const Reflower& other) = default;
Reflower::~Reflower() = default;

// Taking layout back to a restart point belongs to page-sequence layout;
// until it lands no restart is possible.
bool Reflower::rollBack()
{
    return false;
}

bool Reflower::restore()
{
    return true;
}

} // namespace RynEngine
