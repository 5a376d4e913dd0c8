#pragma once

// The answers every placement decision about one float asks: on which side
// it floats, against which area, what happens when it does not fit, how far
// text and other floats keep from it. Built from the float's property
// values wherever a question is asked; it keeps no state of its own.

#include "Floats/SideFloat.h"
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwWritingMode.h>

#include <optional>

namespace RynEngine {

class Area;
class FObject;

namespace Floats {

// The specified values a float placement reads (null where not given).
struct FloatValues {
    bool formattingObject = true; // false for a CSS element
    KwValue floatValue; // the standard float property
    KwValue inlineSide, blockSide, wrap, reference, moveKind, condition;
    KwValue inlineOffset, blockOffset, inlineMargin, blockMargin;
    KwValue inlineFloatDistance, blockFloatDistance;
    KwValue inlineMinWrap, blockMinWrap, inlineClearance, blockClearance;

    // The reference area the float is positioned against: whether there is
    // one, its writing mode and dimensions, and the float area's.
    bool hasReferenceArea = true;
    KwWritingMode mode;
    KwLength referenceIPD, referenceBPD, floatIPD, floatBPD;
    // Whether the float's page has an odd number (inside lies at the start
    // of odd pages); without it inside and outside are resolved through the
    // page of `pageArea`.
    std::optional<bool> oddPage;
    const Area* pageArea = nullptr;
    // The side float's intrusion adjustments (start, end) when it has them.
    KwLength adjustStart, adjustEnd;
    bool sideFloatArea = false;
};

// Reads the values of a formatting object's float, the reference area it is
// positioned against and its float area (either may be null).
RYNENGINE_API FloatValues readFloatValues(
    const FObject& fo, const Area* referenceArea, const Area* floatArea);

class RYNENGINE_API FloatPlacement {
public:
    explicit FloatPlacement(FloatValues values)
        : v_(std::move(values))
    {
    }

    // start, end, center or none.
    KwName getSide() const;
    // before, after, center or none.
    KwName getBlockSide() const;
    // end for a start float, start for an end float, none otherwise.
    KwName getOppositeSide() const;
    // wrap or skip.
    KwName getWrap() const;
    KwName getReference() const;
    MoveKind getMoveKind() const;
    KwName getPlacementCondition() const;

    KwLength getInlineOffset() const;
    KwLength getBlockOffset() const;
    // start or end; before or after.
    KwLength getInlineMargin(KwName side) const;
    KwLength getBlockMargin(KwName side) const;
    KwLength getInlineFloatDistance(KwName side) const;
    KwLength getBlockFloatDistance(KwName side) const;
    KwLength getInlineClearance() const;
    KwLength getBlockClearance() const;
    // NaN: no minimum.
    KwLength getInlineMinWrap() const;
    KwLength getBlockMinWrap() const;

    // The room beside the float is less than its minimum wrap.
    bool inlineMinWrapTest() const;
    bool blockMinWrapTest() const;
    bool sideFloatMinWrapTest() const;

    // What the side-float geometry reads of this float.
    SideFloatPlacement toSideFloatPlacement() const;

private:
    KwName relativeOnAxis(KwName keyword, bool inlineAxis) const;
    KwLength resolveAgainst(const KwValue& value, KwLength referenceDim, KwLength floatDim) const;

    FloatValues v_;
};

} // namespace Floats

} // namespace RynEngine
