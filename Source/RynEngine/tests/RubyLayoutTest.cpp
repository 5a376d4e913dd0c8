// Ruby layout rules that do not need a document: alignment and overhang
// values, the distribution of free space over a run of characters, and
// which neighbouring characters a ruby text may reach over.
#include "Ruby/RubyLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace RynEngine;
using namespace RynEngine::RubyLayout;

// A position given later replaces the earlier one, so "end center" expects centre alone, while a
// distribution and a position are kept together, as in "distribute-letter end".
// "start-if-vertical" counts as start only in vertical writing and as centre otherwise.
TEST(RubyLayout, AlignmentValuesCombineOverTheDefault)
{
    struct Case {
        const char16_t* value;
        bool vertical;
        // Compared for equality, so a flag left over from the default fails the row as much as a
        // missing one.
        uint32_t expected;
    } cases[] = {
        { u"", false, kDistributeSpace },
        { u"auto", false, kDistributeSpace },
        { u"center", false, kAlignCenter },
        { u"start", false, kAlignStart },
        { u"end", false, kAlignEnd },
        { u"distribute-letter", false, kDistributeLetter },
        { u"distribute-space", false, kDistributeSpace },
        { u"line-edge", false, kDistributeLineEdge },
        { u"start-if-vertical", false, kAlignCenter },
        { u"start-if-vertical", true, kAlignStart },
        { u"distribute-letter end", false, kDistributeLetter | kAlignEnd },
        { u"end center", false, kAlignCenter },
    };
    for (const Case& c : cases) {
        std::string value;
        // toUTF8String appends to its argument, so the string is declared anew for each row.
        UnicodeString(c.value).toUTF8String(value);
        SCOPED_TRACE(value);
        // With distribute-space as the default, the rows for "" and "auto" can't tell a kept
        // default from a fixed result; the check after the loop repeats "auto" with another
        // default for that reason.
        EXPECT_EQ(alignmentFlags(UnicodeString(c.value), kDistributeSpace, c.vertical), c.expected);
    }
    // Another default (the formatter option) is kept by auto.
    EXPECT_EQ(alignmentFlags(u"auto", kAlignEnd, false), kAlignEnd);
}

// The kanji exception belongs to the empty value and "auto" alone: naming a side or another
// exception drops it. An exception without a side leaves both sides open, while "start" with an
// exception stays at the start.
TEST(RubyLayout, OverhangValuesGiveSidesAndExceptions)
{
    struct Case {
        const char16_t* value;
        uint32_t expected;
    } cases[] = {
        { u"", kOverhangStart | kOverhangEnd | kNoOverhangKanji },
        { u"auto", kOverhangStart | kOverhangEnd | kNoOverhangKanji },
        { u"start", kOverhangStart },
        { u"end", kOverhangEnd },
        { u"none", 0 },
        { u"except-katakana", kOverhangStart | kOverhangEnd | kNoOverhangKatakana },
        { u"start except-start-open-parenthesis", kOverhangStart | kNoOverhangOpening },
    };
    for (const Case& c : cases)
        EXPECT_EQ(overhangFlags(UnicodeString(c.value)), c.expected) << c.expected;
}

