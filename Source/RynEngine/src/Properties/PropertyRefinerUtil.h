#pragma once

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

namespace RynEngine {

class RySettings;

// Small helpers shared by shorthand expansion and refinement.
namespace RefinerUtil {

inline RySettings* settingsOf(const FObject* element)
{
    Formatter* formatter = element->getFormatter();
    return formatter ? formatter->getSettings() : nullptr;
}

// Reports an invalid value of a property (or of one of its components) on
// the element: 12813 with the CSS name on CSS elements, else 10761 with the
// qualified name.
void reportInvalidValue(
    const FObject* element, FPName name, KwName component, const UnicodeString& text);

// The length of a border width or padding, plain or with its conditionality
// (the compound's length part); auto, keywords and anything that is no
// length give 0.
KwLength conditionalWidth(const KwValue& value);

} // namespace RefinerUtil

} // namespace RynEngine
