// Type 2 charstrings decoded into flat token lists, and those lists
// converted to Type 1 charstrings.

#include "CharStringTestSupport.h"

#include "sfnt/FS_Type2Decoder.h"
#include "sfnt/FS_Type2ToType1.h"
#include "type1/T1_Cipher.h"

#include <gtest/gtest.h>

using namespace KwFontService_NS;
using CharStringTest::text;
using CharStringTest::tokens;
using CharStringTest::type2Bytes;

namespace {

// Packs the programs into one buffer. Each offset pushed is the end of the program just added, so
// "1 2 rlineto" (3 bytes) and "endchar" (1 byte) push 3 and 4. An empty program adds no bytes and
// pushes the unchanged size, which still gives it an index of its own.
FS_CffSubrs t2Subrs(const std::vector<std::string>& programs)
{
    FS_CffSubrs s;
    for (const std::string& p : programs) {
        std::vector<uint8_t> b = type2Bytes(p);
        s.data.insert(s.data.end(), b.begin(), b.end());
        s.offsets.push_back(uint32_t(s.data.size()));
    }
    return s;
}

// One decoder case. In program, #xx stands for a raw byte in hexadecimal, which lets a case spell
// out number forms, mask bytes and cut-off endings. The two counts are stems, not operands: "1 2 3
// 4 hstem" gives 2.
struct DecodeCase {
    const char* what;
    const char* program;
    const char* expected;
    int hStems;
    int vStems;
};

} // namespace

TEST(Type2Decode, NumbersStemsMasksAndArithmetic)
{
    // A decoded mask prints as the operator, its byte count and its bytes, so #c0 becomes "1 192".
    // The stems seen so far set that count: 8 horizontal and 1 vertical need 9 bits, hence two
    // bytes. In the cut mask case 18 operands make 9 stems but one mask byte is left, so the mask
    // is dropped. The 16.16 bytes 00 01 80 00 are 0x18000 / 65536 = 1.5. For ifelse, the first
    // value wins when the third is not greater than the fourth: 3 and 4 give 1, 4 and 3 give 2.
    static const DecodeCase kCases[] = {
        { "16-bit integer", "#1c #ff #38", "-200", 0, 0 },
        { "16.16 fixed", "#ff #00 #01 #80 #00", "1.5", 0, 0 },
        { "negative fixed", "#ff #ff #fe #80 #00", "-1.5", 0, 0 },
        { "one and two byte forms", "0 107 -107 108 1131 -108 -1131",
            "0 107 -107 108 1131 -108 -1131", 0, 0 },
        { "explicit stems, one mask byte", "1 2 3 4 hstem 5 6 vstem hintmask #c0",
            "1 2 3 4 hstem 5 6 vstem hintmask 1 192", 2, 1 },
        { "implicit vertical stems", "10 20 hstem 30 40 hintmask #80",
            "10 20 hstem 30 40 hintmask 1 128", 1, 1 },
        { "nine stems take two mask bytes",
            "1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 hstemhm 9 9 vstemhm hintmask #ff #80 rlineto",
            "1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 hstemhm 9 9 vstemhm hintmask 2 255 128 rlineto", 8,
            1 },
        { "cntrmask", "1 2 hstem cntrmask #80", "1 2 hstem cntrmask 1 128", 1, 0 },
        { "sub", "5 3 sub", "2", 0, 0 },
        { "div", "7 2 div", "3", 0, 0 },
        { "div by zero", "7 0 div", "0", 0, 0 },
        { "ifelse takes c", "1 2 3 4 ifelse", "1", 0, 0 },
        { "ifelse takes d", "1 2 4 3 ifelse", "2", 0, 0 },
        { "exch", "1 2 exch", "2 1", 0, 0 },
        { "and or not", "1 0 and 1 0 or 0 not", "0 1 1", 0, 0 },
        { "abs neg eq", "-5 abs 5 neg 3 3 eq", "5 -5 1", 0, 0 },
        { "mul add drop dup", "6 7 mul 1 2 add drop 9 dup", "42 9 9", 0, 0 },
        { "sqrt", "16 sqrt -4 sqrt", "4 0", 0, 0 },
        { "flex operators stay", "1 2 3 4 5 6 7 hflex", "1 2 3 4 5 6 7 hflex", 0, 0 },
        { "reserved and unused operators emit nothing", "1 #00 2 dotsection 3 #02", "1 2 3", 0, 0 },
        // Damaged charstrings are never read past their end.
        { "cut 16-bit integer", "5 #1c #01", "5", 0, 0 },
        { "cut fixed", "5 #ff #00 #01", "5", 0, 0 },
        { "cut two-byte integer", "5 #f7", "5", 0, 0 },
        { "cut mask", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 hstem hintmask #ff",
            "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 hstem", 9, 0 },
        { "cut escape", "5 #0c", "5", 0, 0 },
        // Arithmetic never takes an operator token as an operand.
        { "add without operands", "1 2 rlineto add", "1 2 rlineto 0", 0, 0 },
    };
    FS_CffSubrs none;
    for (const DecodeCase& c : kCases) {
        // Tokens and counters start empty for each case, so the stem totals compared below belong
        // to one program alone.
        std::vector<FS_CsToken> out;
        FS_Type2Counters counters;
        // Success is expected for the damaged programs too: a cut ending shortens the token list
        // but does not fail the decode.
        EXPECT_TRUE(fsDecodeType2CharString(type2Bytes(c.program), none, none, out, counters));
        EXPECT_EQ(text(out), c.expected) << c.what;
        EXPECT_EQ(counters.hStems, c.hStems) << c.what;
        EXPECT_EQ(counters.vStems, c.vStems) << c.what;
    }
}

