#pragma once

// Small helpers of page construction and region filling.

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine::PageAreaWalk {

// Two lengths count as equal within 0.001 mm (in points).
constexpr float TOLERANCE = 0.001f * 72.0f / 25.4f;

// The first child area of the class, or null.
template <class T> T* firstChildAreaOf(const Area* parent)
{
    for (Area* a = parent ? parent->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        if (auto* t = KwCommonNS::kw_cast<T>(a))
            return t;
    return nullptr;
}

// The nearest enclosing area of the class, or null.
template <class T> T* enclosingAreaOf(const Area* area)
{
    for (Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (auto* t = KwCommonNS::kw_cast<T>(a))
            return t;
    return nullptr;
}

} // namespace RynEngine::PageAreaWalk
