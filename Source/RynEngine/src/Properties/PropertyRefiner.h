#pragma once

#include <RynEngine/Properties/FPName.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwWritingMode.h>

namespace KwCommonNS {
class KwNamedValueMap;
}

namespace RynEngine {

using namespace KwCommonNS;

class FObject;
class Refinement;

// Turns the properties specified on one element into the values formatting
// reads: shorthands are expanded once into explicit longhands, then every
// specified property is evaluated, checked, corrected and stored as a
// computed value, with the writing mode fixed and the dimension, indent,
// page-margin and border values derived. A short-lived object on the
// caller's stack; it holds nothing but the element.
class RYNENGINE_API PropertyRefiner {
public:
    explicit PropertyRefiner(FObject* element)
        : element_(element)
    {
    }
    PropertyRefiner(const PropertyRefiner&) = delete;
    PropertyRefiner& operator=(const PropertyRefiner&) = delete;

    // Writes the longhands of every shorthand attribute as explicit
    // properties; runs once per element.
    void expandShorthands();
    // Evaluates and stores the computed values (expanding first when that
    // has not run); a second run rebuilds the same values.
    void refine();

    // The follow-up steps of refinement.
    void refineDimensions(KwWritingMode mode, const KwValue& width, const KwValue& minWidth,
        const KwValue& maxWidth, const KwValue& height, const KwValue& minHeight,
        const KwValue& maxHeight);
    void refinePageMargins(KwWritingMode mode);
    void refineBordersAndPaddings();
    void refineIndents(const KwValue& spaceStart, const KwValue& spaceEnd);

    // Whether the writing-mode-relative counterpart of an absolute-side
    // property is specified with a value that takes precedence over it.
    static bool hasRelativeCounterpart(
        const FObject* element, KwWritingMode mode, FPName absoluteProperty);

private:
    friend class Refinement;
    // Puts a new computed-value map in place (under the computed-value
    // lock) and gives the old one back.
    static KwPtr<KwNamedValueMap> swapComputed(FObject* element, KwPtr<KwNamedValueMap> fresh);

    FObject* element_;
};

// inherit, initial and unset, and the texts of the property-value
// functions that stand for an inherited value.
RYNENGINE_API bool isInheritLikeValue(const KwValue& value);
RYNENGINE_API void swapValues(KwValue& a, KwValue& b);

} // namespace RynEngine
