#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>

namespace RynEngine {

using namespace KwCommonNS;

// Views of an area through which the output side reads its border,
// background, link, bookmark and annotation values. They hold no data: an
// area is handed out as one of them only when it carries the matching
// trait, and their readers reach the area's traits through it.
class RYNENGINE_API RyBorder {};
class RYNENGINE_API RyBackground {};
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
