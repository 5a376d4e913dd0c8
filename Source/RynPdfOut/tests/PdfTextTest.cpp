// Text: the text state, runs, show operators and font switching, checked
// on the uncompressed content of the open page; every file written passes
// qpdf --check.

#include "PdfFontCatalog.h"
#include "PdfFontDoc.h"
#include "PdfFonts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page whose text helpers fail the running test on an error code, so the cases below only list
// calls. Shown text is queued first and reaches the content later, which is why tests read it
// through flushed(). The content is returned from the page's beginning: after a second flush the
// earlier text is still in it, and counts and searches have to allow for that.
struct PdfTextDoc : PdfFontDoc {
    using PdfFontDoc::PdfFontDoc;
    // The page content with the pending text written.
    std::string flushed()
    {
        EXPECT_EQ(doc->flushPendingText(false), 0);
        return content();
    }
    // Measures with the font and text state of the moment, so a case that places text behind other
    // text must ask before it changes either.
    float width(const char16_t* text)
    {
        float w = 0;
        EXPECT_EQ(pl_GetStrWidthU(doc, text, &w), 0);
        return w;
    }
    void show(const char16_t* text) { EXPECT_EQ(pl_ShowTextU(doc, text), 0); }
    void showAt(float x, float y, const char16_t* text)
    {
        pl_TextTo(doc, x, y);
        show(text);
    }
};

// Where what stands in text; npos when it does not.
size_t at(const std::string& text, const std::string& what)
{
    return text.find(what);
}

// The lengths in codes of the hex strings in text, in order.
std::vector<size_t> hexLengths(const std::string& text)
{
    std::vector<size_t> lengths;
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        if (text.compare(open, 2, "<<") == 0) {
            // A dictionary (the property list of a span), not a string.
            open = text.find(">>", open);
            // The search stopped on the first of the two closing brackets. Stepping onto the
            // second lets the loop go on behind the dictionary.
            if (open == std::string::npos)
                break;
            ++open;
            continue;
        }
        const size_t close = text.find('>', open);
        if (close == std::string::npos)
            break;
        // A code is two bytes, four hex digits: <00240003> has 8 digits between its brackets and
        // counts as 2.
        lengths.push_back((close - open - 1) / 4);
        open = close;
    }
    return lengths;
}

struct RunCase {
    const char* name;
    std::function<void(PdfTextDoc&)> act;
    std::vector<std::string> present; // in this order
    std::vector<std::string> absent;
};

