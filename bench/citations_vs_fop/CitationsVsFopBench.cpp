// Formats generated documents of 100 and 1,000 A4 pages with a footer
// "Page N of M" on every page (M cited from the page sequence's last page)
// and 2,000 citations of pages further on (a third of them of the last
// section), with OylCmd and with Apache FOP (Debian "fop") in the same run,
// and prints CPU time per page and peak memory of each child. Every page
// waits for the end of its sequence for M, so every page is held until the
// sequence is laid out completely.
//
//   CitationsVsFopBench [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kCitations = 2000;

void writeDocument(const fs::path& path, int pages)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"9pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body margin-bottom=\"30pt\"/>"
           "<fo:region-after extent=\"20pt\"/></fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\" id=\"doc\"><fo:static-content flow-name=\"xsl-region-after\">"
           "<fo:block text-align=\"center\">Page <fo:page-number/> of <fo:page-number-citation-last ref-id=\"doc\"/>"
           "</fo:block></fo:static-content><fo:flow flow-name=\"xsl-region-body\">\n";
    const int perPage = (kCitations + pages - 1) / pages;
    int written = 0;
    for (int p = 1; p <= pages; ++p) {
        out << "<fo:block id=\"s" << p << "\"" << (p > 1 ? " break-before=\"page\"" : "")
            << " font-size=\"14pt\" space-after=\"6pt\">Section " << p << "</fo:block>\n<fo:block>";
        for (int i = 0; i < perPage && written < kCitations; ++i, ++written) {
            // Every third citation names the last section, the others a
            // section a little further on.
            const int target = written % 3 == 0 ? pages : std::min(pages, p + 1 + i % 7);
            out << "See section " << target << " on page <fo:page-number-citation ref-id=\"s" << target
                << "\"/>. ";
        }
        out << "</fo:block>\n";
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "citations-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    fs::create_directories(work);
    const bool haveFop = std::system("command -v fop >/dev/null 2>&1") == 0;
    if (!haveFop)
        std::fprintf(stderr, "fop is not installed; only OylCmd is measured\n");
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 0);
    std::printf("%-6s | %-30s | %-30s\n", "pages", "OylCmd CPU / CPU per page / RSS", "FOP CPU / CPU per page / RSS");
    for (const int pages : { 100, 1000 }) {
        const fs::path fo = work / ("doc-" + std::to_string(pages) + ".fo");
        writeDocument(fo, pages);
        const ChildFigures ours = measureChild(
            { oylcmd, "-d", fo.string(), "-o", (work / "oyl.pdf").string() }, (work / "oyl.log").string());
        ChildFigures fop;
        if (haveFop)
            fop = measureChild({ "fop", "-fo", fo.string(), "-pdf", (work / "fop.pdf").string() },
                (work / "fop.log").string());
        std::printf("%-6d | %6.2fs %6.2fms %6ld MB%s | %6.2fs %6.2fms %6ld MB%s\n", pages, ours.cpu,
            ours.cpu * 1000.0 / pages, ours.maxRssKb / 1024, ours.exitCode ? " (failed)" : "", fop.cpu,
            fop.cpu * 1000.0 / pages, fop.maxRssKb / 1024, (haveFop && fop.exitCode) ? " (failed)" : "");
        std::fflush(stdout);
    }
    return 0;
}
