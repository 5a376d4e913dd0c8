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
    result.available = std::system("command -v qpdf >/dev/null 2>&1") == 0;
    if (!result.available)
        return result;
    const std::string command = "qpdf --check '" + result.path + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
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