TEST(PdfText, RunsJoinOnOneBaselineAndBreakOnEveryChange)
{
    const RunCase cases[] = {
        { "two calls join into one string",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // Without a new position the text goes on where "ab" ended, so both calls fit one
                // string.
                d.show(u"cd");
            },
            { "BT /F0 10 Tf 10 700 Td(abcd) Tj" }, { "TJ" } },
        { "a gap of 3 units at 10 points",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // 3 units at 10 points are 3 / 10 x 1000 = 300 thousandths. The number is negative
                // because TJ subtracts it from the position.
                d.showAt(10 + d.width(u"ab") + 3, 700, u"cd");
            },
            { "10 700 Td [(ab) -300(cd) ] TJ" }, { "Tj" } },
        { "a gap above 32767 thousandths starts a new run",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // 400 / 10 x 1000 = 40000 thousandths, beyond the limit of 32767, so the distance
                // is bridged by a Td and not by a number in a TJ array.
                d.showAt(10 + d.width(u"ab") + 400, 700, u"cd");
            },
            { "10 700 Td(ab) Tj", " 0 Td(cd) Tj" }, { "TJ" } },
        { "another baseline starts a new run",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // The horizontal place fits exactly; the baseline 10 units lower is enough to
                // break the run.
                d.showAt(10 + d.width(u"ab"), 690, u"cd");
            },
            { "(ab) Tj", " -10 Td(cd) Tj" }, { "TJ" } },
        { "another colour starts a new run",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                PL_FontTD blue
                    = fontRequest(u"DejaVu Sans", 0, 400, 10, { kPdfColorRGB, 0, 0, 1, 0 });
                // The colour operator has to stand between the two strings, or "ab" would be
                // painted blue as well.
                EXPECT_EQ(pl_SetFont(d.doc, &blue), 0);
                d.show(u"cd");
            },
            { "(ab) Tj", "0 0 1 rg", "(cd) Tj" }, { "TJ" } },
        { "another font starts a new run",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                EXPECT_EQ(d.setFont(u"DejaVu Serif"), 0);
                d.show(u"cd");
            },
            { "/F0 10 Tf 10 700 Td(ab) Tj", "/F1 10 Tf", "(cd) Tj" }, { "TJ" } },
        { "a matrix between fragments comes after the first",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // The queued "ab" must be written before the matrix, which would move it
                // otherwise. A cm may not stand inside a text object, hence the ET before it and
                // the new BT, with font and position, after it.
                pl_SetCm(d.doc, 1, 0, 0, 1, 50, 60);
                d.showAt(0, 0, u"cd");
            },
            { "10 700 Td(ab) Tj", "ET", "1 0 0 1 50 60 cm", "BT /F0 10 Tf 0 0 Td(cd) Tj" },
            { "TJ" } },
        { "the font operator again after a text object ends",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // No leading has been set, so the next line starts at 10 700 again. The call ends
                // the text object, and the new one names its font although that has not changed.
                EXPECT_EQ(pl_NextLine(d.doc), 0);
                d.show(u"cd");
            },
            { "BT /F0 10 Tf 10 700 Td(ab) Tj ET", "BT /F0 10 Tf 10 700 Td(cd) Tj" }, {} },
        { "a pure move under a scaled matrix is a Td in text space",
            [](PdfTextDoc& d) {
                pl_SetTm(d.doc, 2, 0, 0, 2, 100, 100);
                d.show(u"ab");
                // The page distance is 10, but Td counts in text space, which the matrix scales by
                // 2: 10 / 2 = 5.
                pl_SetTm(d.doc, 2, 0, 0, 2, 110, 100);
                d.showAt(0, 0, u"cd");
            },
            { "2 0 0 2 100 100 Tm(ab) Tj", "5 0 Td(cd) Tj" }, {} },
        { "a singular matrix is written whole",
            [](PdfTextDoc& d) {
                pl_SetTm(d.doc, 0, 0, 0, 0, 5, 5);
                d.show(u"ab");
                EXPECT_EQ(pl_NextLine(d.doc), 0);
                // A Td would need the inverse of the matrix, which does not exist here. Dividing
                // by its zero determinant would put inf or nan into the content, so a full Tm is
                // expected.
                pl_SetTm(d.doc, 0, 0, 0, 0, 9, 5);
                d.show(u"cd");
            },
            { "0 0 0 0 5 5 Tm(ab) Tj", "0 0 0 0 9 5 Tm(cd) Tj" }, { "Td", "inf", "nan" } },
        { "glyph-index text emulates word spacing after each space",
            [](PdfTextDoc& d) {
                // In PDF, Tw acts only on the single-byte code 32, never on two-byte codes. The
                // spacing therefore goes into the array: 2 / 10 x 1000 = 200 thousandths after
                // code 0003, the glyph mapped to the space.
                EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tw, 2), 0);
                const PL_GlyphTD g[3] = { { 36, 684 }, { 3, 318 }, { 37, 686 } };
                const PL_StrPairTD pairs[3] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
                pl_TextTo(d.doc, 10, 700);
                EXPECT_EQ(
                    pl_ShowTextGI(d.doc, u"A B", PL_GStrTD { 3, g }, PL_StrMapTD { 3, pairs }), 0);
            },
            { "[<00240003> -200<0025> ] TJ" }, { "Tw", "Tj" } },
        { "word spacing also after spaces shown many times before",
            [](PdfTextDoc& d) {
                EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tw, 2), 0);
                const PL_GlyphTD g[3] = { { 36, 684 }, { 3, 318 }, { 37, 686 } };
                const PL_StrPairTD pairs[3] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
                // The same glyphs on three lines: from the second line on their codes are already
                // known, and the space must still be noticed each time.
                for (float y : { 700, 680, 660 }) {
                    pl_TextTo(d.doc, 10, y);
                    EXPECT_EQ(pl_ShowTextGI(
                                  d.doc, u"A B", PL_GStrTD { 3, g }, PL_StrMapTD { 3, pairs }),
                        0);
                }
            },
            { "[<00240003> -200<0025>", "[<00240003> -200<0025>", "[<00240003> -200<0025>" },
            { "Tw", "Tj" } },
        { "mapped text is shown as written",
            [](PdfTextDoc& d) {
                // Each pair gives an index into the source and the index of the shown unit that
                // belongs to it: source units 0 and 1 go with U+FB03, unit 2 with the i. U+FB03
                // has no WinAnsi byte, so a hex string is expected.
                const PL_StrPairTD pairs[2] = { { 0, 0 }, { 2, 1 } };
                pl_TextTo(d.doc, 10, 700);
                EXPECT_EQ(pl_ShowTextU2(d.doc, u"ffi", u"\ufb03i", PL_StrMapTD { 2, pairs }), 0);
            },
            { "10 700 Td<" }, { "TJ" } },
        { "raised small text rises and shrinks",
            [](PdfTextDoc& d) {
                EXPECT_EQ(d.setFont(u"DejaVu Sans", 0x20), 0);
                d.showAt(10, 700, u"ab");
            },
            { "/F0 6.56 Tf", "7.4 Ts", "(ab) Tj" }, {} },
        { "gaps of raised small text count in its own size",
            [](PdfTextDoc& d) {
                EXPECT_EQ(d.setFont(u"DejaVu Sans", 0x20), 0);
                d.showAt(10, 700, u"ab");
                // The gap is divided by the reduced size and not by the 10 points asked for: 3 /
                // 6.56 x 1000 = 457.
                d.showAt(10 + d.width(u"ab") + 3, 700, u"cd");
            },
            { "[(ab) -457(cd) ] TJ" }, {} },
        { "hostile numbers are refused, not written",
            [](PdfTextDoc& d) {
                // Both calls return 0, so only the content shows that the numbers were not taken
                // over. -0.5 truncates to 0, which is no usable scaling.
                EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tr, 1e20f), 0);
                EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tz, -0.5f), 0);
                d.showAt(10, 700, u"ab");
            },
            { "(ab) Tj" }, { "Tr", "Tz", "inf", "nan" } },
        { "a state level is saved and restored",
            [](PdfTextDoc& d) {
                d.showAt(10, 700, u"ab");
                // Pending text is written and its text object ended before the q, because q and Q
                // are not allowed between BT and ET. The same goes for the Q after "cd".
                EXPECT_EQ(pl_PushState(d.doc), 0);
                d.showAt(10, 600, u"cd");
                EXPECT_EQ(pl_PopState(d.doc), 0);
            },
            { "(ab) Tj ET", "q", "(cd) Tj ET", "Q" }, {} },
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        PdfTextDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        c.act(d);
        const std::string content = d.flushed();
        // Each part is searched from the end of the one before, which checks the order as well. A
        // missing part leaves the start where it was, so the remaining parts are still looked for.
        size_t from = 0;
        for (const std::string& part : c.present) {
            const size_t found = content.find(part, from);
            EXPECT_NE(found, std::string::npos) << "'" << part << "' in order in:\n" << content;
            if (found != std::string::npos)
                from = found + part.size();
        }
        // These must not stand anywhere in the content, before or after the parts found above.
        for (const std::string& part : c.absent)
            EXPECT_EQ(at(content, part), std::string::npos) << "'" << part << "' in:\n" << content;
        EXPECT_QPDF_ACCEPTS(d.close(), "text-runs");
    }
}