TEST(Type2Decode, SubroutineCalls)
{
    // Bias by list size: 107 below 1240 entries, 1131 below 33900, else 32768.
    EXPECT_EQ(fsType2SubrBias(1239), 107);
    EXPECT_EQ(fsType2SubrBias(1240), 1131);
    EXPECT_EQ(fsType2SubrBias(33899), 1131);
    EXPECT_EQ(fsType2SubrBias(33900), 32768);

    // 1240 entries is the smallest list with bias 1131. With bias 107, operand 0 would reach the
    // empty entry 107 and the expected 99 would not appear.
    std::vector<std::string> many(1240, "");
    many[1131] = "99";
    FS_CffSubrs local = t2Subrs(many);
    // Two entries mean bias 107, so -107 calls entry 0 and -106 entry 1. Operand 200 becomes index
    // 307, past the list, while -5000 on the local list becomes -3869, before its start.
    FS_CffSubrs global = t2Subrs({ "1 2 rlineto", "endchar" });
    struct {
        const char* what;
        const char* program;
        const char* expected;
    } const kCases[] = {
        { "operand 0 with 1240 locals is subroutine 1131", "0 callsubr", "99" },
        { "global call", "5 5 rmoveto -107 callgsubr", "5 5 rmoveto 1 2 rlineto" },
        // A shared glyph tail ends in endchar; decoding continues after it.
        { "endchar in a subroutine", "-106 callgsubr 7", "endchar 7" },
        { "call outside the list is ignored", "3 -5000 callsubr 200 callgsubr", "3" },
    };
    for (const auto& c : kCases) {
        std::vector<FS_CsToken> out;
        FS_Type2Counters counters;
        EXPECT_TRUE(fsDecodeType2CharString(type2Bytes(c.program), global, local, out, counters));
        EXPECT_EQ(text(out), c.expected) << c.what;
    }
}

TEST(Type2Decode, RunawaySubroutinesEnd)
{
    FS_CffSubrs none;
    // A subroutine that calls itself stops at the nesting limit.
    FS_CffSubrs self = t2Subrs({ "1 -107 callsubr" });
    std::vector<FS_CsToken> out;
    FS_Type2Counters counters;
    EXPECT_TRUE(fsDecodeType2CharString(type2Bytes("-107 callsubr"), none, self, out, counters));
    // Each entry into the subroutine leaves one token, the 1, because the call consumes its own
    // operand. Ten tokens thus mean ten nested entries, and reaching that limit still counts as a
    // successful decode.
    EXPECT_EQ(out.size(), 10u);

    // Subroutines that call the next one many times over would multiply
    // the work without end: the glyph fails instead.
    std::string fan;
    for (int i = 0; i < 200; ++i)
        fan += " -106 callsubr";
    std::vector<std::string> levels(12, fan);
    for (size_t k = 0; k < levels.size(); ++k) {
        levels[k].clear();
        // Level k calls entry k + 1, written with the bias of 107 taken off: level 0 uses -106. No
        // level calls itself, so this tests the amount of work and not recursion. With 200 calls
        // per level, three levels already ask for 200 * 200 * 200 = 8 million calls.
        for (int i = 0; i < 200; ++i)
            levels[k] += " " + std::to_string(int(k) + 1 - 107) + " callsubr";
    }
    FS_CffSubrs fanOut = t2Subrs(levels);
    // The output and counters still hold the previous decode and are reset before they are used
    // again.
    out.clear();
    counters = FS_Type2Counters();
    EXPECT_FALSE(fsDecodeType2CharString(type2Bytes("-107 callsubr"), none, fanOut, out, counters));
}

