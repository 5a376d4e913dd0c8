// Words per second of the built-in hyphenation core: English and American
// English over Debian's word list (wamerican), German over the words of
// the core's test fixtures. CPU time, best of a few rounds.
//
//   HyphenCoreBench [word list] [rounds]

#include "TarnCore.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace RynHyphen;

namespace {

// German words of the test fixtures.
const char* const kHyphenBenchGerman[] = { "Freiheit", "Zeitung", "Hoffnung", "machen", "waschen",
    "Menschen", "Zucker", "verstehen", "Donaudampfschifffahrt", "Freundschaft", "Kindchen", "Ergebnis",
    "aber", "ersten", "Straße", "Bücher", "schön", "Arbeit", "Wohnung", "Wissenschaft", "Gesellschaft",
    "Entwicklung", "Regierung", "Lehrerin", "Kinder", "zusammen", "Mädchen", "Häuser", "Fenster",
    "Sprache", "Geschichte", "Unternehmen", "Bewegung", "natürlich", "vielleicht", "Brücke" };

double hyphenBenchCpuSeconds()
{
    // clock() counts processor time, so time spent sleeping or waiting for other processes stays
    // out of the rate.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct HyphenBenchResult {
    double wordsPerSecond = 0;
    // Both counts are for one pass over the word list, not for all calls of a round.
    long breaks = 0;
    long refused = 0;
};

// The list must hold at least one word: with an empty one calls stays at 0 and the loop below
// never ends. main returns early when no English words were read, and the German list is fixed.
HyphenBenchResult hyphenBenchRun(int language, const std::vector<std::u16string>& words, int rounds, long minimumCalls)
{
    std::size_t longest = 1;
    for (const auto& w : words)
        longest = std::max(longest, w.size());
    // One pair of buffers, sized for the longest word plus one, serves every call, so the timed
    // loop itself allocates nothing.
    std::vector<char> marks(longest + 1);
    std::vector<unsigned char> letters(longest + 1);
    HyphenBenchResult best;
    for (int r = 0; r < rounds; ++r) {
        long calls = 0;
        long breaks = 0;
        long refused = 0;
        const double start = hyphenBenchCpuSeconds();
        // The limit is tested only between full passes, so calls is a multiple of the list size.
        // With the 36 German words and a minimum of 500000, a round makes 13889 passes, or 500004
        // calls.
        while (calls < minimumCalls) {
            for (const auto& w : words) {
                const int n = tarnMarkBreaks(language, w, marks, letters);
                // A negative result counts as a refused word and must not be added to the break
                // total.
                if (n < 0)
                    ++refused;
                else
                    breaks += n;
                ++calls;
            }
        }
        // The floor keeps the division below defined when the clock did not advance during the
        // round.
        const double seconds = std::max(hyphenBenchCpuSeconds() - start, 1e-9);
        const double rate = static_cast<double>(calls) / seconds;
        // The totals are scaled back to one pass: 500004 calls over 36 words divide them by 13889.
        // The first round replaces the zero result, as its rate is above 0.
        if (rate > best.wordsPerSecond)
            best = { rate, breaks * static_cast<long>(words.size()) / calls, refused * static_cast<long>(words.size()) / calls };
    }
    return best;
}

std::u16string hyphenBenchUtf16(const std::string& utf8)
{
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
    // The length is passed explicitly because the ICU buffer need not end in a zero.
    return std::u16string(u.getBuffer(), static_cast<std::size_t>(u.length()));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "/usr/share/dict/american-english";
    // atoi gives 0 for text that is no number, so such an argument runs one round, as does a
    // negative one.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<std::u16string> english;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            english.push_back(hyphenBenchUtf16(line));
    // A file that cannot be opened also ends here, since getline then fails at once.
    if (english.empty()) {
        std::fprintf(stderr, "HyphenCoreBench: no words in %s (Debian package wamerican)\n", path.c_str());
        return 1;
    }
    std::vector<std::u16string> german;
    for (const char* w : kHyphenBenchGerman)
        german.push_back(hyphenBenchUtf16(w));

    // The entries point at the lists above, so both English runs share one list.
    const struct {
        const char* name;
        int language;
        const std::vector<std::u16string>* words;
    } runs[] = { { "en", 42, &english }, { "en-US", 45, &english }, { "de", 50, &german } };
    for (const auto& run : runs) {
        const HyphenBenchResult r = hyphenBenchRun(run.language, *run.words, rounds, 500000);
        std::printf("%-6s %7zu words: %10.0f words/s CPU (best of %d), %ld breaks, %ld refused\n", run.name,
            run.words->size(), r.wordsPerSecond, rounds, r.breaks, r.refused);
    }
    return 0;
}
