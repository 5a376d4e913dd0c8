#pragma once

#include <RynEngine/Properties/RyTraitInterfaces.h>

namespace RynEngine {

// The resolved border of one side, as renderers draw it: an invisible side
// (transparent, "none" or "hidden", or thinner than 0.001 mm) has a zero
// width; its style and colour stay as read.
class RYNENGINE_API RyBorderInfo {
public:
    RyBorderInfo() = default;
    RyBorderInfo(const RyBorder* border, RySide side);

    KwLength getWidth() const { return width_; }
    KwName getStyle() const { return style_; }
    KwColor getColor() const { return color_; }
    bool isVisible() const { return visible_; }

private:
    KwLength width_{0};
    KwName style_;
    KwColor color_ = KwColor::getTransparent();
    bool visible_ = false;
};

} // namespace RynEngine
