#pragma once

#include <RynRender/RynRenderExport.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynRender {

// The render layer's error codes. The printer codes are the screen and
// printer control's; the block from 16640 is the layer's own.
enum RenderErrorCode : int32_t {
    RENDERERR_PRINT_CANCELED = 16385, // the print dialog was cancelled
    RENDERERR_PRINTER_OPEN = 16386, // the printer cannot be opened
    RENDERERR_OUTPUT_NOT_SUPPORTED = 16640, // the output format is not available
    RENDERERR_OUTPUT_OPEN = 16641, // the output file cannot be made
    RENDERERR_WRITER = 16642, // the writer reported an error (its message follows)
    RENDERERR_NOT_AVAILABLE = 16643, // a feature absent on this platform (signing, linearizing)
    // A recoverable error: an area gave a coordinate that is not a finite
    // number; that drawing is skipped and the rest of the page is drawn.
    RENDERERR_NON_FINITE = 17152,
    // A recoverable error: a repeated background image needs more tiles
    // than one background may place; the rest of its box stays bare.
    RENDERERR_BACKGROUND_TILES = 17153,
    // A warning, as for a broken graphic file: a vector graphic (SVG, WMF,
    // EMF, CGM) cannot be converted or placed; the broken-graphic
    // substitute stands in its place. The text names the file and the
    // reason.
    RENDERERR_GRAPHIC_NOT_DRAWN = 16928,
    // Information: under a PDF version or conformance level that cannot
    // take the converted page, vector graphics are drawn as images.
    RENDERERR_VECTOR_AS_IMAGE = 17280,
    // A warning: elements of a CGM graphic that the renderer does not draw
    // (named once per graphic); the rest is drawn.
    RENDERERR_CGM_ELEMENTS_SKIPPED = 16929,
};

// Raises the layer's error with its text; the text names the detail on a
// line of its own when one is given. Never returns (meant for the fatal
// codes; RENDERERR_NON_FINITE is queued with the formatter instead).
[[noreturn]] RYNRENDER_API void raiseRenderError(
    int32_t code, const icu::UnicodeString& detail = icu::UnicodeString());

} // namespace RynRender
