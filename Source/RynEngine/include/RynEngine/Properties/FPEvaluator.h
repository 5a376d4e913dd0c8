#pragma once

#include <RynEngine/Properties/FPName.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwValue.h>

namespace RynEngine {

class FObject;

// Turns the value specified for a property of one element into its
// evaluated value. One evaluator serves one element (or none); it keeps no
// cache. The expression language is not evaluated yet: a specified value
// passes through unchanged.
class RYNENGINE_API FPEvaluator {
public:
    explicit FPEvaluator(FObject* element)
        : element_(element)
    {
    }
    virtual ~FPEvaluator() = default;
    FPEvaluator(const FPEvaluator&) = delete;
    FPEvaluator& operator=(const FPEvaluator&) = delete;

    // The evaluated value; hasNotedCalls (when given) tells whether the
    // value held function calls that a strict evaluator recorded.
    virtual KwValue evaluate(
        const KwValue& specified, FPName property, bool* hasNotedCalls = nullptr);
    // Strict evaluation (CSS): invalid values are reported and give null.
    virtual bool isCssEvaluator() const { return false; }
    virtual bool isCssElement() const;

    FObject* getElement() const { return element_; }

private:
    FObject* element_;
};

} // namespace RynEngine
