#include <KwCommon/KwLock.h>

namespace KwCommonNS {

namespace {

uint32_t newThreadToken()
{
    static std::atomic<uint32_t> next { 1 };
    uint32_t t = next.fetch_add(1, std::memory_order_relaxed);
    // Tokens wrap only after four billion threads; 0 means free.
    return t != 0 ? t : next.fetch_add(1, std::memory_order_relaxed);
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
    if (owner_.load(std::memory_order_relaxed) == me) {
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
        owner_.store(0, std::memory_order_release);
        owner_.notify_one();
    }
}

bool KwLock::tryLock()
{
    uint32_t me = threadToken();
    if (owner_.load(std::memory_order_relaxed) == me) {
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
        if (seen != 0) {
            // Sleeps while the same owner holds the word.
            owner_.wait(seen, std::memory_order_relaxed);
            continue;
        }
        uint32_t expected = 0;
        if (owner_.compare_exchange_weak(
                expected, me, std::memory_order_acquire, std::memory_order_relaxed))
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
