// The attribute bundles: colours, character and paragraph formats, rulings,
// object identity and document settings, with their defaults, what they
// take from a text area's traits and the order they write in.

#include "MifAttributeColor.h"
#include "MifAttributeFont.h"
#include "MifAttributeGenericObject.h"
#include "MifAttributePgf.h"
#include "MifAttributeRuling.h"
#include "MifColorTags.h"
#include "MifFontTraits.h"
#include "MifGrammar.h"
#include "MifTestText.h"

#include <KwCommon/KwNameEnum.h>

#include <unicode/uscript.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace RynMifOut;
using namespace KwCommonNS;
using MifTest::linesOf;
using MifTest::written;

// The colour catalog's part: a tag per colour, and the colours asked for.
class FixedColorTags : public MifColorTags {
public:
    // Answers with the same tag whatever the colour and records each request, so a test can check
    // both the tag written and the colour asked for.
    UnicodeString getColorTag(const KwColor& color) override
    {
        asked.push_back(color);
        return tag;
    }
    UnicodeString tag = u"Black";
    std::vector<KwColor> asked;
};

// Writes the attribute, checks the text against the grammar and splits it into lines. Every test
// that uses it therefore checks the grammar as well; a failure there is recorded without stopping
// the test.
std::vector<std::string> lines(const MifAttribute& a)
{
    const std::string out = written([&](MifWriter& w) { a.write(w); });
    EXPECT_EQ(MifGrammar::checkText(out), "");
    return linesOf(out);
}

// The name must be followed by a blank or by the closing ">", so a search for PgfFIndent passes
// over PgfFIndentOffset. The first match is returned, and an empty string when there is none.
std::string find(const std::vector<std::string>& lines, const std::string& name)
{
    for (const std::string& l : lines)
        if (l.rfind("<" + name + " ", 0) == 0 || l == "<" + name + ">")
            return l;
    return "";
}

bool has(const std::vector<std::string>& lines, const std::string& name) { return !find(lines, name).empty(); }

// The names of the one-line statements, in order.
std::vector<std::string> names(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    // Opening lines such as "<Color " end in a blank and closing lines start with ">", so both
    // drop out. In "<FTag `x'>" the first blank is at index 5; one less gives the length 4 of the
    // name.
    for (const std::string& l : lines)
        if (l.size() > 1 && l[0] == '<' && l.back() == '>')
            out.push_back(l.substr(1, l.find_first_of(" >") - 1));
    return out;
}

