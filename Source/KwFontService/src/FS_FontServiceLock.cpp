#include "FS_FontServiceLock.h"

namespace KwFontService_NS {

KwCommonNS::KwLock& FS_FontServiceLock()
{
    static KwCommonNS::KwLock lock;
    return lock;
}

} // namespace KwFontService_NS
