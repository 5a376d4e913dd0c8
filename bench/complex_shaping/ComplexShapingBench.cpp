// Words per second shaped in each complex script: a word list of Arabic
// (Noto Naskh Arabic), Devanagari (Noto Sans Devanagari), Hebrew with
// points (Noto Sans Hebrew) and Thai (Garuda) through RyText's
// glyphSubstitution, beside hb_shape on the same words and font files in
// the same run. Usage: ComplexShapingBench [rounds]
#include <RynText/RyText.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwValue.h>

#include <hb.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// The family name is how the font manager finds the font and the path is what HarfBuzz opens, so
// the two must name the same font for the rates to compare. Script and direction go to HarfBuzz
// only. The words are zero-terminated, since no length is kept beside them.
struct BenchScript {
    const char* name;
    const char16_t* family;
    const char* file;
    hb_script_t script;
    hb_direction_t direction;
    std::vector<const char16_t*> words;
};

// Returns the table by value. The loop in main binds the returned vector for its whole run, so
// references to its entries stay valid until the loop ends.
std::vector<BenchScript> benchScripts()
{
    return {
        { "Arabic", u"Noto Naskh Arabic", "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
            HB_SCRIPT_ARABIC, HB_DIRECTION_RTL,
            { u"\u0628\u0633\u0645", u"\u0627\u0644\u0644\u0647", u"\u0627\u0644\u0631\u062D\u0645\u0646",
                u"\u0643\u062A\u0627\u0628", u"\u0645\u062F\u0631\u0633\u0629", u"\u0633\u0644\u0627\u0645",
                u"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", u"\u062A\u0642\u0631\u064A\u0631",
                u"\u0627\u0644\u0633\u0646\u0648\u064A", u"\u0645\u0633\u062A\u0634\u0641\u0649" } },
        { "Devanagari", u"Noto Sans Devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
            HB_SCRIPT_DEVANAGARI, HB_DIRECTION_LTR,
            { u"\u0939\u093F\u0928\u094D\u0926\u0940", u"\u0928\u092E\u0938\u094D\u0924\u0947",
                u"\u092D\u093E\u0930\u0924", u"\u0935\u093F\u0926\u094D\u092F\u093E\u0932\u092F",
                u"\u0927\u0930\u094D\u092E", u"\u0915\u094D\u0937\u092E\u093E", u"\u0936\u094D\u0930\u0940",
                u"\u0938\u0902\u0938\u094D\u0915\u0943\u0924", u"\u0930\u093E\u0937\u094D\u091F\u094D\u0930",
                u"\u0915\u0943\u0937\u094D\u0923" } },
        { "Hebrew", u"Noto Sans Hebrew", "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
            HB_SCRIPT_HEBREW, HB_DIRECTION_RTL,
            { u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD",
                u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA",
                u"\u05D9\u05B4\u05E9\u05C2\u05B0\u05E8\u05B8\u05D0\u05B5\u05DC",
                u"\u05EA\u05BC\u05D5\u05B9\u05E8\u05B8\u05D4", u"\u05E1\u05B5\u05E4\u05B6\u05E8",
                u"\u05DE\u05B4\u05E9\u05C1\u05B0\u05E4\u05BC\u05B8\u05D8", u"\u05DB\u05BC\u05B8\u05DC" } },
        { "Thai", u"Garuda", "/usr/share/fonts/truetype/tlwg/Garuda.ttf", HB_SCRIPT_THAI, HB_DIRECTION_LTR,
            { u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", u"\u0E1B\u0E35\u0E48", u"\u0E1D\u0E31\u0E48\u0E07",
                u"\u0E0D\u0E38\u0E48\u0E07", u"\u0E1B\u0E23\u0E30\u0E40\u0E17\u0E28\u0E44\u0E17\u0E22",
                u"\u0E19\u0E49\u0E33", u"\u0E17\u0E35\u0E48", u"\u0E28\u0E36\u0E01\u0E29\u0E32" } },
    };
}

