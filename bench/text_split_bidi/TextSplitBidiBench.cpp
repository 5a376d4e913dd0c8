// Splitting and bidi resolution of mixed text, in MB/s of UTF-16 text,
// with ICU's ubidi_setPara on the same paragraphs as the peer.
//
//   text_split_bidi_bench [megabytes]   (default 8)
//
// The text: paragraphs of words in Latin, Greek, Cyrillic, Arabic, Hebrew,
// Thai, Devanagari and Han with spaces, digits and punctuation. The
// splitter runs over each paragraph (no switches); bidi resolves each
// paragraph cut into text nodes of about 40 code units the way the engine
// calls it (continued nodes, appended context); ICU resolves each whole
// paragraph.

#include <RynText/RyBidiInfo.h>
#include <RynText/RyBidiManager.h>
#include <RynText/RyTextSplitter.h>

#include <unicode/ubidi.h>
#include <unicode/utypes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace RynText;
using Clock = std::chrono::steady_clock;

namespace {

// Both ends belong to the range, hence the + 1 where a letter is drawn from it.
struct Range {
    UChar32 first, last;
};

// Builds whole paragraphs until their UTF-16 size reaches the wanted bytes, so the result can run
// over by part of one paragraph. The fixed seed yields the same text on every run, which keeps
// figures from different runs comparable.
std::vector<icu::UnicodeString> makeParagraphs(size_t bytes, const std::vector<Range>& scripts)
{
    // Twelve marks; the draw below is taken modulo 12, so the terminating null is never picked.
    const char16_t punctuation[] = u".,;:!?()-\"'%";
    std::mt19937 rng(7);
    std::vector<icu::UnicodeString> paragraphs;
    size_t total = 0;
    while (total < bytes) {
        icu::UnicodeString p;
        int words = 20 + static_cast<int>(rng() % 40);
        const Range* script = &scripts[rng() % scripts.size()];
        for (int w = 0; w < words; ++w) {
            // The script is drawn again for about one word in four, so neighbouring words tend to
            // share a script and form runs. The draw may pick the same script again.
            if (rng() % 4 == 0)
                script = &scripts[rng() % scripts.size()];
            if (rng() % 8 == 0) {
                for (int d = 0, n = 1 + static_cast<int>(rng() % 4); d < n; ++d)
                    p.append(static_cast<char16_t>('0' + rng() % 10));
            } else {
                // Words have 2 to 8 letters. The ranges passed in lie in the Basic Multilingual
                // Plane, so a letter is one code unit and cutting the text at any index cannot
                // split a surrogate pair.
                for (int k = 0, n = 2 + static_cast<int>(rng() % 7); k < n; ++k)
                    p.append(static_cast<UChar32>(script->first + static_cast<UChar32>(rng() % (script->last - script->first + 1))));
            }
            if (rng() % 5 == 0)
                p.append(punctuation[rng() % 12]);
            p.append(u' ');
        }
        total += static_cast<size_t>(p.length()) * 2;
        paragraphs.push_back(p);
    }
    return paragraphs;
}

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void run(const char* title, const std::vector<icu::UnicodeString>& paragraphs);

} // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    // Latin is listed three times among ten entries, which gives it three draws in ten.
    const std::vector<Range> mixed = { { 'a', 'z' }, { 'a', 'z' }, { 'a', 'z' }, { 0x03B1, 0x03C9 },
        { 0x0430, 0x044F }, { 0x0627, 0x063A }, { 0x05D0, 0x05EA }, { 0x0E01, 0x0E2E }, { 0x0915, 0x0939 },
        { 0x4E00, 0x4FFF } };
    run("mixed scripts", makeParagraphs(megabytes << 20, mixed));
    run("Latin only", makeParagraphs(megabytes << 20, { { 'a', 'z' } }));
    return 0;
}

