// Stream decoding: the filter chain with its parameters, each filter's
// edges, the image information record, decoding once, the facsimile
// bitmap's conventions, and the decoded-bytes cap against bombs in a child
// process (its address space limited to 1 GiB outside the sanitizers).

#include "document/KwPDFCCITTFax.h"
#include "document/KwPDFImpl.h"
#include "document/KwPDFStreamFilters.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

#include <Codec/FtFilter.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include "ChildProcess.h"
#include "FlateBomb.h"
#include "PdfTestSupport.h"
#include "SharedData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

using namespace KwPDFNS;

namespace {

// The bytes through one of the codec's encoders.
std::string encodedWith(int (*encode)(FtCMemBlockTD&, FtCMemBlockTD&), const std::string& plain)
{
    FtCMemBlockTD source;
    source.buffer = reinterpret_cast<uint8_t*>(const_cast<char*>(plain.data()));
    source.length = source.capacity = static_cast<int32_t>(plain.size());
    FtCMemBlockTD out;
    EXPECT_EQ(encode(source, out), 0);
    std::string bytes(reinterpret_cast<const char*>(out.buffer), static_cast<size_t>(out.length));
    FtMemClear(out);
    return bytes;
}

std::string flate(const std::string& plain)
{
    return encodedWith(FtEncodeFlate, plain);
}

std::string hexText(const std::string& bytes)
{
    return KwPDFTest::toHex(bytes) + ">";
}

// Rows of `columns` bytes with the PNG predictor Sub before each.
std::string pngSub(const std::string& plain, size_t columns)
{
    std::string out;
    for (size_t row = 0; row < plain.size(); row += columns) {
        out += '\x01';
        for (size_t i = row; i < row + columns && i < plain.size(); ++i)
            out += static_cast<char>(plain[i] - (i > row ? plain[i - 1] : 0));
    }
    return out;
}

struct Decoded {
    std::string data;
    std::string raw;
    std::vector<int> codes;
    KwPDFImageInfo info;
};

std::string bytesIn(const KwPtr<KwPDFBuffer>& buffer)
{
    return buffer && buffer->size() > 0
        ? std::string(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<size_t>(buffer->size()))
        : std::string();
}

// Reads "<< keys /Length n >> stream data endstream" and decodes it.
Decoded decodeStream(const std::string& keys, const std::string& data, KwPDFImageInfo info = KwPDFImageInfo())
{
    Decoded result;
    KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &result.codes);
    const std::string text = "<< " + keys + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    int64_t position = 0;
    parser.pushOperand(parser.readObject(position));
    KwPDFObjectPtr object = parser.readObject(position);
    auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object.get());
    if (!stream) {
        ADD_FAILURE() << "no stream: " << keys;
        return result;
    }
    result.info = info;
    result.data = bytesIn(stream->decode(document, &result.info));
    result.raw = bytesIn(stream->getRawData());
    return result;
}

// One row of the tables: a stream's keys and data, what it decodes to and
// the codes reported.
struct DecodeCase {
    const char* name;
    std::string keys;
    std::string data;
    std::string decoded;
    std::vector<int> codes;
};

template <size_t N>
void checkDecoding(const DecodeCase (&cases)[N], const std::string& keys)
{
    for (const DecodeCase& c : cases) {
        const Decoded d = decodeStream(keys + c.keys, c.data);
        EXPECT_EQ(KwPDFTest::toHex(d.data), KwPDFTest::toHex(c.decoded)) << c.name;
        EXPECT_EQ(d.codes, c.codes) << c.name;
    }
}

} // namespace