// Checks each reserved colour by its index, its keyword, its four components and its written
// lines.
TEST(MifAttributesTest, ReservedColours)
{
    // The cmyk text holds the components as whole percentages in the order cyan, magenta, yellow,
    // black.
    struct Case {
        MifNameId color;
        const char* tag;
        const char* kind;
        const char* cmyk;
    };
    // The rows stand in the order of the reserved colour indexes, because row i is compared with
    // getMifReservedColor(i).
    const Case cases[] = {
        { MN_Black, "Black", "ColorIsBlack", "0 0 0 100" },
        { MN_White, "White", "ColorIsWhite", "0 0 0 0" },
        { MN_Red, "Red", "ColorIsRed", "0 100 100 0" },
        { MN_Green, "Green", "ColorIsGreen", "100 0 100 0" },
        { MN_Blue, "Blue", "ColorIsBlue", "100 100 0 0" },
        { MN_Cyan, "Cyan", "ColorIsCyan", "100 0 0 0" },
        { MN_Magenta, "Magenta", "ColorIsMagenta", "0 100 0 0" },
        { MN_Yellow, "Yellow", "ColorIsYellow", "0 0 100 0" },
        { MN_DarkGrey, "DarkGrey", "ColorIsDarkGrey", "0 0 0 60" },
        { MN_PaleGreen, "PaleGreen", "ColorIsPaleGreen", "26 0 60 0" },
        { MN_ForestGreen, "ForestGreen", "ColorIsForestGreen", "41 0 41 46" },
        { MN_RoyalBlue, "RoyalBlue", "ColorIsRoyalBlue", "93 46 0 0" },
        { MN_Mauve, "Mauve", "ColorIsMauve", "40 60 0 0" },
        { MN_Light_Salmon, "Light Salmon", "ColorIsLightSalmon", "0 40 60 0" },
        // Olive has no keyword of its own.
        { MN_Olive, "Olive", "ColorIsDarkYellow", "0 0 40 60" },
        { MN_Salmon, "Salmon", "ColorIsSalmon", "0 57 76 0" },
    };
    // Must hold before the loop, which uses the catalog's count to index this table.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kMifReservedColorCount));
    for (int32_t i = 0; i < kMifReservedColorCount; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(getMifReservedColor(i), c.color) << c.tag;
        MifAttributeColor color;
        color.setReserved(c.color);
        EXPECT_EQ(color.getReservedKind(), findMifNameId(KwName(c.kind))) << c.tag;
        std::string cmyk;
        for (const char* component : { "ColorCyan", "ColorMagenta", "ColorYellow", "ColorBlack" }) {
            const MifStatement& s = color.getStatements().findStatement(findMifNameId(KwName(component)));
            // The cast drops any fraction, so the components are compared as whole numbers. The
            // blank is added before each one but the first.
            cmyk += (cmyk.empty() ? "" : " ") + std::to_string(static_cast<int>(s.getValue().getRealValue()));
        }
        EXPECT_EQ(cmyk, c.cmyk) << c.tag;
        const std::vector<std::string> out = lines(color);
        // Nine lines: the opening, the tag, four components at 2 to 5, two ColorAttribute lines
        // and the closing. The check is fatal because the lines are indexed next.
        ASSERT_EQ(out.size(), 9u) << c.tag;
        EXPECT_EQ(out[0], "<Color ");
        EXPECT_EQ(out[1], std::string("<ColorTag `") + c.tag + "'>");
        EXPECT_EQ(out[6], std::string("<ColorAttribute ") + c.kind + ">");
        EXPECT_EQ(out[7], "<ColorAttribute ColorIsReserved>");
        EXPECT_EQ(out[8], "> # end of Color");
    }
    // The table has 16 rows, so 16 is the first index past the end and gives name 0.
    EXPECT_EQ(getMifReservedColor(16), 0);
    MifAttributeColor other;
    // A name that is no reserved colour leaves the attribute without statements.
    other.setReserved(MN_Page);
    EXPECT_TRUE(other.getStatements().empty());
}

// A colour made from RGB values writes its tag and components but no ColorAttribute line, and its
// reserved kind stays 0.
TEST(MifAttributesTest, UserColours)
{
    MifAttributeColor red(u"C FF0000");
    // Full red without green and blue becomes 0 cyan, 100 magenta, 100 yellow and 0 black.
    red.setFromColor(u"C FF0000", KwColor(255, 0, 0));
    EXPECT_EQ(lines(red), (std::vector<std::string>{ "<Color ", "<ColorTag `C FF0000'>",
                                                    "<ColorCyan 0.000000>", "<ColorMagenta 100.000000>",
                                                    "<ColorYellow 100.000000>", "<ColorBlack 0.000000>",
                                                    "> # end of Color" }));
    EXPECT_EQ(red.getReservedKind(), 0);
    // A tag holding ">" and quotes stays inside its statement.
    MifAttributeColor odd;
    odd.setFromColor(u"a>b'c`d", KwColor(0, 0, 0));
    EXPECT_EQ(find(lines(odd), "ColorTag"), "<ColorTag `a\\>b\\qc\\Qd'>");
}

// The common start of the font tests. Scores and stretch are not set here, so these traits also
// serve as the cases where they are absent.
MifFontTraits plainTraits()
{
    MifFontTraits t;
    t.family = u"Arial";
    t.styleName = KwName(KN_normal);
    t.script = KwScript(USCRIPT_LATIN);
    t.fontSize = 10;
    t.color = KwColor(0, 0, 0);
    return t;
}

