#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwWritingMode.h>

namespace RynEngine {

using namespace KwCommonNS;

enum RySideEnum : int32_t {
    RY_SIDE_NONE = -1,
    RY_SIDE_BEFORE = 0,
    RY_SIDE_AFTER = 1,
    RY_SIDE_START = 2,
    RY_SIDE_END = 3,
    RY_SIDE_TOP = 4,
    RY_SIDE_BOTTOM = 5,
    RY_SIDE_LEFT = 6,
    RY_SIDE_RIGHT = 7,
};

// The four relative sides and the four absolute sides, in the order the
// traits and shorthands list them.
inline constexpr RySideEnum kRelativeSides[4] = { RY_SIDE_BEFORE, RY_SIDE_AFTER, RY_SIDE_START, RY_SIDE_END };
inline constexpr RySideEnum kFourSides[4] = { RY_SIDE_TOP, RY_SIDE_RIGHT, RY_SIDE_BOTTOM, RY_SIDE_LEFT };

// One side of an area, relative to the writing mode (before, after, start,
// end) or absolute (top, bottom, left, right), or no side; and the names of
// side-specific properties.
class RYNENGINE_API RySide {
public:
    RySide() = default;
    // A side keyword; any other name gives no side.
    explicit RySide(KwName name);
    explicit RySide(KwNameEnum name) : RySide(KwName(name)) {}
    explicit RySide(RySideEnum side);

    KwName getName() const { return name_; }
    operator KwNameEnum() const { return static_cast<KwNameEnum>(name_.getID()); }
    // A keyword value of the side's name.
    operator KwValue() const { return KwValue(name_); }
    RySideEnum getIndex() const;

    bool isAbsolute() const;
    bool isRelative() const;
    bool isBlock() const;
    bool isInline() const;
    bool isHorizontal() const;
    bool isVertical() const;

    RySide toRelative(KwWritingMode mode) const;
    RySide toAbsolute(KwWritingMode mode) const;
    RySide toOpposite() const;
    RySide rotate(KwOrientation orientation) const;

    // The side-specific name made from a prefix (border-width, padding,
    // margin, space, position, region, ...), or the empty name.
    KwName concatName(KwName prefix) const;
    static RySide getSideFromName(KwName name);
    static KwName removeSideFromName(KwName name);
    static KwName toRelativeName(KwName name, KwWritingMode mode);
    static KwName toAbsoluteName(KwName name, KwWritingMode mode);

    bool operator==(const RySide& o) const { return name_ == o.name_; }
    bool operator!=(const RySide& o) const { return name_ != o.name_; }

private:
    KwName name_;
};

} // namespace RynEngine
