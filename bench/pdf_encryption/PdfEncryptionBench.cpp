// The cost of encryption: the same 1,000 pages of text (50 lines a page in
// DejaVu Sans, fonts embedded as subsets, content compressed) written plain
// and under each cipher, beside qpdf --encrypt of the plain file. Each case
// runs in its own child process, so that its CPU time is its own.
//
//   pdf_encryption_bench [pages]         runs every case and prints the table
//   pdf_encryption_bench CASE PAGES OUT  one case (what a child runs)

#include <RynPdfOut/PdfFontLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTextLib.h>

#include <KwCommon/KwError.h>
#include <KwFontService/FS_FontService.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Measures how much CPU time each cipher adds to writing the same text pages, and the resulting
// file sizes. main starts its own binary again for each row of the cipher table; the child,
// recognised by its three arguments, writes one PDF in writeCase and answers with its exit code,
// which childCpu combines with the usage from wait4 into one number. The plain row supplies both
// the baseline for the percentages and the input that qpdf encrypts afterwards, so it has to come
// first.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";

struct Cipher {
    const char* name;
    PL_Version version;
    int32_t revision; // 0: not encrypted
};

// The names serve as the child's CASE argument and as part of the file name, so keep them unique
// and free of slashes.
constexpr Cipher kCiphers[] = {
    { "plain", PL_PDF17, 0 },
    { "40RC4", PL_PDF13, 2 },
    { "128RC4", PL_PDF14, 3 },
    { "128AES", PL_PDF16, 4 },
    { "256AES", PL_PDF17, 5 },
};

// Line n: words in a fixed pseudo-random order, about 80 characters.
std::u16string line(unsigned n)
{
    // The parentheses and the backslash are characters that PDF literal strings must escape.
    static const char16_t* const words[] = { u"Lorem", u"ipsum", u"dolor", u"sit", u"amet,", u"quick", u"brown",
        u"fox", u"jumps", u"over", u"the", u"lazy", u"dog", u"encrypted", u"pages", u"(of)", u"text\\" };
    std::u16string text;
    // The state depends on n alone, so each case writes identical text.
    unsigned state = n * 2654435761u + 12345;
    // Ends with 80 to 89 characters: at most 79 before the last round, then a space and up to nine
    // letters.
    while (text.size() < 80) {
        state = state * 1103515245u + 12345;
        if (!text.empty())
            text += u' ';
        text += words[(state >> 16) % (sizeof words / sizeof *words)];
    }
    return text;
}

int writeCase(const Cipher& cipher, int pages, const char* out)
{
    const std::filesystem::path config
        = std::filesystem::temp_directory_path() / ("pdf-encryption-bench-" + std::to_string(::getpid()) + ".xml");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // font service is opened.
    std::ofstream(config) << "<font-config><font-folder path=\"" << kFontFolder << "\"/></font-config>\n";
    ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    KwCommonNS::KwError error;
    if (KwFontService_NS::FontServiceOpen(&error) != 0)
        return 1;
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    int status = pl_SetPdfVersion(doc, cipher.version);
    if (!status && cipher.revision) {
        PL_EncryptOptionTD r {};
        std::strcpy(r.userPassword, "reader");
        std::strcpy(r.masterPassword, "owner");
        // Gives -8: the two lowest bits are already clear in -4, and 0x4, the PDF permission to
        // print, is cleared as well.
        r.permissions = -4 & ~0x4;
        r.revision = cipher.revision;
        // The same for each encrypted row; the rows differ in version and revision.
        r.keyLength = 128;
        r.encryptMetadata = true;
        status = pl_PutEncryptOpt(doc, &r);
    }
    PL_CompressOptionTD compress { -1, true, 0 };
    pl_PutCompressOpt(doc, &compress);
    PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
    if (!status)
        status = pl_PutEmbOpt(doc, &embed);
    if (!status)
        status = pl_OpenPdf(doc, out, PL_CoordTopDown, 595, 842);
    PL_FontTD font;
    // The zeroes also end the name, since copy writes the 11 characters without a terminator.
    std::memset(&font, 0, sizeof font);
    std::u16string(u"DejaVu Sans").copy(font.name, 11);
    font.weight = 400;
    font.size = 10;
    font.color = { -100, 0, 0, 0, 0 };
    // Runs on across pages, so line l of page p is number 50 * p + l and the pages differ.
    unsigned n = 0;
    for (int page = 0; page < pages && !status; ++page) {
        status = pl_CreatePage(doc);
        if (!status)
            status = pl_SetFont(doc, &font);
        for (int l = 0; l < 50 && !status; ++l, ++n) {
            // The last baseline is 50 + 14.5 * 49 = 760.5, still on the 842-point page.
            pl_TextTo(doc, 40, 50 + 14.5f * static_cast<float>(l));
            status = pl_ShowTextU(doc, line(n).c_str());
        }
        if (!status)
            status = pl_ClosePage(doc, false, false);
    }
    if (!status)
        status = pl_ClosePdf(doc);
    // Reached after a failed step too, so the document, the font service and the config file are
    // released in either case.
    pl_Finish(&doc);
    KwFontService_NS::FontServiceClose();
    std::filesystem::remove(config);
    return status ? 1 : 0;
}