std::vector<std::string> fontLines(const MifFontTraits& t)
{
    FixedColorTags colors;
    MifAttributeFont font;
    font.setFromTraits(t, colors);
    return lines(font);
}

// Each row changes the plain traits in one respect and checks the single line that depends on it.
TEST(MifAttributesTest, CharacterFormatFromTextTraits)
{
    struct Case {
        // Names the row in a failure message, since several rows check the same statement.
        const char* what;
        // A lambda without captures converts to this function pointer, which lets the table hold
        // the changes directly.
        void (*change)(MifFontTraits&);
        const char* statement;
        const char* line;
    };
    // The weights 400 and 401 mark the boundary between Regular and Bold. Of the two slanted
    // styles only italic changes the angle; oblique is written as Regular. The keyword stretches
    // map to fixed percentages, a percentage passes through unchanged, and normal, wider and an
    // absent stretch all give 100.0%.
    const Case cases[] = {
        { "weight 400", [](MifFontTraits& t) { t.weight = 400; }, "FWeight", "<FWeight `Regular'>" },
        { "weight 401", [](MifFontTraits& t) { t.weight = 401; }, "FWeight", "<FWeight `Bold'>" },
        { "italic", [](MifFontTraits& t) { t.styleName = KwName(KN_italic); }, "FAngle", "<FAngle `Italic'>" },
        { "oblique", [](MifFontTraits& t) { t.styleName = KwName(KN_oblique); }, "FAngle", "<FAngle `Regular'>" },
        { "no underline", [](MifFontTraits&) {}, "FUnderlining", "<FUnderlining FNoUnderlining>" },
        { "underline without style", [](MifFontTraits& t) { t.underline = KwValue(KwName(KN_true)); },
          "FUnderlining", "<FUnderlining FSingle>" },
        { "underline yes, dotted",
          [](MifFontTraits& t) {
              // The value yes turns the line on just as true does, and a dotted style is written
              // as a single line.
              t.underline = KwValue(KwName(KN_yes));
              t.underlineStyle = KwValue(KwName(KN_dotted));
          },
          "FUnderlining", "<FUnderlining FSingle>" },
        { "underline double",
          [](MifFontTraits& t) {
              // Double has a keyword of its own and is not reduced to a single line.
              t.underline = KwValue(KwName(KN_true));
              t.underlineStyle = KwValue(KwName(KN_double));
          },
          "FUnderlining", "<FUnderlining FDouble>" },
        { "underline style none",
          [](MifFontTraits& t) {
              // A style of none cancels an underline that is turned on.
              t.underline = KwValue(KwName(KN_true));
              t.underlineStyle = KwValue(KwName(KN_none));
          },
          "FUnderlining", "<FUnderlining FNoUnderlining>" },
        { "underline false, double",
          [](MifFontTraits& t) {
              // The reverse case: a style alone does not turn the underline on while its trait is
              // false.
              t.underline = KwValue(KwName(KN_false));
              t.underlineStyle = KwValue(KwName(KN_double));
          },
          "FUnderlining", "<FUnderlining FNoUnderlining>" },
        { "overline", [](MifFontTraits& t) { t.overline = KwValue(KwName(KN_true)); }, "FOverline", "<FOverline Yes>" },
        { "overline style none",
          [](MifFontTraits& t) {
              // Overline is written as Yes or No, so here the style matters by being none.
              t.overline = KwValue(KwName(KN_true));
              t.overlineStyle = KwValue(KwName(KN_none));
          },
          "FOverline", "<FOverline No>" },
        { "through", [](MifFontTraits& t) { t.through = KwValue(KwName(KN_yes)); }, "FStrike", "<FStrike Yes>" },
        { "through style none",
          [](MifFontTraits& t) {
              // The strike line follows the same rule as the overline: none as the style outweighs
              // true.
              t.through = KwValue(KwName(KN_true));
              t.throughStyle = KwValue(KwName(KN_none));
          },
          "FStrike", "<FStrike No>" },
        { "stretch semi-expanded", [](MifFontTraits& t) { t.stretch = KwValue(KwName(KN_semi_expanded)); },
          "FStretch", "<FStretch 120.0%>" },
        { "stretch ultra-expanded", [](MifFontTraits& t) { t.stretch = KwValue(KwName(KN_ultra_expanded)); },
          "FStretch", "<FStretch 205.0%>" },
        { "stretch 150%", [](MifFontTraits& t) { t.stretch = KwValue(150.0f, KW_UNIT_PERCENT); },
          "FStretch", "<FStretch 150.0%>" },
        { "stretch normal", [](MifFontTraits& t) { t.stretch = KwValue(KwName(KN_normal)); },
          "FStretch", "<FStretch 100.0%>" },
        { "stretch wider", [](MifFontTraits& t) { t.stretch = KwValue(KwName(KN_wider)); },
          "FStretch", "<FStretch 100.0%>" },
        { "stretch absent", [](MifFontTraits&) {}, "FStretch", "<FStretch 100.0%>" },
        { "size", [](MifFontTraits& t) { t.fontSize = 10.5f; }, "FSize", "<FSize 10.5 pt>" },
        { "family with a quote", [](MifFontTraits& t) { t.family = u"Bob's Sans"; }, "FFamily",
          "<FFamily `Bob\\qs Sans'>" },
    };
    for (const Case& c : cases) {
        // Fresh traits for each row keep one change from reaching the next.
        MifFontTraits t = plainTraits();
        c.change(t);
        EXPECT_EQ(find(fontLines(t), c.statement), c.line) << c.what;
    }
}

