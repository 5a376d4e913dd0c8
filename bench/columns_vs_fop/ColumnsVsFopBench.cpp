// Formats a generated newsletter of about 100 and 1,000 A4 pages in three
// columns, with a heading that spans all columns about once a page (each
// heading closes the columns above it, balanced, and new columns start
// below it), with OylCmd and with Apache FOP (Debian "fop", embedding the
// same DejaVu files). Prints the page count, CPU time per page and peak
// memory of each child.
//
//   ColumnsVsFopBench [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>
#include <GeneratedBook.h>
#include <ToolRun.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// About as many words as three columns of a page hold beside a heading.
constexpr int kWordsPerPage = 600;

const char* const kWords[] = { "council", "members", "agreed", "plan", "library", "opening",
    "hours", "summer", "festival", "volunteers", "parking", "street", "school", "garden",
    "concert", "market", "weekly", "report", "of", "and", "the", "in", "a", "for" };

void writeNewsletter(const fs::path& path, int pages)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n<fo:layout-master-set>\n"
           "<fo:simple-page-master master-name=\"page\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin=\"20mm\"><fo:region-body column-count=\"3\" column-gap=\"6mm\"/>"
           "</fo:simple-page-master>\n</fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"page\" font-family=\"DejaVu Sans\">\n"
           "<fo:flow flow-name=\"xsl-region-body\" font-size=\"9pt\" line-height=\"12pt\" "
           "text-align=\"justify\">\n";
    unsigned seed = 11;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const int total = pages * kWordsPerPage;
    int written = 0;
    for (int story = 1; written < total; ++story) {
        out << "<fo:block span=\"all\" font-size=\"16pt\" font-weight=\"bold\" space-before=\"8pt\" "
               "space-after=\"6pt\">Story "
            << story << "</fo:block>\n";
        for (int words = 0; words < kWordsPerPage;) {
            out << "<fo:block space-after=\"4pt\">";
            const int n = 40 + int(next(60));
            for (int w = 0; w < n; ++w)
                out << (w ? " " : "") << kWords[next(sizeof kWords / sizeof kWords[0])];
            out << ".</fo:block>\n";
            words += n;
            written += n;
        }
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "columns-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    for (const int pages : { 100, 1000 }) {
        const fs::path fo = work / ("columns-" + std::to_string(pages) + ".fo");
        writeNewsletter(fo, pages);
        std::printf("three columns, a spanning heading a page, about %d pages\n", pages);
        const OursAndFop r = runOursAndFop(work, oylcmd, fo, haveFop);
        printPageFigures("OylCmd", r.ours, pdfFilePageCount(work / "oyl.pdf"));
        if (haveFop)
            printPageFigures("FOP", r.fop, pdfFilePageCount(work / "fop.pdf"));
        std::fflush(stdout);
    }
    return 0;
}
