#include <KwCommon/KwLock.h>

namespace KwCommonNS {

KwLock& KwLock::processLock()
{
    // Deliberately never destroyed: threads may still take it while the
    // process runs its exit-time destructors.
    static KwLock* lock = new KwLock;
    return *lock;
}

} // namespace KwCommonNS
