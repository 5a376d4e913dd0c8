#include "Jbig2Arith.h"
#include "Jbig2Result.h"
#include "Jbig2TestEncoder.h"

#include <gtest/gtest.h>

#include <climits>

using namespace jbig2;
using Jbig2Test::Bytes;
using Jbig2Test::MqEncoder;
using Jbig2Test::encodeInteger;

namespace {

// The test sequence of the arithmetic coder's standard: 256 bits coded with
// one context, and their coded form (with its 0xFF 0xAC end).
const Bytes kPlain = {0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x52, 0x87,
                      0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7,
                      0x9E, 0xF6, 0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46, 0xA3, 0xBF};
const Bytes kCoded = {0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20,
                      0x00, 0x00, 0x41, 0x0D, 0xBB, 0x86, 0xF4, 0x31, 0x7F, 0xFF,
                      0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC};

} // namespace

TEST(Jbig2ArithTest, DecodesTheStandardTestSequence)
{
    ArithDecoder decoder(kCoded.data(), kCoded.size());
    Context cx = 0;
    Bytes out;
    while (out.size() < kPlain.size()) {
        uint8_t byte = 0;
        for (int i = 0; i < 8; ++i)
            byte = static_cast<uint8_t>(byte << 1 | decoder.decodeBit(cx));
        out.push_back(byte);
    }
    EXPECT_EQ(out, kPlain);
    EXPECT_LE(decoder.consumed(), kCoded.size());

    // The test encoder writes the same code, so round trips below mean
    // something.
    MqEncoder mq;
    uint16_t ecx = 0;
    for (uint8_t byte : kPlain)
        for (int i = 7; i >= 0; --i)
            mq.encode(ecx, (byte >> i) & 1);
    EXPECT_EQ(mq.finish(), kCoded);
}

TEST(Jbig2ArithTest, ReadsNothingPastTheEndOfItsData)
{
    // Cut-off data decodes as if 0xFF bytes followed: a 0xFF followed by a
    // byte above 0x8F is a marker, after which only 1 bits are fed, for a
    // few bytes; then decoding fails instead of going on without data. The
    // consumed count never passes the data.
    // The bits decoded with one context until decoding fails.
    const auto bitsUntilFailure = [](ArithDecoder& decoder) {
        std::vector<int> bits;
        Context cx = 0;
        while (bits.size() < 8000000) {
            try {
                bits.push_back(decoder.decodeBit(cx));
            } catch (const Failure& f) {
                EXPECT_EQ(f.result, kMalformed);
                break;
            }
        }
        return bits;
    };
    const Bytes cases[] = {{}, {0x00}, {0xFF}, {0xFF, 0xAC}, {0x84, 0xC7, 0x3B}};
    for (const Bytes& data : cases) {
        // A copy of exact size lets the address sanitiser see any overread.
        std::vector<uint8_t> exact(data);
        ArithDecoder decoder(exact.empty() ? nullptr : exact.data(), exact.size());
        const size_t decisions = bitsUntilFailure(decoder).size();
        // 16 bytes of 1 bits renormalise 128 times, after at most 2^15
        // decisions each.
        EXPECT_GE(decisions, 128u) << data.size();
        EXPECT_LT(decisions, 8000000u) << data.size();
        EXPECT_LE(decoder.consumed(), exact.size()) << data.size();
    }
    // The marker case decodes exactly like data followed by 0xFF bytes, and
    // ends at the same decision.
    const Bytes cut = {0x84, 0xC7, 0x3B, 0xFC};
    Bytes padded = cut;
    padded.resize(400, 0xFF);
    ArithDecoder a(cut.data(), cut.size());
    ArithDecoder b(padded.data(), padded.size());
    EXPECT_EQ(bitsUntilFailure(a), bitsUntilFailure(b));
}

TEST(Jbig2ArithTest, IntegersRoundTripThroughEveryPrefixRange)
{
    // Values at both ends of each prefix range, negatives, and the largest
    // magnitude, whose later bits use contexts 256 to 511.
    const int64_t values[] = {0, 1, 3, 4, 19, 20, 83, 84, 339, 340, 4435, 4436, 65535,
                              -1, -4, -20, -340, -4436, INT32_MAX, -INT32_MAX};
    MqEncoder mq;
    std::vector<Context> cx(512, 0);
    for (int64_t v : values)
        encodeInteger(mq, cx, v);
    encodeInteger(mq, cx, 0, true); // out of band
    encodeInteger(mq, cx, 7);
    const Bytes coded = mq.finish();

    ArithDecoder decoder(coded.data(), coded.size());
    IntegerDecoder integers;
    for (int64_t v : values) {
        int32_t got = 12345;
        ASSERT_TRUE(integers.decode(decoder, got)) << v;
        EXPECT_EQ(got, v);
    }
    int32_t untouched = 99;
    EXPECT_FALSE(integers.decode(decoder, untouched)); // sign 1, value 0: not -0
    EXPECT_EQ(untouched, 99);
    int32_t last = 0;
    ASSERT_TRUE(integers.decode(decoder, last));
    EXPECT_EQ(last, 7);
}

TEST(Jbig2ArithTest, IntegersBeyondThirtyTwoBitsAreRefused)
{
    MqEncoder mq;
    std::vector<Context> cx(512, 0);
    encodeInteger(mq, cx, int64_t(INT32_MAX) + 1);
    const Bytes coded = mq.finish();
    ArithDecoder decoder(coded.data(), coded.size());
    IntegerDecoder integers;
    int32_t value = 0;
    try {
        integers.decode(decoder, value);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.result, kMalformed);
    }
}

TEST(Jbig2ArithTest, SymbolIds)
{
    // Code length 0 reads no bits; longer codes give their bits' value.
    ArithDecoder empty(nullptr, 0);
    IdDecoder none(0);
    EXPECT_EQ(none.decode(empty), 0u);

    MqEncoder mq;
    std::vector<Context> cx(1 << 5, 0);
    const uint32_t ids[] = {0, 31, 17, 5};
    for (uint32_t id : ids) {
        uint32_t prev = 1;
        for (int i = 4; i >= 0; --i) {
            const int b = (id >> i) & 1;
            mq.encode(cx[prev], b);
            prev = prev << 1 | uint32_t(b);
        }
    }
    const Bytes coded = mq.finish();
    ArithDecoder decoder(coded.data(), coded.size());
    IdDecoder idDecoder(5);
    for (uint32_t id : ids)
        EXPECT_EQ(idDecoder.decode(decoder), id);

    // A code length naming more symbols than the cap allows is refused
    // before its contexts are allocated.
    EXPECT_THROW(IdDecoder(40), Failure);
}
