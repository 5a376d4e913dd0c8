/*
 * Turns numeric error codes into English texts and joins them with an optional detail given where
 * the error arose. setError replaces code and detail together, so the detail of an earlier error
 * cannot show up beside a later code; errMessage builds the text from both at each call.
 */
#include <KwGraphicService/GSError.h>

namespace KwGraphicService_NS {

namespace {

const char* messageOf(int code)
{
    switch (code) {
    case 7:
        return "Unexpected EOF";
    case 102:
        return "Unsupported GIF format";
    case 103:
        return "Unsupported BMP format";
    case 104:
        return "Unsupported JPEG format";
    case 105:
        return "Unsupported PNG format";
    case 106:
        return "Unsupported TIFF format";
    case 107:
        return "Unknown file format";
    case 109:
        return "LZW decode error";
    case 110:
        return "GIF pass through conversion error";
    case 122:
        return "Invalid GIF image";
    case 123:
        return "Invalid BMP image";
    case 124:
        return "Invalid JPEG image";
    case 125:
        return "Invalid PNG image";
    case 126:
        return "Invalid TIFF image";
    case 301:
        return "ICC Color profile error";
    case 302:
        return "JPEG2K file info error";
    default:
        return "";
    }
}

} // namespace

void GS_Error::setError(int code, const char* detail)
{
    code_ = code;
    if (detail)
        detail_ = detail;
    else
        detail_.clear();
}

std::string GS_Error::errMessage() const
{
    std::string text = messageOf(code_);
    // A code without a text gives an empty string and its detail is left out; 102 with the detail
    // "GIF marker not found" gives "Unsupported GIF format (GIF marker not found)".
    if (!text.empty() && !detail_.empty())
        text += " (" + detail_ + ")";
    return text;
}

} // namespace KwGraphicService_NS
