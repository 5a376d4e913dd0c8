// Imports every page of a 500-page file as the PDF writer places them (the
// table of old and new numbers handed back from page to page, every entry
// of the imported-object map walked), with and without object streams,
// beside "qpdf --empty --pages big.pdf 1-z -- out.pdf" in the same run, and
// prints CPU time and peak memory of each child, and the import's resident
// memory after pages 50, 250 and 500: a page costs what it reaches, so the
// last two stay near the first. A third run imports pages with annotations
// and form fields, both options on (every annotation and widget copied,
// its geometry moved, the destinations and the form text asked for),
// beside qpdf's --overlay of the same pages, which copies them too.
//
//   PageImportBench [work-folder] [source.pdf] [annotated.pdf]
//
// The 500 pages are the source's pages repeated (made with qpdf; the
// default source is gnucash-guide.pdf of the shared data, the default
// annotated source overlay-copy-annotations.pdf, else generated files).
// Measure a release build.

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

// Objects 1 on (objects[0] is unused) as a file with a classic table.
void writeObjects(const fs::path& path, const std::vector<std::string>& objects)
{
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
    writeObjects(path, objects);
}

// A source of 50 pages, each with a link to the next page, a note with its
// popup, a square with an appearance stream, a highlight and a text field,
// when no annotated source is at hand.
void writeGeneratedAnnotatedSource(const fs::path& path)
{
    std::vector<std::string> objects(1);
    objects.push_back("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /DA (/Helv 0 Tf 0 g) >> >>");
    constexpr int perPage = 9;
    std::string kids;
    for (int p = 0; p < 50; ++p)
        kids += std::to_string(3 + perPage * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count 50 /MediaBox [0 0 595 842] >>");
    for (int p = 0; p < 50; ++p) {
        const int n = 3 + perPage * p;
        const int nextPage = 3 + perPage * ((p + 1) % 50);
        const std::string content = "0 0 1 rg 50 50 200 200 re f";
        const std::string appearance = "1 0 0 RG 4 w 2 2 96 96 re S";
        auto ref = [](int k) { return std::to_string(k) + " 0 R"; };
        objects.push_back("<< /Type /Page /Parent 2 0 R /Contents " + ref(n + 1) + " /Annots [" + ref(n + 2) + " "
                          + ref(n + 3) + " " + ref(n + 4) + " " + ref(n + 5) + " " + ref(n + 7) + " " + ref(n + 8)
                          + "] >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        objects.push_back("<< /Type /Annot /Subtype /Link /Rect [50 700 250 720] /Border [0 0 0] /P " + ref(n)
                          + " /Dest [" + ref(nextPage) + " /XYZ 0 842 null] >>");
        objects.push_back("<< /Type /Annot /Subtype /Text /Rect [300 700 320 720] /Contents (note) /Popup " + ref(n + 4)
                          + " /P " + ref(n) + " >>");
        objects.push_back("<< /Type /Annot /Subtype /Popup /Rect [320 600 500 700] /Parent " + ref(n + 3) + " >>");
        objects.push_back("<< /Type /Annot /Subtype /Square /Rect [300 300 400 400] /AP << /N " + ref(n + 6)
                          + " >> /P " + ref(n) + " >>");
        objects.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length "
                          + std::to_string(appearance.size()) + " >>\nstream\n" + appearance + "\nendstream");
        objects.push_back("<< /Type /Annot /Subtype /Highlight /Rect [50 500 250 520] /QuadPoints [50 520 250 520 50 "
                          "500 250 500] /C [1 1 0] /P " + ref(n) + " >>");
        objects.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (field" + std::to_string(p)
                          + ") /V (value) /Rect [50 400 250 420] /DA (/Helv 12 Tf 0 g) /P " + ref(n) + " >>");
    }
    writeObjects(path, objects);
}

int pageCount(const fs::path& pdf, const fs::path& work);

