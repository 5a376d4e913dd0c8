// Formats documents made of one long justified paragraph, of about the
// given numbers of pages, to PDF with OylCmd (and with FOP when asked and
// installed, on the same DejaVu files) and prints pages, CPU time per page
// and peak memory. Two paragraphs: a kerned English one hyphenated into
// lines (long words, so that a break often leaves the word's other points
// to the next line), and a plain one without hyphenation. Neither figure
// per page should grow with the size, and the peak memory should stay near
// flat: the paragraph's pages are handed out while it is broken.
//
//   LongParagraphBench [work-folder] [OylCmd-path] [fop] [pages...]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <FopConfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Words of the paragraphs: long ones have several hyphenation points.
const char* const kParagraphWords[] = { "the", "internationalization", "of", "responsibilities",
    "characteristically", "Wavy", "Toyota", "incomprehensibility", "AVATAR", "establishment", "and",
    "telecommunications", "Yokohama", "a", "transformation", "representatives", "VAT", "with",
    "administrative", "uncharacteristically", "To", "organizational", "in", "Tw", "accomplishments" };
constexpr int kWordCount = sizeof kParagraphWords / sizeof kParagraphWords[0];
// About as many words as fill an A4 page in 10pt DejaVu Sans.
constexpr long kWordsPerPage = 640;

void writeParagraph(const fs::path& path, long pages, bool hyphenated)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" "
           "xmlns:kwr=\"http://www.corvane.example/loomset/ns/extensions\" font-family=\"DejaVu Sans\" "
           "font-size=\"10pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n"
           "<fo:block text-align=\"justify\"";
    if (hyphenated)
        out << " language=\"en\" hyphenate=\"true\" kwr:kerning-mode=\"pair\"";
    out << ">";
    const long words = pages * kWordsPerPage;
    for (long i = 0; i < words; ++i) {
        out << kParagraphWords[(i * 7 + i / kWordCount) % kWordCount] << (i % 9 == 8 ? ".\n" : " ");
    }
    out << "</fo:block>\n</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "long-paragraph";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const bool askFop = argc > 3 && std::strcmp(argv[3], "fop") == 0;
    std::vector<long> sizes;
    for (int i = 4; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = { 10, 100, 750 };
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR) && askFop;
    for (const bool hyphenated : { true, false }) {
        for (const long pages : sizes) {
            const std::string name = std::string(hyphenated ? "hyphenated-" : "plain-") + std::to_string(pages);
            const fs::path fo = work / (name + ".fo");
            writeParagraph(fo, pages, hyphenated);
            std::printf("%s (%ld pages of words)\n", name.c_str(), pages);
            const OursAndFop r = runOursAndFop(work, oylcmd, fo, false);
            printPageFigures("OylCmd", r.ours, pdfFilePageCount(work / "oyl.pdf"));
            fs::copy_file(work / "oyl.pdf", work / (name + ".pdf"), fs::copy_options::overwrite_existing);
            if (haveFop) {
                // Relaxed: FOP refuses the kerning property of ours otherwise.
                const ChildFigures fop = measureChild({ "fop", "-r", "-c", (work / "fop.xconf").string(), "-fo",
                                                          fo.string(), "-pdf", (work / "fop.pdf").string() },
                    (work / "fop.log").string());
                printPageFigures("FOP", fop, pdfFilePageCount(work / "fop.pdf"));
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