TEST(PdfText, TextParametersAreWrittenOnceAndOnlyOnChange)
{
    // For each parameter the first value is written with the first text, and the second replaces
    // it later. The rendering mode is a whole number, so 1.9 is cut to 1 and not rounded to 2.
    struct Case {
        PL_OperatorE op;
        float value, changed;
        const char* written;
        const char* rewritten;
    } const cases[] = {
        { PL_Op_Tc, 1.5f, 2, "1.5 Tc", "2 Tc" },
        { PL_Op_Tw, 3, 4, "3 Tw", "4 Tw" },
        { PL_Op_Tz, 80, 90, "80 Tz", "90 Tz" },
        { PL_Op_TL, 12, 14, "12 TL", "14 TL" },
        { PL_Op_Ts, 2, 3, "2 Ts", "3 Ts" },
        { PL_Op_Tr, 1.9f, 2, "1 Tr", "2 Tr" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        PdfTextDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        EXPECT_EQ(pl_SetTextParas(d.doc, c.op, c.value), 0);
        // Setting a parameter only notes the wanted value; the operator waits for the text that
        // needs it.
        EXPECT_EQ(d.content().find(c.written), std::string::npos) << "nothing is written when set";
        d.showAt(10, 700, u"ab");
        d.showAt(10, 680, u"cd");
        // This ends the text object. Text parameters outlive ET in PDF, unlike the position, so
        // the operator need not be written again for the next line.
        EXPECT_EQ(pl_NextLine(d.doc), 0);
        // Within the tolerance (precision 2): no change.
        EXPECT_EQ(pl_SetTextParas(d.doc, c.op, c.op == PL_Op_Tr ? c.value : c.value + 0.001f), 0);
        d.showAt(10, 660, u"ef");
        std::string content = d.flushed();
        // The content holds all three lines, so a count of 1 covers the repeat on the second line,
        // the new text object and the change of 0.001.
        EXPECT_EQ(occurrences(content, c.written), 1u) << content;
        EXPECT_EQ(pl_SetTextParas(d.doc, c.op, c.changed), 0);
        d.showAt(10, 640, u"gh");
        content = d.flushed();
        EXPECT_EQ(occurrences(content, c.rewritten), 1u) << content;
        EXPECT_QPDF_ACCEPTS(d.close(), "text-parameters");
    }
}

TEST(PdfText, TextInASpotColourSelectsItsSpaceOnce)
{
    PdfTextDoc d;
    const float red[4] = { 0, 1, 1, 0 };
    PL_ColorSpaceTD space {};
    // A separation names one ink and how to show it on devices without that ink: here full magenta
    // and yellow in CMYK.
    space.kind = PL_CS_Separation;
    space.colorant = u"Brand Red";
    space.alternateKind = PL_CS_DeviceCMYK;
    space.alternateColor = red;
    int handle = 0;
    ASSERT_EQ(pl_LoadColorSpace(d.doc, &space, handle), 0);
    // The handle from the load takes the place of kPdfColorRGB as the colour's first member, and
    // the number after it is the tint.
    PL_FontTD half = fontRequest(u"DejaVu Sans", 0, 400, 10, { handle, 0.5f, 0, 0, 0 });
    PL_FontTD full = fontRequest(u"DejaVu Sans", 0, 400, 10, { handle, 1, 0, 0, 0 });
    // Each request sets the colour again: the space and its tint are
    // written only when they change.
    ASSERT_EQ(pl_SetFont(d.doc, &half), 0);
    d.showAt(10, 700, u"ab");
    ASSERT_EQ(pl_SetFont(d.doc, &half), 0);
    d.showAt(10, 680, u"cd");
    ASSERT_EQ(pl_SetFont(d.doc, &full), 0);
    d.showAt(10, 660, u"ef");
    const std::string content = d.flushed();
    // Of three requests the first writes the space and 0.5, the second nothing, and the third only
    // the new tint 1.
    EXPECT_EQ(occurrences(content, "/CS1 cs"), 1u) << content;
    EXPECT_EQ(occurrences(content, " 0.5 scn"), 1u) << content;
    EXPECT_EQ(occurrences(content, " 1 scn"), 1u) << content;
    EXPECT_QPDF_ACCEPTS(d.close(), "text-spot-colour");
}

TEST(PdfText, ShowOperatorsHoldAtMost241Codes)
{
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // Alpha has no WinAnsi byte, so the text is written in two-byte codes: 300 codes make one
    // string of 241 and one of 59.
    const std::u16string greek(300, u'\u03b1');
    d.showAt(10, 700, greek.c_str());
    std::string content = d.flushed();
    EXPECT_EQ(hexLengths(content), (std::vector<size_t> { 241, 59 })) << content;
    EXPECT_EQ(occurrences(content, "Tj"), 2u) << content;

    // One source character stands for 300 glyphs. Such text may carry a property list, which
    // hexLengths steps over, so only the codes are counted.
    std::vector<PL_GlyphTD> glyphs(300, PL_GlyphTD { 36, 684 });
    const PL_StrPairTD pair { 0, 0 };
    pl_TextTo(d.doc, 10, 600);
    EXPECT_EQ(
        pl_ShowTextGI(d.doc, u"A", PL_GStrTD { 300, glyphs.data() }, PL_StrMapTD { 1, &pair }), 0);
    content = d.flushed();
    // The first two lengths are those of the Greek text above, since the content is read from its
    // beginning.
    EXPECT_EQ(hexLengths(content), (std::vector<size_t> { 241, 59, 241, 59 })) << content;

    // Glyphs shown before (their codes go to a chunk a stretch at a time)
    // with a new glyph among them: the same limit, every code in order.
    const PL_GlyphTD ab[2] = { { 36, 684 }, { 37, 686 } };
    const PL_StrPairTD abPairs[2] = { { 0, 0 }, { 1, 1 } };
    pl_TextTo(d.doc, 10, 500);
    EXPECT_EQ(pl_ShowTextGI(d.doc, u"AB", PL_GStrTD { 2, ab }, PL_StrMapTD { 2, abPairs }), 0);
    // The content only grows, so its size now marks where the next text will start.
    const size_t before = d.flushed().size();
    // Makes sure of what the next part rests on: glyph 36 must already be noted, or the path for
    // known glyphs would not be reached.
    ASSERT_TRUE(d.horizontalRecord().notedGlyphs.has(36));
    std::u16string source;
    std::vector<PL_GlyphTD> mixed;
    std::vector<PL_StrPairTD> pairs;
    std::string codes;
    for (int32_t i = 0; i < 300; ++i) {
        // Even places hold A with glyph 36 and odd ones B with glyph 37. Place 150 holds C with
        // glyph 38, not shown before, so a stretch of known glyphs is cut inside the first 241
        // codes.
        const bool fresh = i == 150;
        source += fresh ? u'C' : i % 2 ? u'B' : u'A';
        mixed.push_back(fresh ? PL_GlyphTD { 38, 698 } : ab[i % 2]);
        pairs.push_back({ i, i });
        // The glyph index is the code, in hex: 36 is 0024, 37 is 0025 and 38 is 0026.
        codes += fresh ? "0026" : i % 2 ? "0025" : "0024";
    }
    pl_TextTo(d.doc, 10, 400);
    EXPECT_EQ(pl_ShowTextGI(d.doc, source.c_str(), PL_GStrTD { 300, mixed.data() },
                  PL_StrMapTD { 300, pairs.data() }),
        0);
    content = d.flushed().substr(before);
    EXPECT_EQ(hexLengths(content), (std::vector<size_t> { 241, 59 })) << content;
    std::string written;
    // Here every glyph stands for one character, so no property list occurs and each opening
    // bracket starts a string. Joined, the strings must give the codes back across the break at
    // 241.
    for (size_t open = content.find('<'); open != std::string::npos;
         open = content.find('<', open + 1))
        written += content.substr(open + 1, content.find('>', open) - open - 1);
    EXPECT_EQ(written, codes);
    // The new glyph is recorded with its own character, not with that of a neighbour.
    EXPECT_EQ(d.horizontalRecord().usedCodes.at(38).first, u'C');
    EXPECT_QPDF_ACCEPTS(d.close(), "text-chunks");
}

// Glyphs whose text the font's code-to-text map cannot carry are written in
// a span with their text; glyphs one for each character are written as
// they were, and the show operators around a span keep every code in order.
TEST(PdfText, GlyphsThatAreNotOneForEachCharacterCarryTheirText)
{
    struct Case {
        const char* name;
        const char16_t* text;
        std::vector<PL_GlyphTD> glyphs;
        std::vector<PL_StrPairTD> pairs;
        std::vector<std::string> written; // in this order, spans among them
    };
    // Texts in UTF-16 with its byte-order mark unless PDFDocEncoding holds
    // them.
    const std::string open = "/Span << /ActualText ";
    // A pair names a source index and its first glyph. For the é the pairs { 1, 1 } and { 2, 3 }
    // give it glyphs 1 and 2, whose indexes 72 and 100 are written 0048 and 0064; its text is the
    // one byte octal 351. The syllable's two characters are not in PDFDocEncoding, so their text
    // is the mark FE FF followed by 09 15 09 3F, where 09 is escaped as \t and 3F is a question
    // mark.
    const Case cases[] = {
        { "one for each", u"AB", { { 36, 684 }, { 37, 686 } }, { { 0, 0 }, { 1, 1 } }, { "<00240025> Tj" } },
        { "a character drawn by two glyphs", u"A\u00e9B", { { 36, 684 }, { 72, 615 }, { 100, 0 }, { 37, 686 } },
            { { 0, 0 }, { 1, 1 }, { 2, 3 } }, { "<0024> Tj", open + "(\\351) >> BDC", "<00480064> Tj EMC", "<0025> Tj" } },
        { "a syllable whose glyphs come before their consonant", u"\u0915\u093F", { { 900, 200 }, { 901, 600 } },
            { { 0, 0 } }, { open + "(\xfe\xff\\t\x15\\t?) >> BDC", "<03840385> Tj EMC" } },
        { "glyphs out of the text's order", u"AB", { { 37, 686 }, { 36, 684 } }, { { 0, 1 }, { 1, 0 } },
            { open + "(AB) >> BDC", "<00250024> Tj EMC" } },
        // Glyph 600 stood for "fi" first: its code maps to that.
        { "a ligature for another text than its code's", u"fl", { { 600, 550 } }, { { 0, 0 } },
            { open + "(fl) >> BDC", "<0258> Tj EMC" } },
    };
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    const PL_GlyphTD fi { 600, 550 };
    const PL_StrPairTD first { 0, 0 };
    pl_TextTo(d.doc, 10, 750);
    // The first text shown with a glyph is what its code maps to. One code may map to two
    // characters, so this ligature needs no span, while the last case shows the same glyph for
    // "fl" and does.
    ASSERT_EQ(pl_ShowTextGI(d.doc, u"fi", PL_GStrTD { 1, &fi }, PL_StrMapTD { 1, &first }), 0);
    std::string content = d.flushed();
    EXPECT_EQ(content.find("BDC"), std::string::npos) << content;
    float y = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only what this case adds is examined; the content before it already holds the spans of
        // earlier cases.
        const size_t before = content.size();
        pl_TextTo(d.doc, 10, y -= 20);
        ASSERT_EQ(pl_ShowTextGI(d.doc, c.text, PL_GStrTD { static_cast<int32_t>(c.glyphs.size()), c.glyphs.data() },
                      PL_StrMapTD { static_cast<int32_t>(c.pairs.size()), c.pairs.data() }),
            0);
        content = d.flushed();
        // Line breaks and the move to the line aside.
        std::string shown;
        // The writer may break a line where the expected parts have a space, so both are made
        // equal.
        for (char ch : content.substr(before))
            shown += ch == '\n' ? ' ' : ch;
        const std::string move = "0 -20 Td";
        if (const size_t m = shown.find(move); m != std::string::npos)
            shown.erase(m, move.size());
        size_t from = 0;
        for (const std::string& part : c.written) {
            const size_t found = shown.find(part, from);
            ASSERT_NE(found, std::string::npos) << part << " in " << shown;
            from = found + part.size();
        }
        // Only the case without a span expects a single part, so the number of parts tells whether
        // BDC may occur.
        EXPECT_EQ(shown.find("BDC") == std::string::npos, c.written.size() == 1) << shown;
    }
    EXPECT_QPDF_ACCEPTS(d.close(), "text-actual-spans");
}