// The source's pages repeated to kPages pages, made with qpdf.
bool repeatTo500(const fs::path& source, const fs::path& big, const fs::path& work)
{
    const int sourcePages = pageCount(source, work);
    if (sourcePages < 1) {
        std::fprintf(stderr, "qpdf cannot count the pages of %s\n", source.c_str());
        return false;
    }
    std::string repeated;
    for (int have = 0; have < kPages; have += sourcePages)
        repeated += " " + quoted(source.string()) + " 1-z";
    const fs::path joined = work / "joined.pdf";
    return run("qpdf --empty --pages" + repeated + " -- " + quoted(joined.string()))
        && run("qpdf --empty --pages " + quoted(joined.string()) + " 1-" + std::to_string(kPages) + " -- "
               + quoted(big.string()));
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

// The child: imports every page and prints its figures; with annotations,
// both copy options on and every text of a placement asked for.
int importAll(const char* path, bool annotations)
{
    CRynPageImport import(path, "");
    const int opened = import.init();
    if (opened != 0) {
        std::printf("init %d\n", opened);
        return 1;
    }
    if (annotations) {
        import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(-1));
        import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(-1));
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
        import.setPageCm(PgCmTD{0.5f, 0, 0, 0.5f, 10, 20});
        import.setStartObjNo(next);
        next += static_cast<int>(import.objectMap.size() + import.getDestVector().size()) + 2;
        const std::string* text = nullptr;
        import.getPageRes(&text, next - 1);
        bytes += text ? static_cast<long>(text->size()) : 0;
        if (annotations) {
            text = nullptr;
            import.getPageAnnots(&text);
            bytes += text ? static_cast<long>(text->size()) : 0;
            text = nullptr;
            import.getAcroFormFields(&text, 1);
            bytes += text ? static_cast<long>(text->size()) : 0;
            import.getNames(&text);
        }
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
    if (argc == 3 && (std::string(argv[1]) == "--import" || std::string(argv[1]) == "--import-annotations"))
        return importAll(argv[2], std::string(argv[1]) == "--import-annotations");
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
    const fs::path big = work / "big.pdf";
    const fs::path bigObjStm = work / "big-objstm.pdf";
    if (!repeatTo500(source, big, work)
        || !run("qpdf --object-streams=generate " + quoted(big.string()) + " " + quoted(bigObjStm.string()))) {
        std::fprintf(stderr, "qpdf could not make the 500-page files\n");
        return 1;
    }
    fs::path annotated = argc > 3 ? fs::path(argv[3]) : fs::path(OYL_SHARED_ANNOTATED_PDF);
    if (!fs::exists(annotated)) {
        std::fprintf(stderr, "%s is not present; a generated annotated source is used\n", annotated.c_str());
        annotated = work / "generated-annotated.pdf";
        writeGeneratedAnnotatedSource(annotated);
    }
    const fs::path bigAnnotated = work / "big-annotated.pdf";
    if (!repeatTo500(annotated, bigAnnotated, work)) {
        std::fprintf(stderr, "qpdf could not make the annotated 500-page file\n");
        return 1;
    }
    std::printf("%-16s | %-44s | %-20s\n", "file", "import CPU / RSS (after page 50, 250, 500)", "qpdf CPU / RSS");
    struct Run {
        fs::path file;
        bool annotations;
    };
    for (const Run& r : {Run{big, false}, Run{bigObjStm, false}, Run{bigAnnotated, true}}) {
        const fs::path& file = r.file;
        const fs::path log = work / "import.log";
        const ChildFigures ours = measureChild(
            {"/proc/self/exe", r.annotations ? "--import-annotations" : "--import", file.string()}, log.string());
        std::string figures;
        std::getline(std::ifstream(log), figures);
        long rss50 = 0, rss250 = 0, rssLast = 0;
        if (const size_t at = figures.find("rss50"); at != std::string::npos)
            std::sscanf(figures.c_str() + at, "rss50 %ld rss250 %ld rssLast %ld", &rss50, &rss250, &rssLast);
        // The peer of the annotated run copies annotations and fields too.
        const std::vector<std::string> peer = r.annotations
            ? std::vector<std::string>{"qpdf", file.string(), "--overlay", file.string(), "--",
                                       (work / "qpdf-out.pdf").string()}
            : std::vector<std::string>{"qpdf", "--empty", "--pages", file.string(), "1-z", "--",
                                       (work / "qpdf-out.pdf").string()};
        const ChildFigures qpdf = measureChild(peer, (work / "qpdf.log").string());
        std::printf("%-16s | %6.2fs %5ld MB (%ld, %ld, %ld MB)%s | %6.2fs %5ld MB%s\n", file.filename().c_str(),
                    ours.cpu, ours.maxRssKb / 1024, rss50 / 1024, rss250 / 1024, rssLast / 1024,
                    ours.exitCode ? " (failed)" : "", qpdf.cpu, qpdf.maxRssKb / 1024,
                    qpdf.exitCode ? " (failed)" : "");
        std::printf("                   %s\n", figures.c_str());
        std::fflush(stdout);
    }
    return 0;
}
