#include <KwCommon/KwTempFile.h>

#include <KwCommon/KwError.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace KwCommonNS {

namespace {

// The temporary files of the process that are still to be removed.
struct Registry {
    std::mutex lock;
    std::set<std::string> names;
};

void removeAtExit();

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
    for (const std::string& name : r.names)
        ::unlink(name.c_str());
    r.names.clear();
}

void enter(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.names.insert(name);
}

bool leave(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.names.erase(name) != 0;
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
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkostemps creates the file with O_EXCL and mode 0600.
    int fd = ::mkostemps(buf.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0)
        return std::string();
    ::close(fd);
    std::string name(buf.data());
    enter(name);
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

} // namespace KwCommonNS
