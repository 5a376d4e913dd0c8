#include <KwCommon/KwDrawingScope.h>

namespace KwCommonNS {

namespace {

// Per thread, so it needs no lock: each thread asks about itself only.
thread_local bool drawing = false;

} // namespace

KwDrawingScope::KwDrawingScope()
    : outer_(drawing)
{
    drawing = true;
}

KwDrawingScope::~KwDrawingScope()
{
    drawing = outer_;
}

bool KwDrawingScope::isDrawing()
{
    return drawing;
}

} // namespace KwCommonNS
