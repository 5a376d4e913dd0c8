#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwValue.h>

#include <climits>
#include <cstdint>

namespace RynEngine {

using namespace KwCommonNS;

// A keep value split by context: the strength within a line, a column and
// a page. INT_MIN is no keep ("auto"), INT_MAX "always"; other values are
// the integer given. The strongest keep that applies at a position wins.
class RYNENGINE_API RyKeep {
public:
    // The strong keep of orphans, widows, anchors and texts without a break
    // opportunity.
    static constexpr int32_t STRONG = 2147483646;

    RyKeep() = default;
    // From a keep property value: a plain value sets all three parts, a
    // compound one its whole component first, then the within-column,
    // within-line and within-page components.
    explicit RyKeep(const KwValue& value);

    int32_t withinLine = INT_MIN;
    int32_t withinColumn = INT_MIN;
    int32_t withinPage = INT_MIN;
};

} // namespace RynEngine
