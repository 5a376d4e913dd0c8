#pragma once

#include <RynGdiCtl/RynGdiCtlExport.h>

namespace RynGdiCtl {

// The binding to the platform's drawing library, made when a process has
// already loaded it. No such library exists here: it is never bound.
class RYNGDICTL_API RyGpGraphics {
public:
    // Whether the control is bound to the drawing library (never here).
    static bool isGdiplusAvailable();
    // Forgets the binding and its cached data, so that the next check binds
    // again.
    static void terminateGdiplus();
};

} // namespace RynGdiCtl
