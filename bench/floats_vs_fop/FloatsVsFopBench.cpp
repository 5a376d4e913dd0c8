// Formats a generated report of about 100 and 1,000 A4 pages with floats (a
// side figure box, float start or end, in every third paragraph and a
// figure at the top of a page, float before, every 20 paragraphs) with
// OylCmd and with Apache FOP (Debian "fop", embedding the same DejaVu
// files) in one run. Prints the page count, CPU time per page and peak
// memory of each child.
//
//   FloatsVsFopBench [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>
#include <GeneratedBook.h>
#include <ToolRun.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// About as many words as a page of the report holds beside its floats.
constexpr int kWordsPerPage = 450;

const char* const kFloatWords[] = { "quarterly", "revenue", "growth", "margin", "customer",
    "segment", "region", "forecast", "budget", "analysis", "operating", "expense", "capital",
    "strategy", "market", "product", "delivery", "schedule", "risk", "review", "of", "and", "the" };

void writeFloatReport(const fs::path& path, int pages)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n<fo:layout-master-set>\n"
           "<fo:simple-page-master master-name=\"p\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin=\"20mm\"><fo:region-body/></fo:simple-page-master>\n</fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\" font-family=\"DejaVu Sans\">\n"
           "<fo:flow flow-name=\"xsl-region-body\" font-size=\"10pt\" line-height=\"14pt\" "
           "text-align=\"justify\">\n";
    unsigned seed = 11;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const int total = pages * kWordsPerPage;
    int written = 0;
    for (int paragraph = 0; written < total; ++paragraph) {
        out << "<fo:block space-after=\"6pt\">";
        if (paragraph % 20 == 7)
            out << "<fo:float float=\"before\"><fo:block border=\"1pt solid black\" padding=\"4pt\" "
                   "text-align=\"center\">Figure "
                << paragraph << " at the top of the page</fo:block></fo:float>";
        if (paragraph % 3 == 0)
            out << "<fo:float float=\"" << (paragraph % 6 == 0 ? "start" : "end")
                << "\"><fo:block-container width=\"40mm\" border=\"1pt solid gray\" padding=\"3pt\">"
                   "<fo:block font-weight=\"bold\">Box "
                << paragraph << "</fo:block><fo:block>A side figure beside the text.</fo:block>"
                   "</fo:block-container></fo:float>";
        const int words = 60 + int(next(80));
        for (int w = 0; w < words; ++w)
            out << (w ? " " : "") << kFloatWords[next(sizeof kFloatWords / sizeof kFloatWords[0])];
        out << ".</fo:block>\n";
        written += words;
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "floats-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    for (const int pages : { 100, 1000 }) {
        const fs::path fo = work / ("floats-" + std::to_string(pages) + ".fo");
        writeFloatReport(fo, pages);
        std::printf("floats, about %d pages\n", pages);
        const OursAndFop r = runOursAndFop(work, oylcmd, fo, haveFop);
        printPageFigures("OylCmd", r.ours, pdfFilePageCount(work / "oyl.pdf"));
        if (haveFop)
            printPageFigures("FOP", r.fop, pdfFilePageCount(work / "fop.pdf"));
        std::fflush(stdout);
    }
    return 0;
}
