// The space where two text areas meet: letter and word spacing on the
// edges of new areas, text-autospace between ideographs and Latin text,
// European punctuation spaces, hanging punctuation and bracket trimming.
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/RySpace.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TextTest;

constexpr float kEps = 0.01f;

KwScript hani()
{
    return KwScript(KwName("Hani"));
}

// An area of the block in DejaVu Sans at 10pt; a full-width area (a CJK
// glyph one em wide) has its width set to the em, as the CJK font would.
KwPtr<TextArea> cjkArea(Context& c, const char16_t* text, bool fullWidth = true,
                        const KwScript& script = hani())
{
    KwPtr<TextArea> a = c.area(UnicodeString(text), c.font("DejaVu Sans"), 10, script);
    if (fullWidth)
        a->setIPDimRange(RyLengthRange(KwLength::fromPoints(10)));
    return a;
}

// text-autospace puts a quarter em (of the ideograph's area) on the
// ideograph's side of the junction, in both orders, for the classes the
// property names; auto follows the formatter setting.
TEST(JunctionSpacing, AutospaceBetweenIdeographsAndLatinText)
{
    struct Case {
        const char* autospace;
        bool settingOn;
        const char16_t* first;
        const char16_t* second;
        // Expected: the ideograph's edge gets 2.5pt (kind 4); which edge.
        bool spaced;
    };
    static constexpr Case kCases[] = {
        { "ideograph-alpha", false, u"\u6F22", u"A", true },
        { "ideograph-alpha", false, u"A", u"\u6F22", true },
        { "ideograph-numeric", false, u"1", u"\u6F22", true },
        // A digit is not a letter.
        { "ideograph-alpha", false, u"1", u"\u6F22", false },
        { "auto", false, u"1", u"\u6F22", false },
        { "auto", true, u"1", u"\u6F22", true },
        { "none", true, u"\u6F22", u"A", false },
        // A closing parenthesis before an ideograph, an opening one after.
        { "ideograph-parenthesis", false, u")", u"\u6F22", true },
        { "ideograph-parenthesis", false, u"\u6F22", u"(", true },
        { "ideograph-parenthesis", false, u"(", u"\u6F22", false },
        // Two ideographs or two Latin letters: nothing.
        { "ideograph-alpha", false, u"\u6F22", u"\u5B57", false },
        { "ideograph-alpha", false, u"A", u"B", false },
    };
    for (const Case& k : kCases) {
        Context c(blockDocument(std::string("kwr:text-autospace='") + k.autospace + "'", "x"));
        const bool saved = c.settings()->getTextAutospaceJ();
        c.settings()->setTextAutospaceJ(k.settingOn);
        KwPtr<TextArea> a = cjkArea(c, k.first, false);
        KwPtr<TextArea> b = cjkArea(c, k.second, false);
        TextArea::adjustJunctionSpacing(b.get(), a.get(), false);
        const bool ideographFirst = k.first[0] >= 0x3000;
        const RySpace& spaced = ideographFirst ? a->getSpaceAfter() : b->getSpaceBefore();
        const RySpace& other = ideographFirst ? b->getSpaceBefore() : a->getSpaceAfter();
        const std::string label = std::string(k.autospace) + " " + TextTest::utf8(k.first) + TextTest::utf8(k.second);
        if (k.spaced) {
            EXPECT_EQ(spaced.getType(), RySpace::SS_PUNCTUATION) << label;
            EXPECT_NEAR(spaced.getOptimum().getValue(), 2.5f, kEps) << label;
        } else {
            EXPECT_NEAR(spaced.getOptimum().getValue(), 0.0f, kEps) << label;
        }
        EXPECT_NEAR(other.getOptimum().getValue(), 0.0f, kEps) << label;
        c.settings()->setTextAutospaceJ(saved);
    }
}

// The width comes from the object's text-autospace-width, as a share of
// the ideograph's size or as a length; the junction step is repeatable
// (the space is recomputed, not added again).
TEST(JunctionSpacing, AutospaceWidthAndRecomputation)
{
    struct Case {
        const char* width;
        float expected;
    };
    static constexpr Case kCases[] = { { "50%", 5 }, { "3pt", 3 }, { "0.1em", 1 } };
    for (const Case& k : kCases) {
        Context c(blockDocument(
            std::string("kwr:text-autospace='ideograph-alpha' kwr:text-autospace-width='") + k.width + "'",
            "x"));
        KwPtr<TextArea> a = cjkArea(c, u"\u6F22", false);
        KwPtr<TextArea> b = cjkArea(c, u"A", false);
        TextArea::adjustJunctionSpacing(b.get(), a.get(), false);
        TextArea::adjustJunctionSpacing(b.get(), a.get(), false);
        EXPECT_NEAR(a->getSpaceAfter().getOptimum().getValue(), k.expected, kEps) << k.width;
        // At the line's end the ideograph has no neighbour: the space goes.
        TextArea::adjustJunctionSpacing(nullptr, a.get(), true);
        EXPECT_NEAR(a->getSpaceAfter().getOptimum().getValue(), 0, kEps) << k.width;
    }
}

