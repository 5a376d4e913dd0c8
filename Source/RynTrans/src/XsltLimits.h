#pragma once

#include <cstddef>
#include <cstdint>

// Bounds on what a transformation of outside input (a document and a style
// sheet that the caller did not write) may cost. The in-process processor
// applies them to every run; nothing here is configurable by a document.
namespace RynTrans::XsltLimits {

// Nested template calls (xsl:apply-templates, xsl:call-template) before the
// run stops as an endless recursion. Deep enough for the recursive string
// templates of the common style-sheet collections.
inline constexpr int32_t MAX_TEMPLATE_DEPTH = 3000;
// Variables and parameters alive at once.
inline constexpr int32_t MAX_TEMPLATE_VARIABLES = 15000;
// Bytes of the messages (xsl:message, warnings, errors) kept from one run;
// the rest is dropped with a note.
inline constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
// Bytes kept of what an external processor writes to its standard error;
// the rest is read and dropped, so that the processor never blocks.
inline constexpr size_t MAX_PROCESSOR_ERROR_BYTES = 1024 * 1024;

} // namespace RynTrans::XsltLimits
