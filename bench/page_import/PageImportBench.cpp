// Imports every page of a 500-page file as the PDF writer places them (the
// table of old and new numbers handed back from page to page, every entry
// of the imported-object map walked), with and without object streams,
// beside "qpdf --empty --pages big.pdf 1-z -- out.pdf" in the same run, and
// prints CPU time and peak memory of each child, and the import's resident
// memory after pages 50, 250 and 500: a page costs what it reaches, so the
// last two stay near the first.
//
//   PageImportBench [work-folder] [source.pdf]
//
// The 500 pages are the source's pages repeated (made with qpdf; the
// default source is gnucash-guide.pdf of the shared data, else a generated
// file). Measure a release build.

#include <ChildFigures.h>
#include <ResidentMemory.h>

#include <RynPageImport/PageImport.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace RynPageImportNS;

namespace {

constexpr int kPages = 500;

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A source of 50 pages sharing one font and each drawing text, when no
// source file is at hand.
void writeGeneratedSource(const fs::path& path)
{
    std::vector<std::string> objects(1);
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < 50; ++p)
        kids += std::to_string(5 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count 50 /MediaBox [0 0 595 842] >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back("<< /Font << /F1 3 0 R >> >>");
    for (int p = 0; p < 50; ++p) {
        std::string content;
        for (int line = 0; line < 40; ++line)
            content += "BT /F1 12 Tf 50 " + std::to_string(800 - 18 * line) + " Td (Page " + std::to_string(p + 1)
                + ", line " + std::to_string(line + 1) + ") Tj ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents " + std::to_string(6 + 2 * p)
                          + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets(objects.size());
    for (size_t n = 1; n < objects.size(); ++n) {
        offsets[n] = out.size();
        out += std::to_string(n) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size()) + "\n0000000000 65535 f \n";
    for (size_t n = 1; n < objects.size(); ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size()) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << out;
}

int pageCount(const fs::path& pdf, const fs::path& work)
{
    const fs::path count = work / "npages.txt";
    const std::string command = "qpdf --show-npages " + quoted(pdf.string()) + " > " + quoted(count.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return 0;
    int n = 0;
    std::ifstream(count) >> n;
    return n;
}

// The child: imports every page and prints its figures.
int importAll(const char* path)
{
    CRynPageImport import(path, "");
    const int opened = import.init();
    if (opened != 0) {
        std::printf("init %d\n", opened);
        return 1;
    }
    std::vector<Old2NewPair> pairs;
    int next = 10;
    long objects = 0;
    long bytes = 0;
    long rssAt[3] = {0, 0, 0};
    const int pages = import.getPageCount();
    for (int page = 1; page <= pages; ++page) {
        import.setOld2NewObjectVector(pairs);
        if (import.setPageNo(page) != 0)
            continue;
        import.setStartObjNo(next);
        next += static_cast<int>(import.objectMap.size()) + 2;
        const std::string* text = nullptr;
        import.getPageRes(&text, next - 1);
        bytes += text ? static_cast<long>(text->size()) : 0;
        import.getPageContents(&text);
        bytes += text ? static_cast<long>(text->size()) : 0;
        for (auto it = import.objectMap.begin(); it != import.objectMap.end(); import.next(it)) {
            import.check(it);
            bytes += static_cast<long>(it->second.size());
            ++objects;
        }
        pairs = import.getOld2NewObjectVector();
        if (page == 50)
            rssAt[0] = residentKiB();
        else if (page == 250)
            rssAt[1] = residentKiB();
        else if (page == pages)
            rssAt[2] = residentKiB();
    }
    std::printf("pages %d objects %ld bytes %ld rss50 %ld rss250 %ld rssLast %ld\n", pages, objects, bytes,
                rssAt[0], rssAt[1], rssAt[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--import")
        return importAll(argv[2]);
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "page-import-bench";
    fs::create_directories(work);
    if (!run("command -v qpdf")) {
        std::fprintf(stderr, "qpdf is needed to make the 500-page file\n");
        return 1;
    }
    fs::path source = argc > 2 ? fs::path(argv[2]) : fs::path(OYL_SHARED_PDF);
    if (!fs::exists(source)) {
        std::fprintf(stderr, "%s is not present; a generated 50-page source is used\n", source.c_str());
        source = work / "generated.pdf";
        writeGeneratedSource(source);
    }
    const int sourcePages = pageCount(source, work);
    if (sourcePages < 1) {
        std::fprintf(stderr, "qpdf cannot count the pages of %s\n", source.c_str());
        return 1;
    }
    std::string repeated;
    for (int have = 0; have < kPages; have += sourcePages)
        repeated += " " + quoted(source.string()) + " 1-z";
    const fs::path joined = work / "joined.pdf";
    const fs::path big = work / "big.pdf";
    const fs::path bigObjStm = work / "big-objstm.pdf";
    if (!run("qpdf --empty --pages" + repeated + " -- " + quoted(joined.string()))
        || !run("qpdf --empty --pages " + quoted(joined.string()) + " 1-" + std::to_string(kPages) + " -- "
                + quoted(big.string()))
        || !run("qpdf --object-streams=generate " + quoted(big.string()) + " " + quoted(bigObjStm.string()))) {
        std::fprintf(stderr, "qpdf could not make the 500-page files\n");
        return 1;
    }
    std::printf("%-16s | %-44s | %-20s\n", "file", "import CPU / RSS (after page 50, 250, 500)", "qpdf CPU / RSS");
    for (const fs::path& file : {big, bigObjStm}) {
        const fs::path log = work / "import.log";
        const ChildFigures ours = measureChild({"/proc/self/exe", "--import", file.string()}, log.string());
        std::string figures;
        std::getline(std::ifstream(log), figures);
        long rss50 = 0, rss250 = 0, rssLast = 0;
        if (const size_t at = figures.find("rss50"); at != std::string::npos)
            std::sscanf(figures.c_str() + at, "rss50 %ld rss250 %ld rssLast %ld", &rss50, &rss250, &rssLast);
        const ChildFigures qpdf = measureChild(
            {"qpdf", "--empty", "--pages", file.string(), "1-z", "--", (work / "qpdf-out.pdf").string()},
            (work / "qpdf.log").string());
        std::printf("%-16s | %6.2fs %5ld MB (%ld, %ld, %ld MB)%s | %6.2fs %5ld MB%s\n", file.filename().c_str(),
                    ours.cpu, ours.maxRssKb / 1024, rss50 / 1024, rss250 / 1024, rssLast / 1024,
                    ours.exitCode ? " (failed)" : "", qpdf.cpu, qpdf.maxRssKb / 1024,
                    qpdf.exitCode ? " (failed)" : "");
        std::printf("                   %s\n", figures.c_str());
        std::fflush(stdout);
    }
    return 0;
}
