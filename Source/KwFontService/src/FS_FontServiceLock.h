#pragma once

#include <KwCommon/KwLock.h>

namespace KwFontService_NS {

// The one lock of the whole font service; re-entrant for the thread that
// holds it. Created on first use, it lives until the process ends.
KwCommonNS::KwLock& FS_FontServiceLock();

} // namespace KwFontService_NS