// The filter chain with its parameter lists and what each filter makes of
// its edges; a failing filter is reported with its name and ends the chain.
TEST(KwPDFStreamDecode, FilterChainsAndEdges)
{
    const std::string text = "Stream decoding through the raster image service's filters.";
    const std::string rows = "abcdefghijklmnop";
    const DecodeCase cases[] = {
        { "flate", "/Filter /FlateDecode", flate(text), text, {} },
        { "flate, bad data", "/Filter /FlateDecode", "not zlib data", "not zlib data", { 1096 } },
        { "predictor after flate only", "/Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 4 >>]",
            hexText(flate(pngSub(rows, 4))), rows, {} },
        { "/DP for /DecodeParms", "/Filter /FlateDecode /DP << /Predictor 11 /Columns 4 >>", flate(pngSub(rows, 4)), rows, {} },
        { "predictor values without meaning", "/Filter /FlateDecode /DecodeParms << /Predictor 3 /Columns 4 >>", flate(rows), rows, {} },
        { "predictor rows that do not fit", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>", flate("\x09"
                                                                                                                      "abcd"),
            flate("\x09"
                  "abcd"),
            { 1096 } },
        { "a reference in the list", "/Filter [/FlateDecode] /DecodeParms [1 0 R]", flate(text), text, { 1088 } },
        { "a list of another kind", "/Filter /FlateDecode /DecodeParms 5", flate(text), text, { 1067 } },
        { "ASCIIHex with an odd digit", "/Filter /ASCIIHexDecode", "4142 4>", "AB@", {} },
        { "ASCIIHex, both cases and white space", "/Filter /AHx", "6 1\n6A6b>", "ajk", { 2119 } },
        { "ASCIIHex with a bad digit", "/Filter /ASCIIHexDecode", "41G2>", "41G2>", { 1096 } },
        { "ASCII85 zeros", "/Filter /ASCII85Decode", "z~>", std::string(4, '\0'), {} },
        { "ASCII85 groups", "/Filter /ASCII85Decode", "9jqo^F*2M7~>", "Man sure", {} },
        { "ASCII85 partial group", "/Filter /ASCII85Decode", "9jqo^F*.~>", "Man su", {} },
        // A last group of one digit stands for no byte.
        { "ASCII85 lone last digit", "/Filter /ASCII85Decode", "9jqo^B~>", "Man ", {} },
        { "run length", "/Filter /RunLengthDecode", encodedWith(FtEncodeRunLength, text + std::string(300, 'x')),
            text + std::string(300, 'x'), {} },
        { "LZW with EarlyChange 0", "/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", encodedWith(FtEncodeLZW, text), text, {} },
        // LZW data take the predictors as Flate data do.
        { "LZW with a predictor", "/Filter /LZWDecode /DecodeParms << /EarlyChange 0 /Predictor 15 /Columns 4 >>",
            encodedWith(FtEncodeLZW, pngSub(rows, 4)), rows, {} },
        { "a failing filter ends the chain", "/Filter [/ASCIIHexDecode /FlateDecode]", "4G>", "4G>", { 1096 } },
        { "no filter", "", text, text, {} },
        { "empty data", "/Filter [/FlateDecode /ASCII85Decode /LZWDecode /RunLengthDecode /JBIG2Decode /JPXDecode]", "", "", {} },
        { "empty DCT data", "/Filter /DCTDecode", "", "", { 1096 } },
        { "DCT data that is no image", "/Filter /DCTDecode", "\xff\xd8 no JPEG", "\xff\xd8 no JPEG", { 1096 } },
        { "JPX data that is no image", "/Filter /JPXDecode", "no JPEG 2000", "no JPEG 2000", { 1096 } },
        { "JBIG2 data that is no image", "/Filter /JBIG2Decode", "no JBIG2", "no JBIG2", { 1096 } },
        { "an unknown filter is not applied", "/Filter /NoSuchDecode", text, text, { 1094 } },
    };
    checkDecoding(cases, "");
    KwPDFImpl document;
    auto data = KwCommonNS::makeKw<KwPDFBuffer>(std::string("abc"));
    EXPECT_FALSE(document.applyFilter(KPN_Type, *data, nullptr, nullptr));
    EXPECT_EQ(bytesIn(data), "abc");
}

namespace {

// A picture of 16 x 8 RGB pixels through the codec's image encoder.
std::string imageEncoded(int type, const std::string& samples)
{
    FtCMemBlockTD source;
    source.buffer = reinterpret_cast<uint8_t*>(const_cast<char*>(samples.data()));
    source.length = source.capacity = static_cast<int32_t>(samples.size());
    FtCMemBlockTD out;
    FilterPropWithCSTD prop;
    prop.filterType = type;
    prop.para.columns = 16;
    prop.para.rows = 8;
    prop.para.colors = 3;
    prop.para.quality = 95;
    prop.colorCode = FT_CS_RGB;
    EXPECT_EQ(FtEncodeStream(source, out, prop, FT_BUF_COMPLETE), 0);
    std::string bytes(reinterpret_cast<const char*>(out.buffer), static_cast<size_t>(out.length));
    FtMemClear(out);
    return bytes;
}

} // namespace

