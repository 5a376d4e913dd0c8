#include <KwCommon/KwLock.h>

namespace KwCommonNS {

uint32_t KwLock::newThreadToken()
{
    static std::atomic<uint32_t> next{1};
    uint32_t t = next.fetch_add(1, std::memory_order_relaxed);
    // Tokens wrap only after four billion threads; 0 means free.
    return t != 0 ? t : next.fetch_add(1, std::memory_order_relaxed);
}

void KwLock::lockSlow(uint32_t me)
{
    for (;;) {
        uint32_t seen = owner_.load(std::memory_order_relaxed);
        if (seen != 0) {
            // Sleeps while the same owner holds the word.
            owner_.wait(seen, std::memory_order_relaxed);
            continue;
        }
        uint32_t expected = 0;
        if (owner_.compare_exchange_weak(expected, me, std::memory_order_acquire,
                                         std::memory_order_relaxed))
            return;
    }
}

KwLock& KwLock::processLock()
{
    // Deliberately never destroyed: threads may still take it while the
    // process runs its exit-time destructors.
    static KwLock* lock = new KwLock;
    return *lock;
}

} // namespace KwCommonNS