TEST(PdfText, StringWidthAddsSpacingPerUnitAndPerSpace)
{
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 0, 400, 10), 0);
    float glyphs = 0;
    // The sum of the single widths is the reference, taken while neither spacing nor scaling is
    // set.
    for (char16_t c : std::u16string(u"a b")) {
        float w = 0;
        ASSERT_EQ(pl_GetCharWidth(d.doc, c, &w), 0);
        glyphs += w;
    }
    float width = -1;
    ASSERT_EQ(pl_GetStrWidthU(d.doc, u"a b", &width), 0);
    EXPECT_FLOAT_EQ(width, glyphs);
    ASSERT_EQ(pl_SetTextParas(d.doc, PL_Op_Tc, 1), 0);
    ASSERT_EQ(pl_SetTextParas(d.doc, PL_Op_Tw, 2), 0);
    ASSERT_EQ(pl_GetStrWidthU(d.doc, u"a b", &width), 0);
    // Character spacing counts for all three units, the last included, and word spacing for the
    // one space: 3 x 1 + 1 x 2 = 5 more than the glyphs.
    EXPECT_FLOAT_EQ(width, glyphs + 3 * 1 + 2);
    ASSERT_EQ(pl_SetTextParas(d.doc, PL_Op_Tz, 50), 0);
    ASSERT_EQ(pl_GetStrWidthU(d.doc, u"a b", &width), 0);
    // A scaling of 50 percent halves the spacing along with the glyphs.
    EXPECT_FLOAT_EQ(width, (glyphs + 3 * 1 + 2) / 2);
    // An empty text leaves the width alone.
    width = -7;
    EXPECT_EQ(pl_GetStrWidthU(d.doc, u"", &width), 0);
    EXPECT_EQ(width, -7);
}

