// The PDF writer against cairo's PDF surface: the same pages of text
// (about 50 lines a page of mixed Latin, Greek and Cyrillic in DejaVu Sans
// at 10 points), fonts embedded as subsets, content compressed. Each case
// runs in its own child process, so that its peak memory is its own.
//
//   pdf_writer_bench [font file]        runs every case and prints the table
//   pdf_writer_bench ours|cairo PAGES OUT FONT   one case (what a child runs)

#include <RynPdfOut/PdfFontLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTextLib.h>

#include <KwCommon/KwError.h>
#include <KwFontService/FS_FontService.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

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

// Both writers lay out their pages with these two values, which keeps the documents comparable.
constexpr int kLinesPerPage = 50;
constexpr float kSize = 10;

const char* const kWords[] = { "Lorem", "ipsum", "dolor", "sit", "amet,", "façade", "naïve", "Ærøskøbing",
    "Ελληνικά", "γράμματα", "καλημέρα", "κόσμε", "Съешь", "же", "ещё", "этих", "мягких",
    "французских", "булок", "quick", "brown", "fox", "jumps", "über", "Straße" };

// Line n of the document: words taken in a fixed pseudo-random order, up
// to about 80 characters.
std::string line(unsigned n)
{
    std::string text;
    // The seed depends on n alone and unsigned arithmetic wraps by definition, so both child
    // processes build the same lines on every run.
    unsigned state = n * 2654435761u + 12345;
    size_t characters = 0;
    // The test comes before a word is added, so a line can run over: at 79 characters a space and
    // the 11-letter longest word still follow, which makes 91.
    while (characters < 80) {
        state = state * 1103515245u + 12345;
        // The index is taken from bit 16 upward, because the low bits of such a generator repeat
        // after short periods.
        const char* word = kWords[(state >> 16) % (sizeof kWords / sizeof *kWords)];
        if (!text.empty()) {
            text += ' ';
            ++characters;
        }
        text += word;
        // Counts the bytes that do not continue a UTF-8 sequence (those other than 10xxxxxx), so
        // that "façade" is 6 characters although it takes 7 bytes.
        for (const char* p = word; *p; ++p)
            characters += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    }
    return text;
}

