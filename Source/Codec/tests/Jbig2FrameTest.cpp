/*
 * Checks how a JBIG2 stream is taken apart into segments and how decoded regions are put together
 * into a page. Most tests write a small stream with StreamWriter, decode it and compare the page
 * as rows of '#' and '.', while the header test feeds raw bytes straight to readSegmentHeader.
 * Failing streams go through both the Decoder, which tells the kinds of failure apart, and
 * decodeStream, which reports 1 for them. Segment order matters throughout, since a region needs
 * its page and the segments it refers to before it.
 */
#include "Jbig2Decoder.h"
#include "Jbig2Reader.h"
#include "Jbig2Segment.h"
#include "Jbig2TestEncoder.h"
#include "Jbig2TestPages.h"

#include <Codec/Jbig2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace jbig2;
using Jbig2Test::Bytes;
using Jbig2Test::StreamWriter;
using Jbig2Test::bitmapOf;
using Jbig2Test::pageOf;

namespace {

// Gives the decoder's own result code, which decodeStream does not pass on.
Result runOn(const Bytes& data)
{
    Decoder decoder(data.data(), data.size());
    return decoder.run();
}

} // namespace

TEST(Jbig2FrameTest, SegmentHeaders)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool complete;
        uint32_t number;
        int type;
        std::vector<uint32_t> referred;
        uint32_t page;
        int64_t length;
    };
    // The fifth byte holds the type in its low six bits, and 0x40 there widens the page
    // association to four bytes, so 0, 0, 1, 2 reads as page 258. The top three bits of the next
    // byte count the referred segments (0x40 is two), and 7 there, as in 0xE0, announces the long
    // form. The width of the referred numbers follows from the segment's own number, hence the
    // cases on either side of 256.
    const Case cases[] = {
        {"short form, no referred segments",
         {0, 0, 0, 5, 48, 0x00, 1, 0, 0, 0, 19}, true, 5, 48, {}, 1, 19},
        {"one-byte referred numbers up to segment 256",
         {0, 0, 1, 0, 38, 0x40, 3, 7, 1, 0, 0, 0, 9}, true, 256, 38, {3, 7}, 1, 9},
        {"two-byte referred numbers from segment 257",
         {0, 0, 1, 1, 42, 0x20, 0x01, 0x00, 2, 0, 0, 0, 0}, true, 257, 42, {256}, 2, 0},
        {"four-byte referred numbers from segment 65537",
         {0, 1, 0, 1, 42, 0x20, 0, 1, 0, 0, 2, 0, 0, 0, 0}, true, 65537, 42, {65536}, 2, 0},
        {"four-byte page association",
         {0, 0, 0, 2, 0x40 | 48, 0x00, 0, 0, 1, 2, 0, 0, 0, 19}, true, 2, 48, {}, 258, 19},
        {"unknown data length",
         {0, 0, 0, 2, 38, 0x00, 1, 0xFF, 0xFF, 0xFF, 0xFF}, true, 2, 38, {},
         1, SegmentHeader::kUnknownLength},
        // Long form: a count of 9 in a 4-byte field, then two bytes of
        // retention flags, then the nine numbers.
        {"long-form count with retention bytes",
         {0, 0, 0, 20, 0, 0xE0, 0, 0, 9, 0xAA, 0xBB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 0, 0, 4},
         true, 20, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 4},
        {"data ends inside the page association",
         {0, 0, 0, 2, 0x40 | 48, 0x00, 0, 0}, false, 0, 0, {}, 0, 0},
        {"referred numbers that cannot fit are not allocated for",
         {0, 0, 0, 20, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, false, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        Reader reader(c.bytes.data(), c.bytes.size());
        SegmentHeader h;
        ASSERT_EQ(readSegmentHeader(reader, h), c.complete) << c.what;
        if (!c.complete)
            continue;
        // The whole header must be used up, because the reader's position is where the segment's
        // data would begin.
        EXPECT_EQ(reader.position(), c.bytes.size()) << c.what;
        EXPECT_EQ(h.number, c.number) << c.what;
        EXPECT_EQ(h.type, c.type) << c.what;
        EXPECT_EQ(h.referred, c.referred) << c.what;
        EXPECT_EQ(h.page, c.page) << c.what;
        EXPECT_EQ(h.dataLength, c.length) << c.what;
    }
}

TEST(Jbig2FrameTest, CombinationOperators)
{
    // The region "#.#." goes at x = 2 onto the page row "###..###"; the
    // pixels beside it share its bytes and must keep their values.
    // Operators 5 to 7 are unassigned and compose as OR.
    struct Case {
        uint8_t op;
        const char* expected;
    };
    // Under the region the page holds "#..#". XOR with "#.#." gives "..##" and XNOR gives "##..",
    // each between the untouched "##" on both sides.
    const Case cases[] = {
        {0, "###.####"}, // OR
        {1, "###...##"}, // AND
        {2, "##..####"}, // XOR
        {3, "####..##"}, // XNOR: 1 onto 1 gives 1
        {4, "###.#.##"}, // REPLACE
        {5, "###.####"}, {6, "###.####"}, {7, "###.####"},
    };
    for (const Case& c : cases) {
        StreamWriter w;
        w.page(0, 8, 1);
        jbig2::GenericParams params;
        // Operator 4 replaces, so the page row starts out exactly as written here whatever
        // operator is tested next.
        w.generic(1, bitmapOf({"###..###"}), 0, 0, params, 4);
        w.generic(2, bitmapOf({"#.#."}), 2, 0, params, c.op);
        const auto page = pageOf(w.bytes);
        ASSERT_EQ(page.size(), 1u);
        EXPECT_EQ(page[0], c.expected) << "operator " << int(c.op);
    }
}

TEST(Jbig2FrameTest, RegionsAtNegativeOffsetsAreClipped)
{
    StreamWriter w;
    w.page(0, 4, 3);
    jbig2::GenericParams params;
    // Page pixel (x, y) shows region pixel (x + 2, y + 1), so the first region row is lost and the
    // next two leave "#." and "##" at the left edge. Of the second region only the top left pixel
    // lands on the page, at (3, 2).
    w.generic(1, bitmapOf({"#..#", ".##.", "#.##"}), -2, -1, params);
    w.generic(2, bitmapOf({"##", "##"}), 3, 2, params); // right and bottom edges
    const std::vector<std::string> expected = {"#...", "##..", "...#"};
    EXPECT_EQ(pageOf(w.bytes), expected);
}

TEST(Jbig2FrameTest, StripedPageOfUnknownHeightGrows)
{
    // Maximum stripe 16, a region of 10 rows at y = 40: the page becomes
    // 50 rows and the rows between stay white.
    StreamWriter w;
    // A height of 0xFFFFFFFF means unknown, and 0x8000 marks the page as striped, with the maximum
    // stripe size in the low bits.
    w.page(0, 8, 0xFFFFFFFF, 0, 0x8000 | 16);
    jbig2::GenericParams params;
    w.generic(1, bitmapOf({"#......#"}), 0, 0, params);
    w.endOfStripe(2, 15);
    std::vector<std::string> block(10, "########");
    w.generic(3, bitmapOf(block), 0, 40, params);
    w.endOfStripe(4, 49);
    auto page = pageOf(w.bytes);
    ASSERT_EQ(page.size(), 50u);
    EXPECT_EQ(page[0], "#......#");
    for (int y = 1; y < 40; ++y)
        EXPECT_EQ(page[y], "........") << y;
    for (int y = 40; y < 50; ++y)
        EXPECT_EQ(page[y], "########") << y;

    // End-of-stripe rows do not make the page taller than its lowest
    // region.
    StreamWriter tail;
    tail.page(0, 8, 0xFFFFFFFF, 0, 0x8000 | 16);
    tail.generic(1, bitmapOf({"########"}), 0, 2, params);
    tail.endOfStripe(2, 15);
    tail.endOfStripe(3, 31);
    page = pageOf(tail.bytes);
    // The region ends at row 2 and the last stripe at row 31, yet the page has neither 3 rows nor
    // 32.
    ASSERT_EQ(page.size(), 16u);
    EXPECT_EQ(page[2], "########");
}

TEST(Jbig2FrameTest, RunEnds)
{
    jbig2::GenericParams params;
    // An end of page ends decoding: what follows is not read.
    StreamWriter w;
    w.page(0, 4, 1);
    w.generic(1, bitmapOf({"#..."}), 0, 0, params);
    w.endOfPage(2);
    w.generic(3, bitmapOf({"####"}), 0, 0, params);
    EXPECT_EQ(pageOf(w.bytes), std::vector<std::string> {"#..."});

    // Data that stops inside a header, or with fewer than 11 bytes after the
    // last segment, still gives the page composed so far.
    StreamWriter cut;
    cut.page(0, 4, 1);
    cut.generic(1, bitmapOf({".#.."}), 0, 0, params);
    // The tail is an 11-byte header announcing 30 bytes of data, then 3 of those bytes. Cuts at 3
    // and 10 stop inside the header, while 14 keeps it whole but leaves its data short.
    for (size_t extra : {3u, 10u, 14u}) {
        Bytes data = cut.bytes;
        data.insert(data.end(), {0, 0, 0, 9, 38, 0, 1, 0, 0, 0, 30, 0, 0, 0});
        data.resize(cut.bytes.size() + extra);
        EXPECT_EQ(pageOf(data), std::vector<std::string> {".#.."}) << extra;
    }
}

TEST(Jbig2FrameTest, FailuresAreReported)
{
    jbig2::GenericParams params;
    struct Case {
        const char* what;
        Bytes data;
        Result result;
    };
    std::vector<Case> cases;

    StreamWriter noPage;
    noPage.header(1, 62, {}, 4);
    noPage.u32(0x20000000);
    cases.push_back({"a run without a page", noPage.bytes, kNoPage});

    StreamWriter regionFirst;
    regionFirst.generic(1, bitmapOf({"#"}), 0, 0, params);
    cases.push_back({"a region before any page", regionFirst.bytes, kMalformed});

    StreamWriter endWithoutPage;
    endWithoutPage.header(1, 49, {}, 1);
    endWithoutPage.u8(0);
    cases.push_back({"an end of page with no page", endWithoutPage.bytes, kMalformed});

    StreamWriter shortInfo;
    shortInfo.page(0, 4, 1);
    // Region information takes 17 bytes but the header promises 12. Dropping the last 5 bytes
    // makes the stream end just where the header says, so the fault lies in the region syntax and
    // not in a cut-off segment.
    shortInfo.header(1, 38, {}, 12);
    shortInfo.regionInfo(4, 1, 0, 0, 0);
    cases.push_back({"region syntax running past its data",
                     Bytes(shortInfo.bytes.begin(), shortInfo.bytes.end() - 5), kMalformed});

    StreamWriter unknownRef;
    unknownRef.page(0, 4, 1);
    jbig2::RefinementParams rp;
    const Bitmap one = bitmapOf({"#..."});
    rp.reference = &one;
    unknownRef.refinement(2, {7}, one, 0, 0, rp);
    cases.push_back({"a referred segment never seen", unknownRef.bytes, kMalformed});

    StreamWriter pageRefinementFirst;
    pageRefinementFirst.refinement(2, {}, one, 0, 0, rp);
    cases.push_back({"a refinement of the page before any page", pageRefinementFirst.bytes, kMalformed});

    StreamWriter twoRefs;
    twoRefs.page(0, 4, 1);
    // Type 36 is an intermediate region, kept for later segments to refer to. Both references
    // exist, so only their number is at fault.
    twoRefs.generic(1, one, 0, 0, params, 0, 36);
    twoRefs.generic(2, one, 0, 0, params, 0, 36);
    twoRefs.refinement(3, {1, 2}, one, 0, 0, rp);
    cases.push_back({"a refinement of two regions", twoRefs.bytes, kTooManyReferred});

    StreamWriter necessary;
    necessary.page(0, 4, 1);
    necessary.header(1, 62, {}, 4);
    // The top bit marks the extension as necessary; without it, as in 0x20000000, an extension is
    // passed over.
    necessary.u32(0x80000005);
    cases.push_back({"an unknown extension marked necessary", necessary.bytes, kNotBuilt});

    StreamWriter unknownLength;
    unknownLength.page(0, 4, 1);
    unknownLength.header(1, 36, {}, 0xFFFFFFFF);
    unknownLength.regionInfo(4, 1, 0, 0, 0);
    cases.push_back({"an open length where only an immediate region may have one",
                     unknownLength.bytes, kMalformed});

    StreamWriter hugePage;
    hugePage.page(0, 0x7FFFFFFF, 0x7FFFFFFF);
    cases.push_back({"a page beyond the size cap", hugePage.bytes, kMalformed});

    // Symbol dictionaries and text regions: counts beyond the caps, and a
    // symbol that is not in the dictionaries referred to.
    const std::vector<Bitmap> glyphs = {bitmapOf({"##", "#."}), bitmapOf({"#.#", "..#"}), bitmapOf({"#"})};
    const Bytes dictionary = Jbig2Test::encodeSymbolDictionary(glyphs, params);
    // Builds a dictionary, a page and a text region that refers to the dictionary. One instance is
    // coded whatever count is declared, so a test can make the two disagree. Three symbols need
    // 2-bit ids, which lets id 3 be coded although the symbols end at 2.
    auto textStream = [&](uint32_t instances, uint32_t id, bool huffman) {
        StreamWriter w;
        w.header(1, 0, {}, static_cast<uint32_t>(dictionary.size()));
        w.bytes.insert(w.bytes.end(), dictionary.begin(), dictionary.end());
        w.page(2, 8, 8);
        const Bytes coded = Jbig2Test::encodeTextInstances({{true, 0, 0, 0, id}}, 0, 2, 0);
        // Region information, flags, the optional Huffman flags and the instance count; this sum
        // has to match what is written below.
        w.header(3, 6, {1}, static_cast<uint32_t>(17 + 2 + (huffman ? 2 : 0) + 4 + coded.size()));
        w.regionInfo(8, 8, 0, 0, 0);
        w.u16(huffman ? 1 : 0);
        if (huffman)
            w.u16(3); // first S steps from a custom table
        w.u32(instances);
        w.bytes.insert(w.bytes.end(), coded.begin(), coded.end());
        return w.bytes;
    };
    // The unspoilt stream must decode, so that the failures below come from the one argument
    // changed.
    ASSERT_EQ(runOn(textStream(1, 1, false)), kOk);
    cases.push_back({"a symbol beyond the dictionary", textStream(1, 3, false), kMalformed});
    cases.push_back({"text instances beyond the cap", textStream(0x7FFFFFFF, 0, false), kMalformed});
    cases.push_back({"a custom Huffman table that no table segment gives", textStream(1, 0, true), kMalformed});
    Bytes manySymbols = dictionary;
    // Skips two bytes of flags, eight of adaptive pixels and four of exported count to reach the
    // top byte of the new symbol count, which then exceeds two billion.
    manySymbols[2 + 8 + 4] = 0x7F; // new symbols
    StreamWriter tooMany;
    tooMany.header(1, 0, {}, static_cast<uint32_t>(manySymbols.size()));
    tooMany.bytes.insert(tooMany.bytes.end(), manySymbols.begin(), manySymbols.end());
    cases.push_back({"new symbols beyond the cap", tooMany.bytes, kMalformed});

    for (const Case& c : cases) {
        EXPECT_EQ(runOn(c.data), c.result) << c.what;
        // Both outputs start with values that are not null or zero, so the checks below show that
        // a failure resets them.
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        int32_t length = 5;
        EXPECT_EQ(decodeStream(c.data.data(), static_cast<int32_t>(c.data.size()), &out, &length), 1)
            << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        EXPECT_EQ(length, 0) << c.what;
    }
}

TEST(Jbig2FrameTest, EntryDeliversTheFirstPageRows)
{
    StreamWriter w;
    w.page(0, 10, 2, 4); // default pixel 1
    jbig2::GenericParams params;
    w.generic(1, bitmapOf({"..........", "#.#.#.#.#."}), 0, 0, params, 4);
    w.header(2, 62, {}, 8); // a comment extension is passed over
    w.u32(0x20000000);
    w.u32(0);
    uint8_t* out = nullptr;
    int32_t length = 0;
    ASSERT_EQ(decodeStream(w.bytes.data(), static_cast<int32_t>(w.bytes.size()), &out, &length), 0);
    ASSERT_EQ(length, 4);
    // The padding bits of a page filled with 1 stay 1.
    EXPECT_EQ(out[0], 0x00);
    // Ten pixels take two bytes a row. Here pixels 8 and 9 are 0 and six padding bits follow as 1,
    // giving 00111111; in the next row "#." gives 10111111, or 0xBF.
    EXPECT_EQ(out[1], 0x3F);
    EXPECT_EQ(out[2], 0xAA);
    EXPECT_EQ(out[3], 0xBF);
    // The rows belong to the caller, who releases them with free.
    std::free(out);
}
