// Dictionary load times and words per second of both engine kinds over
// Debian's English word list (wamerican): the pattern engine of the shipped
// dictionaries and the built-in engine. CPU time, best of a few rounds.
// Then the agreement of the two kinds per language over Debian's word
// lists (wamerican, wngerman, wfrench, wspanish; every third word): the
// share of words whose break points are the same, and the share of the
// pattern engine's points the built-in engine finds too.
//
//   HyphenationBench [word list] [rounds]

#include <RynHyphen/RyHyphenatorBase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace RynHyphen;

namespace {

// Every break point of a word (letters before it), ascending, as the
// engine gives them with falling limits.
std::vector<int> hyphenationBenchPoints(const RyHyphenatorBase& h, HyphenationEngine* engine,
                                        const UnicodeString& word)
{
    std::vector<int> points;
    UnicodeString before, after;
    int limit = word.length();
    while (limit >= 1 && h.breakWordByHyphenation(engine, word, limit, 2, 2, before, after, nullptr)) {
        if (before.length() + after.length() != word.length() || before.length() > limit)
            break;
        points.insert(points.begin(), before.length());
        limit = before.length() - 1;
    }
    return points;
}

double hyphenationBenchCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    const char* list = argc > 1 ? argv[1] : "/usr/share/dict/american-english";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<UnicodeString> words;
    std::ifstream in(list);
    for (std::string w; std::getline(in, w);)
        if (!w.empty())
            words.push_back(UnicodeString::fromUTF8(w));
    if (words.empty()) {
        std::fprintf(stderr, "no words in %s\n", list);
        return 1;
    }
    const UnicodeString folder(OYL_HYPHEN_DICTIONARIES);
    for (const char16_t* code : { u"en", u"de", u"fr", u"es" }) {
        double best = 1e9;
        for (int r = 0; r < rounds; ++r) {
            RyHyphenator h(folder);
            const double t0 = hyphenationBenchCpu();
            h.getEngine(code, nullptr, nullptr);
            best = std::min(best, hyphenationBenchCpu() - t0);
        }
        std::string name;
        std::printf("load %s: %.2f ms\n", UnicodeString(code).toUTF8String(name).c_str(), best * 1e3);
    }
    RyHyphenator patterns(folder);
    RyHyphenatorCH builtIn(folder);
    const RyHyphenatorBase* kinds[] = { &patterns, &builtIn };
    const char* names[] = { "patterns", "built-in" };
    for (int k = 0; k < 2; ++k) {
        HyphenationEngine* engine = kinds[k]->getEngine(u"en-US", nullptr, nullptr);
        double best = 1e9;
        long broken = 0;
        for (int r = 0; r < rounds; ++r) {
            broken = 0;
            UnicodeString before, after;
            const double t0 = hyphenationBenchCpu();
            for (const UnicodeString& w : words)
                broken += kinds[k]->breakWordByHyphenation(engine, w, w.length(), 2, 2, before, after, nullptr);
            best = std::min(best, hyphenationBenchCpu() - t0);
        }
        std::printf("%s: %zu words, %ld broken, %.0f words/s\n", names[k], words.size(), broken,
            words.size() / best);
    }
    const struct {
        const char16_t* code;
        const char* list;
    } agreementLists[] = { { u"en-US", "/usr/share/dict/american-english" }, { u"de", "/usr/share/dict/ngerman" },
                           { u"fr", "/usr/share/dict/french" }, { u"es", "/usr/share/dict/spanish" } };
    for (const auto& a : agreementLists) {
        std::ifstream list(a.list);
        HyphenationEngine* p = patterns.getEngine(a.code, nullptr, nullptr);
        HyphenationEngine* b = builtIn.getEngine(a.code, nullptr, nullptr);
        long count = 0, same = 0, patternPoints = 0, shared = 0, builtInPoints = 0;
        long line = 0;
        for (std::string w; std::getline(list, w);) {
            if (w.empty() || line++ % 3 != 0)
                continue;
            const UnicodeString word = UnicodeString::fromUTF8(w);
            const std::vector<int> x = hyphenationBenchPoints(patterns, p, word);
            const std::vector<int> y = hyphenationBenchPoints(builtIn, b, word);
            ++count;
            same += x == y;
            patternPoints += static_cast<long>(x.size());
            builtInPoints += static_cast<long>(y.size());
            for (int point : x)
                shared += std::find(y.begin(), y.end(), point) != y.end();
        }
        std::string name;
        std::printf("agreement %s: %ld words, %.1f %% the same; pattern points %ld, built-in %ld, shared %ld "
                    "(%.1f %% of the pattern points)\n",
                    UnicodeString(a.code).toUTF8String(name).c_str(), count,
                    count ? 100.0 * static_cast<double>(same) / static_cast<double>(count) : 0.0,
                    patternPoints, builtInPoints, shared,
                    patternPoints ? 100.0 * static_cast<double>(shared) / static_cast<double>(patternPoints) : 0.0);
    }
    return 0;
}
