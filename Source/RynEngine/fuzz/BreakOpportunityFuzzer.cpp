// Runs the break opportunity test over arbitrary UTF-16 text, languages and
// modes. Opportunities must come out strictly increasing inside the
// combined text, the test text must keep the combined text's length, and a
// test that widens its window step by step must answer exactly as one that
// sees the whole text at once.
//
// Input: a language byte, a mode byte, two split bytes, then UTF-16LE text.

#include <RynEngine/LineLayout/BreakOpportunities.h>

#include <unicode/brkiter.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace RynEngine;

namespace {

const char* const kLangs[] = {"en", "ja", "de", "fi", "hu", "ru", "th", "zh", "ko", "", "fr", "ces"};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

icu::BreakIterator* lineIterator(bool thai)
{
    static std::unique_ptr<icu::BreakIterator> en, th;
    std::unique_ptr<icu::BreakIterator>& slot = thai ? th : en;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::BreakIterator::createLineInstance(icu::Locale(thai ? "th" : "en"), status));
        check(U_SUCCESS(status) && slot);
    }
    return slot.get();
}

std::vector<int32_t> opportunities(BreakOpportunityTest& test)
{
    std::vector<int32_t> found;
    const UnicodeString& combined = test.getCombinedText();
    for (int32_t f = combined.moveIndex32(0, 1); f < combined.length(); f = combined.moveIndex32(f, 1)) {
        if (test.isOpportunity(f))
            found.push_back(f);
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const char* lang = kLangs[data[0] % (sizeof kLangs / sizeof kLangs[0])];
    const uint8_t mode = data[1];
    UnicodeString all;
    for (size_t i = 4; i + 1 < size; i += 2)
        all.append(char16_t(data[i] | (data[i + 1] << 8)));
    const int32_t n = all.length();
    const int32_t a = n ? data[2] % (n + 1) : 0;
    const int32_t b = n ? a + data[3] % (n - a + 1) : 0;

    BreakOpportunitySettings settings;
    settings.lang = RynCommon::RyLang(lang);
    settings.script = settings.lang.toScript();
    settings.cjk = (mode & 1) != 0;
    settings.lineBreakNormal = (mode & 2) != 0;
    settings.externalCodes = (mode & 4) != 0;
    settings.wordBreak = WordBreakMode((mode >> 3) % 3);
    settings.characterIterator = (mode & 32) != 0;
    settings.lineIterator = lineIterator((mode & 64) != 0);

    const UnicodeString preceding(all, 0, a), text(all, a, b - a), following(all, b);
    BreakOpportunityTest whole(preceding, text, following, settings);
    BreakOpportunityTest stepwise(preceding, text, following, settings, 0);
    check(whole.getCombinedText().length() == stepwise.getCombinedText().length());
    const std::vector<int32_t> x = opportunities(whole);
    const std::vector<int32_t> y = opportunities(stepwise);
    check(x == y);
    for (size_t i = 0; i < x.size(); ++i) {
        check(x[i] > 0 && x[i] < whole.getCombinedText().length());
        check(i == 0 || x[i] > x[i - 1]);
    }
    whole.prepare(-1);
    check(whole.getTestText().length() == whole.getCombinedText().length());
    return 0;
}
