// Times the TrueType face: opening a font (registration and use-time
// tables) and measuring 100,000 characters, and writing a subset of 200
// glyphs. Usage: sfnt_font_bench [font.ttf] [repetitions]
#include "sfnt/FS_SfntFace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace KwFontService_NS;
using Clock = std::chrono::steady_clock;

// Each repetition opens the font afresh, measures the text and writes a subset. The two times are
// summed separately and divided by the repetitions at the end.
int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int reps = argc > 2 ? std::atoi(argv[2]) : 20;
    std::ifstream file(path, std::ios::binary);
    // Reading the file into memory once keeps the disk out of the timing. A file that cannot be
    // opened also ends up empty, so the one check below covers both cases.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    // 100,000 characters of mixed Latin text.
    icu::UnicodeString text;
    const char16_t* words = u"The quick brown fox jumps over the lazy dog, \u00E9t\u00E9 \u00C4rger. ";
    // The phrase has 56 UTF-16 units, so the loop stops at 1,786 copies, or 100,016 units, and
    // truncate cuts the last 16.
    while (text.length() < 100000)
        text.append(words);
    text.truncate(100000);

    double openMeasure = 0, subset = 0;
    size_t subsetBytes = 0;
    float width = 0;
    for (int r = 0; r < reps; ++r) {
        auto t0 = Clock::now();
        std::istringstream in(bytes, std::ios::binary);
        FS_SfntFace face;
        FS_TableError err;
        // The tables are loaded only after the file was read successfully, and either failure
        // leaves its detail in err.
        if (!face.readFontFile(in, FS_FILETYPE_TRUETYPE, err) || !face.loadTables(in, err)) {
            std::fprintf(stderr, "cannot open %s: %s\n", path, err.detail.c_str());
            return 1;
        }
        width = face.getTextWidth(text, -12, false, nullptr);
        auto t1 = Clock::now();
        std::vector<unsigned short> glyphs;
        // Takes every third glyph from 1: 1, 4, 7 and so on up to 598 for 200 glyphs. A font with
        // fewer glyphs gives a shorter list. Building the list counts towards the subset time.
        for (unsigned g = 1; glyphs.size() < 200 && g < face.numGlyphs(); g += 3)
            glyphs.push_back(static_cast<unsigned short>(g));
        std::ostringstream out;
        if (!face.getEmbedFont(in, glyphs, out, kFsEmbedTables)) {
            std::fprintf(stderr, "subset failed\n");
            return 1;
        }
        // The clock is read before out.str(), so copying the result to learn its size is not
        // timed.
        auto t2 = Clock::now();
        subsetBytes = out.str().size();
        openMeasure += std::chrono::duration<double, std::milli>(t1 - t0).count();
        subset += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    std::printf("font: %s (%zu bytes), %d repetitions\n", path, bytes.size(), reps);
    std::printf("open + measure 100000 characters: %.3f ms (width %.1f at 12)\n", openMeasure / reps,
        width);
    std::printf("subset to 200 glyphs: %.3f ms (%zu bytes)\n", subset / reps, subsetBytes);
    return 0;
}
