#include <RynHyphen/RyHyphenatorBase.h>

#include <gtest/gtest.h>

#include <memory>

using namespace RynHyphen;

namespace {

int errors = 0;

bool countError(const KwError&, void*)
{
    ++errors;
    return false;
}

} // namespace

// No language has an engine yet: both hyphenators refuse every language and
// break nothing, without reporting.
TEST(RyHyphenatorTest, NoLanguageIsSupported)
{
    std::unique_ptr<RyHyphenatorBase> hyphenators[] = {
        std::make_unique<RyHyphenatorCH>(u"/dicts"),
        std::make_unique<RyHyphenator>(u"/dicts"),
    };
    for (auto& h : hyphenators) {
        EXPECT_EQ(h->getFolder(), UnicodeString(u"/dicts"));
        EXPECT_FALSE(h->isHyphenatableLang(u"en"));
        RyHyphenEngine* engine = h->getEngine(u"en", &countError, nullptr);
        EXPECT_EQ(engine, nullptr);
        UnicodeString before(u"x"), after(u"y");
        EXPECT_FALSE(
            h->breakWordByHyphenation(engine, u"hyphenation", 2, 2, 5, before, after, nullptr));
        EXPECT_EQ(before, UnicodeString(u"x"));
        EXPECT_EQ(after, UnicodeString(u"y"));
        EXPECT_FALSE(h->checkNonEolWord(engine, u"word"));
    }
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(RyHyphenator(u"").getHyphenChar(), u'\u00AD');
}
