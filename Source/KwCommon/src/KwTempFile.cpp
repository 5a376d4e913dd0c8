#include <KwCommon/KwTempFile.h>

#include <KwCommon/KwError.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace KwCommonNS {

namespace {

// The temporary files of the process that are still to be removed.
struct Registry {
    std::mutex lock;
    std::set<std::string> names;
};

void removeAtExit();

// A copy of the registry that a signal handler may read: a list of
// records that only grows, each filled and emptied by atomic state changes,
// so that the handler needs neither a lock nor the heap. A record emptied
// is taken again for a later name; records live as long as the process
// (the list head keeps them reachable), so there are never more than the
// most names held at one time.
enum SlotState : int { SLOT_FREE = 0, SLOT_WRITING = 1, SLOT_READY = 2 };

struct SignalSlot {
    std::atomic<int> state { SLOT_WRITING };
    SignalSlot* next = nullptr;
    std::unique_ptr<char[]> name;
    size_t capacity = 0;
};

// Constant-initialised: no constructor runs at start-up.
std::atomic<SignalSlot*> signalSlots { nullptr };

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");
static_assert(std::atomic<SignalSlot*>::is_always_lock_free, "signal handlers need lock-free atomics");

// Both are called with the registry's lock held, so only the signal
// handler runs beside them.
SignalSlot* enterSignalSlot(const std::string& name)
{
    SignalSlot* slot = nullptr;
    for (SignalSlot* s = signalSlots.load(); s && !slot; s = s->next) {
        int expected = SLOT_FREE;
        if (s->state.compare_exchange_strong(expected, SLOT_WRITING))
            slot = s;
    }
    if (!slot) {
        // Written whole before it is published.
        slot = new SignalSlot;
        slot->next = signalSlots.load();
        signalSlots.store(slot);
    }
    if (slot->capacity < name.size() + 1) {
        slot->capacity = std::max<size_t>(name.size() + 1, 256);
        slot->name = std::make_unique<char[]>(slot->capacity);
    }
    std::memcpy(slot->name.get(), name.c_str(), name.size() + 1);
    slot->state.store(SLOT_READY);
    return slot;
}

void leaveSignalSlot(const std::string& name)
{
    for (SignalSlot* s = signalSlots.load(); s; s = s->next) {
        if (s->state.load() == SLOT_READY && name == s->name.get()) {
            s->state.store(SLOT_FREE);
            return;
        }
    }
}

// The dispositions the handlers replaced, put back before a signal is
// raised again.
// Every signal whose default action ends the process and that a handler
// may catch, except the trap signal that debuggers use. The first ones are
// taken over whatever handled them before (which then runs after the
// clean-up); from kFirstIfDefault on, only where nothing handled them:
// a host that uses one of them (a timer, a profiler, a user signal) keeps
// it to itself.
constexpr int kFatalSignals[] = { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
    SIGABRT, SIGPIPE, SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGSYS };
constexpr size_t kFirstIfDefault = 9;
struct sigaction previousActions[std::size(kFatalSignals)];
std::atomic<bool> handlersInstalled { false };

void removeOnFatalSignal(int signal)
{
    KwTempFile::removeAllFromSignalHandler();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    // Ends the process as the signal would have (or runs the handler that
    // was there before).
    ::raise(signal);
}

Registry& registry()
{
    // Never destroyed, so that KwTempFile objects destroyed late in the
    // exit still find it; the files themselves go in removeAtExit.
    static Registry* r = [] {
        auto* made = new Registry;
        std::atexit(removeAtExit);
        return made;
    }();
    return *r;
}

void removeAtExit()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (const std::string& name : r.names) {
        leaveSignalSlot(name);
        ::unlink(name.c_str());
    }
    r.names.clear();
}

void enter(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.names.insert(name).second)
        enterSignalSlot(name);
}

bool leave(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.names.erase(name) == 0)
        return false;
    leaveSignalSlot(name);
    return true;
}

// Creates the file; answers its name, or empty with errno set.
std::string makeFile(const char* folder, const char* prefix, const char* extension)
{
    std::string dir = folder && *folder ? folder : "";
    if (dir.empty()) {
        const char* env = std::getenv("TMPDIR");
        dir = env && *env ? env : "/tmp";
    }
    if (dir.back() != '/')
        dir += '/';
    std::string ext = extension ? extension : "";
    std::string pattern = dir + (prefix ? prefix : "") + "XXXXXX" + ext;
    // The name is published to the signal handler before the file exists
    // and filled in place by mkostemps, so that a signal arriving between
    // the file's creation and its registration still removes it.
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    SignalSlot* slot = enterSignalSlot(pattern);
    // mkostemps creates the file with O_EXCL and mode 0600.
    int fd = ::mkostemps(slot->name.get(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        slot->state.store(SLOT_FREE);
        errno = err;
        return std::string();
    }
    ::close(fd);
    std::string name(slot->name.get());
    r.names.insert(name);
    return name;
}

} // namespace

KwTempFile::~KwTempFile()
{
    remove();
}

const std::string& KwTempFile::setFileName(
    const char* folder, const char* prefix, const char* extension)
{
    remove();
    name_ = makeFile(folder, prefix, extension);
    if (name_.empty()) {
        int err = errno;
        throw KwError(KWERR_TEMPFILE,
            UnicodeString::fromUTF8(
                std::string("Cannot make a temporary file: ") + std::strerror(err)));
    }
    return name_;
}

void KwTempFile::setFileName(const std::string& fullName)
{
    if (fullName == name_)
        return;
    remove();
    name_ = fullName;
    if (!name_.empty())
        enter(name_);
}

std::string KwTempFile::releaseFileName()
{
    if (!name_.empty())
        leave(name_);
    return std::exchange(name_, std::string());
}

bool KwTempFile::remove()
{
    if (name_.empty())
        return false;
    std::string name = std::exchange(name_, std::string());
    leave(name);
    return ::unlink(name.c_str()) == 0;
}

std::string KwTempFile::getTempFile(const char* folder, const char* prefix, const char* extension)
{
    return makeFile(folder, prefix, extension);
}

bool KwTempFile::isTempFile(const std::string& path)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.names.count(path) != 0;
}

void KwTempFile::removeAllFromSignalHandler()
{
    for (SignalSlot* s = signalSlots.load(); s; s = s->next)
        if (s->state.load() == SLOT_READY)
            ::unlink(s->name.get());
}

void KwTempFile::removeOnFatalSignals()
{
    if (handlersInstalled.exchange(true))
        return;
    struct sigaction action {};
    action.sa_handler = &removeOnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        ::sigaction(kFatalSignals[i], nullptr, &previousActions[i]);
        const bool info = previousActions[i].sa_flags & SA_SIGINFO;
        // A signal the process ignores stays ignored.
        if (previousActions[i].sa_handler == SIG_IGN && !info)
            continue;
        const bool handled = info || previousActions[i].sa_handler != SIG_DFL;
        if (i >= kFirstIfDefault && handled)
            continue;
        ::sigaction(kFatalSignals[i], &action, nullptr);
    }
}

} // namespace KwCommonNS
