#pragma once

#include <RynEngine/RynEngineExport.h>

#include <RynEngine/Properties/RySide.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

namespace RynEngine {

using namespace KwCommonNS;

// Views of an area through which the output side reads its border,
// background, link, bookmark and annotation values. They hold no data: an
// area is handed out as one of them only when it carries the matching
// trait, and their readers reach the area's traits through it.
class RYNENGINE_API RyBorder {
public:
    // The side's border width, style ("none" when unset) and colour
    // (transparent when unset or overridden by a collapsed neighbour).
    // Absolute sides are turned into the area's relative ones.
    KwLength getBorderWidth(RySide side) const;
    KwName getBorderStyle(RySide side) const;
    KwColor getBorderColor(RySide side) const;
};
class RYNENGINE_API RyBackground {
public:
    KwColor getColor() const;
    // "repeat" when unset.
    KwName getRepeat() const;
    // The clip box of a layer of the background list (0 = first) and its
    // rectangle in page coordinates.
    KwName getClip(int index) const;
    KwRectT<KwLength> getClipRect(int index) const;
    KwName getOrigin(int index) const;
    KwRectT<KwLength> getOriginRect(int index) const;
};
class RYNENGINE_API RyLink {};
class RYNENGINE_API RyOutlineItem {};
class RYNENGINE_API RyAnnotation {};
// The text decoration of a text area (underline, overline, line-through).
class RYNENGINE_API RyTextDecoration {};

// The leader part of a leader area.
class RYNENGINE_API RyLeader {
public:
    // The leader-pattern and rule-style traits of the area, as names.
    virtual KwName getLeaderPattern() const = 0;
    virtual KwName getRuleStyle() const = 0;
    virtual ~RyLeader() = default;
};

} // namespace RynEngine
