#pragma once

// Runs the built console program as a process: arguments, standard input,
// working folder; gives back its exit code and both output streams. Or
// with standard error on a pseudo-terminal, as a user at a console sees it.

#include <FopConfig.h>
#include <PdfLayout.h>
#include <ScratchDir.h>
#include <ToolRun.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace RynCommand {

// A test of the program's PDF output: the layout fonts configured, skipped
// where the PDF checking tools are missing, a scratch folder for its files.
class PdfProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The lines of standard error.
    std::vector<std::string> errLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// A one-page FO document whose block carries an unknown property (the
// engine's warning 2A02, on line 1), with more blocks after it.
inline std::string foWithUnknownProperty(const std::string& moreBlocks = "")
{
    return "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"p\"><fo:region-body/></fo:simple-page-master>"
           "</fo:layout-master-set><fo:page-sequence master-reference=\"p\">"
           "<fo:flow flow-name=\"xsl-region-body\"><fo:block nosuch=\"1\">x</fo:block>"
        + moreBlocks + "</fo:flow></fo:page-sequence></fo:root>\n";
}

// In a forked child: replaces it with the program and its arguments.
[[noreturn]] inline void execProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string program = OYL_CMD_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

inline ProgramResult runProgram(const std::vector<std::string>& args, const std::string& input = "",
    const std::string& folder = "")
{
    ScratchDir io;
    const std::string in = io / "stdin";
    const std::string out = io / "stdout";
    const std::string err = io / "stderr";
    std::ofstream(in, std::ios::binary) << input;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdIn = open(in.c_str(), O_RDONLY);
        const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(fdErr, 2);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        execProgram(args);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// The text with each run of white space made one space, without white
// space at its ends: text from pdftotext compared with what was typeset.
inline std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Runs the program with standard error on a pseudo-terminal (in raw mode,
// so that line ends arrive as written) and standard output in a file; err
// is everything the terminal received.
inline ProgramResult runProgramOnTerminal(const std::vector<std::string>& args)
{
    ProgramResult r;
    ScratchDir io;
    const std::string out = io / "stdout";
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return r;
    // The parent opens the terminal side before the child starts, so that
    // the master never reads as closed before the child holds it.
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        close(master);
        return r;
    }
    termios mode {};
    tcgetattr(terminal, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdIn = open("/dev/null", O_RDONLY);
        const int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fdIn, 0);
        dup2(fdOut, 1);
        dup2(terminal, 2);
        close(terminal);
        close(master);
        execProgram(args);
    }
    close(terminal);
    if (pid < 0) {
        close(master);
        return r;
    }
    // Reading ends with an error (EIO) once the child has closed its side.
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            r.err.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(out);
    return r;
}

// The words of FOP's PDF of the input, page by page (FOP set up in dir to
// embed the same DejaVu faces as the engine's layout tests).
inline std::vector<std::vector<PdfWord>> fopWordBoxes(const ScratchDir& dir, const std::string& input)
{
    writeFopConfig(dir / "fop.xconf", std::string(OYL_LAYOUT_DIR) + "/../fonts");
    const std::string theirs = dir / "fop.pdf";
    runTool("fop", "-c '" + std::string(dir / "fop.xconf") + "' -fo '" + input + "' -pdf '" + theirs + "'");
    return pdfWordBoxes(theirs);
}

} // namespace RynCommand
