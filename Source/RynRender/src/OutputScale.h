#pragma once

#include <KwCommon/KwValue.h>

namespace RynRender {

// The factors by which one output page is scaled on each axis.
struct OutputScale {
    float x = 1;
    float y = 1;
    bool isIdentity() const { return x == 1 && y == 1; }
};

// The scale of a page of the given size (points) from the two output
// values: a percentage scales its axis, an absolute length becomes that
// page dimension, and an axis given alone scales both alike. A value that
// is null, or not a positive percentage or absolute length, gives nothing.
OutputScale outputScale(const KwCommonNS::KwValue& width, const KwCommonNS::KwValue& height,
    float pageWidth, float pageHeight);

} // namespace RynRender
