// The list generator stops the build on malformed list files, naming the
// file and line.

#include "TarnLanguages.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace RynHyphen;

namespace {

struct TarnGeneratorRun {
    int status = 0;
    std::string output;
};

// Writes a list folder in which every language's file is empty but the one
// given, and runs the generator on it.
TarnGeneratorRun tarnRunGenerator(const std::string& code, const std::string& content)
{
    // A folder of this run's own: test programs may run side by side.
    const ScratchDir scratch;
    const std::filesystem::path& folder = scratch.path();
    for (const auto& lang : kTarnLanguages)
        std::ofstream(folder / (std::string(lang.code) + ".txt")) << "# empty\n";
    std::ofstream(folder / (code + ".txt")) << content;
    const std::string command = std::string(OYL_HYPHEN_LIST_GENERATOR) + " " + folder.string() + " "
        + (folder / "out.cpp").string() + " 2>&1";
    TarnGeneratorRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return { -1, "popen failed" };
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    run.status = pclose(pipe);
    // Show only the part after the folder.
    const auto at = run.output.find(code + ".txt");
    if (at != std::string::npos)
        run.output = run.output.substr(at);
    return run;
}

} // namespace

TEST(TarnListGeneratorTest, MalformedListsStopWithFileAndLine)
{
    const struct {
        const char* code;
        const char* content;
        const char* message;
    } cases[] = {
        { "en", "kind word\n@ab\nabß;:\n", "en.txt:3: letter 'ß' is outside the alphabet of en\n" },
        { "de", "kind word\n@ab\nabß;:\n", "" },
        { "en", "kind group\n@2\n", "en.txt:2: a digit used as a letter: '2'\n" },
        { "en", "kind group\n@h\nhc-\n", "en.txt:3: entry without ';'\n" },
        { "en", "kind group\n@h\nhc-;\n@k\n-kc;:\n", "en.txt:4: list without ':' before this line\n" },
        { "en", "kind group\n@h\nhc-;\n", "en.txt:4: list without ':' before this line\n" },
        { "en", "kind group\n@#27\n:\n", "en.txt:2: bucket 27 outside the table of 27 buckets\n" },
        { "en", "kind group\n@#26\n:\n", "" },
        { "en", "kind suffix\n", "en.txt:1: language en has no list kind 'suffix'\n" },
        { "fr", "kind prefix\n@a\nb;:c;\n", "fr.txt:3: text after the end marker ':'\n" },
        { "fr", "kind prefix\n@a\n;\n", "fr.txt:3: empty entry\n" },
        { "fr", "@a\n", "fr.txt:1: bucket before any 'kind' line\n" },
        { "nl", "kind word\n@ë\nëik-ï;:\n", "" },
        { "ru", "kind group\n@ч\nчь-;:\n", "" },
    };
    for (const auto& c : cases) {
        const TarnGeneratorRun run = tarnRunGenerator(c.code, c.content);
        EXPECT_EQ(run.output, c.message) << "case: " << c.content;
        EXPECT_EQ(run.status == 0, std::string(c.message).empty()) << "case: " << c.content;
    }
}
