#pragma once

#include <RynCommon/RyUri.h>

#include <unicode/unistr.h>

#include <filesystem>
#include <optional>

namespace RynEngine {

// A data file of the engine: the file of that name in the folder the engine
// library was loaded from, else in the installation's data folder; the
// empty URI when neither exists.
RynCommon::RyUri findEngineDataFile(const icu::UnicodeString& name);

// A data folder of the engine, looked for the same way; empty when neither
// exists.
std::filesystem::path findEngineDataFolder(const icu::UnicodeString& name);

// Where a data file or folder of that name belongs beside the engine
// library, whether or not it is there (the installation's data folder
// when the library's folder is unknown).
std::filesystem::path engineDataPath(const icu::UnicodeString& name);

// An environment variable whole; none when it is not set (an empty value
// is a value).
std::optional<icu::UnicodeString> environmentText(const char* name);

} // namespace RynEngine