namespace {

void run(const char* title, const std::vector<icu::UnicodeString>& paragraphs)
{
    size_t bytes = 0;
    for (const auto& p : paragraphs)
        bytes += static_cast<size_t>(p.length()) * 2;
    const double mb = static_cast<double>(bytes) / (1 << 20);
    std::printf("%s: %zu paragraphs, %.1f MB of UTF-16 text\n", title, paragraphs.size(), mb);

    // Every round repeats all three measurements on the same paragraphs and prints its own line,
    // so a slow first round shows up beside the later ones.
    for (int round = 0; round < 3; ++round) {
        // Splitting.
        auto start = Clock::now();
        size_t pieces = 0;
        // One splitter serves all paragraphs; setString gives it the next one, and splitText is
        // then called until it returns false.
        RyTextSplitter splitter { RyLang("en") };
        for (const auto& p : paragraphs) {
            splitter.setString(p);
            while (splitter.splitText(0))
                ++pieces;
        }
        const double split = seconds(start);

        // Bidi over text nodes of about 40 code units.
        start = Clock::now();
        long levelSum = 0;
        for (const auto& p : paragraphs) {
            // A new manager for each paragraph, since its continued state and last level are meant
            // to pass between the nodes of one paragraph and not into the next.
            RyBidiManager manager(false);
            const int len = p.length();
            for (int at = 0; at < len; at += 40) {
                // An alias into p, not a copy, so p has to outlive it. The length is cut at the
                // end of the text: a paragraph of 100 units gives nodes of 40, 40 and 20.
                icu::UnicodeString node = p.tempSubString(at, 40);
                // The flag passes on what the node before left in the manager; it is false only
                // when nothing is continued and the last level is 0.
                RyBidiInfo info(node, manager.isContinued() || manager.getLastLevel() != 0);
                if (!info.needResolving())
                    continue;
                // Up to two units of the next node serve as context. In a paragraph of 81 units
                // the node at 40 gets just one.
                if (at + 40 < len)
                    info.appendText(p.tempSubString(at + 40, 2));
                // The steps follow the order of the Unicode bidirectional algorithm, each building
                // on the classes or levels left by the one before. The last index given to
                // resolveImplicit is that of the node's own text, which leaves out the appended
                // context.
                manager.resolveExplicit(info);
                manager.resolveWeak(info);
                manager.resolveNeutrals(info);
                manager.resolveImplicit(info, node.length() - 1);
                levelSum += info.getLevel(0);
            }
        }
        const double bidi = seconds(start);

        // ICU on the same paragraphs.
        start = Clock::now();
        UErrorCode openStatus = U_ZERO_ERROR;
        // Opened with no sizes reserved, so ICU allocates as paragraphs need it, and the one
        // object is reused for all of them.
        UBiDi* ubidi = ubidi_openSized(0, 0, &openStatus);
        if (U_FAILURE(openStatus))
            std::exit(1);
        long icuSum = 0;
        for (const auto& p : paragraphs) {
            UErrorCode status = U_ZERO_ERROR;
            ubidi_setPara(ubidi, p.getBuffer(), p.length(), UBIDI_LTR, nullptr, &status);
            if (U_FAILURE(status)) {
                std::fprintf(stderr, "ubidi_setPara: %s\n", u_errorName(status));
                std::exit(1);
            }
            icuSum += ubidi_getLevelAt(ubidi, 0);
        }
        ubidi_close(ubidi);
        const double icu = seconds(start);

        // The bidi rate divides by all the text, including nodes that needed no resolving. The two
        // check sums make use of the results but are not meant to match: one adds a level per
        // resolved node, the other a level per paragraph.
        std::printf("round %d: splitting %.1f MB/s (%zu pieces), bidi %.1f MB/s, ICU ubidi_setPara %.1f MB/s"
                    " (checks %ld %ld)\n",
            round, mb / split, pieces, mb / bidi, mb / icu, levelSum, icuSum);
    }
}

} // namespace
