// Formats generated FO documents of 10, 100 and 1,000 pages to PDF with
// OylCmd and with Apache FOP (Debian "fop", configured to embed the same
// DejaVu files) in the same run, and prints wall time, CPU time (user plus
// system of the child) and peak memory (the child's maximum resident set)
// side by side. FOP is installed with apt-get when it is missing.
//
//   PdfVsFopBench [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kParagraph
    = "The quick formatter sets each paragraph in justified lines of DejaVu Sans, with a border and "
      "a background on every page, so that both programs measure, break, justify, draw and embed "
      "the same text. Lines are filled to the measure and the last line of each paragraph is set "
      "flush to the start edge; the words carry no hyphens.";

void writeDocument(const fs::path& path, int pages)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"10pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n";
    for (int p = 1; p <= pages; ++p) {
        out << "<fo:block break-before=\"page\" font-size=\"16pt\" font-weight=\"bold\" color=\"#203080\" "
               "border-bottom=\"2pt solid #203080\" space-after=\"8pt\">Section "
            << p << "</fo:block>\n";
        for (int i = 0; i < 8; ++i)
            out << "<fo:block text-align=\"justify\" space-after=\"6pt\""
                << (i == 3 ? " background-color=\"#eeeeff\" border=\"1pt dashed #808080\"" : "") << ">"
                << kParagraph << "</fo:block>\n";
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pdf-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    fs::create_directories(work);
    if (std::system("command -v fop >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "installing fop...\n");
        if (std::system("sudo -n apt-get install -y fop >/dev/null 2>&1 || apt-get install -y fop >/dev/null 2>&1") != 0
            || std::system("command -v fop >/dev/null 2>&1") != 0) {
            std::fprintf(stderr, "fop is not available; only OylCmd is measured\n");
        }
    }
    const bool haveFop = std::system("command -v fop >/dev/null 2>&1") == 0;
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 0);
    writeFopConfig(work / "fop.xconf", OYL_FONT_DIR);
    std::printf("%-6s | %-28s | %-28s | %-15s\n", "pages", "OylCmd wall / CPU / RSS", "FOP wall / CPU / RSS",
        "CPU, RSS ratio");
    for (const int pages : { 10, 100, 1000 }) {
        const fs::path fo = work / ("doc-" + std::to_string(pages) + ".fo");
        writeDocument(fo, pages);
        const auto [ours, fop] = runOursAndFop(work, oylcmd, fo, haveFop);
        std::printf("%-6d | %6.2fs %6.2fs %7ld MB%s | %6.2fs %6.2fs %7ld MB%s | %5.1fx %5.1fx\n", pages, ours.wall,
            ours.cpu, ours.maxRssKb / 1024, ours.exitCode ? " (failed)" : "", fop.wall, fop.cpu,
            fop.maxRssKb / 1024, (haveFop && fop.exitCode) ? " (failed)" : "",
            ours.cpu > 0 ? fop.cpu / ours.cpu : 0.0,
            ours.maxRssKb > 0 ? static_cast<double>(fop.maxRssKb) / static_cast<double>(ours.maxRssKb) : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
