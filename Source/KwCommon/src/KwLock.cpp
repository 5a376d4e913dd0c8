#include <KwCommon/KwLock.h>

namespace KwCommonNS {

namespace {

// The top bit of the lock word says that a thread may be sleeping on it;
// tokens use the other 31 bits.
constexpr uint32_t kWaiters = 0x80000000u;

uint32_t newThreadToken()
{
    static std::atomic<uint32_t> next { 1 };
    for (;;) {
        // Tokens wrap only after two billion threads; 0 means free.
        uint32_t t = next.fetch_add(1, std::memory_order_relaxed) & ~kWaiters;
        if (t != 0)
            return t;
    }
}

// The token of the calling thread: never 0, unique in the process.
__attribute__((tls_model("initial-exec"))) thread_local uint32_t tToken = 0;

uint32_t threadToken()
{
    uint32_t t = tToken;
    if (t == 0)
        t = tToken = newThreadToken();
    return t;
}

} // namespace

void KwLock::lock()
{
    uint32_t me = threadToken();
    if ((owner_.load(std::memory_order_relaxed) & ~kWaiters) == me) {
        ++depth_;
        return;
    }
    uint32_t expected = 0;
    if (!owner_.compare_exchange_strong(
            expected, me, std::memory_order_acquire, std::memory_order_relaxed))
        lockSlow(me);
    depth_ = 1;
}

void KwLock::unlock()
{
    if (--depth_ == 0) {
        // Only a lock that somebody waited for costs a wake-up call.
        if (owner_.exchange(0, std::memory_order_release) & kWaiters)
            owner_.notify_one();
    }
}

bool KwLock::tryLock()
{
    uint32_t me = threadToken();
    if ((owner_.load(std::memory_order_relaxed) & ~kWaiters) == me) {
        ++depth_;
        return true;
    }
    uint32_t expected = 0;
    if (!owner_.compare_exchange_strong(
            expected, me, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    depth_ = 1;
    return true;
}

void KwLock::lockSlow(uint32_t me)
{
    for (;;) {
        uint32_t seen = owner_.load(std::memory_order_relaxed);
        if (seen == 0) {
            // Taken with the waiters bit set: other threads may still sleep
            // on the word, and our unlock must wake the next of them.
            uint32_t expected = 0;
            if (owner_.compare_exchange_weak(expected, me | kWaiters,
                    std::memory_order_acquire, std::memory_order_relaxed))
                return;
            continue;
        }
        if (!(seen & kWaiters)
            && !owner_.compare_exchange_weak(seen, seen | kWaiters,
                std::memory_order_relaxed, std::memory_order_relaxed))
            continue;
        // Sleeps while the same owner holds the word.
        owner_.wait(seen | kWaiters, std::memory_order_relaxed);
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
