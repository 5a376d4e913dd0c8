// Formats a generated book (about 1,000 pages by default) to PDF with
// OylCmd twice, untagged and tagged (-tpdf), and prints for each run wall
// time, CPU time, peak memory and file size, then the structure's cost:
// bytes per page and the extra CPU and memory of tagging. The tagged file
// is walked by tools/check-tagged-pdf when pikepdf is there.
//
//   TaggedPdfBench [chapters] [work-folder] [OylCmd-path]
//
// Measure a release build (tools/oylcmd builds one in build/release).

#include <ChildFigures.h>
#include <GeneratedBook.h>
#include <ToolRun.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const int chapters = argc > 1 ? std::atoi(argv[1]) : 75;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tagged-book";
    const std::string oylcmd = argc > 3 ? argv[3] : OYL_CMD_PROGRAM;
    fs::create_directories(work);
    setenv("KWFS10_FONT_CONFIGFILE", OYL_FONT_CONFIG, 0);

    const GeneratedBook::Book book = GeneratedBook::makeBook(chapters);
    const fs::path fo = work / "book.fo";
    std::ofstream(fo, std::ios::binary) << book.fo;
    const fs::path plain = work / "plain.pdf", tagged = work / "tagged.pdf";

    const ChildFigures p = measureChild({ oylcmd, "-d", fo.string(), "-o", plain.string() }, (work / "plain.log").string());
    const ChildFigures t
        = measureChild({ oylcmd, "-d", fo.string(), "-o", tagged.string(), "-tpdf" }, (work / "tagged.log").string());
    const int pages = GeneratedBook::pdfPageCount(runTool("pdfinfo", "'" + tagged.string() + "'").output);
    const auto plainBytes = fs::exists(plain) ? fs::file_size(plain) : 0;
    const auto taggedBytes = fs::exists(tagged) ? fs::file_size(tagged) : 0;

    std::printf("chapters %d, %d pages\n", chapters, pages);
    std::printf("untagged: exit %d, wall %.2f s, CPU %.2f s, peak RSS %ld MB, %ju bytes\n", p.exitCode, p.wall, p.cpu,
        p.maxRssKb / 1024, static_cast<uintmax_t>(plainBytes));
    std::printf("tagged:   exit %d, wall %.2f s, CPU %.2f s, peak RSS %ld MB, %ju bytes\n", t.exitCode, t.wall, t.cpu,
        t.maxRssKb / 1024, static_cast<uintmax_t>(taggedBytes));
    if (pages > 0)
        std::printf("structure: %.0f bytes a page, CPU %+.1f %%, peak RSS %+ld MB\n",
            (static_cast<double>(taggedBytes) - static_cast<double>(plainBytes)) / pages,
            p.cpu > 0 ? 100.0 * (t.cpu - p.cpu) / p.cpu : 0.0, (t.maxRssKb - p.maxRssKb) / 1024);
    const ToolRun walk = runTool(OYL_CHECK_TAGGED, "'" + tagged.string() + "'");
    std::printf("%s", walk.output.c_str());
    return p.exitCode == 0 && t.exitCode == 0 && (walk.exitCode == 0 || walk.exitCode == 2) ? 0 : 1;
}
