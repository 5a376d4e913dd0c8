// Formats one long three-column fo:block-container, on pages of one column
// but the last: a report of about 10, 50 and 200 A4 pages whose sections
// start with a heading about once a page. In the first document the
// headings span all columns (each closes the row of columns above it and
// new columns start below it); in the second they stand in the columns,
// so that the container is one run of columns from its start to its end;
// the third is that run held in one enclosing fo:block, as a transformed
// document often gives it (the container's content is then never between
// two of its own blocks while open); the fourth is the run with the
// container itself inside an fo:block; the fifth is the run on pages whose
// region-body has two columns, where it goes on from region column to
// region column. Each way it goes on from page to page in many pieces.
// Prints the page count, CPU time per page and peak memory of each run;
// the time per page and the memory should stay flat as the container grows.
//
//   ColumnContainerBench [work-folder] [OylCmd-path or ""] [pages...]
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

// About as many words as three columns of a page hold beside a heading.
constexpr int kContainerWordsPerPage = 650;

const char* const kContainerWords[] = { "district", "survey", "budget", "harbour", "council",
    "transport", "museum", "winter", "volunteer", "planning", "network", "station", "garden",
    "research", "village", "library", "of", "and", "the", "in", "a", "for", "with", "to" };

enum class ReportKind { Spanning, Run, RunInOneBlock, RunInsideBlock, RunInRegionColumns };

void writeColumnReport(const fs::path& path, int pages, ReportKind kind)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n<fo:layout-master-set>\n"
           "<fo:simple-page-master master-name=\"page\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin=\"20mm\"><fo:region-body"
        << (kind == ReportKind::RunInRegionColumns ? " column-count=\"2\" column-gap=\"8mm\"" : "")
        << "/></fo:simple-page-master>\n</fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"page\" font-family=\"DejaVu Sans\">\n"
           "<fo:flow flow-name=\"xsl-region-body\" font-size=\"9pt\" line-height=\"12pt\">\n"
           "<fo:block font-size=\"18pt\" line-height=\"24pt\" space-after=\"8pt\">Annual report</fo:block>\n";
    const bool inside = kind == ReportKind::RunInsideBlock;
    if (inside)
        out << "<fo:block>\n";
    out << "<fo:block-container column-count=\"3\" column-gap=\"6mm\" text-align=\"justify\">\n";
    const bool enclosed = kind == ReportKind::RunInOneBlock;
    if (enclosed)
        out << "<fo:block>\n";
    unsigned seed = 7;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const int total = pages * kContainerWordsPerPage;
    int written = 0;
    for (int section = 1; written < total; ++section) {
        out << "<fo:block span=\"" << (kind == ReportKind::Spanning ? "all" : "none")
            << "\" font-size=\"13pt\" line-height=\"16pt\" font-weight=\"bold\" "
               "space-before=\"8pt\" space-after=\"4pt\" keep-with-next=\"always\">Section "
            << section << "</fo:block>\n";
        for (int words = 0; words < kContainerWordsPerPage;) {
            out << "<fo:block space-after=\"4pt\">";
            const int n = 40 + int(next(60));
            for (int w = 0; w < n; ++w)
                out << (w ? " " : "") << kContainerWords[next(sizeof kContainerWords / sizeof kContainerWords[0])];
            out << ".</fo:block>\n";
            words += n;
            written += n;
        }
    }
    if (enclosed)
        out << "</fo:block>\n";
    out << "</fo:block-container>\n" << (inside ? "</fo:block>\n" : "") << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "column-container";
    const std::string oylcmd = argc > 2 && *argv[2] ? argv[2] : OYL_CMD_PROGRAM;
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = { 10, 50, 200 };
    fs::create_directories(work);
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 0);
    struct Variant {
        ReportKind kind;
        const char* file;
        const char* text;
    };
    const Variant variants[] = {
        { ReportKind::Spanning, "container-", "a spanning heading a page" },
        { ReportKind::Run, "container-run-", "one run of columns" },
        { ReportKind::RunInOneBlock, "container-run-in-block-", "one run of columns inside one block" },
        { ReportKind::RunInsideBlock, "container-run-inside-block-", "one run of columns, the container inside a block" },
        { ReportKind::RunInRegionColumns, "container-run-region-columns-", "one run of columns on pages of two region columns" },
    };
    for (const Variant& v : variants) {
        for (const int pages : sizes) {
            const fs::path fo = work / (v.file + std::to_string(pages) + ".fo");
            writeColumnReport(fo, pages, v.kind);
            std::printf("a three-column block-container, %s, about %d pages\n", v.text, pages);
            const ChildFigures f = measureChild(
                { oylcmd, "-d", fo.string(), "-o", (work / "oyl.pdf").string(), "-peb", "1" },
                (work / "oyl.log").string());
            printPageFigures("OylCmd", f, pdfFilePageCount(work / "oyl.pdf"));
            std::fflush(stdout);
        }
    }
    return 0;
}
