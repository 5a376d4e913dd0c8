#pragma once

// The rank a selector gives its declarations in the cascade.

#include "Css/CssLimits.h"

#include <KwCommon/KwObject.h>

#include <cstdint>
#include <tuple>

namespace RynEngine {

using namespace KwCommonNS;

// The specificity of a selector: four counts compared in order, a first.
// Selectors never raise a; the cascade gives the declarations of a style
// attribute (1, 0, 0, 0). Counts saturate instead of wrapping.
class SelectorSpecificity : public KwObjectBase {
public:
    static constexpr uint32_t TYPE_ID = 0x90BDFF4Fu;
    static uint32_t getStaticTypeID() { return TYPE_ID; }
    uint32_t getTypeID() const override { return TYPE_ID; }
    bool isA(uint32_t typeId) const override { return typeId == TYPE_ID || KwObjectBase::isA(typeId); }
    const char* getTypeName() const override { return "SelectorSpecificity"; }

    SelectorSpecificity() = default;
    SelectorSpecificity(int32_t a_, int32_t b_, int32_t c_, int32_t d_) : a(a_), b(b_), c(c_), d(d_) {}
    SelectorSpecificity(const SelectorSpecificity&) = default;
    SelectorSpecificity& operator=(const SelectorSpecificity&) = default;

    // Adds the other's counts.
    void add(const SelectorSpecificity& o)
    {
        a = sum(a, o.a);
        b = sum(b, o.b);
        c = sum(c, o.c);
        d = sum(d, o.d);
    }
    static int32_t sum(int32_t x, int32_t y)
    {
        const int64_t s = int64_t(x) + int64_t(y);
        return s > CssLimits::MAX_SPECIFICITY_COUNT ? CssLimits::MAX_SPECIFICITY_COUNT : static_cast<int32_t>(s);
    }

    friend bool operator<(const SelectorSpecificity& x, const SelectorSpecificity& y)
    {
        return std::tie(x.a, x.b, x.c, x.d) < std::tie(y.a, y.b, y.c, y.d);
    }
    friend bool operator==(const SelectorSpecificity& x, const SelectorSpecificity& y)
    {
        return std::tie(x.a, x.b, x.c, x.d) == std::tie(y.a, y.b, y.c, y.d);
    }

    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
};

} // namespace RynEngine
