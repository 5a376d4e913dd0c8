// Formats a generated book (the one the long-document test formats, with
// more chapters: about 1,000 pages by default) to PDF with OylCmd, prints
// wall time, CPU time and peak memory of the run, and checks that every
// marked word of the book is in the PDF's text in order and that the PDF
// has as many pages as the area tree of a second run.
//
//   LongBookBench [chapters] [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <GeneratedBook.h>
#include <ScratchDir.h>
#include <ToolRun.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const int chapters = argc > 1 ? std::atoi(argv[1]) : 75;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "long-book";
    const std::string oylcmd = argc > 3 ? argv[3] : OYL_CMD_PROGRAM;
    fs::create_directories(work);
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 0);

    const GeneratedBook::Book book = GeneratedBook::makeBook(chapters);
    const fs::path fo = work / "book.fo";
    std::ofstream(fo, std::ios::binary) << book.fo;
    const fs::path pdf = work / "book.pdf";
    const fs::path xml = work / "book.xml";

    const ChildFigures run = measureChild({ oylcmd, "-d", fo.string(), "-o", pdf.string() }, (work / "pdf.log").string());
    const ChildFigures tree = measureChild({ oylcmd, "-d", fo.string(), "-o", xml.string(), "-p", "@AreaTree" },
        (work / "xml.log").string());
    const int pdfPages = GeneratedBook::pdfPageCount(runTool("pdfinfo", "'" + pdf.string() + "'").output);
    const int treePages = GeneratedBook::areaTreePageCount(readFile(xml));
    const std::string missing = GeneratedBook::firstMissing(
        runTool("pdftotext", "-raw '" + pdf.string() + "' -").output, book.words);

    std::printf("chapters %d, marked words %zu (listing lines %d), FO %zu bytes\n", chapters,
        book.words.size(), book.listingLines, book.fo.size());
    std::printf("PDF: exit %d, %d pages, wall %.2f s, CPU %.2f s, peak RSS %ld MB\n", run.exitCode, pdfPages,
        run.wall, run.cpu, run.maxRssKb / 1024);
    std::printf("area tree: exit %d, %d pages, wall %.2f s, CPU %.2f s, peak RSS %ld MB\n", tree.exitCode,
        treePages, tree.wall, tree.cpu, tree.maxRssKb / 1024);
    std::printf("%s\n", missing.empty() ? "every marked word is in the PDF, in order"
                                        : ("first word lost: " + missing).c_str());
    const bool whole = run.exitCode == 0 && tree.exitCode == 0 && missing.empty() && pdfPages == treePages;
    return whole ? 0 : 1;
}
