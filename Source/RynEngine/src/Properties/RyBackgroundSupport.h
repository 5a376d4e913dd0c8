#pragma once

// The area of a background, which the background's readers share with
// the loading of its image (Graphics/BackgroundImageLoading.cpp).

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine::BackgroundSupport {

inline const Area* backgroundArea(const RyBackground* background)
{
    return static_cast<const Area*>(background);
}

} // namespace RynEngine::BackgroundSupport