TEST(PdfText, Errors)
{
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // Tf and Tj are members of the same enumeration but not parameters with a single number, so
    // they are refused with an error that names the kind of operator.
    EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tf, 12), 3310);
    EXPECT_EQ(d.message(), "Invalid Text Parameter Error\nParameter type is : (Text Instruction)");
    EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tj, 1), 3310);

    const PL_GlyphTD g[2] = { { 36, 684 }, { 37, 686 } };
    struct MapCase {
        const char* name;
        // Source and shown text are both 2 long, so the valid indexes are 0 and 1. A map must also
        // run through the source without going back. Both calls that take a map are tried with
        // every case.
        std::vector<PL_StrPairTD> pairs;
    } const maps[] = {
        { "second index at the shown length", { { 0, 0 }, { 1, 2 } } },
        { "first index past the source", { { 0, 0 }, { 2, 1 } } },
        { "first indexes decreasing", { { 1, 0 }, { 0, 1 } } },
        { "negative index", { { 0, -1 } } },
    };
    for (const MapCase& m : maps) {
        SCOPED_TRACE(m.name);
        const PL_StrMapTD map { static_cast<int32_t>(m.pairs.size()), m.pairs.data() };
        EXPECT_EQ(pl_ShowTextU2(d.doc, u"AB", u"ab", map), 3364);
        EXPECT_EQ(d.message(), "Invalid map between unicode and glyphindex or another unicode");
        EXPECT_EQ(pl_ShowTextGI(d.doc, u"AB", PL_GStrTD { 2, g }, map), 3364);
    }
    // A count of 1 without an array is reported as an invalid map, not as the empty pointer of the
    // checks below.
    EXPECT_EQ(pl_ShowTextU2(d.doc, u"AB", u"ab", PL_StrMapTD { 1, nullptr }), 3364);
    // Nothing of the refused calls was queued.
    EXPECT_TRUE(d->textRun()->empty());
    EXPECT_TRUE(d->textRun()->pending.text.empty());

    float width = 0;
    const PL_StrPairTD pair { 0, 0 };
    EXPECT_EQ(pl_ShowTextU(d.doc, nullptr), 3324);
    EXPECT_EQ(d.message(), "Empty Pointer Error");
    EXPECT_EQ(pl_ShowTextU2(d.doc, nullptr, u"a", PL_StrMapTD { 1, &pair }), 3324);
    EXPECT_EQ(pl_ShowTextU2(d.doc, u"a", nullptr, PL_StrMapTD { 1, &pair }), 3324);
    EXPECT_EQ(pl_ShowTextGI(d.doc, nullptr, PL_GStrTD { 2, g }, PL_StrMapTD { 1, &pair }), 3324);
    EXPECT_EQ(pl_GetStrWidthU(d.doc, nullptr, &width), 3324);
    EXPECT_EQ(pl_GetStrWidthU2(d.doc, nullptr, &width), 3324);
    // The cast picks the overload for a character pointer; another one takes a UnicodeString.
    EXPECT_EQ(pl_SetVertRotateText(d.doc, static_cast<const char16_t*>(nullptr)), 3324);
    EXPECT_EQ(pl_PutEmbOpt(d.doc, nullptr), 3324);
    EXPECT_QPDF_ACCEPTS(d.close(), "text-errors");
}

