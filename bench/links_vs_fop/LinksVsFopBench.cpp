// Formats generated documents full of links (about 67 per A4 page, half to
// headings of the document, half to web pages) to PDF with OylCmd and with
// Apache FOP (Debian "fop", the same DejaVu files) in the same run, and
// prints wall time, CPU time, peak memory and file size of each: first a
// third of the document, then all of it (300 pages, 20,000 links), so that
// memory can be seen to stay flat as pages grow. The links can be compared
// with Source/RynPdfOut/tests/data/pdf-links.py on oyl.pdf and fop.pdf.
//
//   LinksVsFopBench [work-folder] [OylCmd-path] [links]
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

// Links per paragraph, and paragraphs per heading (about a page).
constexpr int kLinksPerParagraph = 8;
constexpr int kParagraphsPerHeading = 8;

void writeDocument(const fs::path& path, int links)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"10pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n";
    const int paragraphs = (links + kLinksPerParagraph - 1) / kLinksPerParagraph;
    const int headings = (paragraphs + kParagraphsPerHeading - 1) / kParagraphsPerHeading;
    int written = 0;
    for (int p = 0; p < paragraphs; ++p) {
        if (p % kParagraphsPerHeading == 0)
            out << "<fo:block id=\"h" << p / kParagraphsPerHeading << "\" font-size=\"14pt\" "
                << "space-before=\"8pt\">Heading " << p / kParagraphsPerHeading << "</fo:block>\n";
        out << "<fo:block text-align=\"justify\" space-before=\"4pt\">Words of the paragraph";
        for (int l = 0; l < kLinksPerParagraph && written < links; ++l, ++written) {
            if (written % 2 == 0) {
                // Back and forward through the document.
                const int target = (written * 7919) % headings;
                out << " with a link to <fo:basic-link internal-destination=\"h" << target
                    << "\">heading " << target << "</fo:basic-link>";
            } else {
                out << " and one to <fo:basic-link external-destination=\"url(http://www.example.org/page"
                    << written << ".html)\">site " << written << "</fo:basic-link>";
            }
        }
        // Plain words between the links, so that a page holds about 67.
        out << ", and a few more words at its end, followed by a sentence without any link in it "
               "that is long enough to fill about as many lines as the links before it took, so "
               "that the document reaches its three hundred pages with the links it is asked for "
               "and each page holds a share of both kinds.</fo:block>\n";
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "links-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const int links = argc > 3 ? std::atoi(argv[3]) : 20000;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    std::printf("%-7s | %-40s | %-40s\n", "links", "OylCmd wall / CPU / RSS / file", "FOP wall / CPU / RSS / file");
    bool failed = false;
    for (int count : { links / 3, links }) {
        const fs::path fo = work / "links.fo";
        writeDocument(fo, count);
        const auto [ours, fop] = runOursAndFop(work, oylcmd, fo, haveFop);
        std::printf("%-7d | %6.2fs %6.2fs %5ld MB %6ld KB%s | %6.2fs %6.2fs %5ld MB %6ld KB%s\n", count, ours.wall,
            ours.cpu, ours.maxRssKb / 1024, fileKb(work / "oyl.pdf"), ours.exitCode ? " (failed)" : "", fop.wall,
            fop.cpu, fop.maxRssKb / 1024, fileKb(work / "fop.pdf"), (haveFop && fop.exitCode) ? " (failed)" : "");
        failed = failed || ours.exitCode != 0;
    }
    return failed;
}
