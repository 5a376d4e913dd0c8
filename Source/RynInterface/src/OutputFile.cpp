#include "OutputFile.h"

#include <KwCommon/KwError.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace RynInterface {

namespace {

// Symbolic links one after another before the target counts as a loop, as
// the system's own limit for a path.
constexpr int kMaxLinks = 40;

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

KwCommonNS::KwError outputError(int32_t code, const std::string& target, const std::string& reason)
{
    return KwCommonNS::KwError(code,
        icu::UnicodeString::fromUTF8("Cannot write output file: " + target + " (" + reason + ")"));
}

// The path a chain of symbolic links leads to, whether or not a file is
// there; the path itself when it is no link. Empty with errno set for a
// loop.
std::string followLinks(std::string path)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return path;
        link.resize(static_cast<size_t>(n));
        const std::filesystem::path next(link);
        path = next.is_absolute() ? link : (std::filesystem::path(path).parent_path() / next).string();
    }
    errno = ELOOP;
    return std::string();
}

} // namespace

OutputFile::OutputFile(const icu::UnicodeString& target)
{
    target.toUTF8String(requested_);
    target_ = followLinks(requested_);
    if (target_.empty())
        throw outputError(KwCommonNS::KWERR_IO, requested_, std::strerror(errno));
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw outputError(KwCommonNS::KWERR_IO, requested_, std::strerror(EISDIR));
        if (!S_ISREG(st.st_mode)) {
            // A device, FIFO or socket: replacing it would put a file where
            // the reader expects the device.
            inPlace_ = true;
            return;
        }
        // A file marked read-only stays as it is, also for a process that
        // could replace it.
        if ((st.st_mode & 0222) == 0)
            throw outputError(KwCommonNS::KWERR_IO, requested_, std::strerror(EACCES));
        if (::access(target_.c_str(), W_OK) != 0)
            throw outputError(KwCommonNS::KWERR_IO, requested_, std::strerror(errno));
        keepMode_ = true;
        mode_ = st.st_mode & 07777;
    }
    std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    if (folder.empty())
        folder = ".";
    try {
        temp_.setFileName(folder.c_str(), ".out", ".part");
    } catch (KwCommonNS::KwError& error) {
        // Name the output the caller asked for, not only the reason.
        error.setMessage(icu::UnicodeString::fromUTF8("Cannot write output file: " + requested_ + " (")
            + error.getRawMessage() + u")");
        throw;
    }
}

void OutputFile::nameTarget(KwCommonNS::KwError& error) const
{
    if (inPlace_ || temp_.getFileName().empty())
        return;
    const icu::UnicodeString temp = icu::UnicodeString::fromUTF8(temp_.getFileName());
    const icu::UnicodeString target = icu::UnicodeString::fromUTF8(requested_);
    icu::UnicodeString message = error.getRawMessage();
    error.setMessage(message.findAndReplace(temp, target));
    icu::UnicodeString uri = error.getUri();
    error.setUri(uri.findAndReplace(temp, target));
}

void OutputFile::commit()
{
    if (inPlace_)
        return;
    const std::string from = temp_.getFileName();
    ::chmod(from.c_str(), keepMode_ ? mode_ : 0666 & ~currentUmask());
    if (std::rename(from.c_str(), target_.c_str()) != 0)
        throw outputError(KwCommonNS::KWERR_IO, requested_, std::strerror(errno));
    temp_.releaseFileName();
}

} // namespace RynInterface
