#include <RynHyphen/EngineLangCode.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace RynHyphen;

namespace {

struct LangCodeCase {
    const char16_t* text;
    const char16_t* language;
    const char16_t* country;
    const char16_t* full;
    const char16_t* alternative;
    int number;
};

constexpr LangCodeCase kLangCodeCases[] = {
    // Case folds on both sides of the separator; '_' separates like '-'.
    { u"en-us", u"en", u"US", u"en-US", u"en_US", 45 },
    { u"EN_US", u"en", u"US", u"en-US", u"en_US", 45 },
    { u"eng-USA", u"eng", u"USA", u"eng-USA", u"eng_USA", 45 },
    // The whole rest is the country part; not in the table, so the
    // language part decides.
    { u"en-US-x-custom", u"en", u"US-X-CUSTOM", u"en-US-X-CUSTOM", u"en_US-X-CUSTOM", 42 },
    { u"pt-BR", u"pt", u"BR", u"pt-BR", u"pt_BR", 14 },
    // A separator at the end: empty country, no alternative form.
    { u"en-", u"en", u"", u"en-", u"", 42 },
    // A separator at position 0 or 1 leaves the code empty.
    { u"x-abc", u"", u"", u"", u"", 0 },
    { u"i-abc", u"", u"", u"", u"", 0 },
    { u"-en", u"", u"", u"", u"", 0 },
    // The German of the new orthography, and Middle High German.
    { u"de", u"de", u"", u"de", u"", 50 },
    { u"DEU", u"deu", u"", u"deu", u"", 50 },
    { u"gmh", u"gmh", u"", u"gmh", u"", 8 },
    // Only "no" and "nor" name Norwegian.
    { u"nb", u"nb", u"", u"nb", u"", 0 },
    { u"nn", u"nn", u"", u"nn", u"", 0 },
    { u"no", u"no", u"", u"no", u"", 12 },
    // No built-in engine.
    { u"zh", u"zh", u"", u"zh", u"", 0 },
    { u"ja", u"ja", u"", u"ja", u"", 0 },
    { u"", u"", u"", u"", u"", 0 },
    { u"grc", u"grc", u"", u"grc", u"", 9 },
    { u"el-GR", u"el", u"GR", u"el-GR", u"el_GR", 32 },
};

} // namespace

TEST(EngineLangCodeTest, ParsesAndFindsTheEngineNumber)
{
    for (const auto& c : kLangCodeCases) {
        const EngineLangCode code { icu::UnicodeString(c.text) };
        std::string text;
        icu::UnicodeString(c.text).toUTF8String(text);
        EXPECT_EQ(code.languagePart(), icu::UnicodeString(c.language)) << "case: " << text;
        EXPECT_EQ(code.countryPart(), icu::UnicodeString(c.country)) << "case: " << text;
        EXPECT_EQ(code.fullForm(), icu::UnicodeString(c.full)) << "case: " << text;
        EXPECT_EQ(code.alternativeForm(), icu::UnicodeString(c.alternative)) << "case: " << text;
        EXPECT_EQ(findLanguageNumber(code), c.number) << "case: " << text;
    }
}

// The table is built on first use; two threads asking at once both get it
// whole (run under ThreadSanitizer, a racy build is reported).
TEST(EngineLangCodeTest, FirstLookUpsOnTwoThreadsAgree)
{
    std::vector<int> found(8, -1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&found, i] { found[i] = findLanguageNumber(EngineLangCode(u"en-USA")); });
    for (auto& t : threads)
        t.join();
    for (int n : found)
        EXPECT_EQ(n, 45);
}