TEST(PdfText, WithoutAFontOrAPage)
{
    {
        // Text without a font request: 3313, and nothing is kept.
        PdfTextDoc d;
        // With a page open, a missing font is an error; without a page, in the next block, the
        // same call succeeds and does nothing.
        EXPECT_EQ(pl_ShowTextU(d.doc, u"ab"), 3313);
        EXPECT_EQ(d.message(), "Empty Font Name Error");
        EXPECT_TRUE(d->textRun()->pending.text.empty());
        EXPECT_QPDF_ACCEPTS(d.close(), "text-no-font");
    }
    {
        // Outside a page every text call does nothing.
        PdfPageDoc d;
        // A value the calls would not produce by chance, to show that the width is not written to.
        float width = 5;
        EXPECT_EQ(pl_ShowTextU(d.doc, u"ab"), 0);
        EXPECT_EQ(pl_GetStrWidthU(d.doc, u"ab", &width), 0);
        EXPECT_EQ(width, 5);
        // With a page open Tf gives 3310. Here the result is 0, so the test for a page comes
        // before the test of the parameter.
        EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tf, 1), 0);
        EXPECT_EQ(pl_TextTo(d.doc, 1, 2), 0);
        EXPECT_EQ(pl_NextLine(d.doc), 0);
        EXPECT_EQ(pl_SetTm(d.doc, 1, 0, 0, 1, 0, 0), 0);
        EXPECT_EQ(pl_SetCm(d.doc, 1, 0, 0, 1, 0, 0), 0);
        EXPECT_EQ(pl_PushState(d.doc), 0);
        EXPECT_EQ(pl_PopState(d.doc), 0);
    }
}

TEST(PdfText, MatricesAndPositions)
{
    {
        // Top-down: the matrix's translation is converted as a point.
        PdfTextDoc d(PL_CoordTopDown, 595, 842);
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        // Counted from the top of a page 842 high, 20 becomes 842 - 20 = 822.
        EXPECT_EQ(pl_SetCm(d.doc, 1, 0, 0, 1, 10, 20), 0);
        EXPECT_EQ(d.flushed().find("1 0 0 1 10 822 cm"), std::string::npos)
            << "queued, not written";
        // The queued matrix must come out before the q: it belongs to the outer level and has to
        // stay in force after the Q. Turning the vertical axis negates the two middle numbers,
        // which is why the zeros are written as -0.
        EXPECT_EQ(pl_PushState(d.doc), 0);
        EXPECT_NE(d.content().find("1 -0 -0 1 10 822 cm q"), std::string::npos) << d.content();
        EXPECT_EQ(pl_PopState(d.doc), 0);
        EXPECT_QPDF_ACCEPTS(d.close(), "text-cm-top-down");
    }
    {
        // An all-zero matrix is ignored but the next text starts at 0 0.
        PdfTextDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        pl_TextTo(d.doc, 50, 50);
        // The 7 is a translation and does not make the matrix count as usable, since the other
        // numbers are all zero.
        EXPECT_EQ(pl_SetCm(d.doc, 0, 0, 0, 0, 0, 7), 0);
        d.show(u"a");
        const std::string content = d.flushed();
        EXPECT_EQ(content.find(" cm"), std::string::npos) << content;
        EXPECT_NE(content.find("Tf 0 0 Td(a) Tj"), std::string::npos) << content;
        // The call is counted even though no cm was written.
        EXPECT_EQ(d->currentGraphicsState()->cmCount, 1);
    }
    {
        // Vertical writing mode 1: the next line starts left by the leading.
        PdfTextDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        ASSERT_EQ(pl_SetWriteDirect(d.doc, PL_TxtWrtVerticalRL, false), 0);
        ASSERT_EQ(pl_SetTextParas(d.doc, PL_Op_TL, 12), 0);
        pl_TextTo(d.doc, 100, 700);
        ASSERT_EQ(pl_NextLine(d.doc), 0);
        // Columns run from right to left, so the leading is taken from x, 100 - 12 = 88, and y
        // stays.
        EXPECT_FLOAT_EQ(d->textRun()->pending.x, 88);
        EXPECT_FLOAT_EQ(d->textRun()->pending.y, 700);
        // Rotated text in vertical writing gets the quarter turn.
        d.show(u"ab");
        EXPECT_NE(d.flushed().find("0 -1 1 0 88 700 Tm(ab) Tj"), std::string::npos) << d.content();
        EXPECT_QPDF_ACCEPTS(d.close(), "text-vertical");
    }
}

