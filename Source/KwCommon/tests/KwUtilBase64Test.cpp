/*
 * Checks Base64 encoding and decoding, the gzip stream pair and raw inflate against data made in
 * memory. Most checks are round trips: generated bytes go through the packing side into a string
 * or string stream, and the unpacking side must give them back unchanged. The failure cases look
 * at the returned flag, and for Base64 also at the output, because the decoder leaves what it had
 * decoded before it stopped. Where one stringstream serves both directions, the writer must be
 * finished or destroyed before the reader starts.
 */
#include <KwCommon/KwGzipIStream.h>
#include <KwCommon/KwGzipOStream.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <sstream>
#include <string>

using namespace KwCommonNS;

namespace {

// Holds each byte value once, in order, so a round trip also covers NUL and the values above 127,
// which are negative where char is signed.
std::string every256Bytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

// Sets out even when decoding fails, so callers can check how far it got. The default limit of -1
// sets no cap: the 20000 byte case decodes in full with it.
bool decodeText(const std::u16string& text, std::string& out, int64_t limit = -1)
{
    std::ostringstream o;
    bool ok = KwUtil::decodeBase64(text.data(), static_cast<int32_t>(text.size()), o, limit);
    out = o.str();
    return ok;
}

} // namespace

TEST(KwUtilBase64Test, EncodesDataUriThatDecodesBack)
{
    // Sizes 0 to 5 cover each remainder modulo 3, and with it each amount of padding; 20000 makes
    // the data long.
    for (size_t n : { 0u, 1u, 2u, 3u, 4u, 5u, 255u, 256u, 20000u }) {
        std::string data;
        for (size_t i = 0; i < n; ++i)
            data += every256Bytes()[i % 256];
        std::istringstream in(data);
        UnicodeString text = KwUtil::encodeBase64(in, static_cast<int64_t>(n), u"image/png", u"");
        ASSERT_TRUE(text.startsWith(u"data:image/png;base64,")) << n;
        // The prefix "data:image/png;base64," has 22 characters. Base64 writes four characters for
        // each started group of three bytes: n = 4 gives (4 + 2) / 3 * 4 = 8.
        EXPECT_EQ(text.length() - 22, static_cast<int32_t>((n + 2) / 3 * 4)) << n;
        std::string back;
        EXPECT_TRUE(decodeText(std::u16string(text.getBuffer(), size_t(text.length())), back)) << n;
        EXPECT_EQ(back, data) << n;
    }
    std::istringstream in("ab");
    EXPECT_EQ(KwUtil::encodeBase64(in, 2, u"application/pdf", u"page=3"),
              UnicodeString(u"data:application/pdf;page=3;base64,YWI="));
    // A stream that ends before the stated length gives an empty text, not a shorter encoding.
    std::istringstream shortIn("ab");
    EXPECT_TRUE(KwUtil::encodeBase64(shortIn, 5, u"image/png", u"").isEmpty());
}

TEST(KwUtilBase64Test, DecodeCases)
{
    struct Case {
        std::u16string text;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        { u"YWJj", true, "abc" },
        { u"YWI=", true, "ab" },
        { u"YWI", true, "ab" }, // padding left out
        { u"YQ==", true, "a" },
        { u" Y W\nJ j\r\n", true, "abc" },
        { u"DATA:text/plain;charset=x,YWJj", true, "abc" },
        { u"data:no-comma", false, "" },
        { u"YWJj*ZGVm", false, "abc" }, // stops at the foreign character
        { u"YQ==YQ==", false, "a" }, // data after the padding
        { u"Y", false, "" }, // a dangling character
        { u"=YWJ", false, "" },
        { u"YQ===", false, "a" }, // too much padding
        { u"", true, "" },
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(decodeText(c.text, out), c.ok) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(out, c.bytes) << std::string(c.text.begin(), c.text.end());
    }
    std::string out;
    // The limit counts decoded bytes, not characters. These eight characters hold "abcdef", so a
    // limit of 4 fails with "abcd" already written, while a limit of 6 is just enough.
    EXPECT_FALSE(decodeText(u"YWJjZGVm", out, 4));
    EXPECT_EQ(out, "abcd");
    EXPECT_TRUE(decodeText(u"YWJjZGVm", out, 6));
}

TEST(KwUtilBase64Test, GzipOStreamRoundTripAndSignature)
{
    std::string data;
    // The pattern repeats every 251 bytes, so it packs well and the size comparison below can
    // hold.
    for (int i = 0; i < 100000; ++i)
        data += static_cast<char>((i * 7) % 251);
    std::stringstream packed;
    {
        KwGzipOStream gz(packed);
        gz.write(data.data(), static_cast<std::streamsize>(data.size()));
        EXPECT_TRUE(gz.finish());
        gz << "more";
        EXPECT_FALSE(gz.good()); // nothing after the trailer
    }
    EXPECT_LT(packed.str().size(), data.size());
    // The signature is looked for at the current position, not at the start, and the position is
    // put back afterwards; a caller can therefore test a stream and then read it.
    packed.seekg(3);
    EXPECT_FALSE(KwUri::isGzip(packed));
    EXPECT_EQ(packed.tellg(), 3);
    packed.seekg(0);
    EXPECT_TRUE(KwUri::isGzip(packed));
    EXPECT_EQ(packed.tellg(), 0);
    KwGzipIStream in(packed);
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, data);
    EXPECT_TRUE(in.failure().empty());
    // One byte is only half of the two-byte gzip signature, so the test must cope with the stream
    // ending early.
    std::istringstream one("\x1f");
    EXPECT_FALSE(KwUri::isGzip(one));

    // The destructor finishes a stream that was not finished.
    std::stringstream packed2;
    { KwGzipOStream gz(packed2); gz << "abc"; }
    KwGzipIStream in2(packed2);
    std::string back2((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back2, "abc");
}

TEST(KwUtilBase64Test, Inflate2RawDeflate)
{
    std::string data(50000, 'x');
    z_stream z {};
    // Negative window bits make zlib write raw deflate data, without the zlib header and checksum.
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The output has to fit here in one go, or deflate would not return Z_STREAM_END below.
    std::string raw(1000, '\0');
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(raw.data());
    z.avail_out = static_cast<uInt>(raw.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    raw.resize(z.total_out);
    deflateEnd(&z);
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());

    std::ostringstream out;
    EXPECT_TRUE(KwUtil::inflate2(bytes, raw.size(), out, 1 << 20));
    EXPECT_EQ(out.str(), data);
    std::ostringstream capped;
    // One byte less than the 50000 that the data expands to, so reaching the cap counts as
    // failure.
    EXPECT_FALSE(KwUtil::inflate2(bytes, raw.size(), capped, 49999));
    std::ostringstream cut;
    // Without its last three bytes the data has no proper end, which must be reported even though
    // output may have been written.
    EXPECT_FALSE(KwUtil::inflate2(bytes, raw.size() - 3, cut, 1 << 20));
    // The low three bits of the first byte announce a last block of the reserved type 3, so
    // inflating fails at once.
    const uint8_t junk[] = { 0xFF, 0xFF, 0xFF, 0xFF };
    std::ostringstream bad;
    EXPECT_FALSE(KwUtil::inflate2(junk, sizeof junk, bad, 1 << 20));
}
