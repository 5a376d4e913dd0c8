#pragma once

#include <RynCommon/RyExport.h>

namespace RynCommon {

// The version of the library: 600. The programming interface refuses to
// run with any other.
RYNCOMMON_API int getLibVersion();

// Releases what the library keeps beyond its load-time tables: the paper
// map, and the text-to-name maps of MathMLName and SVGName (in this
// order). A host may call it before it unloads the library.
RYNCOMMON_API void cleanup();

} // namespace RynCommon
