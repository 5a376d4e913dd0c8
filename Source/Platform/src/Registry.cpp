/*
 * Answers key lookups through one process-wide replaceable function; the readers and the setter
 * share one mutex, so a source is never swapped while it runs.
 */
#include <OylPlatform/Registry.h>

#include <mutex>

namespace OylPlatform {

namespace {

std::mutex& sourceLock()
{
    static std::mutex lock;
    return lock;
}

RegistrySource& source()
{
    static RegistrySource installed;
    return installed;
}

std::u16string asciiLower(std::u16string text)
{
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

} // namespace

std::optional<std::vector<RegistryValue>> readLocalMachineKey(const std::u16string& key)
{
    // Held during the call to the source as well, so a source must not call back into these
    // functions: the mutex is not recursive.
    std::lock_guard<std::mutex> hold(sourceLock());
    if (!source())
        return std::nullopt;
    return source()(asciiLower(key));
}

std::optional<std::vector<RegistryValue>> readCurrentUserKey(const std::u16string& key)
{
    std::lock_guard<std::mutex> hold(sourceLock());
    if (!source())
        return std::nullopt;
    return source()(u"hkey_current_user\\" + asciiLower(key));
}

void setRegistrySourceForTesting(RegistrySource s)
{
    std::lock_guard<std::mutex> hold(sourceLock());
    source() = std::move(s);
}

} // namespace OylPlatform