// Runs argv in a child; its CPU seconds, or -1 when it failed.
double childCpu(char* const argv[])
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        // Leaves without flushing the output buffers inherited from the parent, so no table row is
        // printed twice. The code 127 makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4) {
        for (const Cipher& c : kCiphers)
            if (std::strcmp(c.name, argv[1]) == 0)
                return writeCase(c, std::atoi(argv[2]), argv[3]);
        return 2;
    }
    const std::string pages = argc == 2 ? argv[1] : "1000";
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::string plain;
    double plainCpu = 0;
    bool ok = true;
    for (const Cipher& c : kCiphers) {
        const std::string out = (dir / ("pdf-encryption-bench-" + std::string(c.name) + ".pdf")).string();
        std::string name = c.name;
        char* child[] = { argv[0], name.data(), const_cast<char*>(pages.c_str()), const_cast<char*>(out.c_str()),
            nullptr };
        const double cpu = childCpu(child);
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(out, ec);
        // Set before the row is printed, so the plain case shows +0.0%.
        if (c.revision == 0) {
            plain = out;
            plainCpu = cpu;
        }
        ok = ok && cpu >= 0;
        // With a baseline of 2.0 s, 2.5 s prints as +25.0%. A baseline that is zero or failed (-1)
        // prints 0.0 instead of dividing.
        std::printf("%-8s %s pages  cpu %7.3f s (%+6.1f%%)  file %9ju bytes\n", c.name, pages.c_str(), cpu,
            plainCpu > 0 ? (cpu / plainCpu - 1) * 100 : 0.0, static_cast<uintmax_t>(bytes));
    }
    // qpdf encrypting the plain file, for comparison.
    for (const char* bits : { "40", "128", "256" }) {
        const std::string out = (dir / ("pdf-encryption-bench-qpdf-" + std::string(bits) + ".pdf")).string();
        // A std::string, so that the comparisons with "40" and "128" compare text and not
        // pointers.
        std::string b = bits;
        // 40-bit RC4 is written by qpdf only when weak crypto is allowed.
        std::vector<std::string> args = { "qpdf", b == "40" ? "--allow-weak-crypto" : "--no-warn", "--encrypt",
            "reader", "owner", b };
        // At 128 bits qpdf uses RC4 unless told otherwise, and the table labels this row AES.
        if (b == "128")
            args.push_back("--use-aes=y");
        args.insert(args.end(), { "--", plain, out });
        std::vector<char*> child;
        for (std::string& a : args)
            child.push_back(a.data());
        child.push_back(nullptr);
        // Without qpdf the child exits with 127 and the row shows -1. This does not touch ok, so
        // the exit code reflects the cipher cases alone.
        const double cpu = childCpu(child.data());
        std::error_code ec;
        std::printf("qpdf --encrypt %-3s (%s) cpu %7.3f s  file %9ju bytes\n", bits,
            b == "40" ? "RC4" : "AES", cpu, static_cast<uintmax_t>(std::filesystem::file_size(out, ec)));
    }
    return ok ? 0 : 1;
}
