/*
 * Checks the set of code point ranges that is read from a comma-separated "U+" list or built up
 * range by range. Parsing and adding feed the same set, whose ranges are expected back in
 * ascending order, with touching or overlapping ones fused. The tests therefore compare the whole
 * stored list and not just membership. Parsing also reports where it stopped, and what was read
 * before an error stays in the set.
 */
#include <RynCommon/RyUnicodeRange.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace RynCommon;

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Turns the stored ranges into plain pairs, which compare with == and can be written as literals
// in the tables.
Ranges rangesOf(const RyUnicodeRange& set)
{
    Ranges out;
    for (const RyUnicodeRange::URange& r : set.ranges())
        out.emplace_back(r.first, r.last);
    return out;
}

} // namespace

TEST(RyUnicodeRangeTest, ParsesLists)
{
    struct Case {
        const char16_t* text;
        bool result;
        int stop; // index where parsing stopped
        Ranges ranges;
    };
    const Case kCases[] = {
        { u"U+0-7F, U+4??", true, 13, { { 0, 0x7F }, { 0x400, 0x4FF } } },
        { u"  U+20AC  ", true, 10, { { 0x20AC, 0x20AC } } },
        { u"U+??", true, 4, { { 0, 0xFF } } },
        { u"U+1F600-1F64f", true, 13, { { 0x1F600, 0x1F64F } } },
        { u"u+41", false, 0, {} },                      // lower-case u
        { u"U41", false, 1, {} },                       // no "+"
        { u"U+41, V", false, 6, { { 0x41, 0x41 } } },   // stops at the V
        { u"", true, 0, {} },
        { u"   ", true, 3, {} },
        { u"U+41,", true, 5, { { 0x41, 0x41 } } },
        { u"U+50-41", true, 7, {} },                    // inverted: skipped
        { u"U+50-41, U+60", false, 7, {} },
        { u"U+41 U+42", false, 5, { { 0x41, 0x41 } } }, // no comma
        { u"U+41,,U+42", false, 5, { { 0x41, 0x41 } } }, // empty item
        { u"U+4??5", false, 5, { { 0x400, 0x4FF } } },   // digit after wildcards
        { u"U+30-39 junk", false, 8, { { 0x30, 0x39 } } },
        // Values beyond 32 bits are skipped like an inverted range rather
        // than wrapped; the text is still read to its end.
        { u"U+FFFFFFFFFFFF", true, 14, {} },
        { u"U+1??????????", true, 13, {} },
        { u"U+0-FFFFFFFFFFFFFFFF", true, 20, {} },
        { u"U+1??????????, U+41", false, 13, {} },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
        RyUnicodeRange set;
        const char16_t* end = nullptr;
        EXPECT_EQ(c.result, set.parseUnicodeRange(c.text, &end));
        // Both pointers lie in the same text, so their difference is the stop index in UTF-16 code
        // units.
        EXPECT_EQ(c.stop, end - c.text);
        EXPECT_EQ(c.ranges, rangesOf(set));
        // The overload taking a string object has no end pointer here, so its return value is what
        // gets compared.
        RyUnicodeRange fromString;
        EXPECT_EQ(c.result, fromString.parseUnicodeRange(UnicodeString(c.text)));
    }
}

TEST(RyUnicodeRangeTest, Membership)
{
    RyUnicodeRange set;
    ASSERT_TRUE(set.parseUnicodeRange(u"U+0-7F, U+4??"));
    EXPECT_TRUE(set.inRange(0x41));
    EXPECT_TRUE(set.inRange(0x4AB));
    // 0x80 and 0x3FF are the nearest values outside the two ranges, one past the first and one
    // before the second, so an off-by-one at either edge fails.
    EXPECT_FALSE(set.inRange(0x80));
    EXPECT_FALSE(set.inRange(0x3FF));
    EXPECT_FALSE(set.inRange(-1));
    EXPECT_FALSE(RyUnicodeRange().inRange(0));
    // A later list adds to the same set.
    ASSERT_TRUE(set.parseUnicodeRange(u"U+80-FF"));
    // 0x80 follows directly on 0x7F, so the new range fuses with the first one instead of being
    // stored beside it.
    EXPECT_EQ((Ranges { { 0, 0xFF }, { 0x400, 0x4FF } }), rangesOf(set));
}