// The document's per-language rules put a space before a French semicolon
// (on the area before it) and after an opening guillemet.
TEST(JunctionSpacing, EuropeanPunctuationSpacesByLanguage)
{
    Context c(blockDocument("language='fr'", "x"));
    auto* root = kw_cast<AreaRoot>(c.root.get());
    ASSERT_NE(root, nullptr);
    const RynCommon::RyLang fr("fr");
    root->setSpaceBeforePunctuation(fr, u';', KwValue(KwLength::fromPoints(2)));
    root->setSpaceAfterPunctuation(fr, u'\u00AB', KwValue(KwLength::fromPoints(1.5f)));
    KwPtr<TextArea> word = cjkArea(c, u"mot", false, KwScript(KwName("Latn")));
    KwPtr<TextArea> semicolon = cjkArea(c, u";", false, KwScript(KwName("Latn")));
    TextArea::adjustJunctionSpacing(semicolon.get(), word.get(), false);
    EXPECT_EQ(word->getSpaceAfter().getType(), RySpace::SS_PUNCTUATION2);
    EXPECT_NEAR(word->getSpaceAfter().getOptimum().getValue(), 2.0f, kEps);
    EXPECT_NEAR(semicolon->getSpaceBefore().getOptimum().getValue(), 0.0f, kEps);

    KwPtr<TextArea> guillemet = cjkArea(c, u"\u00AB", false, KwScript(KwName("Latn")));
    KwPtr<TextArea> next = cjkArea(c, u"oui", false, KwScript(KwName("Latn")));
    TextArea::adjustJunctionSpacing(next.get(), guillemet.get(), false);
    EXPECT_NEAR(next->getSpaceBefore().getOptimum().getValue(), 1.5f, kEps);

    // Without rules for the language nothing is added.
    Context en(blockDocument("language='en'", "x"));
    KwPtr<TextArea> w = cjkArea(en, u"word", false, KwScript(KwName("Latn")));
    KwPtr<TextArea> s = cjkArea(en, u";", false, KwScript(KwName("Latn")));
    TextArea::adjustJunctionSpacing(s.get(), w.get(), false);
    EXPECT_NEAR(w->getSpaceAfter().getOptimum().getValue(), 0.0f, kEps);
}

// An opening quotation mark at a line start hangs into the margin by its
// width; its end and the next area's start are fixed at zero.
TEST(JunctionSpacing, HangingPunctuationAtTheLineStart)
{
    Context c(blockDocument("kwr:hanging-punctuation='start'", "x"));
    KwPtr<TextArea> quote = cjkArea(c, u"\u201C", false, KwScript(KwName("Latn")));
    const float width = quote->measureText(0, -1).getOptimum().getValue();
    ASSERT_GT(width, 0.0f);
    KwPtr<TextArea> word = cjkArea(c, u"Word", false, KwScript(KwName("Latn")));
    TextArea::adjustJunctionSpacing(quote.get(), nullptr, false);
    EXPECT_EQ(quote->getSpaceBefore().getType(), RySpace::SS_PUNCTUATION3);
    EXPECT_NEAR(quote->getSpaceBefore().getOptimum().getValue(), -width, kEps);
    TextArea::adjustJunctionSpacing(word.get(), quote.get(), false);
    EXPECT_EQ(quote->getSpaceAfter().getType(), RySpace::SS_PUNCTUATION3);
    EXPECT_NEAR(quote->getSpaceAfter().getOptimum().getValue(), 0.0f, kEps);
    EXPECT_EQ(word->getSpaceBefore().getType(), RySpace::SS_PUNCTUATION3);

    // Without hanging punctuation the mark stays inside the line.
    Context plain(blockDocument("", "x"));
    KwPtr<TextArea> q = cjkArea(plain, u"\u201C", false, KwScript(KwName("Latn")));
    TextArea::adjustJunctionSpacing(q.get(), nullptr, false);
    EXPECT_NEAR(q->getSpaceBefore().getOptimum().getValue(), 0.0f, kEps);
}