namespace {

// One conversion case. Both sides are token text, not raw bytes, so a mask in the input is written
// already decoded, as "hintmask 1 128".
struct ConvertCase {
    const char* what;
    const char* in;
    const char* out; // null: the conversion fails
};

// Converts with default width 500 and nominal width 100: a glyph without a width operand gets 500,
// and an operand of 7 gives 107. The caller owns subrs, since hint replacement adds entries to it
// and numbers them by their position there. The text is returned even when ok is false, so that a
// failure message can show it.
std::string t2t1Convert(const char* in, bool& ok, FS_CsTokenLists& subrs)
{
    FS_CharStringConverter conv;
    conv.setWidths(500, 100);
    std::vector<FS_CsToken> out;
    ok = conv.convert(tokens(in), out, subrs);
    return text(out);
}

} // namespace

TEST(Type2ToType1, PathsWidthsAndStems)
{
    // Type 2 stem operands are distances from the previous edge, Type 1 wants positions: "5 10 20
    // 30" puts the second stem at 5 + 10 + 20 = 35. In the hflex case the flex reference point
    // lies 10 + 20 + 30 = 60 to the right, so the first control point is 10 - 60 = -50 from it,
    // and the end is 100 + 120 = 220 at the starting y of 200. In hflex1 the last dy brings the
    // curve back to its start: -(1 + 5 - 3) = -3. Halves round away from zero.
    static const ConvertCase kCases[] = {
        { "default width", "endchar", "0 500 hsbw endchar" },
        { "nominal width plus operand", "7 endchar", "0 107 hsbw endchar" },
        { "width before hstem", "10 20 30 hstem endchar", "0 110 hsbw 20 30 hstem endchar" },
        { "stem edges accumulate", "5 10 20 30 hstem endchar",
            "0 500 hsbw 5 10 hstem 35 30 hstem endchar" },
        { "vstemhm", "5 10 20 30 vstemhm endchar", "0 500 hsbw 5 10 vstem 35 30 vstem endchar" },
        { "width before hmoveto", "3 40 hmoveto endchar", "0 103 hsbw 40 hmoveto endchar" },
        { "no width before vmoveto", "40 vmoveto endchar", "0 500 hsbw 40 vmoveto endchar" },
        { "width before rmoveto", "3 1 2 rmoveto endchar", "0 103 hsbw 1 2 rmoveto endchar" },
        { "rlineto pairs", "0 0 rmoveto 1 2 3 4 rlineto",
            "0 500 hsbw 0 0 rmoveto 1 2 rlineto 3 4 rlineto" },
        { "hlineto alternates", "0 0 rmoveto 1 2 3 hlineto",
            "0 500 hsbw 0 0 rmoveto 1 hlineto 2 vlineto 3 hlineto" },
        { "vlineto alternates", "0 0 rmoveto 1 2 vlineto",
            "0 500 hsbw 0 0 rmoveto 1 vlineto 2 hlineto" },
        { "rrcurveto in sixes", "0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 rrcurveto",
            "0 500 hsbw 0 0 rmoveto 1 2 3 4 5 6 rrcurveto 7 8 9 10 11 12 rrcurveto" },
        { "hvcurveto, one curve", "0 0 rmoveto 10 20 30 40 hvcurveto",
            "0 500 hsbw 0 0 rmoveto 10 0 20 30 0 40 rrcurveto" },
        { "hvcurveto, final extra value", "0 0 rmoveto 10 20 30 40 50 hvcurveto",
            "0 500 hsbw 0 0 rmoveto 10 0 20 30 50 40 rrcurveto" },
        { "hvcurveto, two curves", "0 0 rmoveto 1 2 3 4 5 6 7 8 hvcurveto",
            "0 500 hsbw 0 0 rmoveto 1 2 3 4 hvcurveto 0 5 6 7 8 0 rrcurveto" },
        { "vhcurveto, one curve with extra", "0 0 rmoveto 10 20 30 40 50 vhcurveto",
            "0 500 hsbw 0 0 rmoveto 0 10 20 30 40 50 rrcurveto" },
        { "vhcurveto, two curves", "0 0 rmoveto 1 2 3 4 5 6 7 8 9 vhcurveto",
            "0 500 hsbw 0 0 rmoveto 1 2 3 4 vhcurveto 5 0 6 7 9 8 rrcurveto" },
        { "hhcurveto with dy1", "0 0 rmoveto 9 1 2 3 4 5 6 7 8 hhcurveto",
            "0 500 hsbw 0 0 rmoveto 1 9 2 3 4 0 rrcurveto 5 0 6 7 8 0 rrcurveto" },
        { "vvcurveto with dx1", "0 0 rmoveto 9 1 2 3 4 vvcurveto",
            "0 500 hsbw 0 0 rmoveto 9 1 2 3 0 4 rrcurveto" },
        { "rcurveline", "0 0 rmoveto 1 2 3 4 5 6 7 8 rcurveline",
            "0 500 hsbw 0 0 rmoveto 1 2 3 4 5 6 rrcurveto 7 8 rlineto" },
        { "rlinecurve", "0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 rlinecurve",
            "0 500 hsbw 0 0 rmoveto 1 2 rlineto 3 4 rlineto 5 6 7 8 9 10 rrcurveto" },
        { "flex as two curves", "0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 50 flex",
            "0 500 hsbw 0 0 rmoveto 1 2 3 4 5 6 rrcurveto 7 8 9 10 11 12 rrcurveto" },
        // Horizontal extent: the last point returns to the start's y.
        { "flex1 horizontal", "0 0 rmoveto 10 1 10 2 10 0 10 -2 10 -1 10 flex1",
            "0 500 hsbw 0 0 rmoveto 10 1 10 2 10 0 rrcurveto 10 -2 10 -1 10 0 rrcurveto" },
        { "flex1 vertical", "0 0 rmoveto 1 10 2 10 0 10 -2 10 -1 10 10 flex1",
            "0 500 hsbw 0 0 rmoveto 1 10 2 10 0 10 rrcurveto -2 10 -1 10 0 10 rrcurveto" },
        { "hflex from 100 200", "100 200 rmoveto 10 20 5 30 30 20 10 hflex",
            "0 500 hsbw 100 200 rmoveto 1 callsubr 60 0 rmoveto 2 callsubr -50 0 rmoveto 2 "
            "callsubr "
            "20 5 rmoveto 2 callsubr 30 0 rmoveto 2 callsubr 30 0 rmoveto 2 callsubr "
            "20 -5 rmoveto 2 callsubr 10 0 rmoveto 2 callsubr 50 220 200 0 callsubr" },
        { "hflex1", "0 0 rmoveto 10 1 20 5 30 30 20 -3 10 hflex1",
            "0 500 hsbw 0 0 rmoveto 1 callsubr 60 0 rmoveto 2 callsubr -50 1 rmoveto 2 callsubr "
            "20 5 rmoveto 2 callsubr 30 0 rmoveto 2 callsubr 30 0 rmoveto 2 callsubr "
            "20 -3 rmoveto 2 callsubr 10 -3 rmoveto 2 callsubr 50 120 0 0 callsubr" },
        { "reals are rounded", "0 0 rmoveto 1.5 -2.5 rlineto",
            "0 500 hsbw 0 0 rmoveto 2 -3 rlineto" },
        // Malformed constructs fail the glyph.
        { "first operator cannot carry the width", "1 2 rlineto endchar", nullptr },
        { "accented endchar", "0 0 65 194 endchar", nullptr },
        { "width and accent endchar", "7 0 0 65 194 endchar", nullptr },
        { "rmoveto with one operand", "1 2 rmoveto 5 rmoveto", nullptr },
        { "odd rlineto", "0 0 rmoveto 1 2 3 rlineto", nullptr },
        { "short hvcurveto", "0 0 rmoveto 1 2 3 hvcurveto", nullptr },
        { "short rcurveline", "0 0 rmoveto 1 2 3 4 5 6 7 rcurveline", nullptr },
        { "short flex", "0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 flex", nullptr },
        { "short hflex1", "0 0 rmoveto 1 2 3 4 5 6 7 8 hflex1", nullptr },
        { "stray operands before a mask", "0 0 rmoveto 5 6 hintmask 1 128 endchar", nullptr },
        { "mask bit past the stems", "1 2 hstem hintmask 1 64 endchar", nullptr },
    };
    for (const ConvertCase& c : kCases) {
        // A new list per case keeps subroutines made by one glyph from shifting the numbers of the
        // next.
        FS_CsTokenLists subrs;
        bool ok = false;
        std::string got = t2t1Convert(c.in, ok, subrs);
        // A null expectation checks only that the conversion fails; whatever text came back serves
        // as the message.
        if (!c.out) {
            EXPECT_FALSE(ok) << c.what << ": " << got;
            continue;
        }
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(got, c.out) << c.what;
    }
}

