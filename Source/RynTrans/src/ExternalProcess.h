#pragma once

#include <unicode/unistr.h>

#include <vector>

namespace RynTrans {

using icu::UnicodeString;

// What running an external program gave.
struct ProcessOutcome {
    enum Status {
        FINISHED, // the program ran and ended (its exit code is not judged)
        PIPE_FAILED, // no pipe for its standard error
        START_FAILED, // the program could not be started
        READER_FAILED, // the reader of its standard error could not start
        WAIT_FAILED, // waiting for its end failed
    };
    Status status = FINISHED;
    // The system's message for START_FAILED and WAIT_FAILED.
    UnicodeString systemMessage;
    // What the program wrote to its standard error.
    UnicodeString errorText;
};

// Runs the program (the first argument, looked up in PATH) with the
// arguments as they are: no shell and no re-split command line, so no
// quoting is needed and no character is lost. Standard input and output
// are /dev/null; standard error is drained by a reader thread while the
// caller waits for the end, so a talkative program never blocks.
ProcessOutcome runProcess(const std::vector<UnicodeString>& arguments);

} // namespace RynTrans
