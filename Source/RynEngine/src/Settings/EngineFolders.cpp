#include "Settings/EngineFolders.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifndef RYNENGINE_DATA_DIR
#define RYNENGINE_DATA_DIR "/usr/local/share/loomset"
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

} // namespace

RynCommon::RyUri findEngineDataFile(const icu::UnicodeString& name)
{
    std::string file;
    name.toUTF8String(file);
    for (const std::filesystem::path& folder :
        { engineFolder(), std::filesystem::path(RYNENGINE_DATA_DIR) }) {
        if (folder.empty())
            continue;
        const std::filesystem::path p = folder / file;
        if (isFile(p))
            return RynCommon::RyUri(
                icu::UnicodeString::fromUTF8(p.string()), KwCommonNS::KwUri::URISTR_FILEPATH);
    }
    return RynCommon::RyUri();
}

} // namespace RynEngine
