#pragma once

// Where the colour-conversion classes leave the text of a failure for their
// caller; nothing of theirs ever prints.

#include <string>

namespace CSConvertNS {

struct CSErrorRecord {
    // The library's code of the last failure (0 when none) and its text.
    unsigned code = 0;
    std::string message;

    void clear()
    {
        code = 0;
        message.clear();
    }
};

} // namespace CSConvertNS
