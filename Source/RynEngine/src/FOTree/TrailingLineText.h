#pragma once

// What text transformation asks of line layout, which answers it
// (LineLayout/TrailingLineText.cpp).

#include <unicode/unistr.h>

namespace RynEngine {

class FContext;

// The text of the context's last text area where it trails in the open
// line, which a text continuing a word there follows; empty otherwise or
// without a context.
icu::UnicodeString trailingLineText(FContext* ctx);

} // namespace RynEngine
