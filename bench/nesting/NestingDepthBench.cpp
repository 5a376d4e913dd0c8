// Formats generated FO documents whose blocks nest 1,000, 2,000 and 4,000
// levels deep (a line of text in each level, inherited font and colour
// from the root; the reader refuses more than 5,000 levels) to PDF with
// OylCmd, and prints wall time, CPU time and peak memory of each run with
// the CPU time per level, so that growth beyond linear shows as a rising
// time per level.
//
//   NestingDepthBench [work-folder] [OylCmd-path] [depth ...]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {


void writeDocument(const fs::path& path, long depth)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"9pt\" color=\"#202020\">\n<fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"p\" page-width=\"595pt\" page-height=\"842pt\" "
           "margin=\"50pt\"><fo:region-body/></fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n";
    for (long i = 1; i <= depth; ++i)
        out << "<fo:block>Level " << i << " of the nesting.\n";
    for (long i = 0; i < depth; ++i)
        out << "</fo:block>";
    out << "\n</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "nesting-depth";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    std::vector<long> depths;
    for (int i = 3; i < argc; ++i)
        depths.push_back(std::atol(argv[i]));
    if (depths.empty())
        depths = { 1000, 2000, 4000 };
    fs::create_directories(work);

    std::printf("%-7s | %-9s | %-9s | %-8s | %-15s | %s\n", "depth", "wall", "CPU", "RSS",
        "CPU per level", "exit");
    for (long depth : depths) {
        const fs::path fo = work / ("nesting-" + std::to_string(depth) + ".fo");
        const fs::path pdf = work / ("nesting-" + std::to_string(depth) + ".pdf");
        writeDocument(fo, depth);
        const ChildFigures f = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() },
            (work / ("nesting-" + std::to_string(depth) + ".log")).string());
        std::printf("%-7ld | %7.2f s | %7.2f s | %5ld MB | %10.1f us | %d\n", depth, f.wall, f.cpu,
            f.maxRssKb / 1024, depth > 0 ? 1e6 * f.cpu / static_cast<double>(depth) : 0.0,
            f.exitCode);
    }
    return 0;
}
