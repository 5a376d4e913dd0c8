/*
 * Starts a program with posix_spawnp and gathers what it writes to standard error through a pipe.
 * The parent builds a UTF-8 argv, spawns the child, closes its own write end, and then lets a
 * thread drain the pipe while it waits for the child. That order matters: a read reports end of
 * file only once no process holds the write end. The wait status is fetched to reap the child and
 * is not passed on.
 */
#include "ExternalProcess.h"

#include "XsltLimits.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace RynTrans {

namespace {

// Owns one descriptor, with -1 standing for none. Since reset() goes back to -1, an early reset()
// and the later destructor close the descriptor once between them.
class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Keeps the outcome of the init call, so that get() gives null after a failed init and the
// destructor destroys only what was initialised.
class FileActions {
public:
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions()
    {
        if (ok_)
            ::posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return ok_ ? &actions_ : nullptr; }

private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

UnicodeString systemMessage(int error)
{
    return UnicodeString::fromUTF8(std::strerror(error));
}

// Reads the pipe to its end; keeps the first bytes up to the limit.
void drain(int fd, std::string& text)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // With a limit of 1048576 bytes and 1048000 held, room is 576, so a read of 4096 bytes
        // adds 576. Later reads add 0, yet the loop goes on so that the pipe keeps emptying.
        const size_t room = XsltLimits::MAX_PROCESSOR_ERROR_BYTES - std::min(text.size(), XsltLimits::MAX_PROCESSOR_ERROR_BYTES);
        text.append(buffer, std::min(room, static_cast<size_t>(n)));
    }
}

} // namespace

ProcessOutcome runProcess(const std::vector<UnicodeString>& arguments)
{
    ProcessOutcome outcome;
    int ends[2];
    // An empty list stops the test before pipe2, so no descriptor is open on this return.
    // O_CLOEXEC keeps both ends out of the child, apart from the copy made by dup2 as descriptor
    // 2.
    if (arguments.empty() || ::pipe2(ends, O_CLOEXEC) != 0) {
        outcome.status = ProcessOutcome::PIPE_FAILED;
        return outcome;
    }
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);

    std::vector<std::string> narrow;
    narrow.reserve(arguments.size());
    for (const UnicodeString& a : arguments) {
        narrow.emplace_back();
        a.toUTF8String(narrow.back());
    }
    // These pointers lead into the strings of narrow, which must neither change nor go away before
    // the spawn.
    std::vector<char*> argv;
    for (std::string& a : narrow)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    FileActions actions;
    posix_spawn_file_actions_t* fa = actions.get();
    if (!fa || ::posix_spawn_file_actions_addopen(fa, 0, "/dev/null", O_RDONLY, 0) != 0
        || ::posix_spawn_file_actions_addopen(fa, 1, "/dev/null", O_WRONLY, 0) != 0
        || ::posix_spawn_file_actions_adddup2(fa, writeEnd.get(), 2) != 0) {
        outcome.status = ProcessOutcome::PIPE_FAILED;
        return outcome;
    }
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], fa, nullptr, argv.data(), environ);
    writeEnd.reset(); // the child holds its own copy
    // The spawn call returns the error number itself and does not report through errno.
    if (spawned != 0) {
        outcome.status = ProcessOutcome::START_FAILED;
        outcome.systemMessage = systemMessage(spawned);
        return outcome;
    }

    std::string collected;
    std::thread reader;
    try {
        reader = std::thread(drain, readEnd.get(), std::ref(collected));
    } catch (const std::system_error&) {
        // Without a reader the pipe is read here to its end, which comes when
        // the program ends, so that it never blocks on a full pipe.
        outcome.status = ProcessOutcome::READER_FAILED;
        drain(readEnd.get(), collected);
    }
    int status = 0;
    int waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Saved before the join, which may change errno.
    const int waitError = waited < 0 ? errno : 0;
    if (reader.joinable())
        reader.join();
    // Checked only now so that the child is reaped on this path too.
    if (outcome.status == ProcessOutcome::READER_FAILED)
        return outcome;
    if (waitError != 0) {
        outcome.status = ProcessOutcome::WAIT_FAILED;
        outcome.systemMessage = systemMessage(waitError);
        return outcome;
    }
    // Zero bytes are no text; the rest is taken as UTF-8.
    collected.erase(std::remove(collected.begin(), collected.end(), '\0'), collected.end());
    outcome.errorText = UnicodeString::fromUTF8(collected);
    return outcome;
}

} // namespace RynTrans
