#include "Settings/EngineFolders.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef RYNENGINE_DATA_DIR
#define RYNENGINE_DATA_DIR "/usr/local/share/loomset"
#endif
#ifndef RYNENGINE_DATA_FROM_LIB
#define RYNENGINE_DATA_FROM_LIB "../share/loomset"
#endif

namespace RynEngine {

namespace {

// The folder of the object that holds this function: the engine library,
// or a program the engine's objects are linked into.
std::filesystem::path engineFolder()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&engineFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path() : p.parent_path();
}

bool isFile(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

bool isFolder(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The first existing entry of that name in the engine's folder, the data
// folder of the prefix the engine is installed under, or the data folder
// the build was configured for.
template <class Exists> std::filesystem::path findData(const icu::UnicodeString& name, Exists exists)
{
    const std::string file = utf8(name);
    const std::filesystem::path own = engineFolder();
    const std::filesystem::path installed = own.empty() ? own : own / RYNENGINE_DATA_FROM_LIB;
    for (const std::filesystem::path& folder :
        { own, installed, std::filesystem::path(RYNENGINE_DATA_DIR) }) {
        if (folder.empty())
            continue;
        const std::filesystem::path p = folder / file;
        if (exists(p))
            return p;
    }
    return {};
}

} // namespace

std::filesystem::path findEngineDataFolder(const icu::UnicodeString& name)
{
    return findData(name, isFolder);
}

std::filesystem::path engineDataPath(const icu::UnicodeString& name)
{
    const std::filesystem::path folder = engineFolder();
    return (folder.empty() ? std::filesystem::path(RYNENGINE_DATA_DIR) : folder) / utf8(name);
}

std::optional<icu::UnicodeString> environmentText(const char* name)
{
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return icu::UnicodeString::fromUTF8(v);
}

RynCommon::RyUri findEngineDataFile(const icu::UnicodeString& name)
{
    const std::filesystem::path p = findData(name, isFile);
    if (p.empty())
        return RynCommon::RyUri();
    return RynCommon::RyUri(icu::UnicodeString::fromUTF8(p.string()), KwCommonNS::KwUri::URISTR_FILEPATH);
}

} // namespace RynEngine