// Full-width brackets lose half their width at line edges and where
// punctuation meets, by the punctuation-trim flags, in Japanese text only
// unless "all" asks for it everywhere.
TEST(JunctionSpacing, PunctuationTrimAtLineEdgesAndBetweenPunctuation)
{
    struct Case {
        const char* attributes;
        bool settingOn;
        const char16_t* first; // null: line start
        const char16_t* second; // null: line end
        KwScript script;
        // Expected trims of the first area's end and the second's start.
        float endOfFirst, startOfSecond;
    };
    const KwScript hang(KwName("Hang"));
    const Case kCases[] = {
        // A closing bracket ending a line.
        { "language='ja' kwr:punctuation-trim='end'", false, u"\u300D", nullptr, hani(), -5, 0 },
        // end-except-fullstop keeps the full stop whole, trims the bracket.
        { "language='ja' kwr:punctuation-trim='end-except-fullstop'", false, u"\u3002", nullptr, hani(), 0, 0 },
        { "language='ja' kwr:punctuation-trim='end-except-fullstop'", false, u"\u300D", nullptr, hani(), -5, 0 },
        // An opening bracket starting a line.
        { "language='ja' kwr:punctuation-trim='start'", false, nullptr, u"\u300C", hani(), 0, -5 },
        // auto with the setting off trims nothing; on, it trims.
        { "language='ja' kwr:punctuation-trim='auto'", false, u"\u300D", nullptr, hani(), 0, 0 },
        { "language='ja' kwr:punctuation-trim='auto'", true, u"\u300D", nullptr, hani(), -5, 0 },
        // Adjacent brackets: a closing and an opening one share the half
        // em they give up; two closing ones: the first gives up half.
        { "language='ja' kwr:punctuation-trim='adjacent'", false, u"\u300D", u"\u300C", hani(), -2.5f, -2.5f },
        { "language='ja' kwr:punctuation-trim='adjacent'", false, u"\u300D", u"\u300D", hani(), -5, 0 },
        // Korean text: no trimming unless all is set.
        { "kwr:punctuation-trim='end'", false, u"\u300D", nullptr, hang, 0, 0 },
        { "kwr:punctuation-trim='all'", false, u"\u300D", nullptr, hang, -5, 0 },
        // A character of the extra closing list is trimmed like a bracket.
        { "language='ja' kwr:punctuation-trim='end' kwr:closing-punctuation='\u2605'", false, u"\u2605", nullptr,
          hani(), -5, 0 },
        // A value that names characters trims those everywhere, and only those.
        { "language='ja' kwr:punctuation-trim='\u300C'", false, nullptr, u"\u300C", hani(), 0, -5 },
        { "language='ja' kwr:punctuation-trim='\u300C'", false, u"\u300D", nullptr, hani(), 0, 0 },
        // Another language than Japanese turns the flags off.
        { "language='zh' kwr:punctuation-trim='end'", false, u"\u300D", nullptr, hani(), 0, 0 },
    };
    for (const Case& k : kCases) {
        Context c(blockDocument(k.attributes, "x"));
        const bool saved = c.settings()->getPunctuationTrimJ();
        c.settings()->setPunctuationTrimJ(k.settingOn);
        KwPtr<TextArea> a = k.first ? cjkArea(c, k.first, true, k.script) : KwPtr<TextArea>();
        KwPtr<TextArea> b = k.second ? cjkArea(c, k.second, true, k.script) : KwPtr<TextArea>();
        TextArea::adjustJunctionSpacing(b.get(), a.get(), !b);
        const std::string label = std::string(k.attributes) + " "
            + (k.first ? TextTest::utf8(k.first) : std::string("|")) + (k.second ? TextTest::utf8(k.second) : std::string("|"));
        if (a) {
            EXPECT_NEAR(a->getSpaceAfter().getOptimum().getValue(), k.endOfFirst, kEps) << label;
        }
        if (b) {
            EXPECT_NEAR(b->getSpaceBefore().getOptimum().getValue(), k.startOfSecond, kEps) << label;
        }
        c.settings()->setPunctuationTrimJ(saved);
    }
}

