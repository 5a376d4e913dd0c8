#include <KwCommon/KwUnicodeRange.h>

#include <gtest/gtest.h>

#include <string>

using namespace KwCommonNS;

namespace {

std::u16string hex(int value)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string out;
    do {
        out.insert(out.begin(), digits[value % 16]);
        value /= 16;
    } while (value);
    return out;
}

} // namespace

// A long list is merged into the set in one pass. Given in descending order,
// each range used to be inserted at the front of the ones stored, which
// took minutes for a list of this length.
TEST(KwUnicodeRangeTest, MergesLongListsInOnePass)
{
    const int count = 200000;
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u", ";
        // Every other code point from the top down.
        text += u"U+" + hex(0x10FFFF - 2 * i);
    }
    text += u", U+0-" + hex(0x10FFFF - 2 * count + 2);

    KwUnicodeRange set;
    // Stored before: merges with the listed 0xFFFFF, 0x100001 and 0x100003.
    set.addRange({ 0x100000, 0x100003 });
    ASSERT_TRUE(set.parseUnicodeRange(UnicodeString(text.data(), int32_t(text.size()))));
    const auto& ranges = set.ranges();
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().first, 0);
    EXPECT_EQ(ranges.front().last, 0x10FFFF - 2 * count + 2);
    EXPECT_EQ(ranges.back().first, 0x10FFFF);
    // The last listed range swallowed the lowest listed point, the stored
    // range three others.
    EXPECT_EQ(ranges.size(), size_t(count) - 2);
    EXPECT_TRUE(set.inRange(0xFFFFF));
    EXPECT_TRUE(set.inRange(0x100002));
    EXPECT_FALSE(set.inRange(0x100004));
    EXPECT_FALSE(set.inRange(0x10FFFE));
    EXPECT_TRUE(set.inRange(0x10FFFD));
    for (size_t i = 1; i < ranges.size(); ++i)
        ASSERT_GT(ranges[i].first, ranges[i - 1].last + 1) << i;
}
