/*
 * Sends a graphic to a separate converter process over two pipes and reads back a file or a
 * reason. A conversion starts the process if none is running, writes the encoded request, then
 * reads status, size, bytes and notes in that order, all against one deadline. Replies are matched
 * to requests by order alone, so calls on one object must not overlap. A broken or late exchange,
 * or a reported failure, kills the process, so that a half-read answer is never taken for the next
 * one.
 */
#include "VectorConverter.h"

#include "VectorLimits.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace RynRender {

namespace {

constexpr char kProgramName[] = "RynVectorConvert";

using Clock = std::chrono::steady_clock;

// Zero once the deadline has passed, never negative, because poll takes a negative timeout as
// "wait for ever".
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Writes everything before the deadline; a closed pipe is a failure, never
// a signal.
bool writeAll(int fd, const char* p, size_t n, Clock::time_point deadline)
{
    // SIGPIPE is blocked for this thread only, so writing to a pipe without a reader fails with
    // EPIPE instead of ending the host process.
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    bool ok = true;
    while (n > 0) {
        pollfd pf { fd, POLLOUT, 0 };
        const int ready = ::poll(&pf, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // A ready count of 0 means the deadline passed; POLLERR on a pipe's write end means that
        // its reader is gone.
        if (ready <= 0 || (pf.revents & (POLLERR | POLLHUP))) {
            ok = false;
            break;
        }
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        // A pipe may take only part of the data, so the loop continues with what is left.
        p += put;
        n -= size_t(put);
    }
    if (!ok) {
        // A signal the closed pipe raised while blocked is taken away.
        const timespec none { 0, 0 };
        while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
        }
    }
    // The mask is restored only after the pending signal was taken, since unblocking would deliver
    // it.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

bool readAll(int fd, char* p, size_t n, Clock::time_point deadline)
{
    while (n > 0) {
        pollfd pf { fd, POLLIN, 0 };
        const int ready = ::poll(&pf, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero bytes means the other end was closed, so a converter that dies is noticed at once,
        // not at the deadline.
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

} // namespace

VectorConverter::VectorConverter(std::string program)
    : program_(program.empty() ? installedProgram() : std::move(program))
{
}

VectorConverter::~VectorConverter() { stop(); }

std::string VectorConverter::installedProgram()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&VectorConverter::installedProgram), &info) == 0 || !info.dli_fname)
        return std::string();
    std::error_code ec;
    std::filesystem::path module(info.dli_fname);
    // The address may belong to the main program, whose recorded name can be relative, so the
    // running executable's real path is used. From /a/bin/test the search tries /a/bin, then
    // /a/lib.
    if (!module.is_absolute() || module.extension() != ".so")
        module = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path folder = module.parent_path();
    // Beside the library; a program linked with the layer's objects (the
    // tests) finds it in the libraries' folder beside its own.
    for (const std::filesystem::path& candidate : { folder / kProgramName, folder.parent_path() / "lib" / kProgramName })
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    return std::string();
}

bool VectorConverter::start(std::string& reason)
{
    if (program_.empty()) {
        reason = "the converter program is not installed";
        return false;
    }
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the converter; the copies made by dup2 on
    // 0 and 1 lack the flag and survive.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string limit = std::to_string(VectorLimits::CONVERTER_ADDRESS_SPACE);
    std::vector<char*> argv { const_cast<char*>(program_.c_str()), const_cast<char*>("--address-space"),
        const_cast<char*>(limit.c_str()), nullptr };
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent gives up the child's ends whether or not the spawn worked. If it kept out[1],
    // reading would never report end of file after the converter ended.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        reason = std::string("the converter cannot be started: ") + std::strerror(spawned);
        ::close(in[1]);
        ::close(out[0]);
        return false;
    }
    // The members are set only once the process runs, so a failed start leaves pid_ at -1 and the
    // next request tries again. The parent's ends become non-blocking, as a large write could
    // otherwise block past the deadline even after poll.
    pid_ = pid;
    toChild_ = in[1];
    fromChild_ = out[0];
    ::fcntl(toChild_, F_SETFL, ::fcntl(toChild_, F_GETFL) | O_NONBLOCK);
    ::fcntl(fromChild_, F_SETFL, ::fcntl(fromChild_, F_GETFL) | O_NONBLOCK);
    return true;
}

// May be called in any state: closed descriptors and a missing process are skipped, and all
// members return to -1.
void VectorConverter::stop()
{
    if (toChild_ >= 0)
        ::close(toChild_);
    if (fromChild_ >= 0)
        ::close(fromChild_);
    toChild_ = fromChild_ = -1;
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        // Waiting collects the killed process, which would otherwise remain as a zombie.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

ConversionResult VectorConverter::convert(const VectorConvert::Request& request, int milliseconds)
{
    ConversionResult result;
    if (request.data.size() > VectorLimits::MAX_INPUT_BYTES) {
        result.reason = "the graphic is too large";
        return result;
    }
    if (pid_ < 0 && !start(result.reason))
        return result;
    // The time starts after the process was launched and covers writing and all reads together.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    const std::string message = VectorConvert::encode(request);
    uint32_t status = 0;
    uint64_t size = 0;
    // The size is checked before the buffer is allocated, so a wrong value cannot demand more than
    // MAX_OUTPUT_BYTES.
    if (!writeAll(toChild_, message.data(), message.size(), deadline)
        || !readAll(fromChild_, reinterpret_cast<char*>(&status), sizeof status, deadline)
        || !readAll(fromChild_, reinterpret_cast<char*>(&size), sizeof size, deadline)
        || size > VectorLimits::MAX_OUTPUT_BYTES) {
        // Taken before stop(), which waits for the process and could let the deadline pass
        // meanwhile.
        const bool late = remainingMs(deadline) == 0;
        stop();
        result.reason = late ? "the conversion took longer than its time" : "the converter ended while converting";
        return result;
    }
    std::string bytes(size, '\0');
    uint32_t noteSize = 0;
    if ((size > 0 && !readAll(fromChild_, bytes.data(), size, deadline))
        || !readAll(fromChild_, reinterpret_cast<char*>(&noteSize), sizeof noteSize, deadline) || noteSize > 65536) {
        stop();
        result.reason = "the conversion took longer than its time";
        return result;
    }
    result.notes.resize(noteSize);
    if (noteSize > 0 && !readAll(fromChild_, result.notes.data(), noteSize, deadline)) {
        stop();
        result.reason = "the conversion took longer than its time";
        return result;
    }
    // Checked only after the whole answer was read, because on failure the bytes hold the reason.
    if (status != VectorConvert::STATUS_OK) {
        // The process ends after a failure; the next request starts anew.
        stop();
        result.reason = bytes.empty() ? std::string("the conversion failed") : bytes;
        return result;
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace RynRender