// JPEG and JPEG 2000 images decode to their samples through the raster
// image service: RGB bytes, close to the coded picture.
TEST(KwPDFStreamDecode, ImagesDecodeToSamples)
{
    std::string samples;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            samples += { static_cast<char>(x * 16), static_cast<char>(y * 32), static_cast<char>(128) };
    const Decoded jpeg = decodeStream("/Subtype /Image /Filter /DCTDecode", imageEncoded(FT_DCT, samples));
    EXPECT_TRUE(jpeg.codes.empty());
    ASSERT_EQ(jpeg.data.size(), samples.size());
    // Lossy, but close on average.
    long total = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        total += std::abs(static_cast<unsigned char>(jpeg.data[i]) - static_cast<unsigned char>(samples[i]));
    EXPECT_LT(total / static_cast<long>(samples.size()), 8);
    EXPECT_NE(jpeg.raw, jpeg.data) << "the encoded bytes stay";

    // JPEG 2000 decodes as opj_decompress decodes the code stream.
    const std::string coded = imageEncoded(FT_JPX, samples);
    const Decoded jpx = decodeStream("/Subtype /Image /Filter /JPXDecode", coded);
    EXPECT_TRUE(jpx.codes.empty());
    if (KwPDFTest::runCommand("command -v opj_decompress >/dev/null").exitCode != 0)
        GTEST_SKIP() << "opj_decompress is not available";
    const std::string base = "/tmp/kwpdf-jpx-" + std::to_string(getpid());
    std::ofstream(base + ".jp2", std::ios::binary) << coded;
    const KwPDFTest::CommandRun run = KwPDFTest::runCommand("opj_decompress -quiet -i " + base + ".jp2 -o " + base + ".ppm >/dev/null 2>&1");
    std::ifstream ppm(base + ".ppm", std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
    KwPDFTest::runCommand("rm -f " + base + ".jp2 " + base + ".ppm");
    ASSERT_EQ(run.exitCode, 0);
    // The samples end the binary picture file, after its header.
    ASSERT_TRUE(image.rfind("P6", 0) == 0 && image.size() > samples.size());
    EXPECT_EQ(KwPDFTest::toHex(jpx.data), KwPDFTest::toHex(image.substr(image.size() - samples.size())));
}

// A stream decodes once; an image keeps its encoded bytes; the image
// information record learns which filters decoded it.
TEST(KwPDFStreamDecode, OnceRawDataAndImageInformation)
{
    std::vector<int> codes;
    KwPDFImpl document(KwPDFTest::collectCodes<KwPDFError>, &codes);
    const std::string data = "616263>";
    const std::string text = "<< /Subtype /Image /Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null << /Predictor 1 >>] /Length "
        + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    int64_t position = 0;
    parser.pushOperand(parser.readObject(position));
    KwPDFObjectPtr object = parser.readObject(position);
    auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object.get());
    ASSERT_TRUE(stream);
    KwPDFImageInfo info;
    const KwPtr<KwPDFBuffer> first = stream->decode(document, &info);
    // The Flate step fails on "abc"; the stream stays as the chain left it.
    EXPECT_EQ(bytesIn(first), "abc");
    EXPECT_EQ(codes, std::vector<int>({ 1096 }));
    EXPECT_TRUE(info.filterDecoded);
    EXPECT_EQ(bytesIn(stream->getRawData()), data);
    EXPECT_EQ(stream->decode(document, nullptr).get(), first.get());
    KwPDFImageInfo again;
    EXPECT_EQ(stream->decode(document, &again).get(), first.get());
    EXPECT_TRUE(again.filterDecoded);
    EXPECT_EQ(codes.size(), 1u);

    // Facsimile parameters tell the image reader about /BlackIs1; a plain
    // stream keeps no raw copy.
    KwPDFImageInfo facsimile;
    facsimile.width = 8;
    facsimile.height = 1;
    const Decoded fax = decodeStream("/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 /BlackIs1 true >>",
        std::string("\x26\xa0", 2), facsimile);
    EXPECT_TRUE(fax.info.filterDecoded);
    EXPECT_TRUE(fax.info.blackIs1);
    EXPECT_EQ(fax.raw, fax.data);
}

