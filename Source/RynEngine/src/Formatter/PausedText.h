#pragma once

// Shared by text formatting (LineLayout/ContextText.cpp), which pauses a
// text between two of its runs and takes it up again, and the formatting
// loop (Drivers/FormattingLoop.cpp), which goes on with it at its next step.

#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

// The state of a text's runs between two steps: what formatTextRuns keeps
// from one run to the next.
struct FContext::PausedText {
    FObject* object = nullptr;
    UnicodeString input;
    KwPtr<RynText::RyTextSplitter> splitter;
    int32_t count = 0;
    KwPtr<TextArea> previous;
    bool afterHardBreak = false;
    bool previousAfterHardBreak = false;
    int32_t nextLimit = 0;
};

} // namespace RynEngine