TEST(Type2ToType1, HintReplacementMakesSubroutines)
{
    FS_CsTokenLists subrs;
    // The fixed subroutines take entries 0 to 3, so the first one made for a hint mask becomes
    // number 4.
    fsType1FixedSubrs(subrs);
    bool ok = false;
    // Stems 0 and 2 of three selected; then implicit vertical stems before
    // the second mask, which selects the vertical one.
    std::string got = t2t1Convert("10 5 20 5 30 5 hstemhm hintmask 1 160 0 0 rmoveto "
                                  "7 7 hintmask 1 16 1 1 rlineto endchar",
        ok, subrs);
    EXPECT_FALSE(ok) << "operands after rmoveto are not stems";

    // Starting over makes the numbering begin at 4 again, whatever the failed conversion left in
    // the list.
    subrs = FS_CsTokenLists();
    fsType1FixedSubrs(subrs);
    got = t2t1Convert("10 5 20 5 30 5 hstemhm 40 8 hintmask 1 160 0 0 rmoveto hintmask 1 16 "
                      "1 1 rlineto endchar",
        ok, subrs);
    ASSERT_TRUE(ok);
    // The stems lie at 10, 10 + 5 + 20 = 35 and 35 + 5 + 30 = 70, with the vertical one at 40 as
    // fourth. All are declared up front, then each mask becomes a call through othersubr 3 to a
    // subroutine holding just its stems. Mask 160 is binary 10100000, stems 0 and 2; mask 16 is
    // 00010000, stem 3, the vertical one.
    EXPECT_EQ(got,
        "0 500 hsbw 10 5 hstem 35 5 hstem 70 5 hstem 40 8 vstem 4 1 3 callothersubr pop callsubr "
        "0 0 rmoveto 5 1 3 callothersubr pop callsubr 1 1 rlineto endchar");
    // Four fixed entries plus one for each of the two masks. Asserted, because the lookups below
    // need entries 4 and 5 to exist.
    ASSERT_EQ(subrs.size(), 6u);
    EXPECT_EQ(text(subrs.at(4)), "10 5 hstem 70 5 hstem return");
    EXPECT_EQ(text(subrs.at(5)), "40 8 vstem return");
    EXPECT_EQ(text(subrs.at(0)), "3 0 callothersubr pop pop setcurrentpoint return");
    EXPECT_EQ(text(subrs.at(3)), "return");

    // A glyph may declare its stems through its first hintmask alone.
    subrs = FS_CsTokenLists();
    // The odd operand count makes the leading 3 a width, 100 + 3 = 103, and leaves 40 8 as a
    // vertical stem. The list has no fixed entries this time, so the mask's subroutine is number
    // 0.
    got = t2t1Convert("3 40 8 hintmask 1 128 0 0 rmoveto endchar", ok, subrs);
    ASSERT_TRUE(ok);
    EXPECT_EQ(got, "0 103 hsbw 40 8 vstem 0 1 3 callothersubr pop callsubr 0 0 rmoveto endchar");
}

