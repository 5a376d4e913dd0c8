#pragma once

// Runs command-line tools (qpdf, pdfinfo, pdftoppm) on files that a test
// wrote, for checks from outside the writer. Without a tool the call
// reports that it is not available, and tests skip.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

// The exit code and the output (standard output and error together) of a
// shell command; exit code -1 when it could not run or did not exit.
struct ToolRun {
    bool available = false;
    int exitCode = -1;
    std::string output;
};

// Whether a program is on the PATH.
inline bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command made of the test's own literals and paths it made.
inline ToolRun runTool(const std::string& command)
{
    ToolRun run;
    run.available = true;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// Runs "<tool> <arguments>" when the tool is installed.
inline ToolRun runTool(const std::string& tool, const std::string& arguments)
{
    if (!haveTool(tool))
        return ToolRun{};
    return runTool(tool + " " + arguments);
}