TEST(PdfText, FontSwitchingInDejaVuSans)
{
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    // Latin letters and spaces have WinAnsi bytes and go to the simple font F0. Greek and Cyrillic
    // do not and go to F1 in two-byte codes, so each space between words switches back to F0.
    d.showAt(10, 700, u"Caf\u00e9 \u03ba\u03b1\u03bb\u03ac \u043c\u0438\u0440 fin");
    const std::string content = d.flushed();
    EXPECT_NE(content.find("/F0 10 Tf 10 700 Td(Caf\\351 ) Tj /F1 10 Tf<"), std::string::npos)
        << content;
    EXPECT_NE(content.find("> Tj /F0 10 Tf( ) Tj\n/F1 10 Tf<"), std::string::npos) << content;
    EXPECT_NE(content.find("> Tj /F0 10 Tf( fin) Tj"), std::string::npos) << content;
    // Four Greek and three Cyrillic letters, each word in a string of its own.
    EXPECT_EQ(hexLengths(content), (std::vector<size_t> { 4, 3 }));
    // The page lists its fonts as indexes into the document's font entries, in the order F0, F1.
    const auto& fonts = d->page.content.resources.fonts;
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(d->fonts().fontEntries.at(static_cast<size_t>(fonts[0])).subtype, "TrueType");
    EXPECT_EQ(d->fonts().fontEntries.at(static_cast<size_t>(fonts[0])).encoding.name, "WinAnsiEncoding");
    EXPECT_EQ(d->fonts().fontEntries.at(static_cast<size_t>(fonts[1])).encoding.name, "Identity-H");
    EXPECT_QPDF_ACCEPTS(d.close(), "text-switching");
}

TEST(PdfText, AMissingGlyphIsGlyphZeroOrAnErrorWithTheReport)
{
    {
        PdfTextDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        // DejaVu Sans has no glyph for U+4E00. Without the report the call still succeeds and
        // writes code 0000, the font's glyph for missing characters, through the two-byte font.
        d.showAt(10, 700, u"a\u4e00b");
        const std::string content = d.flushed();
        EXPECT_NE(content.find("(a) Tj /F1 10 Tf<0000> Tj /F0 10 Tf(b) Tj"), std::string::npos)
            << content;
        char16_t missing = 0;
        pl_GetMissGlyphChar(d.doc, &missing);
        EXPECT_EQ(missing, u'\u4e00');
        char16_t family[256] = {};
        pl_GetCurAssignedFont(d.doc, family);
        EXPECT_EQ(std::u16string(family), u"DejaVu Sans");
        EXPECT_QPDF_ACCEPTS(d.close(), "text-missing-glyph");
    }
    {
        PdfTextDoc d;
        pl_PutMissGlyphOpt(d.doc, true);
        ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
        pl_TextTo(d.doc, 10, 700);
        // One missing character refuses the whole text, the "a" before it included.
        const PL_ERROR e = pl_ShowTextU(d.doc, u"a\u4e00b");
        EXPECT_EQ(e, 1003) << d.message();
        EXPECT_NE(d.message().find("Font name is : DejaVu Sans"), std::string::npos) << d.message();
        // The refused text is not kept.
        d.show(u"cd");
        const std::string content = d.flushed();
        // Had the "a" been kept, "cd" would have joined it in one string and "(cd)" would not be
        // found.
        EXPECT_NE(content.find("(cd) Tj"), std::string::npos) << content;
        EXPECT_QPDF_ACCEPTS(d.close(), "text-missing-glyph-report");
    }
}

