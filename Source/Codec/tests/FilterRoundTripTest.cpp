/*
 * Encodes a fixed set of byte strings with each listed filter, decodes the result and expects the
 * input back. A second test chains two filters over the same pair of memory blocks, where the
 * swapping and rewinding between calls matters.
 */
#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace CodecTest;

namespace {

struct Input {
    const char* name;
    Bytes bytes;
};

// Sizes sit at coder edges: 129 equal bytes are one more than a RunLength run holds (128), and
// five zeros fill one four-byte ASCII85 group and leave one byte over.
std::vector<Input> inputs()
{
    Bytes text = bytesOf("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ");
    Bytes longText;
    for (int i = 0; i < 2000; ++i)
        longText.insert(longText.end(), text.begin(), text.end());
    // No two neighbours are equal, so run coding finds nothing to shorten.
    Bytes alternating;
    for (int i = 0; i < 1000; ++i)
        alternating.push_back(static_cast<uint8_t>(i & 1 ? 0xAA : 0x55));
    return {
        { "empty", {} },
        { "one byte", { 0x42 } },
        { "two equal bytes", { 0, 0 } },
        { "five zero bytes", Bytes(5, 0) },
        { "long run of one byte", Bytes(100000, 'x') },
        { "run of 129 bytes", Bytes(129, 0xFF) },
        { "alternating bytes", alternating },
        { "long text", longText },
        { "random bytes", randomBytes(70000, 1) },
        { "every byte value", [] {
             Bytes b;
             // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the
             // loop.
             for (int i = 0; i < 256; ++i)
                 b.push_back(static_cast<uint8_t>(i));
             return b;
         }() },
    };
}

constexpr struct {
    const char* name;
    int32_t type;
} kFilters[] = {
    { "Flate", FT_FLATE },
    { "LZW", FT_LZW },
    { "ASCIIHex", FT_ASCIIHEX },
    { "ASCII85", FT_ASCII85 },
    { "RunLength", FT_RUNLENGTH },
};

} // namespace

TEST(FilterRoundTripTest, EveryFilterGivesBackItsInput)
{
    for (const auto& filter : kFilters) {
        for (const Input& input : inputs()) {
            Bytes encoded;
            // A failed ASSERT leaves the whole test, so later inputs and filters are not tried.
            ASSERT_EQ(encode(filter.type, input.bytes, encoded), FT_OK)
                << filter.name << ": " << input.name;
            Bytes decoded;
            ASSERT_EQ(decode(filter.type, encoded, decoded), FT_OK)
                << filter.name << ": " << input.name;
            EXPECT_EQ(decoded, input.bytes) << filter.name << ": " << input.name;
        }
    }
}

TEST(FilterRoundTripTest, ChainedFiltersExchangeBlocks)
{
    // Flate, then ASCII85 as the last filter; decoding runs the chain
    // backwards, each output becoming the next input.
    Bytes original = randomBytes(5000, 9);
    Block a(original);
    Block b;
    FilterPropWithCSTD flate;
    flate.filterType = FT_FLATE;
    FilterPropWithCSTD ascii85;
    ascii85.filterType = FT_ASCII85;
    ASSERT_EQ(FtEncodeStream(a.block, b.block, flate, FT_BUF_PARTIAL), FT_OK);
    // Now a holds the deflated bytes as the next source, and b, holding the original, is rewound
    // so the ASCII85 text starts at its beginning.
    FtMemExchange(a.block, b.block);
    FtMemRewind(b.block, FT_MODE_WRITE);
    ASSERT_EQ(FtEncodeStream(a.block, b.block, ascii85, FT_BUF_COMPLETE), FT_OK);
    std::string text = textOf(b.bytes());
    EXPECT_EQ(text.substr(text.size() - 3), "~>\n");

    FilterPropTD d85;
    d85.filterType = FT_ASCII85;
    FilterPropTD dflate;
    dflate.filterType = FT_FLATE;
    // Decoding rewinds both blocks itself, so swapping the arguments is enough here.
    ASSERT_EQ(FtDecodeStream(b.block, a.block, d85), FT_OK);
    ASSERT_EQ(FtDecodeStream(a.block, b.block, dflate), FT_OK);
    EXPECT_EQ(b.bytes(), original);
}
