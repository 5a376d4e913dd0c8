// Formats a Latin page with letter-spacing and word-spacing (left-aligned,
// so that no justification blurs the spacing) with OylCmd and with Apache
// FOP (Debian "fop", the same DejaVu files), and compares the two PDFs word
// by word (pdftotext -bbox): page counts, and on the lines both programs
// set alike the largest distance between the places of the same word. A
// word further apart than half a point is listed, and so is the number of
// FOP's lines that run past the right margin (FOP breaks letter-spaced
// lines as if the letters had no spacing).
//
//   SpacingVsFopBench [work-folder] [OylCmd-path] [fo-file]

#include <ChildFigures.h>
#include <FopConfig.h>
#include <PdfLayout.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The right edge of the page's region (595pt page, 60pt margins).
constexpr double kRightEdge = 535;

struct SpacingLine {
    double y = 0;
    std::string text;
    std::vector<PdfWord> words;
};

// The words of a page grouped into lines by their top, in reading order.
std::vector<SpacingLine> spacingLines(const std::vector<PdfWord>& words)
{
    std::vector<SpacingLine> lines;
    for (const PdfWord& w : words) {
        if (lines.empty() || std::fabs(lines.back().y - w.yMin) > 2) {
            lines.emplace_back();
            lines.back().y = w.yMin;
        }
        lines.back().text += w.text;
        lines.back().words.push_back(w);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "spacing_vs_fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const fs::path fo = argc > 3 ? fs::path(argv[3]) : fs::path(OYL_SPACING_FO);
    if (!prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR))
        return 1;
    const OursAndFop run = runOursAndFop(work, oylcmd, fo, true);
    if (run.ours.exitCode || run.fop.exitCode) {
        std::fprintf(stderr, "a run failed: see %s\n", work.c_str());
        return 1;
    }
    const auto ours = pdfWordBoxes((work / "oyl.pdf").string());
    const auto fop = pdfWordBoxes((work / "fop.pdf").string());
    std::printf("pages: OylCmd %zu, FOP %zu\n", ours.size(), fop.size());
    // Lines are matched by their text: where the two programs break a
    // paragraph differently, only the lines both set alike are compared.
    double worst = 0;
    int matched = 0;
    int far = 0;
    int fopOverflows = 0;
    for (size_t p = 0; p < ours.size() && p < fop.size(); ++p) {
        const std::vector<SpacingLine> a = spacingLines(ours[p]);
        const std::vector<SpacingLine> b = spacingLines(fop[p]);
        for (const SpacingLine& l : b)
            fopOverflows += l.words.back().xMax > kRightEdge + 0.5;
        for (const SpacingLine& l : a) {
            for (const SpacingLine& m : b) {
                if (m.text != l.text || m.words.size() != l.words.size())
                    continue;
                ++matched;
                for (size_t w = 0; w < l.words.size(); ++w) {
                    const double d = std::fabs(l.words[w].xMin - m.words[w].xMin);
                    worst = std::max(worst, d);
                    if (d > 0.5 && far++ < 20)
                        std::printf("  page %zu \"%s\": %.2f pt apart\n", p + 1, l.words[w].text.c_str(), d);
                }
                break;
            }
        }
    }
    std::printf("%d lines set alike, %d words more than 0.5 pt apart, largest distance %.2f pt; "
                "%d FOP lines run past the right margin\n",
        matched, far, worst, fopOverflows);
    return ours.size() == fop.size() ? 0 : 2;
}