// Fixes the full sequence of statements in a character format, and that the colour is written as
// the tag the catalog returns.
TEST(MifAttributesTest, CharacterFormatOrderAndColour)
{
    FixedColorTags colors;
    // The ">" in the tag would end the statement early if it were written as it stands.
    colors.tag = u"C 80>00";
    MifFontTraits t = plainTraits();
    t.color = KwColor(128, 0, 0);
    MifAttributeFont font(u"Emphasis");
    font.setFromTraits(t, colors);
    // The catalog is asked exactly once, with the colour of the traits. The check is fatal because
    // the entry is read next.
    ASSERT_EQ(colors.asked.size(), 1u);
    EXPECT_EQ(colors.asked[0], KwColor(128, 0, 0));
    const std::vector<std::string> out = lines(font);
    EXPECT_EQ(names(out),
              (std::vector<std::string>{ "FTag", "FFamily", "FVar", "FWeight", "FAngle", "FEncoding", "FSize",
                                         "FUnderlining", "FOverline", "FStrike", "FChangeBar", "FOutline",
                                         "FShadow", "FPairKern", "FTsume", "FCase", "FPosition", "FStretch",
                                         "FLanguage", "FLocked", "FSeparation", "FDW", "FColor" }));
    EXPECT_EQ(out.front(), "<Font ");
    EXPECT_EQ(out[1], "<FTag `Emphasis'>");
    // A format made from traits writes the encoding as a bare word; the default format writes it
    // as a quoted string.
    EXPECT_EQ(find(out, "FEncoding"), "<FEncoding FrameRoman>");
    EXPECT_EQ(find(out, "FColor"), "<FColor `C 80\\>00'>");
    EXPECT_EQ(out.back(), "> # end of Font");
}

