#pragma once

// TEMPORARY stand-in for the normal-area walker, which is being written on
// another branch; it lets stacking build until that lands and is deleted at
// the merge. It walks nothing: every walk is at its end at once, spaces are
// never resolved and keeps never hold.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <climits>

namespace RynEngine {

class NormalAreaWalker {
public:
    enum Stop : int8_t {
        StopEnd = 0,
        StopBefore = 1,
        StopAfter = 2,
        StopLine = 3,
        StopText = 4,
        StopSpecial = 5,
        StopSpecialEmpty = 6,
    };

    NormalAreaWalker() = default;
    NormalAreaWalker(Area* a, int edge)
    {
        if (a && a->isNormalArea()) {
            area = a;
            stop = int8_t(edge);
        }
    }

    NormalAreaWalker& next()
    {
        area = nullptr;
        stop = StopEnd;
        return *this;
    }
    NormalAreaWalker& previous() { return next(); }
    NormalAreaWalker peekPrevious() const { return NormalAreaWalker(); }
    bool enterChild() { return false; }
    RyLengthRange getSpaceRange() const { return RyLengthRange(KwLength(0)); }
    void restackFollowing() {}
    void resolveBlockProgressionSpaces(bool fromContainerEnd)
    {
        (void)fromContainerEnd;
    }
    void evaluateKeepsBetween(int32_t& strength, const void* rules) const
    {
        (void)rules;
        strength = INT_MIN;
    }

    Area* area = nullptr;
    int8_t stop = StopEnd;
    bool inlineMode = false;
};

} // namespace RynEngine
