/*
 * Makes 50 identifiers and checks that they differ, carry the fixed version and variant bits, and
 * print as lowercase hex in groups.
 */
#include <KwCommon/KwUUID.h>

#include <gtest/gtest.h>

#include <set>

using namespace KwCommonNS;

TEST(KwUUIDTest, RandomVersionFourValuesAndTheirText)
{
    std::set<std::array<uint8_t, 16>> seen;
    for (int i = 0; i < 50; ++i) {
        const KwUUID id;
        EXPECT_TRUE(seen.insert(id.bytes()).second);
        EXPECT_EQ(id.bytes()[6] >> 4, 4); // version 4
        // Only the top two bits are fixed, as binary 10.
        EXPECT_EQ(id.bytes()[8] & 0xC0, 0x80); // RFC 4122 variant
        const UnicodeString text = id.toString();
        ASSERT_EQ(text.length(), 36);
        for (int32_t c = 0; c < text.length(); ++c) {
            const char16_t ch = text.charAt(c);
            // Groups of 8, 4, 4, 4 and 12 digits.
            if (c == 8 || c == 13 || c == 18 || c == 23)
                EXPECT_EQ(ch, u'-');
            else
                EXPECT_TRUE((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f'));
        }
    }
}