// Checks the choice of language by itself, without writing a font.
TEST(MifAttributesTest, LanguageFollowsTheAreaThenTheScript)
{
    struct Case {
        const char* lang;
        UScriptCode script;
        const char* language;
    };
    // A region or script subtag picks the closer entry: de gives German and de-CH SwissGerman, and
    // zh-Hant gives TraditionalChinese as zh-TW does. Plain zh is taken as SimplifiedChinese. The
    // row of en with a Han script shows that a known language outweighs the script.
    const Case cases[] = {
        // Without a language the script decides.
        { "", USCRIPT_LATIN, "USEnglish" },
        { "", USCRIPT_HIRAGANA, "Japanese" },
        { "", USCRIPT_KATAKANA, "Japanese" },
        { "", USCRIPT_HAN, "Korean" },
        { "", USCRIPT_HANGUL, "Korean" },
        { "", USCRIPT_TRADITIONAL_HAN, "TraditionalChinese" },
        { "", USCRIPT_SIMPLIFIED_HAN, "SimplifiedChinese" },
        // A language the table names decides, whatever the script.
        { "ja", USCRIPT_HAN, "Japanese" },
        { "zh-CN", USCRIPT_HAN, "SimplifiedChinese" },
        { "zh-TW", USCRIPT_HAN, "TraditionalChinese" },
        { "zh-Hant", USCRIPT_HAN, "TraditionalChinese" },
        { "zh", USCRIPT_HAN, "SimplifiedChinese" },
        { "ko", USCRIPT_HAN, "Korean" },
        { "en-US", USCRIPT_LATIN, "USEnglish" },
        { "en-GB", USCRIPT_LATIN, "UKEnglish" },
        { "en", USCRIPT_HAN, "USEnglish" },
        { "de", USCRIPT_LATIN, "German" },
        { "de-CH", USCRIPT_LATIN, "SwissGerman" },
        { "fr", USCRIPT_LATIN, "French" },
        { "fr-CA", USCRIPT_LATIN, "CanadianFrench" },
        { "pt", USCRIPT_LATIN, "Portuguese" },
        { "pt-BR", USCRIPT_LATIN, "Brazilian" },
        { "nb", USCRIPT_LATIN, "Norwegian" },
        { "nn", USCRIPT_LATIN, "Nynorsk" },
        { "ca", USCRIPT_LATIN, "Catalan" },
        { "da", USCRIPT_LATIN, "Danish" },
        { "nl", USCRIPT_LATIN, "Dutch" },
        { "fi", USCRIPT_LATIN, "Finnish" },
        { "it", USCRIPT_LATIN, "Italian" },
        { "es", USCRIPT_LATIN, "Spanish" },
        { "sv", USCRIPT_LATIN, "Swedish" },
        // One the table lacks leaves it to the script.
        { "ru", USCRIPT_CYRILLIC, "USEnglish" },
        { "th", USCRIPT_HAN, "Korean" },
    };
    for (const Case& c : cases) {
        const KwLang lang(c.lang);
        EXPECT_EQ(getMifNameBytes(mifLanguage(lang, KwScript(c.script))), std::string(c.language))
            << c.lang << " / " << c.script;
    }
}

// A change format holds what differs from its base, plus a few statements that it writes in any
// case.
TEST(MifAttributesTest, FontChangeKeepsOnlyWhatDiffers)
{
    FixedColorTags colors;
    MifAttributeFont base;
    base.setFromTraits(plainTraits(), colors);
    MifAttributeFont same;
    same.setChangesFromTraits(base, plainTraits(), colors);
    std::vector<std::string> out = lines(same);
    // The traits equal those of the base, so these five are the ones written without any
    // difference.
    EXPECT_EQ(names(out), (std::vector<std::string>{ "FTag", "FUnderlining", "FOverline", "FLanguage", "FDW" }));
    // The tag of a change is empty, and an empty string still prints its two quotes.
    EXPECT_EQ(out[1], "<FTag `'>");

    // Weight, size and stretch all differ from the base. The expected list gains FWeight and FSize
    // but no FStretch.
    MifFontTraits bold = plainTraits();
    bold.weight = 700;
    bold.fontSize = 14;
    bold.stretch = KwValue(KwName(KN_condensed));
    MifAttributeFont change;
    change.setChangesFromTraits(base, bold, colors);
    EXPECT_EQ(names(lines(change)), (std::vector<std::string>{ "FTag", "FWeight", "FSize", "FUnderlining",
                                                                 "FOverline", "FLanguage", "FDW" }));
    // A base that lacks a statement keeps it in the change.
    MifAttributeFont empty;
    // The same object is filled again, now against a base without statements, so family and colour
    // count as changes although the traits are the plain ones.
    change.setChangesFromTraits(empty, plainTraits(), colors);
    EXPECT_TRUE(change.getStatements().hasStatement(MN_FFamily));
    EXPECT_TRUE(change.getStatements().hasStatement(MN_FColor));
}

