/*
 * Turns a font service error code into an English message, followed by a colon and the caller's
 * detail when there is one.
 */
#include <KwFontService/FS_FontError.h>

namespace KwFontService_NS {

namespace {

const char16_t* fontErrorText(FS_ERROR code)
{
    switch (code) {
    case FS_ERR_FONT_READ:
        return u"Font read error";
    case FS_ERR_GLYPHLIST_OPEN:
        return u"Glyph-list open error";
    case FS_ERR_GLYPHLIST_READ:
        return u"Glyph-list read error";
    case FS_ERR_PRINTER_FONT:
        return u"Cannot read printer font";
    case FS_ERR_FONT_INFO:
    case FS_ERR_APPEND_FONT_INFO:
        return u"Cannot read font information";
    case FS_ERR_FONT_FILE:
    case FS_ERR_FONT_FILE2:
        return u"Font file error";
    case FS_ERR_ALREADY_REGISTERED:
        return u"Already registered font";
    case FS_ERR_OPEN_FONT:
        return u"Cannot open font";
    case FS_ERR_CREATE_FONT:
        return u"Cannot create font";
    // Codes not listed above land here, so the string built by FS_FontErrorText gets a non-null
    // text.
    default:
        return u"FontService unknown error";
    }
}

} // namespace

UnicodeString FS_FontErrorText(FS_ERROR code, const UnicodeString& detail)
{
    UnicodeString text(fontErrorText(code));
    // FS_ERR_OPEN_FONT with detail "a.ttf" gives "Cannot open font: a.ttf"; an empty detail leaves
    // no dangling colon.
    if (!detail.isEmpty()) {
        text += u": ";
        text += detail;
    }
    return text;
}

} // namespace KwFontService_NS
