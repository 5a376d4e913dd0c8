#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwError.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynGraphic {

// The error codes of the graphic subsystem; each has its message in
// makeGraphicError. The level of a record follows from its code.
enum RyGraphicError : int32_t {
    RYGRAPHIC_CANNOT_REMOVE_TEMPFILE = 0x4801,
    RYGRAPHIC_PDF_READ_ERROR = 0x480A,
    RYGRAPHIC_CANNOT_CREATE_TEMPFILE = 0x4A01,
    RYGRAPHIC_NO_FILE_NAME = 0x4A02,
    RYGRAPHIC_CANNOT_LOAD = 0x4A03,
    RYGRAPHIC_FILE_NOT_FOUND = 0x4A04,
    RYGRAPHIC_FILE_BROKEN = 0x4A05,
    RYGRAPHIC_UNKNOWN_FORMAT = 0x4A06,
    RYGRAPHIC_LZW_NOT_SUPPORTED = 0x4A07,
    RYGRAPHIC_MATHML_PARSE_ERROR = 0x4A09,
    RYGRAPHIC_CANNOT_CREATE_TEMPSTREAM = 0x4A0A,
    RYGRAPHIC_CANNOT_LOAD_CHART = 0x4A0B,
    RYGRAPHIC_CANNOT_CREATE_DISTILLER = 0x4A0E,
    RYGRAPHIC_CANNOT_CREATE_GHOSTSCRIPT = 0x4A0F,
    RYGRAPHIC_DISTILLER_FAILED = 0x4A10,
    RYGRAPHIC_GHOSTSCRIPT_FAILED = 0x4A11,
    RYGRAPHIC_PDF_LIBRARY_ERROR = 0x4A17,
    RYGRAPHIC_NO_EPS_PREVIEW = 0x4B81,
    RYGRAPHIC_CONFLICT_MEDIA_TYPE = 0x4B82,
    RYGRAPHIC_UNKNOWN_MEDIA_TYPE = 0x4B83,
    RYGRAPHIC_UNKNOWN_CONTENT_TYPE = 0x4B84,
    RYGRAPHIC_SVG_PARSE_ERROR = 0x4B85,
    RYGRAPHIC_MISSING_JPEG_EOI = 0x4B86,
    RYGRAPHIC_JOBOPTIONS_MISSING = 0x4B87,
    RYGRAPHIC_JOBOPTIONS_NOT_FILE = 0x4B88,
    RYGRAPHIC_PDF_OTHER_ERROR = 0x4B8B,
    // Information: a formula element no class reads, left out.
    RYGRAPHIC_MATHML_UNKNOWN_ELEMENT = 0x4B8C,
};

// The record of a graphic error: the code, its message composed from the
// detail and extra texts and the graphic's name as the document wrote it
// (empty for a graphic without one), no source, no location, no URI. A
// code without a message gives "RynGraphic Error.".
RYNGRAPHIC_API KwCommonNS::KwError makeGraphicError(int32_t code, const icu::UnicodeString& detail,
    const icu::UnicodeString& extra, const icu::UnicodeString& givenName);

} // namespace RynGraphic
