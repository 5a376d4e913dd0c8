#pragma once

#include <KwCommon/KwDrawingScope.h>

#include <cassert>

namespace RynEngine {

// Drawing reads finished areas alone: what it needs of the formatting
// objects was kept on the areas when their page was finished
// (Area::keepForDrawing). A property looked up on a drawing thread would
// make the drawing depend on the FO tree, which formatting goes on changing
// and freeing, and take the objects' locks: a debug build asserts that none
// is.
inline void assertNotDrawing()
{
    assert(!KwCommonNS::KwDrawingScope::isDrawing() && "a formatting object is asked for a property while drawing");
}

} // namespace RynEngine