TEST(Type2ToType1, CounterControlChunks)
{
    auto tens = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "10 ";
        return s;
    };
    struct {
        const char* what;
        int hStems;
        std::string expectedStart; // the tokens right after hsbw
    } const kCases[] = {
        // One group of 10 stems, 10 wide and 10 apart, no vertical group:
        // 1 + 20 + 1 = 22 values; the last member becomes (20, -10).
        { "22 values make one chunk", 10, "1 0 " + tens(17) + "20 -10 0 22 13 callothersubr" },
        // 11 stems: 24 values, the last 22 first (with 12), then 2 (with 13).
        { "24 values make two chunks", 11,
            tens(19) + "20 -10 0 22 12 callothersubr 1 0 2 13 callothersubr" },
    };
    // Builds a glyph whose stems are 10 wide with gaps of 10: the first is "0 10", later ones "10
    // 10". The operand count is even, so no width is read and the glyph keeps width 500.
    for (const auto& c : kCases) {
        std::string in;
        for (int i = 0; i < c.hStems; ++i)
            in += i == 0 ? "0 10 " : "10 10 ";
        in += "hstem cntrmask " + std::to_string((c.hStems + 7) / 8);
        for (int b = 0; b < (c.hStems + 7) / 8; ++b) {
            // Sets one bit per stem from the top and leaves the rest clear, since a bit past the
            // last stem fails the conversion. For 10 stems the second byte has left = 2, and
            // 0xFF00 >> 2 is 0x3FC0, whose low byte is 192; for 11 stems it is 224.
            int left = c.hStems - b * 8;
            in += " " + std::to_string(left >= 8 ? 255 : (0xFF00 >> left) & 0xFF);
        }
        in += " 0 0 rmoveto endchar";
        FS_CsTokenLists subrs;
        bool ok = false;
        std::string got = t2t1Convert(in.c_str(), ok, subrs);
        // Asserted before the prefix is cut off: substr throws if a failed conversion returned
        // less text than the prefix holds.
        ASSERT_TRUE(ok) << c.what;
        std::string after = got.substr(std::string("0 500 hsbw ").size());
        // Only the counter control values are compared; the tokens after them may be anything.
        EXPECT_EQ(after.substr(0, c.expectedStart.size()), c.expectedStart)
            << c.what << ": " << got;
    }
}