// Past the document's budget of kept decoded bytes a stream answers its
// data without keeping them, and decodes again the next time.
TEST(KwPDFStreamDecode, BudgetOfKeptBytes)
{
    KwPDFImpl document;
    const std::string text = "<< /Filter /ASCIIHexDecode /Length 7 >>\nstream\n616263>\nendstream";
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    int64_t position = 0;
    parser.pushOperand(parser.readObject(position));
    KwPDFObjectPtr object = parser.readObject(position);
    auto* stream = KwCommonNS::kw_cast<KwPDFObjectStream>(object.get());
    ASSERT_TRUE(stream);
    ASSERT_TRUE(document.reserveDecodedBytes(Limits::kMaxDecodedBytesPerDocument - 2));
    const KwPtr<KwPDFBuffer> first = stream->decode(document, nullptr);
    EXPECT_EQ(bytesIn(first), "abc");
    EXPECT_FALSE(stream->isDecoded());
    EXPECT_EQ(bytesIn(stream->getData()), "616263>");
    const KwPtr<KwPDFBuffer> second = stream->decode(document, nullptr);
    EXPECT_EQ(bytesIn(second), "abc");
    EXPECT_NE(second.get(), first.get());
    EXPECT_TRUE(document.reserveDecodedBytes(2));
    EXPECT_FALSE(document.reserveDecodedBytes(1));
}

