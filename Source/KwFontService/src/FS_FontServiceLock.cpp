/*
 * Holds both locks as function-local statics, whose first-use initialisation is thread-safe.
 */
#include "FS_FontServiceLock.h"

namespace KwFontService_NS {

KwCommonNS::KwLock& FS_FontServiceLock()
{
    static KwCommonNS::KwLock lock;
    return lock;
}

std::mutex& FS_FreeTypeLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace KwFontService_NS
