#pragma once

#include <iosfwd>
#include <mutex>
#include <string>

namespace RynCommand {

// The progress of one run on the console (-pgbar): pages formatted and
// pages rendered. On a terminal it is one line, rewritten in place after
// every page; elsewhere (a file, a pipe) it is plain lines, one every ten
// pages and one at the end of each stage. The format callback runs on the
// formatting thread and the render callback on the calling thread; one
// lock keeps each update whole and in order (an update older than the one
// already shown would otherwise move the counts back).
class ProgressDisplay {
public:
    // The values of the interface object's page callbacks: a page number
    // above 0, 0 at the end of the stage, -1 and -2 for the passes of
    // two-pass formatting.
    void formatted(std::ostream& out, bool terminal, long page);
    void rendered(std::ostream& out, bool terminal, long page);

    // After a run, when both threads are done: marks rendering done (the
    // interface object reports the end of formatting, not always the end
    // of rendering) and ends the progress with a line end, on a terminal
    // after writing the line a last time.
    void finish(std::ostream& out, bool terminal);

private:
    // The terminal line as it stands; the caller holds the lock.
    std::string line() const;
    void show(std::ostream& out, bool terminal, const std::string& plain) const;

    std::mutex lock_;
    long formatted_ = 0;
    long rendered_ = 0;
    int pass_ = 0;
    bool formattingDone_ = false;
    bool renderingDone_ = false;
};

} // namespace RynCommand
