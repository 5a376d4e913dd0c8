// Formats a generated list of 5,000 items (numbered labels beside bodies of
// one to three lines, every tenth item with a nested itemized list of two
// items) to PDF with OylCmd and with Apache FOP (Debian "fop", embedding
// the same DejaVu files) in one run, and prints wall time, CPU time and
// peak memory of each child, the page counts, and whether the last item's
// words reached each PDF.
//
//   ListVsFopBench [items] [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>
#include <PdfLayout.h>
#include <ToolRun.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kSentence = "Each item holds a sentence or two of body text beside its number, so that "
                              "labels and bodies are set side by side on every page. ";

void writeDocument(const fs::path& path, int items)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"10pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n"
           "<fo:list-block provisional-distance-between-starts=\"36pt\" provisional-label-separation=\"6pt\">\n";
    for (int i = 1; i <= items; ++i) {
        out << "<fo:list-item space-before=\"3pt\"><fo:list-item-label end-indent=\"label-end()\">"
               "<fo:block text-align=\"end\">"
            << i << ".</fo:block></fo:list-item-label><fo:list-item-body start-indent=\"body-start()\"><fo:block>Item "
            << i << ". ";
        for (int s = 0; s < 1 + i % 3; ++s)
            out << kSentence;
        out << "</fo:block>";
        if (i % 10 == 0)
            out << "<fo:list-block provisional-distance-between-starts=\"14pt\">"
                   "<fo:list-item><fo:list-item-label end-indent=\"label-end()\"><fo:block>&#x2022;</fo:block>"
                   "</fo:list-item-label><fo:list-item-body start-indent=\"body-start()\"><fo:block>A nested point."
                   "</fo:block></fo:list-item-body></fo:list-item>"
                   "<fo:list-item><fo:list-item-label end-indent=\"label-end()\"><fo:block>&#x2022;</fo:block>"
                   "</fo:list-item-label><fo:list-item-body start-indent=\"body-start()\"><fo:block>Another nested "
                   "point.</fo:block></fo:list-item-body></fo:list-item></fo:list-block>";
        out << "</fo:list-item-body></fo:list-item>\n";
    }
    out << "</fo:list-block></fo:flow></fo:page-sequence></fo:root>\n";
}

// Pages of the PDF and whether its text holds the words.
std::string pdfSummary(const fs::path& pdf, const std::string& words)
{
    if (!fs::exists(pdf))
        return "no PDF";
    const size_t pages = pdfPageSizes(pdf.string()).size();
    const std::string text = runTool("pdftotext", "'" + pdf.string() + "' -").output;
    return std::to_string(pages) + " pages, last item " + (text.find(words) != std::string::npos ? "found" : "MISSING");
}

} // namespace

int main(int argc, char** argv)
{
    const int items = argc > 1 ? std::atoi(argv[1]) : 5000;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "list-vs-fop";
    const std::string oylcmd = argc > 3 ? argv[3] : OYL_CMD_PROGRAM;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    const fs::path fo = work / "list.fo";
    writeDocument(fo, items);
    const std::string last = "Item " + std::to_string(items) + ".";

    const fs::path ourPdf = work / "oyl.pdf";
    const ChildFigures ours
        = measureChild({ oylcmd, "-d", fo.string(), "-o", ourPdf.string(), "-peb", "1" }, (work / "oyl.log").string());
    std::printf("%d items\nOylCmd: %6.2f s wall, %6.2f s CPU, %5ld MB%s; %s\n", items, ours.wall, ours.cpu,
        ours.maxRssKb / 1024, ours.exitCode ? " (failed)" : "", pdfSummary(ourPdf, last).c_str());
    if (haveFop) {
        const fs::path fopPdf = work / "fop.pdf";
        const ChildFigures fop = measureChild(
            { "fop", "-c", (work / "fop.xconf").string(), "-fo", fo.string(), "-pdf", fopPdf.string() },
            (work / "fop.log").string());
        std::printf("FOP:    %6.2f s wall, %6.2f s CPU, %5ld MB%s; %s\n", fop.wall, fop.cpu, fop.maxRssKb / 1024,
            fop.exitCode ? " (failed)" : "", pdfSummary(fopPdf, last).c_str());
        if (ours.cpu > 0 && ours.maxRssKb > 0)
            std::printf("ratio:  %.1fx CPU, %.1fx memory\n", fop.cpu / ours.cpu,
                static_cast<double>(fop.maxRssKb) / static_cast<double>(ours.maxRssKb));
    }
    return ours.exitCode == 0 ? 0 : 1;
}
