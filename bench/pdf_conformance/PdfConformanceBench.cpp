// The cost of PDF/A-1b and PDF/X-1a output: 100 pages, each with its own
// RGB photograph (400 by 300 pixels, made here as BMP data) and a title
// line, written plain, as PDF/A-1b (sRGB intent, photographs kept RGB) and
// as PDF/X-1a (CGATS TR 001, photographs converted to CMYK), beside
// Ghostscript's conversion of the plain file to CMYK. Each case runs in
// its own child process, so that its CPU time and peak memory are its own.
//
//   pdf_conformance_bench [pages]        runs every case and prints the table
//   pdf_conformance_bench CASE PAGES OUT one case (what a child runs)

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Measures the CPU time, peak memory and file size of writing photograph pages at three PDF
// levels. Without a case to run, main starts its own binary again for each row of the level table,
// through runChild, and prints what wait4 reported. Given three arguments, it is such a child: it
// finds the row by name, and writeCase writes the PDF and answers through the exit code. The files
// stay in the temporary directory, where the plain one becomes Ghostscript's input, so that case
// has to run first.
struct Level {
    const char* name;
    PL_Version version;
};

// Keep the plain row first, since main remembers the first output path for Ghostscript. A child
// finds its row by name, so the names must be unique.
constexpr Level kLevels[] = {
    { "plain", PL_PDF14 },
    { "PDF/A-1b", PL_PDFA1b },
    { "PDF/X-1a", PL_PDFX1a_2003 },
};

constexpr int kPhotoWidth = 400, kPhotoHeight = 300;

// Appends the lowest byte first: 360054 in 4 bytes becomes 76 7E 05 00.
void putLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit BMP whose gradients and noise differ with seed, so that no two
// photographs are the same image.
std::string photo(unsigned seed)
{
    // BMP rows are padded to a multiple of four bytes. 400 pixels take 1200 bytes and need no
    // padding; 401 would take 1203, rounded up to 1204.
    const uint32_t row = (kPhotoWidth * 3 + 3) & ~3u;
    std::string bmp = "BM";
    putLe(bmp, 54 + row * kPhotoHeight, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 54, 4);
    putLe(bmp, 40, 4);
    putLe(bmp, kPhotoWidth, 4);
    // A positive height means bottom-up rows, so y = 0 below is the bottom of the picture.
    putLe(bmp, kPhotoHeight, 4);
    putLe(bmp, 1, 2);
    putLe(bmp, 24, 2);
    putLe(bmp, 0, 4);
    putLe(bmp, row * kPhotoHeight, 4);
    putLe(bmp, 2835, 4);
    putLe(bmp, 2835, 4);
    putLe(bmp, 0, 4);
    putLe(bmp, 0, 4);
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            state = state * 1103515245u + 12345;
            const int noise = static_cast<int>((state >> 16) % 24);
            // Blue, green, red, as BMP orders them. The mask makes sums wrap: at x = 399 with
            // noise 23 and seed 0, 254 + 23 = 277 is stored as 21.
            bmp += static_cast<char>((x * 255 / kPhotoWidth + noise + seed * 7) & 0xFF);
            bmp += static_cast<char>((y * 255 / kPhotoHeight + noise) & 0xFF);
            bmp += static_cast<char>(((x + y) * 255 / (kPhotoWidth + kPhotoHeight) + seed * 13) & 0xFF);
        }
        bmp.append(row - kPhotoWidth * 3, '\0');
    }
    return bmp;
}

