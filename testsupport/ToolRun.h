#pragma once

// Runs command-line tools (qpdf, pdfinfo, pdftoppm) on files that a test
// wrote, for checks from outside the writer. Without a tool the call
// reports that it is not available, and tests skip.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

struct ToolRun {
    bool available = false;
    int exitCode = -1;
    std::string output;
};

// Text quoted for the shell as one word.
inline std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Whether a program is on the PATH.
inline bool haveTool(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs "<tool> <arguments>" (arguments are the test's own literals and a
// path the test made) and collects its standard output and error.
inline ToolRun runTool(const std::string& tool, const std::string& arguments)
{
    ToolRun run;
    run.available = haveTool(tool);
    if (!run.available)
        return run;
    const std::string command = tool + " " + arguments + " 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}