// Decodes UTF-8 by the lead byte, which gives the sequence length and the top bits; each further
// byte adds six bits. C3 A9 becomes 3 << 6 | 0x29 = U+00E9. The input must be well-formed, as the
// lines built from the word table are, because continuation bytes are not checked.
std::u16string utf16(const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(n);
        // Code points above U+FFFF need a surrogate pair: for U+1F600 the remainder 0xF600 gives
        // 0xD800 + 0x3D and 0xDC00 + 0x200, that is D83D DE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Runs in a child process, and its result becomes the exit code. The first non-zero status stops
// the page loop and skips the remaining writing steps, but the document, the font service and the
// temporary catalog are still released at the end.
int runOurs(int pages, const char* out, const std::string& fontFile)
{
    // A catalog that holds the font's folder.
    const std::filesystem::path config
        = std::filesystem::temp_directory_path() / ("pdf-writer-bench-" + std::to_string(::getpid()) + ".xml");
    // The unnamed stream is destroyed at the end of this statement, so the catalog is complete on
    // disk before the font service opens. The process number in its name keeps runs apart.
    std::ofstream(config) << "<font-config><font-folder path=\""
                          << std::filesystem::path(fontFile).parent_path().string() << "\"/></font-config>\n";
    ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    KwCommonNS::KwError error;
    if (KwFontService_NS::FontServiceOpen(&error) != 0) {
        std::fprintf(stderr, "font service did not open\n");
        return 1;
    }
    C_Pdf* doc = nullptr;
    pl_Initial(&doc, 2);
    PL_CompressOptionTD compress { -1, true, 0 };
    pl_PutCompressOpt(doc, &compress);
    PL_EmbedOptionTD embed { 1, 0, nullptr, 0, 0, 0, 0, 0, 0, 0 };
    int status = pl_PutEmbOpt(doc, &embed);
    if (!status)
        status = pl_OpenPdf(doc, out, PL_CoordTopDown, 595, 842);
    PL_FontTD font;
    std::memset(&font, 0, sizeof font);
    std::u16string family = u"DejaVu Sans";
    // copy writes no terminator; the zeroes from memset end the name.
    family.copy(font.name, family.size());
    font.weight = 400;
    font.size = kSize;
    font.color = { -100, 0, 0, 0, 0 }; // RGB black
    std::vector<std::u16string> lines;
    // The lines are built before the first page and reused. As 997 is prime, steps of 50 lines do
    // not come back to the same starting line within 997 pages: page 20 starts at 1000 % 997 = 3.
    // The building counts in the child's time, as it does for cairo.
    for (unsigned n = 0; n < 997; ++n)
        lines.push_back(utf16(line(n)));
    unsigned n = 0;
    for (int page = 0; page < pages && !status; ++page) {
        status = pl_CreatePage(doc);
        if (!status)
            status = pl_SetFont(doc, &font);
        for (int l = 0; l < kLinesPerPage && !status; ++l, ++n) {
            pl_TextTo(doc, 40, 50 + 14.5f * static_cast<float>(l));
            status = pl_ShowTextU(doc, lines[n % lines.size()].c_str());
        }
        if (!status)
            status = pl_ClosePage(doc, false, false);
    }
    if (!status)
        status = pl_ClosePdf(doc);
    // Released in the reverse order of opening: the document first, then the font service.
    pl_Finish(&doc);
    KwFontService_NS::FontServiceClose();
    std::filesystem::remove(config);
    if (status)
        std::fprintf(stderr, "writer error %d\n", status);
    // An exit status keeps only eight bits, so the writer's own code is printed above and the
    // parent learns just success or failure.
    return status ? 1 : 0;
}

int runCairo(int pages, const char* out, const std::string& fontFile)
{
    FT_Library library;
    FT_Face face;
    // The face is tried only when the library has started, since || stops at the first failure.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontFile.c_str(), 0, &face))
        return 1;
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_surface_t* surface = cairo_pdf_surface_create(out, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cairoFace);
    cairo_set_font_size(cr, kSize);
    std::vector<std::string> lines;
    for (unsigned n = 0; n < 997; ++n)
        lines.push_back(line(n));
    unsigned n = 0;
    for (int page = 0; page < pages; ++page) {
        for (int l = 0; l < kLinesPerPage; ++l, ++n) {
            // The same positions as in the other writer: cairo counts y from the top, and the last
            // line of a page stands at 50 + 14.5 * 49 = 760.5.
            cairo_move_to(cr, 40, 50 + 14.5 * l);
            // cairo takes UTF-8, so the lines are used without the conversion to UTF-16.
            cairo_show_text(cr, lines[n % lines.size()].c_str());
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read after it, to take in late
    // write errors, and before the surface is destroyed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(cairoFace);
    // The cairo face refers to the FreeType face without owning it, so the FreeType face goes
    // after it and the library last.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}

struct Figures {
    double wall = 0, cpu = 0;
    long peakKiB = 0;
    uintmax_t bytes = 0;
    bool ok = false;
};

// Starts this same program with four arguments, which main takes as a single case. The wall time
// therefore includes process start, font loading and line building.
Figures runChild(const char* self, const char* which, int pages, const std::string& fontFile)
{
    Figures f;
    const std::string out = std::filesystem::temp_directory_path()
        / ("pdf-writer-bench-" + std::string(which) + "-" + std::to_string(pages) + ".pdf");
    const std::string count = std::to_string(pages);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // execl returns only on failure. _exit then ends the child without flushing the output
        // buffers copied from the parent, which would print earlier table rows twice; the code 127
        // marks the case as failed.
        execl(self, self, which, count.c_str(), out.c_str(), fontFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    // wait4 reports the usage of this one child, whereas RUSAGE_CHILDREN would give the largest
    // peak of all children waited for so far.
    wait4(pid, &status, 0, &usage);
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // User and system time are added, seconds and microseconds apart: 2 s + 1 s and 700,000 +
    // 600,000 microseconds make 4.3 s.
    f.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    f.peakKiB = usage.ru_maxrss;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ec;
    // With an error code the call does not throw; when there is no file it returns the largest
    // uintmax_t value.
    f.bytes = std::filesystem::file_size(out, ec);
    std::printf("%-6s %5d pages  wall %7.3f s  cpu %7.3f s  peak %8ld KiB  file %9ju bytes%s  (%s)\n", which,
        pages, f.wall, f.cpu, f.peakKiB, f.bytes, f.ok ? "" : "  FAILED", out.c_str());
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Four arguments mean a child's single case; a first word other than "ours" selects cairo.
    if (argc == 5) {
        const int pages = std::atoi(argv[2]);
        return std::strcmp(argv[1], "ours") == 0 ? runOurs(pages, argv[3], argv[4])
                                                 : runCairo(pages, argv[3], argv[4]);
    }
    const std::string font = argc == 2 ? argv[1] : defaultFont;
    const Figures ours100 = runChild(argv[0], "ours", 100, font);
    const Figures ours = runChild(argv[0], "ours", 1000, font);
    const Figures cairo100 = runChild(argv[0], "cairo", 100, font);
    const Figures cairo = runChild(argv[0], "cairo", 1000, font);
    std::printf("1,000 pages, ours / cairo: wall %.2f, cpu %.2f, peak memory %.2f, file size %.2f\n",
        ours.wall / cairo.wall, ours.cpu / cairo.cpu,
        static_cast<double>(ours.peakKiB) / static_cast<double>(cairo.peakKiB),
        static_cast<double>(ours.bytes) / static_cast<double>(cairo.bytes));
    // Subtracting the 100-page run removes the memory needed whatever the length, leaving the
    // growth over 900 pages. A growth of 900 KiB would print as 1024.0 bytes per page.
    std::printf("peak memory, 1,000 pages less 100 pages, per page: ours %.1f bytes, cairo %.1f bytes\n",
        static_cast<double>(ours.peakKiB - ours100.peakKiB) * 1024 / 900,
        static_cast<double>(cairo.peakKiB - cairo100.peakKiB) * 1024 / 900);
    return ours.ok && ours100.ok && cairo.ok && cairo100.ok ? 0 : 1;
}
