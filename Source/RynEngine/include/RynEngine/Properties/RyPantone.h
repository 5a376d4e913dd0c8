#pragma once

#include <RynEngine/RynEngineExport.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {

// The built-in table of PANTONE colours, by the name after "PANTONE"
// (upper case, trimmed). The table is not part of this build: every
// look-up finds nothing.
RYNENGINE_API bool lookupPantoneRGB(const icu::UnicodeString& key, uint32_t& rgb);
RYNENGINE_API bool lookupPantoneCMYK(const icu::UnicodeString& key, float cmyk[4]);

} // namespace RynEngine