// A bracket drawn narrower than the em (a proportional glyph) is not
// trimmed: only a full-width glyph has a blank half.
TEST(JunctionSpacing, OnlyFullWidthGlyphsAreTrimmed)
{
    Context c(blockDocument("language='ja' kwr:punctuation-trim='end'", "x"));
    KwPtr<TextArea> a = cjkArea(c, u"\u300D", false);
    a->setIPDimRange(RyLengthRange(KwLength::fromPoints(6)));
    TextArea::adjustJunctionSpacing(nullptr, a.get(), true);
    EXPECT_NEAR(a->getSpaceAfter().getOptimum().getValue(), 0, kEps);
}

// Letter spacing goes half to each side, or whole to one side; word
// spacing goes half to each edge of a space, and an explicit maximum
// stops the space's own stretch.
TEST(JunctionSpacing, LetterAndWordSpacingShares)
{
    struct Case {
        const char* side;
        float start, end;
        RySpace::SSType type;
    };
    static constexpr Case kCases[] = {
        { "both", 1, 1, RySpace::SS_TEXT2 },
        { "start", 2, 0, RySpace::SS_PROPERTY },
        { "end", 0, 2, RySpace::SS_PROPERTY },
    };
    const RySpace share(KwLength::fromPoints(1), RySpace::SS_TEXT2);
    for (const Case& k : kCases) {
        Context c(blockDocument(std::string("kwr:letter-spacing-side='") + k.side + "'", "x"));
        KwPtr<TextArea> a = cjkArea(c, u"a", false, KwScript(KwName("Latn")));
        a->setJunctionSpaces(&share, nullptr);
        EXPECT_NEAR(a->getSpaceBefore().getOptimum().getValue(), k.start, kEps) << k.side;
        EXPECT_NEAR(a->getSpaceAfter().getOptimum().getValue(), k.end, kEps) << k.side;
        EXPECT_EQ(a->getSpaceAfter().getType(), k.type) << k.side;
    }

    Context c(blockDocument("", "x"));
    RySpace word(KwLength::fromPoints(2), RySpace::SS_TEXT);
    KwPtr<TextArea> space = cjkArea(c, u" ", false, KwScript(KwName("Latn")));
    space->measure();
    ASSERT_GT(space->getIPDimRange().getMaximum().getValue(), space->getIPDimRange().getOptimum().getValue());
    space->setJunctionSpaces(nullptr, &word);
    EXPECT_EQ(space->getSpaceBefore().getType(), RySpace::SS_TEXT);
    EXPECT_NEAR(space->getSpaceBefore().getOptimum().getValue(), 2, kEps);
    EXPECT_NEAR(space->getSpaceAfter().getOptimum().getValue(), 2, kEps);
    // The letters beside a word space whose width word-spacing sets lose
    // their halves of letter spacing facing it (the space takes their
    // place), and keep the others.
    KwPtr<TextArea> before = cjkArea(c, u"a", false, KwScript(KwName("Latn")));
    KwPtr<TextArea> after = cjkArea(c, u"b", false, KwScript(KwName("Latn")));
    before->setJunctionSpaces(&share, nullptr);
    after->setJunctionSpaces(&share, nullptr);
    TextArea::adjustJunctionSpacing(space.get(), before.get(), false);
    TextArea::adjustJunctionSpacing(after.get(), space.get(), false);
    EXPECT_NEAR(before->getSpaceAfter().getOptimum().getValue(), 0, kEps);
    EXPECT_NEAR(before->getSpaceBefore().getOptimum().getValue(), 1, kEps);
    EXPECT_NEAR(after->getSpaceBefore().getOptimum().getValue(), 0, kEps);
    EXPECT_NEAR(space->getSpaceAfter().getOptimum().getValue(), 2, kEps);
    // A letter is no word space.
    KwPtr<TextArea> letter = cjkArea(c, u"a", false, KwScript(KwName("Latn")));
    letter->setJunctionSpaces(nullptr, &word);
    EXPECT_NEAR(letter->getSpaceBefore().getOptimum().getValue(), 0, kEps);
    // With the maximum given, the space's width stops stretching.
    RySpace capped(RyLengthRange(KwLength::fromPoints(1), KwLength::fromPoints(2), KwLength::fromPoints(3),
                                 KwLength::fromPoints(2)),
                   RySpace::SS_TEXT);
    KwPtr<TextArea> fixed = cjkArea(c, u" ", false, KwScript(KwName("Latn")));
    fixed->measure();
    fixed->setJunctionSpaces(nullptr, &capped);
    EXPECT_NEAR(fixed->getIPDimRange().getMaximum().getValue(),
                fixed->getIPDimRange().getOptimum().getValue(), kEps);
}

} // namespace
