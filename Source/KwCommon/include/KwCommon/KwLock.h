#pragma once

#include <KwCommon/KwExport.h>

#include <mutex>

namespace KwCommonNS {

// A re-entrant lock: the thread that holds it may take it again.
class KWCOMMON_API KwLock {
public:
    KwLock() = default;
    KwLock(const KwLock&) = delete;
    KwLock& operator=(const KwLock&) = delete;

    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }
    bool tryLock() { return m_.try_lock(); }

    // The process-wide lock that a KwMutex made without a lock holds. It is
    // created on first use and lives until the process ends.
    static KwLock& processLock();

private:
    std::recursive_mutex m_;
};

// Holds a lock from construction to destruction. Made without a lock it
// holds the process-wide one. lock/unlock may be called in between; the
// destructor releases only what is held.
class KWCOMMON_API KwMutex {
public:
    KwMutex() : KwMutex(KwLock::processLock()) {}
    explicit KwMutex(KwLock& l) : lock_(l) { lock(); }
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