TEST(Type2ToType1, NumberEncoding)
{
    // The values sit on both sides of each change of form. From -107 to 107 one byte holds value +
    // 139. Up to 1131 either way two bytes are used: 1131 - 108 = 1023 = 3 * 256 + 255, giving 247
    // + 3 = 250 and 255, while negative values start at 251. Beyond that, 255 leads four bytes,
    // high byte first: 4 * 256 + 108 = 1132.
    struct {
        int32_t value;
        std::vector<uint8_t> bytes;
    } const kCases[] = {
        { 0, { 139 } },
        { 107, { 246 } },
        { -107, { 32 } },
        { 108, { 247, 0 } },
        { 1131, { 250, 255 } },
        { -108, { 251, 0 } },
        { -1131, { 254, 255 } },
        { 1132, { 255, 0, 0, 4, 108 } },
        { -1132, { 255, 255, 255, 251, 148 } },
    };
    for (const auto& c : kCases) {
        std::string enc;
        const FS_CsToken t[] = { FS_CsToken::number(c.value) };
        fsEncodeType1CharString(t, enc);
        EXPECT_EQ(CharStringTest::type1Text(enc), std::to_string(c.value));
        // The encoder's output is encrypted and t1Decrypt works in place, so a copy is decrypted
        // before its bytes are compared.
        std::vector<uint8_t> plain(enc.begin(), enc.end());
        t1Decrypt(plain, kT1CharStringKey);
        EXPECT_EQ(plain, c.bytes) << c.value;
    }
    // Operators by their Type 1 codes; those Type 1 lacks are left out.
    std::string enc;
    fsEncodeType1CharString(
        tokens("hsbw callothersubr setcurrentpoint hintmask hflex endchar"), enc);
    std::vector<uint8_t> plain(enc.begin(), enc.end());
    t1Decrypt(plain, kT1CharStringKey);
    // callothersubr and setcurrentpoint take two bytes each, 12 16 and 12 33, the others one.
    // hintmask and hflex leave no byte behind, and the operators after them are still written.
    EXPECT_EQ(plain, (std::vector<uint8_t> { 13, 12, 16, 12, 33, 14 }));
}
