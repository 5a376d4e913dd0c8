// Times two font-service paths over DejaVu Sans:
// - glyph look-up of a text of 100,000 characters (one in eight a
//   private-use character the face lacks) with end-user-defined characters
//   served by Font Awesome, and with the mapping disabled;
// - the outline of every glyph through the font handle, against FreeType's
//   own load and decomposition of the same glyphs.
// Usage: eudc_outline_bench [dejavu-folder] [font-awesome-file] [repetitions]
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_FontService.h>
#include <KwFontService/FS_GlyphDrawInfo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace KwFontService_NS;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Replaces whatever the file held before. The stream is a temporary, so the text is on disk and
// the file closed when the function returns, ready for the service to open.
void writeConfig(const std::string& path, const std::string& folder, const std::string& awesome,
                 bool enabled)
{
    std::ofstream(path) << "<font-config windows-registry=\"disable\"><font-folder path=\""
                        << folder << "\"/><eudc-processing mapping=\""
                        << (enabled ? "enable" : "disable")
                        << "\"><eudc-system-default file-path=\"" << awesome
                        << "\"/></eudc-processing></font-config>";
}

// Callbacks that do nothing, so that FreeType's figure covers loading and walking the outline
// only. They must return 0, because any other value makes FT_Outline_Decompose stop early.
int noMove(const FT_Vector*, void*) { return 0; }
int noLine(const FT_Vector*, void*) { return 0; }
int noConic(const FT_Vector*, const FT_Vector*, void*) { return 0; }
int noCubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 0; }

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu";
    const std::string awesome
        = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 20;
    const std::string config = (std::filesystem::temp_directory_path()
                                   / ("eudc-bench-" + std::to_string(::getpid()) + ".xml"))
                                   .string();
    // Set once, before the first opening of the service; the path stays the same and only the
    // file's content changes between the passes.
    setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);

    UnicodeString text;
    // Position 7 gives U+F007 and position 8 gives 0x49, the letter I. Since i % 8 is 7 in the
    // first case, just eight private-use characters occur, U+F007 to U+F03F in steps of 8; the
    // rest run through A to Z.
    for (int i = 0; i < 100000; ++i)
        text.append(static_cast<UChar>(i % 8 == 7 ? 0xF000 + (i % 64) : 0x41 + (i % 26)));
    // One slot per UTF-16 unit, which here is also one per character, as none of them needs a
    // surrogate pair.
    std::vector<unsigned short> glyphs(static_cast<size_t>(text.length()));

    // The service is opened and closed within each pass, so the two look-up figures come from
    // separate sessions with their own configuration.
    for (bool enabled : { true, false }) {
        writeConfig(config, folder, awesome, enabled);
        if (FontServiceOpen(nullptr) != FS_NO_ERROR) {
            std::fprintf(stderr, "font service does not open\n");
            return 1;
        }
        FS_FontInfo sans;
        if (!sans.createFont(u"DejaVu Sans", 400, false, nullptr)) {
            std::fprintf(stderr, "DejaVu Sans not found in %s\n", folder.c_str());
            return 1;
        }
        const Clock::time_point start = Clock::now();
        int count = 0;
        for (int r = 0; r < repetitions; ++r)
            sans.getGlyphIDs(text, glyphs.data(), count, false, nullptr);
        const double s = secondsSince(start);
        // Divides by all characters looked up: 20 repetitions of 100000 are 2000000, so 0.01 s
        // would print 5.00 ns.
        std::printf("glyph look-up, EUDC %s: %.2f ns per character\n",
                    enabled ? "on " : "off", s * 1e9 / (double(repetitions) * text.length()));

        // The outlines are measured in the first pass only, while the service is still open.
        if (enabled) {
            // Outlines of every glyph through the handle, one reused record.
            FS_GlyphDrawInfo record;
            const int n = 6000;
            int drawn = 0;
            Clock::time_point t = Clock::now();
            // A quarter of the repetitions, plus one so that small values still give a pass: 20
            // gives 6 passes, 3 gives 1.
            for (int r = 0; r < repetitions / 4 + 1; ++r)
                for (int g = 0; g < n; ++g)
                    drawn += sans.getGlyphDrawInfo(static_cast<unsigned short>(g), record, false);
            // The divisor is the sum of the return values, not the number of calls.
            const double handle = secondsSince(t) / drawn;

            FT_Library lib = nullptr;
            FT_Face face = nullptr;
            FT_Init_FreeType(&lib);
            FT_New_Face(lib, (folder + "/DejaVuSans.ttf").c_str(), 0, &face);
            // Sizes are in 1/64 point, and a resolution of 0 means 72 dpi, so twice the units per
            // em scales each font unit to two 1/64 pixels. A face of 2048 units is thus loaded at
            // 64 pixels per em.
            FT_Set_Char_Size(face, 0, face->units_per_EM * 2, 0, 0);
            static const FT_Outline_Funcs funcs = { noMove, noLine, noConic, noCubic, 0, 0 };
            int loaded = 0;
            t = Clock::now();
            // The same number of passes and the same glyph range as for the handle, so both
            // averages rest on the same work.
            for (int r = 0; r < repetitions / 4 + 1; ++r)
                for (int g = 0; g < n; ++g)
                    if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING) == 0) {
                        FT_Outline_Decompose(&face->glyph->outline, &funcs, nullptr);
                        // Counts only glyphs that loaded, so a glyph index beyond the end of the
                        // face does not enter the average.
                        ++loaded;
                    }
            const double raw = secondsSince(t) / loaded;
            // The face goes before the library that owns it.
            FT_Done_Face(face);
            FT_Done_FreeType(lib);
            std::printf("outline per glyph: handle %.2f us, FreeType alone %.2f us\n",
                        handle * 1e6, raw * 1e6);
        }
        // Ends this session so that the next pass opens the service anew and meets the rewritten
        // configuration.
        FontServiceClose();
    }
    // Removed only after the loop, as both passes open the service with this path.
    std::filesystem::remove(config);
    return 0;
}