// The steps guarded by status stop at the first failure, whose code then reaches the message;
// pl_Finish runs either way.
int writeCase(const Level& level, int pages, const char* out)
{
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    int status = pl_SetPdfVersion(doc, level.version);
    // Photographs as JPEG (quality 80), content compressed.
    PL_CompressOptionTD compress { 1, true, 80 };
    pl_PutCompressOpt(doc, &compress);
    pl_SetPdfXCSConvOpt(doc, true);
    pl_SetPdfACSConvOpt(doc, true);
    PL_Info2TD info {};
    info.title = u"Photographs";
    info.creator = u"pdf_conformance_bench";
    if (!status)
        status = pl_SetDocInfo2(doc, &info);
    if (!status)
        status = pl_OpenPdf(doc, out, PL_CoordTopDown, 595, 842);
    // The two conformance levels each load an output intent and then select it by the number left
    // in intent. The plain case skips both branches.
    unsigned intent = 0;
    if (!status && level.version == PL_PDFA1b) {
        PL_OI_PropTD props {};
        status = pl_LoadGenOutputIntent(doc, pl_LoadSRGBColorProfile(doc), props, intent, true);
        if (!status)
            status = pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFA);
    } else if (!status && level.version == PL_PDFX1a_2003) {
        status = pl_LoadStdOutputIntent(doc, PL_OutIntentStdE { 0 }, intent, nullptr);
        if (!status)
            status = pl_SetOutputIntent(doc, intent, PL_OutputIntent_PDFX);
    }
    if (!status)
        status = pl_CreatePages(doc);
    for (int page = 0; page < pages && !status; ++page) {
        status = pl_CreatePage(doc);
        // The title line is a filled red bar, not text, so no font is needed.
        if (!status)
            status = pl_SetColor(doc, PL_Op_rg, 0.8f, 0.1f, 0.1f, 0);
        if (!status)
            status = pl_Rect(doc, 40, 40, 515, 20);
        if (!status)
            status = pl_Paint(doc, PL_Op_f, 0);
        // The photograph is made inside the measured child, so its cost is part of each case's
        // figures.
        std::istringstream data(photo(static_cast<unsigned>(page)));
        unsigned handle = 0;
        const std::string name = "photo-" + std::to_string(page) + ".bmp";
        if (!status)
            status = pl_LoadImage_Stream(doc, data, handle, name.c_str());
        // A width of 515 leaves 40 points on both sides of the 595-point page, and 386 keeps the
        // 4:3 shape (515 * 300 / 400 = 386.25).
        if (!status)
            status = pl_PutImageByHandle(doc, handle, 40, 100, 515, 386);
        if (!status)
            status = pl_ClosePage(doc, false, false);
        // handle starts at 0 on each page, so non-zero means an image was loaded. It is removed
        // even when a later step failed.
        if (handle)
            pl_RemoveImageByHandle(doc, handle);
    }
    if (!status)
        status = pl_ClosePages(doc);
    if (!status)
        status = pl_ClosePdf(doc);
    if (status)
        std::fprintf(stderr, "%s: %d %s\n", level.name, status, "failed");
    pl_Finish(&doc);
    return status ? 1 : 0;
}

struct ChildFigures {
    // Stays negative when the child fails, which is how main recognises a failure.
    double cpu = -1;
    long peakKiB = 0;
};

ChildFigures runChild(char* const argv[])
{
    ChildFigures figures;
    const pid_t pid = fork();
    if (pid == 0) {
        // execvp returns only on failure. _exit then skips flushing the stdio buffers copied by
        // fork, which could print earlier table rows twice.
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    // wait4 gives the usage of this one child; RUSAGE_CHILDREN would accumulate over the earlier
    // cases.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return figures;
    figures.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    figures.peakKiB = usage.ru_maxrss;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4) {
        for (const Level& l : kLevels)
            if (std::strcmp(l.name, argv[1]) == 0)
                return writeCase(l, std::atoi(argv[2]), argv[3]);
        return 2;
    }
    const std::string pages = argc == 2 ? argv[1] : "100";
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::string plain;
    bool ok = true;
    for (const Level& l : kLevels) {
        std::string name = l.name;
        std::string file = name;
        // A slash would be taken as a directory separator, so PDF/A-1b becomes PDF-A-1b here. name
        // keeps the slash, because the child compares it with the table.
        for (char& c : file)
            c = c == '/' ? '-' : c;
        const std::string out = (dir / ("pdf-conformance-bench-" + file + ".pdf")).string();
        char* child[] = { argv[0], name.data(), const_cast<char*>(pages.c_str()), const_cast<char*>(out.c_str()),
            nullptr };
        const ChildFigures f = runChild(child);
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(out, ec);
        if (plain.empty())
            plain = out;
        // A failed case turns the final exit code to 1, but the remaining cases still run.
        ok = ok && f.cpu >= 0;
        std::printf("%-9s %s pages  cpu %7.3f s  peak %7ld KiB  file %10ju bytes\n", l.name, pages.c_str(), f.cpu,
            f.peakKiB, static_cast<uintmax_t>(bytes));
    }
    // Ghostscript converting the plain file to CMYK, for comparison; it is
    // installed when missing and the bench runs as root.
    if (std::system("command -v gs >/dev/null 2>&1") != 0 && ::geteuid() == 0)
        std::system("apt-get install -y -qq ghostscript >/dev/null 2>&1");
    if (std::system("command -v gs >/dev/null 2>&1") == 0) {
        const std::string out = (dir / "pdf-conformance-bench-gs-cmyk.pdf").string();
        std::vector<std::string> args = { "gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
            "-sColorConversionStrategy=CMYK", "-sProcessColorModel=DeviceCMYK", "-o", out, plain };
        // These pointers refer into the strings of args, so args must stay unchanged until
        // runChild returns.
        std::vector<char*> child;
        for (std::string& a : args)
            child.push_back(a.data());
        child.push_back(nullptr);
        const ChildFigures f = runChild(child.data());
        std::error_code ec;
        std::printf("gs to CMYK %s pages  cpu %7.3f s  peak %7ld KiB  file %10ju bytes\n", pages.c_str(), f.cpu,
            f.peakKiB, static_cast<uintmax_t>(std::filesystem::file_size(out, ec)));
    } else {
        std::printf("gs to CMYK: Ghostscript is not available\n");
    }
    return ok ? 0 : 1;
}
