// Prints the break points the pattern engine allows in each word of a list,
// for the Liang reference in tools/hyphenation/liang-oracle to compare:
//   RynHyphenPoints FOLDER CODE WORDLIST
// One line per word: the word, a tab, and the points (letters before each
// break) ascending, separated by spaces. The dictionary's hyphen-min
// values apply; words the tokenizer splits into several runs are skipped.
#include <RynHyphen/RyHyphenatorBase.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool reportPointsError(const RynHyphen::KwError& e, void*)
{
    std::string s;
    std::cerr << e.getMessage().toUTF8String(s) << '\n';
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: RynHyphenPoints FOLDER CODE WORDLIST\n";
        return 2;
    }
    RynHyphen::RyHyphenator h(icu::UnicodeString::fromUTF8(argv[1]));
    RynHyphen::HyphenationEngine* engine
        = h.getEngine(icu::UnicodeString::fromUTF8(argv[2]), &reportPointsError, nullptr);
    std::ifstream in(argv[3], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[3] << '\n';
        return 2;
    }
    for (std::string line; std::getline(in, line);) {
        const icu::UnicodeString word = icu::UnicodeString::fromUTF8(line);
        if (word.isEmpty())
            continue;
        std::vector<int> points;
        icu::UnicodeString before, after;
        int limit = word.length();
        while (limit >= 1 && h.breakWordByHyphenation(engine, word, limit, 0, 0, before, after, nullptr)) {
            if (before.length() + after.length() != word.length())
                break;
            points.insert(points.begin(), before.length());
            limit = before.length() - 1;
        }
        std::cout << line << '\t';
        for (std::size_t i = 0; i < points.size(); ++i)
            std::cout << (i ? " " : "") << points[i];
        std::cout << '\n';
    }
    return 0;
}
