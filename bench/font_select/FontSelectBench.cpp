// Times what the engine does for every text run: a selection that the
// family list's cache answers, and the measuring of text through RyFont
// (glyph cache, filtering, the float formula) against the font service's
// own getTextWidth on the same text. Over the machine's font catalog.
// Usage: font_select_bench [family list] [characters]
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>

#include <KwCommon/KwError.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace RynFont;
using Clock = std::chrono::steady_clock;

namespace {

// Returns a double, so that dividing a total by a number of calls or characters keeps the
// fraction.
double nsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    const UnicodeString families = UnicodeString::fromUTF8(argc > 1 ? argv[1] : "DejaVu Sans, serif");
    // Text that is no number gives 0 and is raised to 100, so the divisions by length below never
    // meet zero.
    const int length = argc > 2 ? std::max(100, std::atoi(argv[2])) : 100000;
    try {
        // Stays outside the timed sections, so the work of setting up fonts and the manager counts
        // in none of the figures.
        RyFontManager::initFont();
        KwCommonNS::KwPtr<RyFontManager> manager(new RyFontManager(nullptr));
        manager->setGenericFontFamilyDefaults(false);
        const RyLang lang("en");
        const RyScript latin(USCRIPT_LATIN);
        // This untimed selection for 'a' runs before the loop below, which repeats it with the
        // same families, script, language and weight.
        RyFont* font = manager->selectFontEx(families, KwWritingMode(), latin, lang, 'a', 0, 400, KwName(),
            KwValue(), KwName());
        std::string face;
        std::printf("selected '%s'\n", font->getFaceName().toUTF8String(face).c_str());

        const int calls = 1000000;
        RyFont* sink = nullptr;
        auto t0 = Clock::now();
        // The low three bits of i cycle the character through 'a' to 'h', so eight different
        // characters are asked for in turn. The last result is kept in sink and checked for null
        // after the loop.
        for (int i = 0; i < calls; ++i)
            sink = manager->selectFontEx(families, KwWritingMode(), latin, lang, 'a' + (i & 7), 0, 400, KwName(),
                KwValue(), KwName());
        std::printf("cached selectFontEx: %.1f ns per call (%d calls)%s\n", nsSince(t0) / calls, calls,
            sink ? "" : " (null!)");

        // Text of words of Latin letters and spaces.
        UnicodeString text;
        const char16_t words[] = u"The quick brown fox jumps over the lazy dog; AVATAR Toyota, 0123456789. ";
        // Appends the 72-character phrase until the text is long enough, then cuts it to the exact
        // length: for 100 characters, two phrases make 144 and the last 44 go. The -1 makes append
        // read up to the terminating null.
        while (text.length() < length)
            text.append(words, -1);
        text.truncate(length);
        const KwLength size(10);

        const int reps = 20;
        // Any real time is below this start value. Keeping the smallest of the 20 runs leaves out
        // slower ones, such as a first run that still has caches to fill.
        double best = 1e30;
        float width = 0;
        for (int r = 0; r < reps; ++r) {
            t0 = Clock::now();
            width = font->getTextWidth1(size, text, 0, -1, nullptr).getValue();
            best = std::min(best, nsSince(t0));
        }
        // The best time is in nanoseconds: 500,000 ns for 100,000 characters prints as 0.500 ms
        // and 5.00 ns per character.
        std::printf("RyFont::getTextWidth1, %d characters: %.3f ms (%.2f ns per character), width %.1f pt\n",
            length, best / 1e6, best / length, width);

        best = 1e30;
        float serviceWidth = 0;
        for (int r = 0; r < reps; ++r) {
            t0 = Clock::now();
            serviceWidth = font->fontInfo()->getTextWidth(text, -2048, false, nullptr);
            best = std::min(best, nsSince(t0));
        }
        // This width is printed in units and the one above in points, so the times can be compared
        // but not the two widths.
        std::printf("FS_FontInfo::getTextWidth, same text: %.3f ms (%.2f ns per character), %.1f units\n",
            best / 1e6, best / length, serviceWidth);

        // Built once before the clock starts and reused by all runs, so the loop times the
        // measuring alone.
        RyStringWithGlyphInfo str(text, 0, font);
        best = 1e30;
        for (int r = 0; r < reps; ++r) {
            t0 = Clock::now();
            width = font->getTextWidthWithGlyphInfo(size, str, 0).getValue();
            best = std::min(best, nsSince(t0));
        }
        std::printf("RyFont::getTextWidthWithGlyphInfo (no glyph positions): %.3f ms\n", best / 1e6);
        best = 1e30;
        for (int r = 0; r < reps; ++r) {
            t0 = Clock::now();
            // Made anew inside the timed part, unlike str above, so each run pays for building the
            // string as well as for measuring it.
            RyStringWithGlyphInfo fresh(text, 0, font);
            width = font->getTextWidthWithGlyphInfo(size, fresh, 2).getValue();
            best = std::min(best, nsSince(t0));
        }
        std::printf("string made, replaced and measured with pair kerning: %.3f ms\n", best / 1e6);
    } catch (const KwCommonNS::KwError& e) {
        std::string message;
        std::fprintf(stderr, "error %d: %s\n", e.getErrorCode(), e.getRawMessage().toUTF8String(message).c_str());
        return 1;
    }
    return 0;
}
