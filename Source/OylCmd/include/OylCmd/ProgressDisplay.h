#pragma once

#include <atomic>
#include <iosfwd>
#include <string>

namespace RynCommand {

// The progress of one run on the console (-pgbar): pages formatted and
// pages rendered. On a terminal it is one line, rewritten in place after
// every page; elsewhere (a file, a pipe) it is plain lines, one every ten
// pages and one at the end of each stage. The format callback runs on the
// formatting thread and the render callback on the calling thread, so the
// counts are atomic and every update is written whole in one piece.
class ProgressDisplay {
public:
    // The values of the interface object's page callbacks: a page number
    // above 0, 0 at the end of the stage, -1 and -2 for the passes of
    // two-pass formatting.
    void formatted(std::ostream& out, bool terminal, long page);
    void rendered(std::ostream& out, bool terminal, long page);

    // After the run, when both threads are done: ends the progress with a
    // line end, on a terminal after writing the line a last time.
    void finish(std::ostream& out, bool terminal) const;

    // The terminal line as it stands.
    std::string line() const;

private:
    void show(std::ostream& out, bool terminal, const std::string& plain) const;

    std::atomic<long> formatted_ { 0 };
    std::atomic<long> rendered_ { 0 };
    std::atomic<int> pass_ { 0 };
    std::atomic<bool> formattingDone_ { false };
    std::atomic<bool> renderingDone_ { false };
};

} // namespace RynCommand
