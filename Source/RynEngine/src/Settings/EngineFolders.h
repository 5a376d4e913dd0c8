#pragma once

#include <RynCommon/RyUri.h>

#include <unicode/unistr.h>

namespace RynEngine {

// A data file of the engine: the file of that name in the folder the engine
// library was loaded from, else in the installation's data folder; the
// empty URI when neither exists.
RynCommon::RyUri findEngineDataFile(const icu::UnicodeString& name);

} // namespace RynEngine
