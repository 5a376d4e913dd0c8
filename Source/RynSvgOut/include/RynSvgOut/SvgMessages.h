#pragma once

#include <RynSvgOut/SvgExport.h>

#include <KwCommon/KwError.h>

#include <cstdint>
#include <vector>

namespace RynSvgOutNS {

using icu::UnicodeString;

// Error codes of the SVG writer. Every one has the fatal level; a warning or
// an information is queued under the code plus its level bits.
enum SvgErrorCode : int32_t {
    SVGERR_FONT_FAMILY_NAME = 16404,
    SVGERR_ENCODING_BUFFER = 16405,
    SVGERR_POP_EMPTY_STACK = 16406,
    SVGERR_POP_TYPE_MISMATCH = 16407,
    SVGERR_APPEND_NULL_TREE = 16408,
    SVGERR_OUTPUT_PATH_MISSING = 16410,
    SVGERR_IMAGE_COPY_URI_NEEDED = 16411,
    SVGERR_IMAGE_COPY_URI_ABSOLUTE = 16412,
    SVGERR_IMAGE_COPY_URI_MISSING = 16413,
    SVGERR_OUTPUT_URI_CREATE = 16414,
    SVGERR_IMAGE_LOAD = 16417,
    SVGERR_IMAGE_READ = 16418,
    SVGERR_IMAGE_COPY_CREATE = 16419,
    SVGERR_IMAGE_NOT_RASTER = 16420,
    SVGERR_IMAGE_TYPE = 16421,
    SVGERR_NO_ALTERNATIVE_FILE = 16423,
    SVGERR_MAX_FILE_SIZE = 16424,
    SVGERR_MAX_IMAGE_HEIGHT = 16425,
    SVGERR_MAX_PAGES = 16426,
    SVGERR_TINY_CLIPPATH = 16428,
    SVGERR_TINY_GRADIENT = 16429,
    SVGERR_TINY_MASK = 16430,
    SVGERR_TINY_PATTERN = 16431,
};

// The level bits added to a code for a queued warning and information.
constexpr int32_t SVG_WARNING_BITS = 0x200;
constexpr int32_t SVG_INFO_BITS = 0x380;

// The message of a code with the text inserted where the message takes one,
// written as "(text) " when the text is not empty; "RynSvgOut error!" for a
// code that has no message.
RYNSVGOUT_API UnicodeString svgWriterMessage(int32_t code,
                                             const UnicodeString& text = UnicodeString());

// Throws the fatal error of the code with its message.
[[noreturn]] RYNSVGOUT_API void throwSvgError(int32_t code,
                                              const UnicodeString& text = UnicodeString());

// The record of a warning or an information: the code plus the level bits,
// the code's message.
RYNSVGOUT_API KwCommonNS::KwError svgWarning(int32_t code,
                                             const UnicodeString& text = UnicodeString());
RYNSVGOUT_API KwCommonNS::KwError svgInformation(int32_t code,
                                                 const UnicodeString& text = UnicodeString());

} // namespace RynSvgOutNS