// In each row the lead, the trail and the gaps between characters add up to the free space: 3 over
// 3 characters gives a gap of 3 / 3 = 1 and half of it at each end, 0.5 + 2 * 1 + 0.5. An edge
// limit of 0.25 leaves 2.5 for the two gaps, 1.25 each.
TEST(RubyLayout, FreeSpaceIsDistributedByTheFlags)
{
    // NaN stands for "no edge limit". Comparisons with it are false and arithmetic passes it on,
    // so it must not reach the results.
    const float none = std::nanf("");
    struct Case {
        const char* what;
        float free;
        int32_t characters;
        uint32_t flags;
        float edge;
        Distribution expected;
    } cases[] = {
        { "centred", 4, 2, kAlignCenter, none, { 2, 2, 0 } },
        { "start", 4, 2, kAlignStart, none, { 0, 4, 0 } },
        { "end", 4, 2, kAlignEnd, none, { 4, 0, 0 } },
        { "distribute-space", 3, 3, kDistributeSpace, none, { 0.5f, 0.5f, 1 } },
        { "distribute-space with an edge limit", 3, 3, kDistributeSpace, 0.25f, { 0.25f, 0.25f, 1.25f } },
        { "line-edge as distribute-space", 3, 3, kDistributeLineEdge, none, { 0.5f, 0.5f, 1 } },
        { "distribute-letter", 4, 3, kDistributeLetter, none, { 0, 0, 2 } },
        { "distribute-letter over one character is centred", 4, 1, kDistributeLetter, none, { 2, 2, 0 } },
        // A text wider than its base protrudes; distributed texts at both
        // ends alike, others by their position.
        { "negative, distributed", -4, 3, kDistributeSpace, none, { -2, -2, 0 } },
        { "negative, start", -4, 3, kAlignStart, none, { 0, -4, 0 } },
        { "no characters", 4, 0, kAlignCenter, none, { 2, 2, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Distribution d = distribute(c.free, c.characters, c.flags, c.edge);
        EXPECT_FLOAT_EQ(d.lead, c.expected.lead);
        EXPECT_FLOAT_EQ(d.trail, c.expected.trail);
        EXPECT_FLOAT_EQ(d.gap, c.expected.gap);
        // Rows with one or no characters have no inner gap to divide by; the gap must still come
        // out as a finite number.
        EXPECT_TRUE(std::isfinite(d.gap));
    }
}

// Two steps are checked: a character is classed first, then its class is tested against the
// overhang flags for one side. Class None, which covers other sizes, narrow characters and the
// ideographic space, refuses the overhang.
TEST(RubyLayout, NeighboursThatMayBeOverhung)
{
    const uint32_t autoFlags = overhangFlags(u"auto");
    struct Case {
        int32_t c;
        bool sameSize;
        NeighbourClass kind;
        bool mayAtStart;
    } cases[] = {
        { 0x3042, true, NeighbourClass::OtherFullWidth, true }, // hiragana a
        { 0x6F22, true, NeighbourClass::Kanji, false }, // kanji: not under auto
        { 0x30AB, true, NeighbourClass::Katakana, true },
        { 0x30FC, true, NeighbourClass::Katakana, true }, // the long-vowel mark
        { 0x300C, true, NeighbourClass::Opening, true },
        { 0x300D, true, NeighbourClass::Closing, true },
        { 0x3042, false, NeighbourClass::None, false }, // another font size
        { u'a', true, NeighbourClass::None, false }, // not full-width
        { 0x3000, true, NeighbourClass::None, false }, // ideographic space
    };
    for (const Case& c : cases) {
        // The trace shows the code point in decimal, 12354 for 0x3042.
        SCOPED_TRACE(c.c);
        EXPECT_EQ(classifyNeighbour(c.c, c.sameSize), c.kind);
        // Takes the expected class rather than the computed one, so a wrong classification doesn't
        // also upset this check.
        EXPECT_EQ(mayOverhang(c.kind, autoFlags, true), c.mayAtStart);
    }
    // The exceptions for brackets hold on their own side only.
    const uint32_t brackets = overhangFlags(u"except-start-open-parenthesis except-end-close-parenthesis");
    EXPECT_FALSE(mayOverhang(NeighbourClass::Opening, brackets, true));
    EXPECT_TRUE(mayOverhang(NeighbourClass::Opening, brackets, false));
    EXPECT_FALSE(mayOverhang(NeighbourClass::Closing, brackets, false));
    EXPECT_TRUE(mayOverhang(NeighbourClass::Closing, brackets, true));
    EXPECT_FALSE(mayOverhang(NeighbourClass::OtherFullWidth, overhangFlags(u"none"), true));
    // Unlike "auto", a plain "start" carries no kanji exception, so kanji may be overhung there.
    EXPECT_TRUE(mayOverhang(NeighbourClass::Kanji, overhangFlags(u"start"), true));
    EXPECT_FALSE(mayOverhang(NeighbourClass::OtherFullWidth, overhangFlags(u"start"), false));
}
