#pragma once

#include <KwCommon/KwExport.h>

#include <atomic>
#include <cstdint>

namespace KwCommonNS {

// A re-entrant lock: the thread that holds it may take it again.
//
// Eight bytes, so that objects that carry several of their own (every
// formatting object keeps three) stay small: the owner is a per-thread
// token in one atomic word, and a waiting thread sleeps on that word. The
// operations live in the library, so that a thread has one token in every
// module that takes the lock.
class KWCOMMON_API KwLock {
public:
    KwLock() = default;
    KwLock(const KwLock&) = delete;
    KwLock& operator=(const KwLock&) = delete;

    void lock();
    void unlock();
    bool tryLock();

    // The process-wide lock that a KwMutex made without a lock holds. It is
    // created on first use and lives until the process ends.
    static KwLock& processLock();

private:
    void lockSlow(uint32_t me);

    std::atomic<uint32_t> owner_ { 0 };
    // Times the owner took it; written only by the owner.
    uint32_t depth_ = 0;
};

// Holds a lock from construction to destruction. Made without a lock it
// holds the process-wide one. lock/unlock may be called in between; the
// destructor releases only what is held.
class KWCOMMON_API KwMutex {
public:
    KwMutex()
        : KwMutex(KwLock::processLock())
    {
    }
    explicit KwMutex(KwLock& l)
        : lock_(l)
    {
        lock();
    }
    ~KwMutex()
    {
        if (held_)
            lock_.unlock();
    }
    KwMutex(const KwMutex&) = delete;
    KwMutex& operator=(const KwMutex&) = delete;

    void lock()
    {
        if (!held_) {
            lock_.lock();
            held_ = true;
        }
    }
    void unlock()
    {
        if (held_) {
            held_ = false;
            lock_.unlock();
        }
    }

private:
    KwLock& lock_;
    bool held_ = false;
};

} // namespace KwCommonNS
