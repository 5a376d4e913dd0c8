// Measures the break opportunity test on paragraphs of growing length while
// only the first line's worth of boundaries is asked, as a line's break
// search does: the cost per search should stay that of the line, not grow
// with the rest of the paragraph. Also the cost per boundary over a whole
// paragraph. Run by hand:
//   LineBreakBench [searches per length=2000]

#include <RynEngine/LineLayout/BreakOpportunities.h>

#include <unicode/brkiter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace RynEngine;

namespace {

using Clock = std::chrono::steady_clock;

double usSince(Clock::time_point start, int operations)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / operations;
}

UnicodeString paragraph(int32_t length)
{
    static const char16_t* words[] = {u"line ", u"breaking ", u"\"quoted\" ", u"well-known ",
                                      u"km/h ", u"text, ", u"3.14 ", u"(aside) "};
    UnicodeString text;
    for (int i = 0; text.length() < length; ++i)
        text.append(words[i % 8]);
    text.truncate(length);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int searches = argc > 1 ? std::atoi(argv[1]) : 2000;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createLineInstance(icu::Locale("en"), status));
    if (U_FAILURE(status))
        return 1;
    BreakOpportunitySettings settings;
    settings.lang = RynCommon::RyLang("en");
    settings.script = settings.lang.toScript();
    settings.lineIterator = iterator.get();

    std::printf("%-12s %16s %18s\n", "paragraph", "line search (us)", "per boundary (ns)");
    for (int32_t length : {100, 1000, 10000, 100000}) {
        const UnicodeString text = paragraph(length);
        // One line of about 80 characters: the search stops within 120.
        Clock::time_point start = Clock::now();
        int found = 0;
        for (int i = 0; i < searches; ++i) {
            BreakOpportunityTest test(UnicodeString(), text, UnicodeString(), settings, 120);
            for (int32_t f = 1; f < 120 && f < length; ++f)
                found += test.isOpportunity(f) ? 1 : 0;
        }
        const double line = usSince(start, searches);
        // The whole paragraph once.
        start = Clock::now();
        BreakOpportunityTest whole(UnicodeString(), text, UnicodeString(), settings, 120);
        for (int32_t f = 1; f < length; ++f)
            found += whole.isOpportunity(f) ? 1 : 0;
        const double perBoundary = usSince(start, length) * 1000.0;
        std::printf("%-12d %16.2f %18.1f\n", length, line, perBoundary);
        if (found < 0)
            return 1;
    }
    return 0;
}
