// Dictionary load times and words per second of both engine kinds over
// Debian's English word list (wamerican): the pattern engine of the shipped
// dictionaries and the built-in engine. CPU time, best of a few rounds.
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
    return 0;
}
