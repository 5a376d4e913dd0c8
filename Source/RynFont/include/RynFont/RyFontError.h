#pragma once

#include <cstdint>

namespace RynFont {

// The font manager's own error codes. The level follows from the code:
// the first two are fatal (thrown by RyFontManager::issueError), the
// others are queued.
enum RyFontError : int32_t {
    RYFONT_ERR_CREATE_FONT = 0x5801,    // "Create font error: " text
    RYFONT_ERR_SELECT_FONT = 0x5802,    // "Select font error: " text
    RYFONT_WARN_MISSING_FAMILY = 0x5A01, // "Missing font family: 'text'"
    RYFONT_WARN_UNREADABLE_FAMILY = 0x5A02, // "Create font error: " text; the family falls back
    RYFONT_INFO_MISSING_FAMILY = 0x5B81, // the same, at information level
    RYFONT_INFO_SCRIPT_FONT = 0x5B84,   // "Cannot find script-font: " text
};

} // namespace RynFont
