#pragma once

// Keeps each PDF a test writes under the build tree (pdf-out/ in the
// test's working directory) and checks it with `qpdf --check`: only exit 0
// (no error, no warning) passes. Without qpdf the check is skipped with a
// message saying so.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

struct QpdfCheckResult {
    bool available = false;
    int exitCode = -1;
    std::string output;
    std::string path;
};

// The exit code and the output (standard output and error together) of a
// shell command; exit code -1 when it could not run or did not exit.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

inline ToolRun runTool(const std::string& command)
{
    ToolRun run;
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

// Whether a program is on the PATH.
inline bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Writes pdf to pdf-out/<name>.pdf and runs qpdf --check on it. name is a
// test's own literal (letters, digits, '-' and '_').
inline QpdfCheckResult qpdfCheck(const std::string& pdf, const std::string& name)
{
    QpdfCheckResult result;
    std::filesystem::create_directories("pdf-out");
    result.path = (std::filesystem::current_path() / "pdf-out" / (name + ".pdf")).string();
    {
        std::ofstream file(result.path, std::ios::binary | std::ios::trunc);
        file.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    }
    result.available = haveTool("qpdf");
    if (!result.available)
        return result;
    const ToolRun run = runTool("qpdf --check '" + result.path + "'");
    result.exitCode = run.exitCode;
    result.output = run.output;
    return result;
}

// In a test body: the PDF must pass qpdf --check; skips the test when qpdf
// is not installed.
#define EXPECT_QPDF_ACCEPTS(pdf, name)                                                          \
    do {                                                                                        \
        const QpdfCheckResult qpdfResult_ = qpdfCheck((pdf), (name));                           \
        if (!qpdfResult_.available)                                                             \
            GTEST_SKIP() << "qpdf is not installed: PDF written to " << qpdfResult_.path        \
                         << " was not checked";                                                 \
        EXPECT_EQ(qpdfResult_.exitCode, 0)                                                      \
            << "qpdf --check " << qpdfResult_.path << ":\n" << qpdfResult_.output;             \
    } while (0)
