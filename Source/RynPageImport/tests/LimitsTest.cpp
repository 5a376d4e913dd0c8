/*
 * Checks that the caps in PageImportLimits hold, mostly by trying an input at the cap and one just
 * past it. The inputs are built from the constants, so the tests follow when a cap changes. They
 * cover token length, nesting, reference chains and the cache of decoded object streams, and one
 * test bounds the time spent on unclosed strings.
 */
#include "DestFile.h"
#include "ObjectBase.h"
#include "ObjectLocation.h"
#include "ObjectStreamCache.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"
#include "TestSource.h"
#include "rynpageimport_findingvalue/ValueFunctions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace RynPageImportNS {
namespace {

TEST(LimitsTest, OverlongTokenFailsTheReader)
{
    CSourFile fits(std::string(PageImportLimits::kMaxTokenBytes, 'a') + " b");
    std::string token;
    readToken(fits, token);
    EXPECT_TRUE(fits.good());
    EXPECT_EQ(token.size(), static_cast<size_t>(PageImportLimits::kMaxTokenBytes));

    // One byte past the cap puts the reader into its failed state, while a token of exactly the
    // cap is still read whole.
    CSourFile tooLong(std::string(PageImportLimits::kMaxTokenBytes + 1, 'a'));
    readToken(tooLong, token);
    EXPECT_TRUE(tooLong.fail());
}

TEST(LimitsTest, NestingDeeperThanTheCapIsNotFollowed)
{
    // With one level too many the outer bracket finds no match, but the array just inside it has
    // exactly the permitted depth and is two characters shorter.
    const int deep = PageImportLimits::kMaxNestingDepth + 1;
    const std::string array = std::string(static_cast<size_t>(deep), '[') + std::string(static_cast<size_t>(deep), ']');
    // The value finder finds no array at the outer bracket, only inside.
    EXPECT_EQ(getFirstArray(array.data(), array.data() + array.size()).size(), array.size() - 2);

    TestSource source;
    source.add(12, 0, " " + array + " endobj");
    auto reader = source.reader();
    CDestFile out;
    CObj object(12, 0, 0);
    EXPECT_FALSE(object.copyObject(out, *reader));
}

TEST(LimitsTest, ManyUnclosedParenthesesAreScannedOnce)
{
    // Each "(" would open a string that never closes; every position is
    // tried, and what a nested position gave is remembered, so this takes
    // milliseconds instead of minutes.
    const std::string text(8000, '(');
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(getFirstString(text.data(), text.data() + text.size()), "");
    EXPECT_EQ(classifyValue(text.data(), text.data() + text.size()), VT_NONE);
    // The bound is wide so that a slow machine passes, yet far below what repeated scanning would
    // need.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(LimitsTest, ReferenceChainsStopAtTheCap)
{
    TestSource source;
    // Object i refers to object i + 1 and the last one holds 7. With a cap of 10 there would be 12
    // objects: from "1 0 R" 12 references are followed, which is too many, and from "3 0 R"
    // exactly 10.
    const int n = PageImportLimits::kMaxReferenceDepth + 2;
    for (int i = 1; i < n; ++i)
        source.add(i, 0, " " + std::to_string(i + 1) + " 0 R endobj");
    source.add(n, 0, " 7 endobj");
    auto reader = source.reader();
    CSourFile start(std::string("1 0 R"), reader.get());
    int32_t value = 0;
    EXPECT_FALSE(readIntValue(start, value));
    CSourFile near(std::to_string(n - PageImportLimits::kMaxReferenceDepth + 1) + " 0 R",
                   reader.get());
    EXPECT_TRUE(readIntValue(near, value));
    EXPECT_EQ(value, 7);
}

TEST(LimitsTest, ObjectStreamCacheDropsTheOldestPastItsCap)
{
    ObjectStreamCache cache;
    // The "<=" inserts one stream more than the cap, so the first one, number 0, has to go.
    for (int i = 0; i <= PageImportLimits::kMaxCachedObjectStreams; ++i) {
        auto small = std::make_shared<DecodedObjectStream>();
        small->data = "x";
        cache.insert(i, small);
    }
    EXPECT_EQ(cache.size(), static_cast<size_t>(PageImportLimits::kMaxCachedObjectStreams));
    EXPECT_EQ(cache.find(0), nullptr);
    EXPECT_NE(cache.find(PageImportLimits::kMaxCachedObjectStreams), nullptr);

    // One stream as large as the byte cap leaves no room for the others.
    auto big = std::make_shared<DecodedObjectStream>();
    big->data.assign(static_cast<size_t>(PageImportLimits::kMaxCachedObjectStreamBytes), 'x');
    cache.insert(100, big);
    // A stream of exactly the byte cap is still kept; the others are dropped to make room for it.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), PageImportLimits::kMaxCachedObjectStreamBytes);
}

} // namespace
} // namespace RynPageImportNS
