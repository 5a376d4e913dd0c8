// Formats a generated document of about 440 A4 pages with 5,000 headings, each
// with an id and a bookmark (chapters of ten sections, the sections one
// level down, every other chapter closed), to PDF with OylCmd and with
// Apache FOP (Debian "fop", the same DejaVu files) in the same run, and
// prints wall time, CPU time, peak memory and file size of each. The two
// outlines can be compared with Source/RynPdfOut/tests/data/pdf-navigation.py
// (--pages) on oyl.pdf and fop.pdf in the work folder.
//
//   NavigationVsFopBench [work-folder] [OylCmd-path] [headings]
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

constexpr int kSectionsPerChapter = 10;

void writeDocument(const fs::path& path, int headings)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" font-family=\"DejaVu Sans\" "
           "font-size=\"10pt\">\n<fo:layout-master-set><fo:simple-page-master master-name=\"p\" "
           "page-width=\"595pt\" page-height=\"842pt\" margin=\"50pt\"><fo:region-body/>"
           "</fo:simple-page-master></fo:layout-master-set>\n<fo:bookmark-tree>\n";
    const int chapters = (headings + kSectionsPerChapter) / (kSectionsPerChapter + 1);
    int written = 0;
    for (int c = 1; c <= chapters && written < headings; ++c) {
        out << "<fo:bookmark internal-destination=\"c" << c << "\""
            << (c % 2 ? "" : " starting-state=\"hide\"") << "><fo:bookmark-title>Chapter " << c
            << "</fo:bookmark-title>\n";
        ++written;
        for (int s = 1; s <= kSectionsPerChapter && written < headings; ++s, ++written)
            out << "<fo:bookmark internal-destination=\"c" << c << "s" << s
                << "\"><fo:bookmark-title>Section " << c << "." << s << "</fo:bookmark-title></fo:bookmark>\n";
        out << "</fo:bookmark>\n";
    }
    out << "</fo:bookmark-tree>\n<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">\n";
    // Ten headings with a paragraph each make about a page.
    written = 0;
    for (int c = 1; c <= chapters && written < headings; ++c) {
        out << "<fo:block id=\"c" << c << "\" font-size=\"16pt\" space-before=\"12pt\">Chapter " << c
            << "</fo:block>\n";
        ++written;
        for (int s = 1; s <= kSectionsPerChapter && written < headings; ++s, ++written)
            out << "<fo:block id=\"c" << c << "s" << s << "\" font-size=\"12pt\" space-before=\"6pt\">Section "
                << c << "." << s << "</fo:block>\n<fo:block text-align=\"justify\">Words of the section "
                << "that fill a few lines of the page, so that the headings spread over the whole "
                << "document and every page holds some of them; more words of the same kind follow "
                << "until the paragraph is four or five lines long on an A4 page with its margins, "
                << "and a last sentence, with a few more words in it than the others, makes it "
                << "long enough for ten sections to fill a page."
                << "</fo:block>\n";
    }
    out << "</fo:flow></fo:page-sequence></fo:root>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "navigation-vs-fop";
    const std::string oylcmd = argc > 2 ? argv[2] : OYL_CMD_PROGRAM;
    const int headings = argc > 3 ? std::atoi(argv[3]) : 5000;
    const bool haveFop = prepareFopComparison(work, OYL_FONT_CONFIG, OYL_FONT_DIR);
    const fs::path fo = work / "navigation.fo";
    writeDocument(fo, headings);
    const auto [ours, fop] = runOursAndFop(work, oylcmd, fo, haveFop);
    std::printf("%-8s | %-40s | %-40s\n", "headings", "OylCmd wall / CPU / RSS / file", "FOP wall / CPU / RSS / file");
    std::printf("%-8d | %6.2fs %6.2fs %5ld MB %6ld KB%s | %6.2fs %6.2fs %5ld MB %6ld KB%s\n", headings, ours.wall,
        ours.cpu, ours.maxRssKb / 1024, fileKb(work / "oyl.pdf"), ours.exitCode ? " (failed)" : "", fop.wall, fop.cpu,
        fop.maxRssKb / 1024, fileKb(work / "fop.pdf"), (haveFop && fop.exitCode) ? " (failed)" : "");
    return ours.exitCode != 0;
}
