// Formats a business report (or the FO file given) with OylCmd and with
// Apache FOP (Debian "fop") and checks that every word of FOP's PDF is in
// ours (pdftotext word sets; numbers made of digits alone, such as page
// numbers, are left out). Prints both programs' exit codes, wall times, the
// information lines of our run and the words ours lacks; exits 1 when a
// word is missing or a run failed, 0 otherwise. Without FOP it checks our
// run alone and says so.
//
//   ReportVsFopBench [document.fo] [OylCmd-path]
//
// The FO file's folder is the working folder of both runs, so relative
// image names resolve for both.

#include <ScratchDir.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs a shell command in a folder; answers its exit code and output.
ToolRun runIn(const fs::path& folder, const std::string& command, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = runTool("cd", shellQuoted(folder.string()) + " && " + command);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path document = fs::absolute(argc > 1 ? argv[1] : OYL_REPORT_FIXTURE);
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    if (!haveTool("pdftotext")) {
        std::cerr << "pdftotext is needed (poppler-utils)\n";
        return 2;
    }
    ScratchDir work;
    const std::string ours = work / "oylcmd.pdf";
    const std::string theirs = work / "fop.pdf";
    const fs::path folder = document.parent_path();

    double oursTime = 0;
    const ToolRun our = runIn(folder, shellQuoted(oylcmd) + " -d " + shellQuoted(document.string()) + " -o " + shellQuoted(ours), oursTime);
    std::printf("OylCmd: exit %d, %.2f s\n", our.exitCode, oursTime);
    std::istringstream lines(our.output);
    for (std::string line; std::getline(lines, line);)
        std::printf("  %s\n", line.c_str());
    if (our.exitCode != 0)
        return 1;
    if (haveTool("qpdf")) {
        const ToolRun check = runTool("qpdf", "--check " + shellQuoted(ours));
        std::printf("qpdf --check: exit %d\n", check.exitCode);
        if (check.exitCode != 0)
            return 1;
    }
    if (!haveTool("fop")) {
        std::printf("FOP is not installed (Debian package fop): no comparison\n");
        return 0;
    }
    double fopTime = 0;
    const ToolRun fop = runIn(folder, "fop -fo " + shellQuoted(document.string()) + " -pdf " + shellQuoted(theirs), fopTime);
    std::printf("FOP: exit %d, %.2f s\n", fop.exitCode, fopTime);
    if (fop.exitCode != 0) {
        std::printf("%s\n", fop.output.c_str());
        return 1;
    }
    const auto oursWords = wordSet(runTool("pdftotext", shellQuoted(ours) + " -").output);
    const auto fopWords = wordSet(runTool("pdftotext", shellQuoted(theirs) + " -").output);
    const std::string missing = missingWords(fopWords, oursWords);
    std::printf("words: FOP %zu, OylCmd %zu, missing from OylCmd: %s\n", fopWords.size(), oursWords.size(),
        missing.empty() ? "none" : missing.c_str());
    return missing.empty() ? 0 : 1;
}