// Separates what the default set holds from what is written: a statement can be in the set and
// still not appear in the output.
TEST(MifAttributesTest, DefaultCharacterFormat)
{
    MifAttributeFont font;
    font.setDefaults();
    // All four are held, but of these only FTag is written; the loop below checks that the other
    // three stay out.
    for (MifNameId held : { MN_FTag, MN_FPlatformName, MN_FDX, MN_FDY })
        EXPECT_TRUE(font.getStatements().hasStatement(held)) << getMifNameBytes(held);
    const std::vector<std::string> out = lines(font);
    for (const char* never : { "FPlatformName", "FDX", "FDY" })
        EXPECT_FALSE(has(out, never)) << never;
    EXPECT_EQ(find(out, "FFamily"), "<FFamily `Times New Roman'>");
    EXPECT_EQ(find(out, "FVar"), "<FVar Regular>");
    // Quoted here, while FVar above is a bare word: the kind of the value decides, not its text.
    EXPECT_EQ(find(out, "FEncoding"), "<FEncoding `FrameRoman'>");
    EXPECT_EQ(find(out, "FSize"), "<FSize 12.0 pt>");
    EXPECT_EQ(find(out, "FPairKern"), "<FPairKern Yes>");
    EXPECT_EQ(find(out, "FStretch"), "<FStretch 100.0%>");
    EXPECT_EQ(find(out, "FColor"), "<FColor `Black'>");
    // Refilling starts from an empty set.
    FixedColorTags colors;
    // FPlatformName was held after setDefaults and plain traits do not set it, so its absence
    // afterwards shows that the old statements were cleared.
    font.setFromTraits(plainTraits(), colors);
    EXPECT_FALSE(font.getStatements().hasStatement(MN_FPlatformName));
}

