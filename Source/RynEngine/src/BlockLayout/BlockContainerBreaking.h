#pragma once

// The split of a block container that crosses a page or column end.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <climits>
#include <cstdint>

namespace RynEngine {

class FObject;

// How the break search that meets the container asks for its split.
struct BlockContainerBreak {
    FObject* nextFO = nullptr; // the object laid out next, for its forced break
    bool checkAll = false;     // search the whole content, not only its end
    bool withFloats = false;
    bool balancing = false;
    bool noEarlyExit = false;
    int32_t keepLimit = INT_MAX; // the strongest keep the split may break
};

// Splits the viewport's content at the break and the viewport before the
// moved part; the continuation viewport (carrying the break kind of the
// moved part), or null when the container stays whole: it has no content
// to break, its fixed size keeps the content (unless overflow is repeat),
// or its content has no acceptable break here.
KwPtr<Area> finishBlockContainerArea(BlockViewportArea* viewport, const BlockContainerBreak& at);

} // namespace RynEngine
