#pragma once

#include <KwFontService/KwFontServiceExport.h>

#include <unicode/unistr.h>

namespace KwFontService_NS {

using icu::UnicodeString;

// Error codes of the font service (0: no error).
enum FS_ERROR : int {
    FS_NO_ERROR = 0,
    FS_ERR_FONT_READ = 1921,
    FS_ERR_UNKNOWN = 1922,
    FS_ERR_GLYPHLIST_OPEN = 1923,
    FS_ERR_GLYPHLIST_READ = 1924,
    FS_ERR_PRINTER_FONT = 1925,
    FS_ERR_FONT_INFO = 1926,
    FS_ERR_UNKNOWN2 = 1927,
    FS_ERR_FONT_FILE = 1928,
    FS_ERR_FONT_FILE2 = 1929,
    FS_ERR_ALREADY_REGISTERED = 1930,
    FS_ERR_OPEN_FONT = 1931,
    FS_ERR_CREATE_FONT = 1932,
    FS_ERR_APPEND_FONT_INFO = 1933,
};

// The fixed text of a code, followed by ": " and the detail when the
// detail is not empty. Unknown codes give "FontService unknown error".
KWFONTSERVICE_API UnicodeString FS_FontErrorText(FS_ERROR code, const UnicodeString& detail);

} // namespace KwFontService_NS