namespace {

struct FaxRow {
    std::string bits; // 1 white, 0 black
};

// The bits of the codes, most significant first, as bytes.
std::string packBits(const std::string& bits)
{
    std::string out((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    return out;
}

// Rows of 16 pixels, the i-th row black from pixel i + 1 on.
std::string faxRows(int count)
{
    std::string rows;
    for (int i = 0; i < count; ++i) {
        const uint16_t row = static_cast<uint16_t>(0xFFFF << (15 - i % 16));
        rows += static_cast<char>(row >> 8);
        rows += static_cast<char>(row & 0xFF);
    }
    return rows;
}

std::string faxEncoded(const std::string& rows, int k, int count)
{
    FtCMemBlockTD source;
    source.buffer = reinterpret_cast<uint8_t*>(const_cast<char*>(rows.data()));
    source.length = source.capacity = static_cast<int32_t>(rows.size());
    FtCMemBlockTD out;
    FilterParaTD para;
    para.columns = 16;
    para.rows = count;
    para.k = k;
    EXPECT_EQ(FtEncodeCCITT(source, out, para), 0);
    std::string bytes(reinterpret_cast<const char*>(out.buffer), static_cast<size_t>(out.length));
    FtMemClear(out);
    return bytes;
}

} // namespace

// The facsimile bitmap: 1 is white, rows padded to bytes, /Rows counted
// from the data when absent (EndOfBlock true), rows the data do not reach
// white; mixed Group 3 data (K above 0) decode.
TEST(KwPDFStreamDecode, FacsimileBitmaps)
{
    const std::string five = faxRows(5);
    const std::string g3 = faxEncoded(five, 0, 5);
    const std::string g4 = faxEncoded(five, -1, 5);
    // Mixed data of 8 columns, each row an end-of-line code, the tag bit 1
    // (one-dimensional) and its runs: 8 white; 4 white, 4 black; then the
    // return to control.
    const std::string eol = "000000000001";
    std::string mixedBits = eol + "1" + "10011" + eol + "1" + "1011" + "011";
    for (int i = 0; i < 6; ++i)
        mixedBits += eol + "1";
    const std::string mixed = packBits(mixedBits);
    const std::string white2(4, '\xff');
    const DecodeCase cases[] = {
        { "Group 3, rows counted", "/DecodeParms << /Columns 16 >>", g3, five, {} },
        { "Group 4, rows counted", "/DecodeParms << /K -1 /Columns 16 >>", g4, five, {} },
        { "Group 4, trailing bytes after the end", "/DecodeParms << /K -1 /Columns 16 >>", g4 + "trailing bytes", five, {} },
        { "exactly /Rows rows", "/DecodeParms << /K -1 /Columns 16 /Rows 3 /EndOfBlock false >>", g4, five.substr(0, 6), {} },
        { "rows the data do not reach are white", "/DecodeParms << /K -1 /Columns 16 /Rows 7 >>", g4, five + white2, {} },
        { "BlackIs1 does not turn the bits", "/DecodeParms << /K -1 /Columns 16 /BlackIs1 true >>", g4, five, {} },
        { "mixed Group 3 data", "/DecodeParms << /K 1 /Columns 8 >>", mixed, "\xff\xf0", {} },
        { "no rows and no end of block", "/DecodeParms << /K -1 /Columns 16 /EndOfBlock false >>", g4, g4, { 1096 } },
        { "no columns", "/DecodeParms << /K -1 /Columns 0 >>", g4, g4, { 1096 } },
        { "no data that decode", "/DecodeParms << /K -1 /Columns 16 >>", std::string(8, '\0'), std::string(8, '\0'), { 1096 } },
    };
    checkDecoding(cases, "/Filter /CCITTFaxDecode ");
    // Width and height of the image stand in for missing /Columns and /Rows.
    KwPDFImageInfo info;
    info.width = 16;
    info.height = 2;
    const Decoded sized = decodeStream("/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 0 >>", g4, info);
    EXPECT_EQ(KwPDFTest::toHex(sized.data), KwPDFTest::toHex(five.substr(0, 4)));
}

namespace {

constexpr long kMemoryBoundKiB = 1024L * 1024L;

// Decodes the stream in a child process; its answer is the codes reported,
// then the length of the data.
OylTest::ChildRun decodeInChild(const std::string& keys, const std::string& data)
{
    return OylTest::runInChild(
        [&] {
            const Decoded d = decodeStream(keys, data);
            std::string out;
            for (int code : d.codes)
                out += std::to_string(code) + " ";
            return out + std::to_string(d.data.size());
        },
        kMemoryBoundKiB);
}

} // namespace

// Streams that would decode past the cap fail with 1096 naming their filter,
// in bounded memory: a Flate stream of 10 GB, Flate output that ASCII85
// would quadruple, run-length data; and the shared bomb file's content.
TEST(KwPDFStreamDecode, BombsFailInBoundedMemory)
{
    const std::string tenGigabytes = OylTest::flateBomb(10LL * 1000 * 1000 * 1000 / 258);
    const std::string zeros = flate(std::string(80 * 1024 * 1024, 'z'));
    std::string runs;
    for (int i = 0; i < 3 * 1024 * 1024; ++i)
        runs += "\x81z";
    const struct {
        const char* name;
        std::string keys;
        const std::string& data;
        std::string answer;
    } cases[] = {
        { "a Flate stream of 10 GB", "/Filter /FlateDecode", tenGigabytes, "1096 " + std::to_string(tenGigabytes.size()) },
        { "ASCII85 zeros", "/Filter [/FlateDecode /ASCII85Decode]", zeros, "1096 " + std::to_string(80 * 1024 * 1024) },
        { "run lengths", "/Filter /RunLengthDecode", runs, "1096 " + std::to_string(runs.size()) },
    };
    for (const auto& c : cases) {
        const OylTest::ChildRun run = decodeInChild(c.keys, c.data);
        EXPECT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.answer, c.answer) << c.name;
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(run.maxRssKiB, kMemoryBoundKiB) << c.name;
#endif
        std::cout << c.name << ": peak " << run.maxRssKiB / 1024 << " MiB\n";
    }
}

TEST(KwPDFStreamDecode, SharedBombFileFailsInBoundedMemory)
{
    const std::filesystem::path shared = OylTest::sharedDataDir();
    const std::filesystem::path giant = shared.empty() ? shared : shared / "pdf" / "bomb_giant.pdf";
    if (giant.empty() || !std::filesystem::is_regular_file(giant))
        GTEST_SKIP() << "bomb_giant.pdf is not in the shared data";
    std::ifstream in(giant, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Its content stream: the first stream of the file with a Flate filter.
    const size_t keys = file.find("/FlateDecode");
    const size_t open = file.rfind("<<", keys);
    const size_t streamAt = file.find("stream", keys);
    const size_t endAt = file.find("endstream", streamAt);
    ASSERT_TRUE(keys != std::string::npos && open != std::string::npos && streamAt != std::string::npos
        && endAt != std::string::npos);
    size_t dataAt = streamAt + 6;
    if (file[dataAt] == '\r')
        ++dataAt;
    if (file[dataAt] == '\n')
        ++dataAt;
    const std::string data = file.substr(dataAt, endAt - dataAt);
    const OylTest::ChildRun run = decodeInChild("/Filter /FlateDecode", data);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.answer.rfind("1096 ", 0), 0u) << run.answer;
    std::cout << "bomb_giant.pdf: peak " << run.maxRssKiB / 1024 << " MiB\n";
}
