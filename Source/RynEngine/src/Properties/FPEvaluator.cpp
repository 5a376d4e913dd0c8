#include <RynEngine/Properties/FPEvaluator.h>

#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

KwValue FPEvaluator::evaluate(const KwValue& specified, FPName property, bool* hasNotedCalls)
{
    (void)property;
    if (hasNotedCalls)
        *hasNotedCalls = false;
    return specified;
}

bool FPEvaluator::isCssElement() const
{
    return element_ && element_->isCSS();
}

} // namespace RynEngine
