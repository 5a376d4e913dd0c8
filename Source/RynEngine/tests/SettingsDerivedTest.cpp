/*
 * Checks values that the settings work out instead of merely storing: punctuation spaces as
 * lengths, barcode and watermark options with their fallbacks, and the line-break iterators. Some
 * rules are written straight into the formatter section through the test peer and then read
 * through RySettings, so both must look at the same section object. The last two tests put several
 * threads on one settings object. They rely on each thread getting an iterator of its own, because
 * an ICU iterator carries the text and position it is working on.
 */
#include "SettingsTestPeer.h"
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <KwCommon/KwParser.h>

#include <unicode/brkiter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace TextTest;

namespace {

TEST(SettingsDerived, PunctuationSpacesAsLengthsOfATextArea)
{
    Context c(blockDocument("", "x"));
    KwPtr<TextArea> area = c.area(UnicodeString(u"x"), c.font("DejaVu Sans"), 10);
    RySettings* s = c.settings();
    // Measured in the same text area that getEUSpace is given, so the expected widths follow
    // whatever font is really in use.
    const float zero = area->measureString(UnicodeString(u"0")).getOptimum().getValue();
    const float stop = area->measureString(UnicodeString(u".")).getOptimum().getValue();
    // With equal widths, a mix-up of figure-space and punctuation-space would go unnoticed.
    ASSERT_GT(zero, stop);

    struct Case {
        const char16_t* value;
        float points;
    };
    // The area's font size is 10pt, so a bare 0.5 gives 5, 25% gives 2.5 and 2em gives 20. A
    // negative length comes out as 0, as does auto.
    const Case cases[] = {
        {u"3pt", 3},          {u"0.5", 5},         {u"25%", 2.5f},      {u"2em", 20},
        {u"1ex", 10 * 0.5f},  {u"-2pt", 0},        {u"auto", 0},        {u"figure-space", zero},
        {u"punctuation-space", stop}, {u"thin-space", 10 * s->getThinSpaceWidth()},
        {u"hair-space", 10 * s->getHairSpaceWidth()},
    };
    for (const Case& k : cases) {
        KwValue v = KwParser::parse(UnicodeString(k.value));
        float expected = k.points;
        // The table's value for 1ex is only the fallback of half an em, 5pt. When the font reports
        // an x-height, 10 times that height is expected instead.
        if (UnicodeString(k.value) == u"1ex") {
            const float x = area->getFont(false)->getXHeight();
            expected = 10 * (x > 0 ? x : 0.5f);
        }
        EXPECT_NEAR(s->getEUSpace(v, area.get()).getValue(), expected, 0.01)
            << utf8(UnicodeString(k.value));
    }

    // The rules of a language, per character and per position; none for
    // another language or character.
    const RyLang fr("fr");
    FormatterSettingsTestPeer peer(*s->getFormatterSettings());
    // Refers to the entry inside the section's map, so the assignments below take effect in the
    // settings at once.
    Ry_EUPunctuationSpaces& spaces = peer.euSpaces(fr);
    spaces.before[u':'] = KwParser::parse(u"thin-space");
    spaces.after[u':'] = KwParser::parse(u"4pt");
    spaces.punctuationDigit[u','] = KwParser::parse(u"1pt");
    spaces.digitPunctuation[u'%'] = KwParser::parse(u"0.2em");
    // The four rules have different values, so a getter that read the wrong map would show:
    // thin-space before the colon, 4 after it, 1 between comma and digit, and 0.2em of 10pt, that
    // is 2, between digit and percent sign.
    EXPECT_NEAR(s->getSpaceBeforePunctuation(fr, u':', area.get()).getValue(),
                10 * s->getThinSpaceWidth(), 0.01);
    EXPECT_FLOAT_EQ(s->getSpaceAfterPunctuation(fr, u':', area.get()).getValue(), 4);
    EXPECT_FLOAT_EQ(s->getSpaceBetweenPunctuationAndDigit(fr, u',', area.get()).getValue(), 1);
    EXPECT_FLOAT_EQ(s->getSpaceBetweenDigitAndPunctuation(fr, u'%', area.get()).getValue(), 2);
    EXPECT_FLOAT_EQ(s->getSpaceAfterPunctuation(fr, u';', area.get()).getValue(), 0);
    EXPECT_FLOAT_EQ(s->getSpaceBeforePunctuation(RyLang("de"), u':', area.get()).getValue(), 0);
}

TEST(SettingsDerived, OptionDefaultsAndWatermark)
{
    auto root = makeKw<RySettings>(nullptr);
    EXPECT_EQ(root->getBarcodeTextFont(), UnicodeString(u"OCRB,monospace"));
    root->setBarcodeTextFont(u" OCRB ");
    EXPECT_EQ(root->getBarcodeTextFont(), UnicodeString(u"OCRB"));
    EXPECT_EQ(root->getAbbreviationCharacterCount(), 3);
    EXPECT_FALSE(root->isWindowsFontAPI(RyScript(USCRIPT_LATIN)));
    FormatterSettingsTestPeer peer(*root->getFormatterSettings());
    // Even with the flag switched on in the section, the root is expected to answer false.
    peer.setWindowsFontAPI(RyScript(USCRIPT_HAN), true);
    EXPECT_FALSE(root->isWindowsFontAPI(RyScript(USCRIPT_HAN)));

    // Without a text the other watermark options do not count.
    root->setUserWatermarkFontFamily(u"Serif");
    root->setUserWatermarkFontStyle(u"italic");
    root->setUserWatermarkFontWeight(u"300");
    EXPECT_FALSE(root->hasWaterMarkText());
    EXPECT_EQ(root->getWaterMarkFontFamily(), UnicodeString(u"sans-serif"));
    EXPECT_EQ(root->getWaterMarkFontStyle(), KwName(KN_normal));
    EXPECT_EQ(root->getWaterMarkFontWeight(), 700);

    // The family and style set earlier take effect now without being set again: the setters kept
    // them while there was no text.
    root->setUserWatermarkText(u"DRAFT");
    EXPECT_TRUE(root->hasWaterMarkText());
    EXPECT_EQ(root->getWaterMarkText(), UnicodeString(u"DRAFT"));
    EXPECT_EQ(root->getWaterMarkFontFamily(), UnicodeString(u"Serif"));
    EXPECT_EQ(root->getWaterMarkFontStyle(), KwName(u"italic"));
    struct Weight {
        const char16_t* text;
        int expected;
    };
    // A number out of range (950) and an unsupported keyword fall back to 400, not to the 700 that
    // applies without a text.
    for (const Weight& w : {Weight{u"300", 300}, Weight{u"950", 400}, Weight{u"bold", 700},
                            Weight{u"lighter", 400}}) {
        root->setUserWatermarkFontWeight(w.text);
        EXPECT_EQ(root->getWaterMarkFontWeight(), w.expected) << utf8(UnicodeString(w.text));
    }
    struct Opacity {
        const char16_t* text;
        float expected;
    };
    // 1 is still accepted; 1.5 is not clamped to 1 but gives 0, like text that is no number.
    for (const Opacity& o : {Opacity{u"0.4", 0.4f}, Opacity{u"1", 1}, Opacity{u"1.5", 0},
                             Opacity{u"0", 0}, Opacity{u"half", 0}}) {
        root->setUserWatermarkOpacity(o.text);
        EXPECT_FLOAT_EQ(root->getWaterMarkOpacity(), o.expected) << utf8(UnicodeString(o.text));
    }
}

TEST(SettingsDerived, LineIteratorsMadeOncePerLocaleByTheRoot)
{
    auto root = makeKw<RySettings>(nullptr);
    auto child = makeKw<RySettings>(root.get());
    // Asking the child first and the root afterwards shows that the child hands out the root's
    // iterator. Latin and Han share one, Thai has another.
    icu::BreakIterator* latin = child->getBreakIterator(RyScript(USCRIPT_LATIN));
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(root->getBreakIterator(RyScript(USCRIPT_HAN)), latin);
    icu::BreakIterator* thai = root->getBreakIterator(RyScript(USCRIPT_THAI));
    ASSERT_NE(thai, nullptr);
    EXPECT_NE(thai, latin);

    // Formatters on several threads asking at once each get an iterator of
    // their own; a thread asking again gets its own back.
    auto fresh = makeKw<RySettings>(nullptr);
    std::atomic<icu::BreakIterator*> seen[4] = {};
    std::atomic<int> sameOnSecondAsk{0};
    std::vector<std::thread> threads;
    // The lambda's reference to slot binds to the array element itself, so each thread writes its
    // own element even after the loop has moved on.
    for (auto& slot : seen)
        threads.emplace_back([&] {
            slot = fresh->getBreakIterator(RyScript(USCRIPT_GREEK));
            // Greek and Latin share an iterator, so the second request must return the same
            // pointer although the script differs.
            if (fresh->getBreakIterator(RyScript(USCRIPT_LATIN)) == slot.load())
                ++sameOnSecondAsk;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(sameOnSecondAsk.load(), 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(seen[i].load(), nullptr);
        // Compares each pair once, six in all. The threads have ended by now, so this also needs
        // the iterators to outlive them: the address of a freed one could turn up again.
        for (size_t j = i + 1; j < 4; ++j)
            EXPECT_NE(seen[i].load(), seen[j].load()) << i << " " << j;
    }
}

// Two formatters on two threads sharing one settings object break different
// texts at the same time; each must see only its own text's boundaries.
TEST(SettingsDerived, TwoThreadsBreakDifferentTextsThroughSharedSettings)
{
    auto shared = makeKw<RySettings>(nullptr);
    const UnicodeString texts[2] = {
        UnicodeString(u"The quick brown fox jumps over the lazy dog again and again."),
        UnicodeString(u"well-known km/h (a) b, c; d: e! f? 12.5 x"),
    };
    // setText and the walk both change the iterator. The list starts with 0 and ends with the
    // length of the text.
    auto boundaries = [](icu::BreakIterator& it, const UnicodeString& text) {
        it.setText(text);
        std::vector<int32_t> found;
        for (int32_t b = it.first(); b != icu::BreakIterator::DONE; b = it.next())
            found.push_back(b);
        return found;
    };
    std::vector<int32_t> expected[2];
    for (int i = 0; i < 2; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        // A private iterator gives the reference result, so the shared settings must also break
        // these texts as plain English line breaking does.
        std::unique_ptr<icu::BreakIterator> plain(
            icu::BreakIterator::createLineInstance(icu::Locale("en"), status));
        ASSERT_TRUE(U_SUCCESS(status));
        expected[i] = boundaries(*plain, texts[i]);
    }
    // If both texts had the same boundaries, a thread that saw the other's text would not be
    // noticed.
    ASSERT_NE(expected[0], expected[1]);

    std::atomic<int> wrong{0};
    // Holds both threads back until both exist. Without it the first could finish its 300 rounds
    // before the second starts, and nothing would overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads run.
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < 300; ++round) {
                // Requested anew in each round, so the lookup itself also runs on both threads at
                // once.
                icu::BreakIterator* it = shared->getBreakIterator(RyScript(USCRIPT_LATIN));
                if (boundaries(*it, texts[i]) != expected[i])
                    ++wrong;
            }
        });
    go = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
