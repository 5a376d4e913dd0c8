/*
 * Checks how language tags are normalized, split into parts, mapped to scripts and ordered.
 * Whatever form a language is given in, two-letter, three-letter, ICU locale or name, it has to
 * come out as the same canonical value, so that equality and use as a map key work. Input that is
 * empty or no tag at all gives the null language instead of an error.
 */
#include <KwCommon/KwLang.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <map>
#include <string>

using namespace KwCommonNS;

TEST(KwLangTest, TagsAndTheirParts)
{
    struct Case {
        const char* tag;
        const char* text; // toString
        const char* language; // getLanguage
        const char* country; // getCountry
        const char* iso3; // toISO3String
        const char* iso3Lang; // getISO3Language
    };
    // Case, underscores and surrounding blanks are evened out: "EN_us" gives en-US. A language
    // without a three-letter code, such as xx, keeps its own text in the ISO 3 form but has an
    // empty ISO 3 language.
    constexpr Case kCases[] = {
        { "ja", "ja", "ja", "", "jpn", "jpn" },
        { "en-US", "en-US", "en", "US", "eng-USA", "eng" },
        { "EN_us", "en-US", "en", "US", "eng-USA", "eng" },
        { " de-DE ", "de-DE", "de", "DE", "deu-DEU", "deu" },
        { "zh-Hant-TW", "zh-Hant-TW", "zh", "TW", "zho-Hant-TWN", "zho" },
        { "jpn", "ja", "ja", "", "jpn", "jpn" }, // three-letter form read back
        { "zho-CHN", "zh-CN", "zh", "CN", "zho-CHN", "zho" },
        { "iw", "he", "he", "", "heb", "heb" }, // old code made canonical
        { "xx", "xx", "xx", "", "xx", "" }, // no ISO 639-2 code
        { "", "", "", "", "", "" }, // null language
        { "12!", "", "", "", "", "" }, // no tag: null language
        { "-", "", "", "", "", "" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        KwLang lang(c.tag);
        EXPECT_EQ(c.text, utf8(lang.toString()));
        EXPECT_EQ(c.language, utf8(lang.getLanguage()));
        EXPECT_EQ(c.country, utf8(lang.getCountry()));
        EXPECT_EQ(c.iso3, utf8(lang.toISO3String()));
        EXPECT_EQ(c.iso3Lang, utf8(lang.getISO3Language()));
        // An empty expected text marks the cases that must give the null language.
        EXPECT_EQ(*c.text == 0, lang.isNullLang());
        // The three-letter form is accepted back and gives the same language.
        EXPECT_EQ(lang, KwLang(lang.toISO3String()));
        // So is the full text.
        EXPECT_EQ(lang, KwLang(lang.toString()));
    }
}

TEST(KwLangTest, ConstructorsAgree)
{
    KwLang fromTag(u"ja-JP");
    EXPECT_EQ(fromTag, KwLang("ja-JP"));
    EXPECT_EQ(fromTag, KwLang(UnicodeString(u"ja"), UnicodeString(u"JP")));
    // Three-letter parts are brought to the two-letter form, so this equals ja-JP.
    EXPECT_EQ(fromTag, KwLang(UnicodeString(u"jpn"), UnicodeString(u"JPN")));
    EXPECT_EQ(fromTag, KwLang(icu::Locale::getJapan()));
    EXPECT_EQ(fromTag, KwLang(KwName("ja-JP")));
    EXPECT_EQ(KwLang("ja"), KwLang(UnicodeString(u"ja"), UnicodeString()));
    EXPECT_EQ(KwLang(), KwLang(KwName()));
    // The cast picks the const char* constructor, as a bare nullptr does not say which pointer
    // type is meant.
    EXPECT_EQ(KwLang(), KwLang(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(KwLang().isNullLang());
    EXPECT_TRUE(KwLang(icu::Locale::getRoot()).isNullLang());
    EXPECT_EQ(icu::Locale::getJapan(), fromTag.getLocale());
    EXPECT_NE(KwLang("ja"), fromTag);
}

TEST(KwLangTest, ScriptOfLanguage)
{
    struct Case {
        const char* tag;
        int32_t script;
    };
    // For Chinese the region chooses the script when the tag names none: CN and SG give
    // simplified, TW and HK traditional, and zh alone just Han.
    constexpr Case kCases[] = {
        { "ja", USCRIPT_JAPANESE },
        { "ja-JP", USCRIPT_JAPANESE },
        { "ko", USCRIPT_KOREAN },
        { "zh", USCRIPT_HAN },
        { "zh-CN", USCRIPT_SIMPLIFIED_HAN },
        { "zh-SG", USCRIPT_SIMPLIFIED_HAN },
        { "zh-TW", USCRIPT_TRADITIONAL_HAN },
        { "zh-HK", USCRIPT_TRADITIONAL_HAN },
        { "zh-Hant", USCRIPT_TRADITIONAL_HAN },
        { "zh-Hans-TW", USCRIPT_SIMPLIFIED_HAN }, // an explicit script wins
        { "en", USCRIPT_LATIN },
        { "ru", USCRIPT_CYRILLIC },
        { "ar", USCRIPT_ARABIC },
        { "th", USCRIPT_THAI },
        { "sr-Latn", USCRIPT_LATIN },
        { "ja-Latn", USCRIPT_LATIN },
        { "xx", KwScript::NONE },
        { "", KwScript::NONE },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.script, KwLang(c.tag).toScript().getCode()) << c.tag;
}

TEST(KwLangTest, OrderAndDefault)
{
    std::map<KwLang, int> byLang;
    byLang[KwLang("ja")] = 1;
    // Compares equal to ja and so overwrites its value. Four assignments leave three keys, and ja
    // then gives 2.
    byLang[KwLang("jpn")] = 2; // the same language
    byLang[KwLang("en-US")] = 3;
    byLang[KwLang()] = 4;
    EXPECT_EQ(3u, byLang.size());
    EXPECT_EQ(2, byLang[KwLang("ja")]);
    // The null language sorts before en, and no language sorts before itself, as std::map
    // requires.
    EXPECT_TRUE(KwLang() < KwLang("en"));
    EXPECT_FALSE(KwLang("en") < KwLang("en"));

    // The default locale is the ICU default.
    EXPECT_EQ(KwLang(icu::Locale::getDefault()), KwLang::getDefaultLocale());
}
