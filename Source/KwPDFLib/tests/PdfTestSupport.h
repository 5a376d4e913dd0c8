#pragma once

// Helpers of the PDF library's tests: reading the test data, running the
// Python oracles and finding the files of the shared PDF corpus.

#include "SharedData.h"
#include "ToolRun.h"

#include <unicode/unistr.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace KwPDFTest {

using ::shellQuoted;

// An error listener that keeps the codes reported, in a std::vector<int>
// given as its user data, and lets reading go on.
template <class Error>
bool collectCodes(const Error& error, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(error.code);
    return false;
}

inline std::string dataPath(const std::string& name)
{
    return std::string(OYL_TEST_DATA_DIR) + "/" + name;
}

inline bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

struct CommandRun {
    int exitCode = -1;
    std::string output; // standard output only
};

// Runs a shell command built from the test's own literals and paths;
// standard error goes to the test's log.
inline CommandRun runCommand(const std::string& command)
{
    CommandRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// The python3 that has the Debian packages (pikepdf, fontTools), or empty.
inline std::string python3()
{
    std::string program = OYL_PYTHON3;
    return program.empty() || program.find("NOTFOUND") != std::string::npos ? std::string() : program;
}

// Whether python3 can import every module named (blank-separated).
inline bool pythonHas(const std::string& modules)
{
    std::string py = python3();
    if (py.empty())
        return false;
    std::string imports;
    for (size_t start = 0; start < modules.size();) {
        size_t end = modules.find(' ', start);
        if (end == std::string::npos)
            end = modules.size();
        imports += "import " + modules.substr(start, end - start) + ";";
        start = end + 1;
    }
    return runCommand(shellQuoted(py) + " -c " + shellQuoted(imports) + " 2>/dev/null").exitCode == 0;
}

// The PDF files of the shared corpus (corpus.tsv) that are present.
inline std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    for (const OylTest::CorpusEntry& e : OylTest::corpusEntries("pdf"))
        files.push_back(e.path.string());
    return files;
}

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Bytes from their values.
inline std::string bytesOf(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

inline std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace KwPDFTest