TEST(MifAttributesTest, ParagraphFormat)
{
    MifAttributePgf body(u"Body");
    // The offset is held in the set, but the output below must not contain it.
    EXPECT_TRUE(body.getStatements().hasStatement(MN_PgfFIndentOffset));
    std::vector<std::string> out = lines(body);
    EXPECT_EQ(out.front(), "<Pgf ");
    EXPECT_EQ(out[1], "<PgfTag `Body'>");
    EXPECT_EQ(out.back(), "> # end of Pgf");
    EXPECT_FALSE(has(out, "PgfFIndentOffset"));
    // A font that was never filled and an empty list of tab stops leave out their parts entirely,
    // without a count of 0.
    EXPECT_FALSE(has(out, "PgfFont"));
    EXPECT_FALSE(has(out, "PgfNumTabs"));
    const std::vector<std::string> order = names(out);
    EXPECT_EQ(order.size(), 50u);
    EXPECT_EQ(order[1], "PgfUseNextTag");
    // PgfBlockSize and PgfLineSpacing stand next to each other here; when tab stops and a font are
    // present, they are written between these two.
    EXPECT_EQ(order[21], "PgfBlockSize");
    EXPECT_EQ(order[22], "PgfLineSpacing");
    EXPECT_EQ(order.back(), "PgfLocked");
    EXPECT_EQ(find(out, "PgfNextTag"), "<PgfNextTag `'>");
    EXPECT_EQ(find(out, "PgfAlignment"), "<PgfAlignment Left>");
    // Both values are zero, so the suffix tells the units apart: this one is in character units,
    // the indent on the next line in document units.
    EXPECT_EQ(find(out, "PgfSpBefore"), "<PgfSpBefore 0.0 pt>");
    EXPECT_EQ(find(out, "PgfFIndent"), "<PgfFIndent 0.0 in>");
    EXPECT_EQ(find(out, "PgfLetterSpace"), "<PgfLetterSpace Yes>");
    EXPECT_EQ(find(out, "PgfOptWordSpace"), "<PgfOptWordSpace 100>");
    // Four numbers in one statement, each with its own suffix and separated by single blanks.
    EXPECT_EQ(find(out, "PgfCellMargins"), "<PgfCellMargins 0.0 pt 0.0 pt 0.0 pt 0.0 pt>");
    EXPECT_EQ(find(out, "PgfPDFStructureLevel"), "<PgfPDFStructureLevel 6>");

    // Tab stops come before the font, with their count first.
    MifAttributePgf tabbed(u"Tabbed");
    // Two stops are made and only the first gets a position; the count line must still say 2.
    tabbed.getTabStops().resize(2);
    // 36 points are half an inch, which is the 0.5 in looked for below.
    tabbed.getTabStops()[0].getStatements().setStatement(MN_TSX, MN_dimension, KwValue(36.0f, KW_UNIT_NUMBER));
    tabbed.getFont().setDefaults();
    // The lines are taken from a copy, so tab stops and font have to survive copying along with
    // the statements.
    MifAttributePgf copy(tabbed);
    out = lines(copy);
    const auto at = [&](const std::string& line) {
        // A line that is not found gives the size of the list. On the left of a comparison below
        // that is larger than every index, so the check fails.
        return std::find(out.begin(), out.end(), line) - out.begin();
    };
    EXPECT_LT(at("<PgfBlockSize 2>"), at("<PgfNumTabs 2>"));
    EXPECT_LT(at("<PgfNumTabs 2>"), at("<TSX 0.5 in>"));
    EXPECT_LT(at("<TSX 0.5 in>"), at("<PgfFont "));
    EXPECT_LT(at("> # end of PgfFont"), at("<PgfLineSpacing Proportional>"));

    // Without a name nothing is set.
    EXPECT_TRUE(MifAttributePgf().getStatements().empty());
}

TEST(MifAttributesTest, RulingObjectAndDocument)
{
    MifAttributeRuling ruling;
    // The arguments come in the order in which the statements are written: tag, pen width, gap,
    // separation, colour, pen, lines. The pen is passed as text but printed without quotes.
    ruling.setRuling(u"W3Red", 3, 0.6f, 0, u"Red", u"0", 2);
    EXPECT_EQ(lines(ruling), (std::vector<std::string>{ "<Ruling ", "<RulingTag `W3Red'>",
                                                       "<RulingPenWidth 3.0 pt>", "<RulingGap 0.6 pt>",
                                                       "<RulingSeparation 0>", "<RulingColor `Red'>",
                                                       "<RulingPen 0>", "<RulingLines 2>",
                                                       "> # end of Ruling" }));
    MifAttributeRuling thin;
    thin.setRuling(u"Thin", 0.5f, 0, 0, u"Black", u"0", 1);
    // The order has to be strict, as sorting needs: true one way round and false the other.
    EXPECT_TRUE(thin.rulingOrder(ruling));
    EXPECT_FALSE(ruling.rulingOrder(thin));

    // Both objects draw on the same counters, so the second takes the next ID and the next Unique
    // number. The first ones handed out are 1 and 163841.
    MifObjectCounters counters;
    MifAttributeGenericObject first;
    first.assignIds(counters);
    MifAttributeGenericObject second;
    second.assignIds(counters);
    EXPECT_EQ(lines(first), (std::vector<std::string>{ "<ID 1>", "<Unique 163841>" }));
    // The group line appears only once a group has been set.
    second.setGroup(4);
    EXPECT_EQ(lines(second), (std::vector<std::string>{ "<ID 2>", "<Unique 163842>", "<Group 4>" }));

    // A document attribute starts with the view scale as the one statement it writes.
    MifAttributeDocument document;
    EXPECT_EQ(lines(document),
              (std::vector<std::string>{ "<Document ", "<DViewScale 100.0%>", "> # end of Document" }));
    // Set before DNextUnique but written after it, since the output does not follow the order of
    // the calls. At 72 points to the inch, 612 and 792 give 8.5 and 11.0.
    document.getStatements().setStatement(MN_DPageSize, MN_W_H, KwValue(612.0f, KW_UNIT_NUMBER),
                                          KwValue(792.0f, KW_UNIT_NUMBER));
    document.getStatements().setStatement(MN_DNextUnique, MN_integer, KwValue(163850));
    EXPECT_EQ(lines(document),
              (std::vector<std::string>{ "<Document ", "<DViewScale 100.0%>", "<DNextUnique 163850>",
                                         "<DPageSize 8.5 in 11.0 in>", "> # end of Document" }));

    MifAttributeName named(u"x");
    // The name given to the constructor is replaced by the text of the MIF word.
    named.setName(MN_Body);
    EXPECT_EQ(named.getName(), u"Body");
    EXPECT_EQ(lines(named), (std::vector<std::string>{ "<Tag `Body'>" }));
    EXPECT_FALSE(named.hasFeature(1));
}

