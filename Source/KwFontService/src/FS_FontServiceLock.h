#pragma once

#include <KwCommon/KwLock.h>

#include <mutex>

namespace KwFontService_NS {

// The one lock of the whole font service; re-entrant for the thread that
// holds it. Created on first use, it lives until the process ends.
KwCommonNS::KwLock& FS_FontServiceLock();

// Serialises what FreeType does not allow on one library from several
// threads at once: making the shared library, and opening and closing
// faces with it. Held only around those calls, never while anything else
// is done, and never together with itself.
std::mutex& FS_FreeTypeLock();

} // namespace KwFontService_NS
