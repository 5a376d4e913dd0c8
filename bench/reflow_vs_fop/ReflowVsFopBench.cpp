// Formats a generated report of about 10, 100 and 1,000 A4 pages (justified
// paragraphs running across every page break, headings kept with their
// paragraphs, a last-page master with a shorter body) with OylCmd and with
// Apache FOP (Debian "fop", embedding the same DejaVu files) in one run, once
// with bodies of 160 and 130 mm on odd and even pages (every paragraph
// continued onto a page of the other width is laid out again) and once with
// 160 mm on every page. Prints the page count, CPU time per page and peak
// memory of each child.
//
//   ReflowVsFopBench [work-folder] [OylCmd-path]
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

// About as many words as a page of the report holds.
constexpr int kWordsPerPage = 520;

const char* const kWords[] = { "quarterly", "revenue", "growth", "margin", "customer", "segment",
    "region", "forecast", "budget", "analysis", "operating", "expense", "capital", "investment",
    "strategy", "market", "share", "product", "portfolio", "delivery", "schedule", "risk",
    "assessment", "compliance", "review", "of", "and", "the", "in" };

void writeReport(const fs::path& path, int pages, bool alternating)
{
    std::ofstream out(path);
    const char* evenLeft = alternating ? "35mm" : "25mm";
    const char* evenRight = alternating ? "45mm" : "25mm";
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n<fo:layout-master-set>\n"
           "<fo:simple-page-master master-name=\"odd\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin-top=\"20mm\" margin-bottom=\"20mm\" margin-left=\"25mm\" margin-right=\"25mm\">"
           "<fo:region-body margin-bottom=\"15mm\"/><fo:region-after extent=\"10mm\"/></fo:simple-page-master>\n"
           "<fo:simple-page-master master-name=\"even\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin-top=\"20mm\" margin-bottom=\"20mm\" margin-left=\""
        << evenLeft << "\" margin-right=\"" << evenRight
        << "\"><fo:region-body margin-bottom=\"15mm\"/><fo:region-after extent=\"10mm\"/></fo:simple-page-master>\n"
           "<fo:simple-page-master master-name=\"last\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin-top=\"20mm\" margin-bottom=\"20mm\" margin-left=\"25mm\" margin-right=\"25mm\">"
           "<fo:region-body margin-bottom=\"40mm\"/><fo:region-after extent=\"35mm\"/></fo:simple-page-master>\n"
           "<fo:page-sequence-master master-name=\"report\"><fo:repeatable-page-master-alternatives>\n"
           "<fo:conditional-page-master-reference page-position=\"last\" master-reference=\"last\"/>\n"
           "<fo:conditional-page-master-reference odd-or-even=\"odd\" master-reference=\"odd\"/>\n"
           "<fo:conditional-page-master-reference odd-or-even=\"even\" master-reference=\"even\"/>\n"
           "</fo:repeatable-page-master-alternatives></fo:page-sequence-master>\n</fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"report\" font-family=\"DejaVu Sans\">\n"
           "<fo:static-content flow-name=\"xsl-region-after\"><fo:block font-size=\"8pt\" "
           "text-align=\"center\">Page <fo:page-number/></fo:block></fo:static-content>\n"
           "<fo:flow flow-name=\"xsl-region-body\" font-size=\"10pt\" line-height=\"14pt\" "
           "text-align=\"justify\">\n";
    unsigned seed = 7;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const int total = pages * kWordsPerPage;
    int written = 0;
    for (int paragraph = 0; written < total; ++paragraph) {
        if (paragraph % 6 == 0)
            out << "<fo:block font-weight=\"bold\" font-size=\"13pt\" space-before=\"10pt\" "
                   "space-after=\"4pt\" keep-with-next.within-page=\"always\">Section "
                << paragraph / 6 + 1 << "</fo:block>\n";
        out << "<fo:block space-after=\"6pt\">";
        const int words = 60 + int(next(80));
        for (int w = 0; w < words; ++w)
            out << (w ? " " : "") << kWords[next(sizeof kWords / sizeof kWords[0])];
        out << ".</fo:block>\n";
        written += words;
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "reflow-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    for (const bool alternating : { true, false }) {
        for (const int pages : { 10, 100, 1000 }) {
            const fs::path fo = work
                / ((alternating ? "alternating-" : "constant-") + std::to_string(pages) + ".fo");
            writeReport(fo, pages, alternating);
            std::printf("%s bodies, about %d pages\n", alternating ? "160/130 mm" : "160 mm", pages);
            const OursAndFop r = runOursAndFop(work, oylcmd, fo, haveFop);
            printPageFigures("OylCmd", r.ours, pdfFilePageCount(work / "oyl.pdf"));
            if (haveFop)
                printPageFigures("FOP", r.fop, pdfFilePageCount(work / "fop.pdf"));
            std::fflush(stdout);
        }
    }
    return 0;
}