// Wall time from a to b, so b must be the later point. The steady clock cannot be set back between
// the two readings.
double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    // The process id in the name keeps two benches running at once from writing the same
    // configuration file.
    const std::string config = "/tmp/complex-shaping-bench-" + std::to_string(::getpid()) + ".xml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the font set-up below can look for the file.
    std::ofstream(config) << "<font-config><font-folder path=\"/usr/share/fonts/truetype/noto\"/>"
                             "<font-folder path=\"/usr/share/fonts/truetype/tlwg\"/></font-config>\n";
    ::setenv("KWFS10_FONT_CONFIGFILE", config.c_str(), 1);
    // This must come after the environment variable is set and before the file is removed, because
    // the configuration exists on disk only between those two steps.
    RynFont::RyFontManager::initFont();
    std::remove(config.c_str());
    // The manager is held by reference count; the reference taken here is given back by release()
    // at the end of main, after the last font has been used.
    auto* manager = new RynFont::RyFontManager(nullptr);
    manager->addRef();

    std::printf("%-11s %8s %14s %14s %8s\n", "script", "words", "RyText w/s", "hb_shape w/s", "ratio");
    for (const BenchScript& s : benchScripts()) {
        RynFont::RyFont* font = manager->createFont(KwCommonNS::KwName(s.family), 400,
            KwFontService_NS::FS_STYLE_NORMAL, KwCommonNS::KwWritingMode(), KwCommonNS::KwValue());
        // HarfBuzz reports an unreadable file by returning its empty blob, not null. The face made
        // from it then has no glyphs, which is what the glyph count test below detects.
        hb_blob_t* blob = hb_blob_create_from_file(s.file);
        hb_face_t* face = hb_face_create(blob, 0);
        // The font keeps its default scale. That is enough here, as only glyph counts are read
        // from the result and no positions.
        hb_font_t* hbFont = hb_font_create(face);
        if (!font || hb_face_get_glyph_count(face) == 0) {
            std::printf("%-11s missing font\n", s.name);
            continue;
        }
        // Warm the caches of both.
        RynText::RyText run;
        // One run object serves every word of the script, so its set-up is not part of the time
        // per word.
        run.setFont(font);
        KwCommonNS::KwError error;
        long glyphs = 0;
        // Both lambdas work by reference on the objects above, so the warm-up and the timed rounds
        // run the same code on the same state.
        const auto ours = [&] {
            for (const char16_t* word : s.words) {
                run.setText(word, 0);
                // The run's own glyph record is passed as the target, and the next line reads the
                // number of glyphs from that record.
                run.glyphSubstitution(run.getStringWithGlyphInfo(), &error, nullptr);
                glyphs += static_cast<long>(run.getStringWithGlyphInfo()->getGlyphIDInfo().size());
            }
        };
        hb_buffer_t* buffer = hb_buffer_create();
        const auto theirs = [&] {
            for (const char16_t* word : s.words) {
                // Clearing also resets script and direction, so both have to be set again for each
                // word; the buffer object itself is reused.
                hb_buffer_clear_contents(buffer);
                // The first -1 lets HarfBuzz find the terminating zero, and the last one takes
                // everything from offset 0 to the end.
                hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(word), -1, 0, -1);
                hb_buffer_set_script(buffer, s.script);
                hb_buffer_set_direction(buffer, s.direction);
                hb_shape(hbFont, buffer, nullptr, 0);
                // After shaping, the buffer length counts glyphs and no longer UTF-16 units.
                glyphs += static_cast<long>(hb_buffer_get_length(buffer));
            }
        };
        // One untimed pass of each, so that first-use costs stay out of the measured rounds.
        ours();
        theirs();
        const auto a = Clock::now();
        for (int r = 0; r < rounds; ++r)
            ours();
        // This point ends the first measurement and starts the second, so no time is lost or
        // counted twice.
        const auto b = Clock::now();
        for (int r = 0; r < rounds; ++r)
            theirs();
        const auto c = Clock::now();
        // Each round shapes the whole list: the ten Arabic words at the default 2000 rounds make
        // 20000 words.
        const double words = static_cast<double>(rounds) * static_cast<double>(s.words.size());
        const double oursRate = words / seconds(a, b);
        const double theirRate = words / seconds(b, c);
        // A ratio above 1 means RyText was faster: 500000 against 250000 words per second prints
        // 2.00.
        std::printf("%-11s %8.0f %14.0f %14.0f %8.2f\n", s.name, words, oursRate, theirRate, oursRate / theirRate);
        hb_buffer_destroy(buffer);
        hb_font_destroy(hbFont);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        // Reading the sum gives the counting a use after the loops. A sum of sizes is not
        // negative, so nothing is printed here.
        if (glyphs < 0)
            std::printf("\n");
    }
    manager->release();
    return 0;
}
