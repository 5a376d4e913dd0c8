// Formats a generated table of contents of 1,000 entries (a title, a dots
// leader aligned on the page's grid and a literal page number per justified
// line, in DejaVu Sans) to PDF with OylCmd and with Apache FOP (Debian
// "fop", embedding the same DejaVu files) in the same run, and prints wall
// time, CPU time and peak memory of each child.
//
//   TocVsFopBench [work-folder] [OylCmd-path] [entries]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kWords[] = { "Installing", "the", "formatter", "on", "a", "shared", "machine", "with",
    "fonts", "of", "several", "families", "and", "their", "licences" };

void writeDocument(const fs::path& path, int entries)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"10pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n";
    for (int e = 1; e <= entries; ++e) {
        // Titles of 2 to 9 words; every fifth entry is indented.
        std::string title = std::to_string(e / 5 + 1) + (e % 5 ? "." + std::to_string(e % 5) : "");
        for (int w = 0; w < 2 + e % 8; ++w)
            title += std::string(" ") + kWords[(e + w * 3) % 15];
        out << "<fo:block text-align-last=\"justify\"" << (e % 5 ? " start-indent=\"15pt\"" : "") << ">" << title
            << " <fo:leader leader-pattern=\"dots\" leader-alignment=\"reference-area\"/> " << (e * 3) / 2 + 1
            << "</fo:block>\n";
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "toc-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const int entries = argc > 3 ? std::atoi(argv[3]) : 1000;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    const fs::path fo = work / "toc.fo";
    writeDocument(fo, entries);
    const auto [ours, fop] = runOursAndFop(work, oylcmd, fo, haveFop);
    std::printf("%-8s | %-28s | %-28s\n", "entries", "OylCmd wall / CPU / RSS", "FOP wall / CPU / RSS");
    std::printf("%-8d | %6.2fs %6.2fs %7ld MB%s | %6.2fs %6.2fs %7ld MB%s\n", entries, ours.wall, ours.cpu,
        ours.maxRssKb / 1024, ours.exitCode ? " (failed)" : "", fop.wall, fop.cpu, fop.maxRssKb / 1024,
        (haveFop && fop.exitCode) ? " (failed)" : "");
    return ours.exitCode != 0;
}
