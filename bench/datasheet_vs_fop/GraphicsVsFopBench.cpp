// Graphics through OylCmd and Apache FOP (Debian "fop"), both on the DejaVu
// Sans files of the layout fixtures, in two runs:
//
//  1. The technical data sheet (four pages: a PNG logo with alpha on every
//     page, JPEG photos scaled to fit, a GIF icon in the text, a CCITT TIFF
//     scan, a 16-bit PNG chart, an oversized JPEG, a tiled background):
//     the same page count and words, and every image placed alike within
//     1pt (the matrix at each Do, read by image_placements.py with pikepdf).
//  2. A catalogue of N pages (default 200) with two distinct JPEG photos
//     and the logo per page: CPU time, peak memory and file size of both
//     programs, and ours at a quarter of the pages too, to show that our
//     memory stays flat in the page count.
//
//   GraphicsVsFopBench [pages] [OylCmd-path]
//
// Needs ImageMagick's convert for the photos; FOP and python3-pikepdf for
// the comparisons (skipped, and said so, without them). Exits 1 when a run
// fails or the data sheets differ.

#include <FopConfig.h>
#include <ScratchDir.h>
#include <ToolRun.h>
#include <WordSets.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void printFigures(const char* who, const ChildFigures& f, const fs::path& pdf)
{
    std::printf("  %-26s exit %d, CPU %6.2f s, wall %6.2f s, peak %5ld MB, file %6ld KB\n", who, f.exitCode,
        f.cpu, f.wall, f.maxRssKb / 1024, fileKb(pdf));
}

// The catalogue: pages with the logo above and two photos with captions
// each, photo-<n>.jpg of the folder.
void writeCatalogue(const fs::path& path, int pages)
{
    std::ofstream fo(path);
    fo << "<?xml version='1.0'?>\n<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
          "font-family='DejaVu Sans'><fo:layout-master-set><fo:simple-page-master master-name='p' "
          "page-width='595pt' page-height='842pt' margin='36pt'><fo:region-body margin-top='52pt'/>"
          "<fo:region-before extent='44pt'/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference='p'><fo:static-content flow-name='xsl-region-before'>"
          "<fo:block><fo:external-graphic src='logo.png'/></fo:block></fo:static-content>"
          "<fo:flow flow-name='xsl-region-body'>\n";
    for (int i = 0; i < pages; ++i) {
        fo << "<fo:block" << (i ? " break-before='page'" : "") << ">Item " << i + 1 << "</fo:block>";
        for (int k = 0; k < 2; ++k)
            fo << "<fo:block text-align='center' space-before='12pt'><fo:external-graphic src='photo-"
               << 2 * i + k << ".jpg' width='300pt' content-width='scale-to-fit'/></fo:block>"
               << "<fo:block text-align='center' font-size='9pt'>Photo " << 2 * i + k + 1 << "</fo:block>\n";
    }
    fo << "</fo:flow></fo:page-sequence></fo:root>\n";
}

