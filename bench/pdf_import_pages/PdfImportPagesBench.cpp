// Pages of a 300-page PDF file placed by the PDF writer: every page placed
// once (one output page each), and page 1 placed 300 times (one output
// page each, one form), beside "qpdf --empty --pages" making the same
// files in the same run. Prints CPU time and peak memory of each child and
// the size of each file written (streams compressed by both).
//
//   PdfImportPagesBench [work-folder] [source.pdf]
//
// The source is gnucash-guide.pdf of the shared data when present (its
// first 300 pages), else a generated 300-page file whose pages share one
// font and resource dictionary. Measure a release build.

#include <ChildFigures.h>
#include <NumberedPdf.h>
#include <ToolRun.h>

#include <RynPdfOut/PdfImportLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 300;

// kPages pages of text sharing one font and resource dictionary.
void writeGeneratedSource(const fs::path& path)
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < kPages; ++p)
        kids += std::to_string(5 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages)
        + " /MediaBox [0 0 595 842] >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.push_back("<< /Font << /F1 3 0 R >> >>");
    for (int p = 0; p < kPages; ++p) {
        std::string content;
        for (int line = 0; line < 40; ++line)
            content += "BT /F1 12 Tf 50 " + std::to_string(800 - 18 * line) + " Td (Page " + std::to_string(p + 1)
                + ", line " + std::to_string(line + 1) + ") Tj ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents " + std::to_string(6 + 2 * p)
            + " 0 R >>");
        objects.push_back(pdfStreamObject("", content));
    }
    std::ofstream(path, std::ios::binary) << numberedObjectsPdf(objects, "/Root 1 0 R");
}

// The child: places pages of source into out, every page once ("all") or
// page 1 kPages times ("one").
int placePages(const char* mode, const char* source, const char* outPath)
{
    const bool all = std::string(mode) == "--all";
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 2) != 0 || pl_SetPdfVersion(doc, PL_PDF17) != 0)
        return 1;
    // Streams compressed, as qpdf writes them.
    PL_CompressOptionTD compress {2, true, 80};
    pl_PutCompressOpt(doc, &compress);
    std::ofstream out(outPath, std::ios::binary);
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842) != 0)
        return 1;
    C_ImpPdf* imp = nullptr;
    int count = 0, placed = 0;
    if (pl_ImpPdf_Initial(doc, source, &imp) == 0 && pl_ImpPdf_Check(doc, imp) == 0
        && pl_ImpPdf_GetPgCount(doc, imp, count) == 0) {
        for (int i = 1; i <= kPages && i <= (all ? count : kPages); ++i) {
            if (pl_CreatePage(doc) != 0)
                break;
            if (pl_ImpPdf_SetPgNo(doc, imp, all ? i : 1) == 0 && pl_ImpPdf_Do(doc, imp, 0, 0, 595, 842) == 0)
                ++placed;
            pl_ClosePage(doc, false, false);
        }
    }
    pl_ImpPdf_Finish(doc, &imp);
    const int closed = pl_ClosePdf(doc);
    pl_Finish(&doc);
    std::printf("placed %d closed %d\n", placed, closed);
    return placed > 0 && closed == 0 ? 0 : 1;
}

long fileSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<long>(size);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && (std::string(argv[1]) == "--all" || std::string(argv[1]) == "--one"))
        return placePages(argv[1], argv[2], argv[3]);
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pdf-import-pages-bench";
    fs::create_directories(work);
    if (!haveTool("qpdf")) {
        std::fprintf(stderr, "qpdf is needed as the peer\n");
        return 1;
    }
    fs::path source = argc > 2 ? fs::path(argv[2]) : fs::path(OYL_SHARED_PDF);
    const fs::path big = work / "source.pdf";
    if (fs::exists(source)) {
        const ToolRun taken = runTool("qpdf", "--empty --pages " + shellQuoted(source.string()) + " 1-"
                + std::to_string(kPages) + " -- " + shellQuoted(big.string()));
        if (taken.exitCode != 0) {
            std::fprintf(stderr, "qpdf could not take %d pages of %s\n", kPages, source.c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "%s is not present; a generated %d-page source is used\n", source.c_str(), kPages);
        writeGeneratedSource(big);
    }
    std::string ones;
    for (int i = 0; i < kPages; ++i)
        ones += i ? ",1" : "1";
    struct Case {
        const char* what;
        const char* mode;
        std::string pages; // qpdf's page range
    };
    std::printf("%-22s | %-24s | %-24s\n", "placement", "writer CPU / RSS / size", "qpdf CPU / RSS / size");
    for (const Case& c : {Case{"every page once", "--all", "1-z"}, Case{"page 1, 300 times", "--one", ones}}) {
        const fs::path ours = work / (std::string(c.mode + 2) + "-writer.pdf");
        const fs::path theirs = work / (std::string(c.mode + 2) + "-qpdf.pdf");
        const ChildFigures w = measureChild({"/proc/self/exe", c.mode, big.string(), ours.string()},
            (work / "writer.log").string());
        const ChildFigures q = measureChild({"qpdf", "--empty", "--pages", big.string(), c.pages, "--", theirs.string()},
            (work / "qpdf.log").string());
        std::printf("%-22s | %6.2fs %5ld MB %8ld KB%s | %6.2fs %5ld MB %8ld KB%s\n", c.what, w.cpu, w.maxRssKb / 1024,
            fileSize(ours) / 1024, w.exitCode ? " (failed)" : "", q.cpu, q.maxRssKb / 1024, fileSize(theirs) / 1024,
            q.exitCode ? " (failed)" : "");
        std::fflush(stdout);
    }
    return 0;
}