TEST(RyUnicodeRangeTest, AddRangeMerges)
{
    struct Case {
        Ranges stored;
        std::pair<int, int> added;
        Ranges result;
    };
    // Ranges merge when they touch, not just when they overlap. Adding 0x8-0xF to 0x0-0x5 and
    // 0x10-0x15 joins the second, since 0xF + 1 = 0x10, but the gap at 0x6 and 0x7 keeps the first
    // apart. Starting at 0x6 instead closes that gap and leaves the single range 0x0-0x15. The
    // last row ends at INT32_MAX, where adding 1 to look for a neighbour would overflow.
    const Case kCases[] = {
        { { { 0x10, 0x20 }, { 0x30, 0x40 } }, { 0x21, 0x2F }, { { 0x10, 0x40 } } },
        { { { 0x10, 0x20 }, { 0x30, 0x40 } }, { 0x0, 0x100 }, { { 0x0, 0x100 } } },
        { { { 0xA, 0xF } }, { 0x5, 0x9 }, { { 0x5, 0xF } } },
        { { { 0x0, 0x5 }, { 0x10, 0x15 } }, { 0x8, 0xF }, { { 0x0, 0x5 }, { 0x8, 0x15 } } },
        { { { 0x0, 0x5 }, { 0x10, 0x15 } }, { 0x8, 0x12 }, { { 0x0, 0x5 }, { 0x8, 0x15 } } },
        { { { 0x0, 0x5 }, { 0x10, 0x15 } }, { 0x6, 0xF }, { { 0x0, 0x15 } } },
        { { { 0x10, 0x15 } }, { 0x20, 0x30 }, { { 0x10, 0x15 }, { 0x20, 0x30 } } },
        { { { 0x20, 0x30 } }, { 0x1, 0x2 }, { { 0x1, 0x2 }, { 0x20, 0x30 } } },
        { { { 0x20, 0x30 } }, { 0x22, 0x25 }, { { 0x20, 0x30 } } },
        { { { 0x20, 0x30 } }, { 0x30, 0x1 }, { { 0x20, 0x30 } } }, // inverted: ignored
        { {}, { INT32_MAX - 1, INT32_MAX }, { { INT32_MAX - 1, INT32_MAX } } },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
        RyUnicodeRange set;
        // The starting ranges go in through addRange too. They are listed in order and with gaps,
        // so they stay as written.
        for (auto [first, last] : c.stored)
            set.addRange({ first, last });
        set.addRange({ c.added.first, c.added.second });
        EXPECT_EQ(c.result, rangesOf(set));
    }
    RyUnicodeRange set;
    set.addRange({ 0x0, 0x5 });
    set.addRange({ 0x10, 0x15 });
    set.addRange({ 0x8, 0xF });
    // After a merge with the second range, a value in the untouched first range must still be
    // found.
    EXPECT_TRUE(set.inRange(0x3));
}

TEST(RyUnicodeRangeTest, SingleRangeParse)
{
    RyUnicodeRange::URange r { 0, 0 };
    EXPECT_TRUE(RyUnicodeRange::parseUnicodeRange(r, UnicodeString(u" U+3?")));
    EXPECT_EQ(0x30, r.first);
    EXPECT_EQ(0x3F, r.last);
    // Read as a single range, an inverted one is a failure, whereas the list parser skips it.
    EXPECT_FALSE(RyUnicodeRange::parseUnicodeRange(r, UnicodeString(u"U+9-1")));
}

TEST(RyUnicodeRangeTest, CopiesAreIndependent)
{
    RyUnicodeRange b;
    b.addRange({ 1, 2 });
    RyUnicodeRange a;
    // One copy is made by assignment and one by construction. The source grows afterwards, so
    // storage shared with either copy would show 10-20 there.
    a = b;
    RyUnicodeRange c(b);
    b.addRange({ 10, 20 });
    EXPECT_EQ((Ranges { { 1, 2 } }), rangesOf(a));
    EXPECT_EQ((Ranges { { 1, 2 } }), rangesOf(c));
}
