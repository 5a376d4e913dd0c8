// Formats a generated report of about 100 and 1,000 A4 pages with three
// footnotes a page (one note in four runs over three lines) with OylCmd and
// with Apache FOP (Debian "fop", embedding the same DejaVu files) in one run.
// Prints the page count, CPU time per page and peak memory of each child.
//
//   FootnotesVsFopBench [work-folder] [OylCmd-path]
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

// About as many words as a page of the report holds beside its notes.
constexpr int kWordsPerPage = 540;
// Three notes a page.
constexpr int kWordsPerNote = kWordsPerPage / 3;

const char* const kNoteWords[] = { "court", "held", "parties", "agreement", "statute", "clause",
    "notice", "remedy", "breach", "duty", "appeal", "judgment", "liability", "damages", "contract",
    "section", "article", "of", "and", "the", "that", "may" };

void writeFootnoteReport(const fs::path& path, int pages)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\">\n<fo:layout-master-set>\n"
           "<fo:simple-page-master master-name=\"p\" page-width=\"210mm\" page-height=\"297mm\" "
           "margin=\"20mm\"><fo:region-body/></fo:simple-page-master>\n</fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\" font-family=\"DejaVu Sans\">\n"
           "<fo:static-content flow-name=\"xsl-footnote-separator\"><fo:block><fo:leader "
           "leader-pattern=\"rule\" leader-length=\"40mm\" rule-thickness=\"0.5pt\"/></fo:block>"
           "</fo:static-content>\n"
           "<fo:flow flow-name=\"xsl-region-body\" font-size=\"10pt\" line-height=\"14pt\" "
           "text-align=\"justify\">\n";
    unsigned seed = 13;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const auto words = [&](int n) {
        for (int w = 0; w < n; ++w)
            out << (w ? " " : "") << kNoteWords[next(sizeof kNoteWords / sizeof kNoteWords[0])];
    };
    const int total = pages * kWordsPerPage;
    int written = 0;
    int notes = 0;
    int sinceNote = 0;
    while (written < total) {
        out << "<fo:block space-after=\"6pt\">";
        const int count = 60 + int(next(80));
        for (int w = 0; w < count; ++w) {
            out << (w ? " " : "") << kNoteWords[next(sizeof kNoteWords / sizeof kNoteWords[0])];
            if (++sinceNote == kWordsPerNote) {
                sinceNote = 0;
                ++notes;
                out << "<fo:footnote><fo:inline baseline-shift=\"super\" font-size=\"7pt\">" << notes
                    << "</fo:inline><fo:footnote-body font-size=\"8pt\" line-height=\"10pt\"><fo:block>"
                    << notes << ". ";
                words(notes % 4 == 0 ? 40 : 12);
                out << ".</fo:block></fo:footnote-body></fo:footnote>";
            }
        }
        out << ".</fo:block>\n";
        written += count;
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "footnotes-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    for (const int pages : { 100, 1000 }) {
        const fs::path fo = work / ("footnotes-" + std::to_string(pages) + ".fo");
        writeFootnoteReport(fo, pages);
        std::printf("footnotes, about %d pages, three notes a page\n", pages);
        const OursAndFop r = runOursAndFop(work, oylcmd, fo, haveFop);
        printPageFigures("OylCmd", r.ours, pdfFilePageCount(work / "oyl.pdf"));
        if (haveFop)
            printPageFigures("FOP", r.fop, pdfFilePageCount(work / "fop.pdf"));
        std::fflush(stdout);
    }
    return 0;
}
