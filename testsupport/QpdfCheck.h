#pragma once

// Keeps each PDF a test writes under the build tree (pdf-out/ in the test
// program's build folder) and checks it with `qpdf --check`: only exit 0
// (no error, no warning) passes. Without qpdf the check is skipped with a
// message saying so.

#include "TestOutput.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

struct QpdfCheckResult {
    bool available = false;
    int exitCode = -1;
    std::string output;
    std::string path;
};

// Where qpdfCheck keeps the PDF of name.
inline std::string pdfOutPath(const std::string& name)
{
    return (testOutputDir() / "pdf-out" / (name + ".pdf")).string();
}

// Writes pdf to pdf-out/<name>.pdf and runs qpdf --check on it. name is a
// test's own literal (letters, digits, '-' and '_').
inline QpdfCheckResult qpdfCheck(const std::string& pdf, const std::string& name)
{
    QpdfCheckResult result;
    std::filesystem::create_directories(testOutputDir() / "pdf-out");
    result.path = pdfOutPath(name);
    {
        std::ofstream file(result.path, std::ios::binary | std::ios::trunc);
        file.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    }
    const ToolRun run = runTool("qpdf", "--check '" + result.path + "'");
    result.available = run.available;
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