// A whole file of every attribute, with a colour tag holding ">" and
// quotes used as a colour and a font's colour, passes the grammar.
TEST(MifAttributesTest, FileOfEveryAttributePassesTheGrammar)
{
    FixedColorTags colors;
    // Holds each of the four characters that need an escape: ">", the straight quote, the back
    // quote and the backslash.
    colors.tag = u"Ink >'`\\";
    std::ostringstream out;
    MifWriter w(out);
    // The header stores the units in the writer, so all lengths below are written in millimetres
    // or Q.
    w.writeHeader(u"8.00", KW_UNIT_MM, KW_UNIT_Q, 2);
    MifAttributeColor color;
    color.setFromColor(colors.tag, KwColor(10, 20, 30));
    MifAttributeColor black;
    black.setReserved(MN_Black);
    MifAttributePgf pgf(u"Body >");
    pgf.getFont().setFromTraits(plainTraits(), colors);
    // One untouched tab stop is enough to have the tab part written and checked as well.
    pgf.getTabStops().resize(1);
    MifAttributeFont font(u"Emphasis");
    font.setDefaults();
    MifAttributeRuling ruling;
    ruling.setRuling(u"W05Ink >", 0.5f, 0, 0, colors.tag, u"0", 1);
    MifObjectCounters counters;
    MifAttributeGenericObject object;
    object.assignIds(counters);
    MifAttributeDocument document;
    // The list type is spelled out because the addresses have different types, from which no
    // common element type could be deduced.
    for (const MifAttribute* a : std::initializer_list<const MifAttribute*>{ &color, &black, &pgf, &font, &ruling, &document }) {
        w.beginStatement(MN_ColorCatalog, UnicodeString(), MN_Yes);
        // The indent follows the opening line and is taken back before the closing one, so both
        // stand at the same depth with the attribute one level deeper.
        w.indent();
        a->write(w);
        w.outdent();
        w.endStatement(MN_ColorCatalog, UnicodeString());
    }
    // The object's ID and Unique lines have no opening line of their own, so an enclosing
    // statement is written around them.
    w.beginStatement(MN_Rectangle, UnicodeString(), MN_Yes);
    w.indent();
    object.write(w);
    w.outdent();
    w.endStatement(MN_Rectangle, UnicodeString());
    w.writeComment(u"End of MIFFile", 0);
    // Every indent above has been taken back by now.
    EXPECT_EQ(w.getDepth(), 0);
    EXPECT_EQ(MifGrammar::checkFile(out.str()), "") << out.str();
    // Read without the C++ escapes the expected value is `Ink \>\q\Q\\'. The grammar check alone
    // would not show that the tag kept all of its characters.
    EXPECT_NE(out.str().find("<ColorTag `Ink \\>\\q\\Q\\\\'>"), std::string::npos) << out.str();
}

} // namespace
