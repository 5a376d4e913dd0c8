// The progress display of -pgbar: one line rewritten in place on a
// terminal, plain lines elsewhere.
#include <OylCmd/ProgressDisplay.h>

#include <ostream>

namespace RynCommand {

namespace {

// Keeps the page counts that formatting and rendering report and shows them as one rewritten line
// on a terminal, or elsewhere as plain lines at every tenth page and at the end of a stage.
// formatted, rendered and finish hold the lock while they change the counts and write, so reports
// from several threads do not mix. line and show take no lock themselves and rely on their caller
// holding it. finish comes last, as it ends the terminal line.
std::string pages(long count)
{
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

} // namespace

std::string ProgressDisplay::line() const
{
    // Pass 0 means that no pass was reported: "Formatted 12 pages" against "Pass 2: formatted 12
    // pages".
    std::string text = pass_ ? "Pass " + std::to_string(pass_) + ": f" : std::string("F");
    text += "ormatted " + pages(formatted_);
    if (formattingDone_)
        text += " (done)";
    if (rendered_ > 0 || renderingDone_) {
        text += ", rendered " + pages(rendered_);
        if (renderingDone_)
            text += " (done)";
    }
    return text;
}

void ProgressDisplay::show(std::ostream& out, bool terminal, const std::string& plain) const
{
    // The terminal line is cleared to its end (ESC [ K) after it is
    // rewritten, for a shorter text after a longer one.
    if (terminal)
        out << ('\r' + line() + "\x1b[K");
    else if (!plain.empty())
        out << (plain + '\n');
    else
        return;
    out.flush();
}

void ProgressDisplay::finish(std::ostream& out, bool terminal)
{
    const std::lock_guard<std::mutex> hold(lock_);
    // Rendering that never reported page 0 is marked done here, provided some page was rendered.
    if (rendered_ > 0 && !renderingDone_) {
        renderingDone_ = true;
        if (!terminal)
            out << ("Rendering done: " + pages(rendered_) + '\n');
    }
    if (terminal)
        out << ('\r' + line() + "\x1b[K\n");
    else
        out << '\n';
    out.flush();
}

void ProgressDisplay::formatted(std::ostream& out, bool terminal, long page)
{
    const std::lock_guard<std::mutex> hold(lock_);
    std::string plain;
    // -1 and -2 open pass 1 and pass 2, and the page count starts again.
    if (page == -1 || page == -2) {
        pass_ = static_cast<int>(-page);
        formatted_ = 0;
        plain = "Formatting pass " + std::to_string(-page);
    } else if (page == 0) {
        formattingDone_ = true;
        plain = "Formatting done: " + pages(formatted_);
    } else if (page > 0) {
        // The page number replaces the count; it is not added to it.
        formatted_ = page;
        if (page % 10 == 0)
            plain = "Formatted " + pages(page);
    } else {
        return;
    }
    show(out, terminal, plain);
}

void ProgressDisplay::rendered(std::ostream& out, bool terminal, long page)
{
    const std::lock_guard<std::mutex> hold(lock_);
    std::string plain;
    if (page == 0) {
        renderingDone_ = true;
        plain = "Rendering done: " + pages(rendered_);
    } else if (page > 0) {
        rendered_ = page;
        if (page % 10 == 0)
            plain = "Rendered " + pages(page);
    } else {
        return;
    }
    show(out, terminal, plain);
}

} // namespace RynCommand