// The text with the Latin ligature characters (ff, fi, fl, ffi, ffl; FOP
// writes the font's ligature glyphs, which pdftotext gives as such) spelt
// out.
std::string withoutLigatures(std::string text)
{
    static const struct {
        const char* ligature;
        const char* letters;
    } kLigatures[] = { { "\xEF\xAC\x80", "ff" }, { "\xEF\xAC\x81", "fi" }, { "\xEF\xAC\x82", "fl" },
        { "\xEF\xAC\x83", "ffi" }, { "\xEF\xAC\x84", "ffl" } };
    for (const auto& l : kLigatures)
        for (size_t at; (at = text.find(l.ligature)) != std::string::npos;)
            text.replace(at, 3, l.letters);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::max(4, std::atoi(argv[1])) : 200;
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    ScratchDir scratch;
    const fs::path work = scratch.path();
    const bool fop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    const bool pikepdf = runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode == 0;
    int status = 0;

    // 1. The data sheet; both programs run in its folder.
    {
        const fs::path sheet = OYL_DATASHEET_FIXTURE;
        const fs::path folder = sheet.parent_path();
        const fs::path ours = work / "sheet-ours.pdf", theirs = work / "sheet-fop.pdf";
        fs::current_path(folder);
        const ChildFigures our
            = measureChild({ oylcmd, "-d", sheet.string(), "-o", ours.string() }, (work / "sheet-ours.log").string());
        std::printf("data sheet:\n");
        printFigures("OylCmd", our, ours);
        status |= our.exitCode != 0;
        const ToolRun check = runTool("qpdf", "--check " + shellQuoted(ours.string()));
        std::printf("  qpdf --check: exit %d\n", check.exitCode);
        status |= check.exitCode != 0;
        if (fop) {
            const ChildFigures their = measureChild({ "fop", "-c", (work / "fop.xconf").string(), "-fo",
                                                        sheet.string(), "-pdf", theirs.string() },
                (work / "sheet-fop.log").string());
            printFigures("FOP", their, theirs);
            const auto oursWords = wordSet(runTool("pdftotext", shellQuoted(ours.string()) + " -").output);
            const auto fopWords
                = wordSet(withoutLigatures(runTool("pdftotext", shellQuoted(theirs.string()) + " -").output));
            const std::string missing = missingWords(fopWords, oursWords);
            std::printf("  words missing from ours: %s\n", missing.empty() ? "none" : missing.c_str());
            status |= !missing.empty();
            if (pikepdf) {
                const ToolRun compare = runTool("/usr/bin/python3",
                    shellQuoted(OYL_PLACEMENT_SCRIPT) + " " + shellQuoted(ours.string()) + " " + shellQuoted(theirs.string()));
                std::printf("%s  pages and placements within 1pt: %s\n", compare.output.c_str(),
                    compare.exitCode == 0 ? "yes" : "NO");
                status |= compare.exitCode != 0;
            } else {
                std::printf("  python3-pikepdf is missing: no placement comparison\n");
            }
        }
    }

    // 2. The catalogue.
    if (!haveTool("convert")) {
        std::printf("ImageMagick's convert is missing: no catalogue\n");
        return status;
    }
    fs::copy_file(fs::path(OYL_DATASHEET_FIXTURE).parent_path() / "logo.png", work / "logo.png");
    fs::current_path(work);
    // Distinct photos: one drawn, the others that photo with its number
    // written on it, so that no two files hold the same bytes.
    runTool("convert", "-size 640x427 gradient:'#3a7bd5-#f4d03f' -quality 80 -density 150 -units PixelsPerInch base.jpg");
    for (int i = 0; i < 2 * pages; ++i)
        runTool("convert", "base.jpg -pointsize 48 -draw 'text 40,80 \"" + std::to_string(i) + "\"' -quality 80 photo-"
                + std::to_string(i) + ".jpg");
    writeCatalogue(work / "catalogue.fo", pages);
    writeCatalogue(work / "quarter.fo", pages / 4);
    std::printf("catalogue, %d photos on %d pages:\n", 2 * pages, pages);
    const ChildFigures quarter = measureChild(
        { oylcmd, "-d", "quarter.fo", "-o", (work / "quarter.pdf").string() }, (work / "quarter.log").string());
    printFigures(("OylCmd, " + std::to_string(pages / 4) + " pages").c_str(), quarter, work / "quarter.pdf");
    const ChildFigures our = measureChild(
        { oylcmd, "-d", "catalogue.fo", "-o", (work / "ours.pdf").string() }, (work / "ours.log").string());
    printFigures(("OylCmd, " + std::to_string(pages) + " pages").c_str(), our, work / "ours.pdf");
    status |= our.exitCode != 0 || quarter.exitCode != 0;
    if (fop) {
        const ChildFigures their = measureChild(
            { "fop", "-c", (work / "fop.xconf").string(), "-fo", "catalogue.fo", "-pdf", (work / "fop.pdf").string() },
            (work / "fop.log").string());
        printFigures(("FOP, " + std::to_string(pages) + " pages").c_str(), their, work / "fop.pdf");
    }
    return status;
}
