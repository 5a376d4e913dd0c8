#pragma once

#include <RynRender/RenderDevice.h>

namespace RynRender {

// Draws the rule of a rule leader over the rectangle (device frame
// coordinates) in the rule style: solid, double (two lines, each a third
// of the thickness), dotted, dashed, groove and ridge (two halves, one
// darker and one lighter than the colour); any other style is drawn solid.
// The rule runs along the longer side of the rectangle; its thickness is
// the shorter one.
void drawLeaderRule(RenderDevice* device, const LengthRect& rect, KwCommonNS::KwName style,
    KwCommonNS::KwColor color);

} // namespace RynRender