TEST(PdfText, HostileTextGivesAValidFile)
{
    // Surrogates without their partner and the noncharacter U+FFFF. The literal is split because
    // the b would otherwise be read as another digit of the hex escape.
    const std::u16string lone = u"a\xd800"
                                u"b\xdc00\xffff";
    const std::u16string many(10000, u'x');
    std::u16string mixed;
    // The remainder is at most 65534, so adding 1 gives values from 1 to 65535. Zero must not
    // occur: it would end the text early in the calls that take a pointer.
    for (int i = 0; i < 10000; ++i)
        mixed += static_cast<char16_t>(i * 7919 % 0xFFFF + 1);
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    const std::u16string* texts[] = { &lone, &many, &mixed };
    for (const std::u16string* text : texts) {
        pl_TextTo(d.doc, 10, 700);
        EXPECT_EQ(pl_ShowTextU(d.doc, text->c_str()), 0);
        std::vector<PL_StrPairTD> pairs;
        for (size_t i = 0; i < text->size(); ++i)
            pairs.push_back({ static_cast<int32_t>(i), static_cast<int32_t>(i) });
        const PL_StrMapTD map { static_cast<int32_t>(pairs.size()), pairs.data() };
        EXPECT_EQ(pl_ShowTextU2(d.doc, text->c_str(), text->c_str(), map), 0);
        std::vector<PL_GlyphTD> glyphs;
        // The characters' own values serve as glyph indexes, up to 65535, whether or not the font
        // has such a glyph.
        for (char16_t c : *text)
            glyphs.push_back({ c, 500 });
        EXPECT_EQ(pl_ShowTextGI(d.doc, text->c_str(),
                      PL_GStrTD { static_cast<int32_t>(glyphs.size()), glyphs.data() }, map),
            0);
        EXPECT_EQ(pl_ShowTextGI(
                      d.doc, icu::UnicodeString(text->data(), static_cast<int32_t>(text->size()))),
            0);
        EXPECT_EQ(pl_NextLine(d.doc), 0);
    }
    // U+0000 inside glyph text, and empty texts of every call.
    EXPECT_EQ(pl_ShowTextGI(d.doc, icu::UnicodeString(u"\0a\0", 3)), 0);
    // A count of 0 makes the null array acceptable, while a count of 1 with a null array is
    // refused with 3364 in the test of errors.
    const PL_StrMapTD none { 0, nullptr };
    EXPECT_EQ(pl_ShowTextU(d.doc, u""), 0);
    EXPECT_EQ(pl_ShowTextU2(d.doc, u"", u"a", none), 0);
    EXPECT_EQ(pl_ShowTextU2(d.doc, u"a", u"", none), 0);
    EXPECT_EQ(pl_ShowTextGI(d.doc, u"", PL_GStrTD { 0, nullptr }, none), 0);
    EXPECT_EQ(pl_ShowTextGI(d.doc, icu::UnicodeString()), 0);
    EXPECT_QPDF_ACCEPTS(d.close(), "text-hostile");
}

TEST(PdfText, EmbeddingOptionsAreStored)
{
    PdfTextDoc d;
    char16_t names[2][260] = { { u'A', u'b' }, { u'C' } };
    // The last two numbers are the flag for the threshold and the threshold itself. 150 is above
    // the limit and is stored as 100.
    PL_EmbedOptionTD o { 0, 2, names, 0, 2, 1, 1, 1, 1, 150 };
    ASSERT_EQ(pl_PutEmbOpt(d.doc, &o), 0);
    // A reference, so the checks after the second call see the new values.
    const auto& e = d->options.embed;
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.families, (std::vector<UnicodeString> { u"Ab", u"C" }));
    EXPECT_EQ(e.errorOption, 0);
    EXPECT_EQ(e.glyphIndexOption, 2);
    EXPECT_EQ(e.symbolEmbedOption, 1);
    EXPECT_EQ(e.embedBase14, 1);
    EXPECT_EQ(e.trueTypeWinAnsiOption, 1);
    EXPECT_EQ(e.subsetThreshold, 100);
    // The threshold 30 comes with its flag at 0 and is passed over, while the mode is still taken.
    o = PL_EmbedOptionTD { 1, 2, names, 1, 1, 0, 0, 0, 0, 30 };
    ASSERT_EQ(pl_PutEmbOpt(d.doc, &o), 0);
    EXPECT_EQ(e.mode, 1);
    EXPECT_EQ(e.families.size(), 2u) << "names count only in mode 0";
    EXPECT_EQ(e.subsetThreshold, 100) << "kept without the threshold flag";
    EXPECT_EQ(pl_SetBoldRatio(d.doc, 0.02f), 0);
    EXPECT_EQ(pl_SetObliqueSkew(d.doc, 0.2f), 0);
    EXPECT_FLOAT_EQ(d->fonts().boldRatio, 0.02f);
    EXPECT_FLOAT_EQ(d->fonts().obliqueSkew, 0.2f);
}

} // namespace

namespace {

TEST(PdfText, ShowingAgainAsksTheFontServiceNothing)
{
    PdfTextDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans"), 0);
    const char16_t* text = u"Grand caf\u00e9 \u03b1\u03b2\u03b3 \u043c\u0438\u0440";
    d.showAt(10, 700, text);
    d.flushed();
    // Counted after the first showing, which may ask for whatever the text needs. From here on the
    // same text must be served from what the document has kept.
    const uint64_t calls = d->fonts().fontServiceCalls;
    for (int line = 0; line < 20; ++line)
        d.showAt(10, 680 - 12.0f * static_cast<float>(line), text);
    const std::string content = d.flushed();
    EXPECT_EQ(d->fonts().fontServiceCalls, calls);
    // One line from the first showing and 20 from the loop. The string ends at the space because
    // the Greek after it needs the other font.
    EXPECT_EQ(occurrences(content, "(Grand caf\\351 )"), 21u);
    // A scaling that truncates to 0 becomes 100 when text is added.
    EXPECT_EQ(pl_SetTextParas(d.doc, PL_Op_Tz, 0.5f), 0);
    // Adding text is what corrects the scaling, so the wanted value is read only after this call.
    d.showAt(10, 100, u"x");
    EXPECT_FLOAT_EQ(d->currentGraphicsState()->wantedHorizontalScaling, 100);
    // Characters to turn in vertical text are kept with the font.
    EXPECT_EQ(pl_SetVertRotateText(d.doc, u"ab"), 0);
    // The second call adds to the first, and the b given twice is kept once. The empty text after
    // it clears nothing, so "abc" remains.
    EXPECT_EQ(pl_SetVertRotateText(d.doc, icu::UnicodeString(u"bc")), 0);
    EXPECT_EQ(pl_SetVertRotateText(d.doc, u""), 0);
    EXPECT_EQ(d->fonts().vertRotateText.begin()->second, u"abc");
    EXPECT_QPDF_ACCEPTS(d.close(), "text-repeated");
}

} // namespace
