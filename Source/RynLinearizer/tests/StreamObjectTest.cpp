// Stream objects of the source: their data, filter lists, decoding
// parameters, decoding and encoding through the codec, and objects cut out
// of object streams.

#include "LinearizerError.h"
#include "SourceFixture.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include <Codec/FtFilter.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RynLinearizer;
using LinearizerTest::Source;

// The braces pick the iterator-pair constructor, so the whole string is copied byte for byte,
// including zero bytes and bytes above 0x7F. textOf() is the reverse, and lets the tests compare
// buffers as strings.
std::vector<uint8_t> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::string textOf(const std::vector<uint8_t>& b)
{
    return {b.begin(), b.end()};
}

// Bytes through one of the codec's encoders.
std::string encoded(int32_t filter, const std::string& plain)
{
    // Indexing an empty list makes the record, so writing to list[0] is enough to set up a chain
    // of one filter.
    FilterList list;
    list[0].filterType = filter;
    std::vector<uint8_t> data = bytesOf(plain);
    int32_t length = int32_t(data.size());
    // The codec replaces the buffer and the length in place. EXPECT rather than ASSERT is used
    // because ASSERT needs a void function; after a failure the text still goes back to the
    // caller.
    EXPECT_EQ(encodeStreamData(list, data, length), 0);
    return textOf(data);
}

// What one call of readFilters() left behind. The list is held by value because the stream and
// source it came from end with readFiltersOf().
struct ReadFilters {
    bool ok;
    std::vector<int32_t> codes;
    FilterList filters;
};

ReadFilters readFiltersOf(const std::string& text)
{
    Source s(text);
    CStreamType stream(&s.file);
    ReadFilters r;
    // The source text begins with the value of /Filter, not with the key, so the reader starts at
    // position 0 just as if the key had been consumed.
    r.ok = stream.readFilters(s.at(0));
    // The codes are gathered even when the reader refused the list, so a case can check how far it
    // got: "[/AHx /Crypt]" gives false, yet the record for /AHx is there.
    for (const auto& [place, record] : stream.filters)
        r.codes.push_back(record.filterType);
    r.filters = stream.filters;
    return r;
}

TEST(LinearizerFilters, NamesAndLists)
{
    // The closing ">>" after a value gives the reader a token to meet once the filters end, as in
    // a real dictionary. An empty array is accepted and leaves no records, while an unknown name
    // is refused.
    const struct {
        const char* text;
        bool ok;
        std::vector<int32_t> codes;
    } cases[] = {
        {"/FlateDecode >>", true, {FT_FLATE}},
        {"/Fl >>", true, {FT_FLATE}},
        {"[/AHx /LZW /A85 /RL /CCF /DCT] >>", true,
         {FT_ASCIIHEX, FT_LZW, FT_ASCII85, FT_RUNLENGTH, FT_CCITTFAX, FT_DCT}},
        {"[/ASCIIHexDecode /FlateDecode] >>", true, {FT_ASCIIHEX, FT_FLATE}},
        {"[] >>", true, {}},
        {"/JBIG2Decode >>", false, {}},
        {"/flatedecode >>", false, {}}, // names compare exactly
        {"[/AHx /Crypt] >>", false, {FT_ASCIIHEX}},
    };
    for (const auto& c : cases) {
        const ReadFilters r = readFiltersOf(c.text);
        EXPECT_EQ(r.ok, c.ok) << "case: " << c.text;
        EXPECT_EQ(r.codes, c.codes) << "case: " << c.text;
    }
}

TEST(LinearizerFilters, DecodeParameters)
{
    // A name followed by its parameters: /Columns goes to the rows field
    // until decoding moves it.
    ReadFilters r = readFiltersOf("/FlateDecode /DecodeParms << /Predictor 12 /Columns 5 >> >>");
    ASSERT_TRUE(r.ok);
    // The count has to be checked before indexing, since filters[0] on an empty list would make a
    // record and hide that none was read.
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].para.predictor, 12);
    EXPECT_EQ(r.filters[0].para.rows, 5);
    EXPECT_EQ(r.filters[0].para.earlyChange, 1); // the format's default

    // An array of parameters with null entries, before or after /Filter,
    // gives each filter its own record.
    for (bool parmsFirst : {false, true}) {
        // The text holds the two values without their keys: the filter array starts at 0 and the
        // parameter array at 12.
        Source s("[/AHx /LZW] [null << /Predictor 2 /Colors 3 /Columns 4 /BitsPerComponent 8 /EarlyChange 0 >>]");
        const std::string& text = s.input.str();
        CStreamType stream(&s.file);
        // "] [" is found at 10, the end of the filter array, and two more characters lead to the
        // "[" of the parameters at 12.
        const std::streamoff parms = std::streamoff(text.find("] [") + 2);
        if (parmsFirst) {
            // With the parameters first there are no filter records yet to attach them to. Both
            // readers must therefore go by the position in the array, so that the type and
            // parameters of one filter meet in one record and the list ends with two records, not
            // four.
            ASSERT_TRUE(stream.readDecodeParms(s.at(parms)));
            ASSERT_TRUE(stream.readFilters(s.at(0)));
        } else {
            ASSERT_TRUE(stream.readFilters(s.at(0)));
            ASSERT_TRUE(stream.readDecodeParms(s.at(parms)));
        }
        ASSERT_EQ(stream.filters.size(), 2u) << "parameters first: " << parmsFirst;
        EXPECT_EQ(stream.filters[0].para.predictor, 0) << "parameters first: " << parmsFirst;
        EXPECT_EQ(stream.filters[1].para.predictor, 2) << "parameters first: " << parmsFirst;
        EXPECT_EQ(stream.filters[1].para.colors, 3) << "parameters first: " << parmsFirst;
        EXPECT_EQ(stream.filters[1].para.rows, 4) << "parameters first: " << parmsFirst;
        EXPECT_EQ(stream.filters[1].para.earlyChange, 0) << "parameters first: " << parmsFirst;
    }

    // Parameters given by reference, and refusals.
    Source s(LinearizerTest::objects({"<< /Columns 7 /Predictor 10 >>"}) + "1 0 R /Columns x >> (");
    // The reference "1 0 R" is resolved through the object map, so the map has to be filled before
    // readDecodeParms() runs.
    s.mapObjects();
    const std::string& text = s.input.str();
    CStreamType stream(&s.file);
    stream.filters[0].filterType = FT_FLATE;
    std::istream& in = s.at(std::streamoff(text.find("1 0 R")));
    ASSERT_TRUE(stream.readDecodeParms(in));
    std::string next;
    readToken(in, next);
    EXPECT_EQ(next, "/Columns"); // the stream stands after the reference
    EXPECT_EQ(stream.filters[0].para.rows, 7);
    EXPECT_EQ(stream.filters[0].para.predictor, 10);

    // Two refusals from one text: at 0 a dictionary whose /Columns is not a number, and at 17 the
    // name /Name, which is neither a dictionary, an array nor a reference.
    Source bad("<< /Columns x >> /Name (");
    CStreamType refused(&bad.file);
    EXPECT_FALSE(refused.readDecodeParms(bad.at(0)));
    EXPECT_FALSE(refused.readDecodeParms(bad.at(17)));
    Source cut("<< /Columns 3 ");
    // Data that ends inside the dictionary is reported by an exception, whereas the malformed
    // values above give a plain false. A caller has to handle both ways.
    try {
        refused.readDecodeParms(cut.at(0));
        FAIL() << "parameters cut by the end of the data were read";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_STREAM);
    }
}

// PNG rows of Columns bytes, each with the Up filter against the row before.
std::string pngUpRows(const std::string& plain, size_t columns)
{
    // The length of plain must be a multiple of columns, because the inner loop reads a full row.
    // With rows of 5, "abcde" becomes 02 followed by the letters themselves, and "fghij" below it
    // becomes 02 05 05 05 05 05, as 'f' - 'a' is 5. The 60 bytes of the grid grow to 72.
    std::string out;
    for (size_t row = 0; row * columns < plain.size(); ++row) {
        out += '\x02';
        for (size_t i = 0; i < columns; ++i) {
            const size_t at = row * columns + i;
            // The first row has no row before it and counts as standing below zeros. The
            // differences wrap modulo 256, which the decoder undoes by adding in the same way.
            const uint8_t above = row > 0 ? uint8_t(plain[at - columns]) : 0;
            out += char(uint8_t(plain[at]) - above);
        }
    }
    return out;
}

// TIFF rows of RGB samples, each the difference to the sample on its left.
std::string tiffRows(const std::string& plain, size_t columns)
{
    // The first three bytes of a row have no sample on their left and stay as copied. The
    // differences are taken from plain, not from out, so a changed byte is never used as a left
    // neighbour. With 5 columns a row is 15 bytes, and its fourth byte 'd' in "abcd" becomes 'd' -
    // 'a', or 3.
    std::string out = plain;
    const size_t rowBytes = columns * 3;
    for (size_t row = 0; row * rowBytes < plain.size(); ++row)
        for (size_t i = rowBytes; i-- > 3;)
            out[row * rowBytes + i] = char(uint8_t(plain[row * rowBytes + i]) - uint8_t(plain[row * rowBytes + i - 3]));
    return out;
}

// One run of the decoder. The field decoded is compared when result is 0; for other results the
// buffer is compared with data instead, since a failed decoding must leave it as it was.
struct DecodeCase {
    const char* name;
    std::vector<FilterPropTD> filters;
    std::string data;
    int result;
    std::string decoded;
};

// A zero for columns or colors stands for a key that the dictionary did not give, so such cases
// also test the defaults used in decoding.
FilterPropTD filter(int32_t code, int32_t predictor = 0, int32_t columns = 0, int32_t colors = 0)
{
    FilterPropTD record;
    record.filterType = code;
    record.para.predictor = predictor;
    record.para.rows = columns; // where the reader leaves /Columns
    record.para.colors = colors;
    record.para.earlyChange = 1;
    return record;
}

TEST(LinearizerFilters, DecodeThroughTheCodec)
{
    const std::string plain = "The quick brown fox jumps over the lazy dog, 0123456789.";
    const std::string grid = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567"; // 60 bytes
    const std::string flate = encoded(FT_FLATE, plain);
    // Flipping four bits in each of two neighbouring bytes in the middle keeps the length and both
    // ends of the data intact, so the damage comes to light during decoding and not at the start.
    std::string damaged = flate;
    damaged[damaged.size() / 2] ^= 0x55;
    damaged[damaged.size() / 2 + 1] ^= 0x55;
    // Filters are listed in decoding order, so the data is built the other way round: Flate first,
    // then hexadecimal over it. Without /Columns a row is one byte, which is why that case encodes
    // the grid with columns of 1. "41 42 43>" decodes to "ABC", which the Flate step then refuses;
    // the buffer must still hold the hexadecimal text, not the output of the first filter.
    const DecodeCase cases[] = {
        {"no filter", {}, plain, 0, plain},
        {"hexadecimal, then Flate", {filter(FT_ASCIIHEX), filter(FT_FLATE)}, encoded(FT_ASCIIHEX, flate), 0, plain},
        {"ASCII85", {filter(FT_ASCII85)}, encoded(FT_ASCII85, plain), 0, plain},
        {"run length", {filter(FT_RUNLENGTH)}, encoded(FT_RUNLENGTH, plain + std::string(40, 'z')), 0,
         plain + std::string(40, 'z')},
        {"PNG Up rows", {filter(FT_FLATE, 12, 5)}, encoded(FT_FLATE, pngUpRows(grid, 5)), 0, grid},
        {"PNG rows without /Columns", {filter(FT_FLATE, 12, 0)}, encoded(FT_FLATE, pngUpRows(grid, 1)), 0, grid},
        {"TIFF predictor, RGB", {filter(FT_FLATE, 2, 5, 3)}, encoded(FT_FLATE, tiffRows(grid, 5)), 0, grid},
        {"damaged Flate data", {filter(FT_FLATE)}, damaged, LINERR_BAD_STREAM, plain},
        {"bad hexadecimal data", {filter(FT_ASCIIHEX), filter(FT_FLATE)}, "41 42 43>", LINERR_BAD_STREAM, ""},
        {"DCT is not decoded", {filter(FT_DCT)}, "\xFF\xD8", kDecodeNotSupported, ""},
        {"unsupported filter", {filter(FT_UNSUPPORTED)}, "x", kDecodeNotSupported, ""},
    };
    for (const DecodeCase& c : cases) {
        FilterList list;
        for (size_t i = 0; i < c.filters.size(); ++i)
            list[int(i)] = c.filters[i];
        std::vector<uint8_t> data = bytesOf(c.data);
        // The length goes in as the size of the encoded data and comes back as the size of the
        // decoded data.
        int32_t length = int32_t(data.size());
        EXPECT_EQ(decodeStreamData(list, data, length), c.result) << "case: " << c.name;
        if (c.result == 0) {
            EXPECT_EQ(textOf(data), c.decoded) << "case: " << c.name;
            EXPECT_EQ(length, int32_t(c.decoded.size())) << "case: " << c.name;
        } else {
            EXPECT_EQ(textOf(data), c.data) << "case: " << c.name << " (data left unchanged)";
        }
    }
}

TEST(LinearizerFilters, LzwWithAndWithoutEarlyChange)
{
    // The codec's encoder writes codes without early change.
    const std::string plain = std::string(3000, 'a') + "abcabcabcabd" + std::string(500, 'q');
    FilterList list;
    list[0] = filter(FT_LZW);
    // filter() sets early change to 1, the format's default. The setting decides when codes grow
    // by a bit, so it has to match what the encoder did.
    list[0].para.earlyChange = 0;
    std::vector<uint8_t> data = bytesOf(encoded(FT_LZW, plain));
    int32_t length = int32_t(data.size());
    ASSERT_EQ(decodeStreamData(list, data, length), 0);
    EXPECT_EQ(textOf(data), plain);
}

TEST(LinearizerFilters, EncodeIsUndoneByDecode)
{
    FilterList list;
    list[0] = filter(FT_FLATE);
    const std::string plain(5000, 'x');
    std::vector<uint8_t> data = bytesOf(plain);
    int32_t length = int32_t(data.size());
    ASSERT_EQ(encodeStreamData(list, data, length), 0);
    // Checks that the run of 5000 equal bytes really was compressed; a codec that passed data
    // through unchanged would otherwise survive the round trip below.
    EXPECT_LT(length, 100);
    EXPECT_EQ(length, int32_t(data.size()));
    ASSERT_EQ(decodeStreamData(list, data, length), 0);
    EXPECT_EQ(textOf(data), plain);
}

TEST(LinearizerStreams, DataAfterTheKeyword)
{
    const struct {
        const char* name;
        std::string text; // after "stream"
        int32_t length;
        bool ok;
        std::string data;
    } cases[] = {
        {"CR LF", "\r\nabcdef", 3, true, "abc"},
        {"LF", "\nabcdef", 3, true, "abc"},
        {"CR alone", "\rabcdef", 3, true, "abc"},
        {"space", " abcdef", 3, false, ""},
        {"data up to the end", "\nabc", 3, true, "abc"},
        {"empty", "\n", 0, true, ""},
    };
    // The line end after the keyword is not part of the length. A wrong character there makes
    // parse() return false without an exception, and a length of exactly the bytes left is still
    // accepted.
    for (const auto& c : cases) {
        Source s(c.text);
        CStreamType stream(&s.file);
        stream.length = c.length;
        EXPECT_EQ(stream.parse(s.at(0)), c.ok) << "case: " << c.name;
        if (c.ok || !c.data.empty()) {
            EXPECT_EQ(textOf(stream.data), c.data) << "case: " << c.name;
        }
    }
    // A /Length below 0 or beyond the bytes left refuses the stream before
    // any buffer is sized from it.
    for (int32_t length : {-1, 7, 0x7FFFFFF0}) {
        Source s("\nabcdef");
        CStreamType stream(&s.file);
        stream.length = length;
        try {
            stream.parse(s.at(0));
            FAIL() << "a stream of length " << length << " was read";
        } catch (PDFLinearizeErr e) {
            EXPECT_EQ(e, LINERR_BAD_STREAM) << "length " << length;
        }
    }
}

// An object stream (object 1) of the given dictionary entries and data,
// with the stream standing after its "<<".
struct ObjectStream {
    Source source;
    explicit ObjectStream(const std::string& entries, const std::string& data)
        : source("1 0 obj\n<< /Type /ObjStm " + entries + " /Length " + std::to_string(data.size())
                 + " >>\nstream\n" + data + "\nendstream\nendobj\n")
    {
        // The object map must be ready before extract() is called. /Length above is the size of
        // the data as given, so for compressed data the caller passes the encoded bytes.
        source.mapObjects();
    }

    // The text of object number at index, or "" when extraction fails.
    std::string extract(uint32_t number, int32_t index)
    {
        CObj object(&source.file, number, 0);
        CStreamType stream(&source.file, 1, 0, 0);
        XrefEntry entry;
        entry.first = 1;
        entry.second = index;
        entry.marker[1] = kXrefInObjectStream;
        // Position 10 is just after the "<<": "1 0 obj" and its line break take 8 characters and
        // the brackets 2.
        const int32_t result = object.extractFromObjectStream(source.at(10), stream, entry);
        if (result == 0)
            return "";
        // On success stream.data holds the text of the one object, no longer the whole stream, and
        // the result is its size plus 50: 58 for the 8 bytes of "(twelve)".
        EXPECT_EQ(result, int32_t(stream.data.size()) + 50);
        return textOf(stream.data);
    }
};

TEST(LinearizerObjectStreams, ObjectsCutByTheIndex)
{
    // Pairs of object number and offset, the offsets counted from /First. Object 11 starts at 20 +
    // 15 = 35 and runs to the offset of object 12, 40 - 15 = 25 bytes, with the padding spaces
    // included.
    std::string data = "10 0 11 15 12 40    ";                        // 20 bytes of index
    data += "<< /A (ten) >> ";                                       // 10 at 0
    data += "[(eleven) 11 0 R]        ";                             // 11 at 15
    data += "(twelve)";                                              // 12 at 40
    ObjectStream os("/N 3 /First 20", data);
    EXPECT_EQ(os.extract(10, 0), "<< /A (ten) >> ");
    EXPECT_EQ(os.extract(11, 1), data.substr(35, 25));
    EXPECT_EQ(os.extract(12, 2), "(twelve)"); // the last object runs to the end
    EXPECT_EQ(os.extract(11, 0), "");         // the number at index 0 is 10

    // The same, compressed with Flate.
    ObjectStream flate("/N 3 /First 20 /Filter /FlateDecode", encoded(FT_FLATE, data));
    // /First and the offsets count in the decoded data, so the same index works once the filter
    // has been undone.
    EXPECT_EQ(flate.extract(12, 2), "(twelve)");
}

TEST(LinearizerObjectStreams, RefusedIndexes)
{
    // An object ends where the next one begins, so the following offset matters too: 7 at 0 is
    // refused when 8 is said to be at 90, and 7 at 4 when 8 is at 1. The /XRef case adds a second
    // /Type after the /ObjStm that the helper writes.
    const struct {
        const char* name;
        std::string entries;
        std::string data;
        uint32_t number;
        int32_t index;
    } cases[] = {
        {"index beyond /N", "/N 1 /First 5", "7 0  (x)", 7, 1},
        {"offset beyond the data", "/N 1 /First 5", "7 90 (x)", 7, 0},
        {"next offset beyond the data", "/N 2 /First 9", "7 0 8 90 (x) (y)", 7, 0},
        {"offsets going back", "/N 2 /First 9", "7 4 8 1  (x) (y)", 7, 0},
        {"/First beyond the data", "/N 1 /First 500", "7 0 (x)", 7, 0},
        {"negative /First", "/N 1 /First -3", "7 0 (x)", 7, 0},
        {"/N of zero", "/N 0 /First 4", "7 0 (x)", 7, 0},
        {"huge /N", "/N 2000000000 /First 4", "7 0 (x)", 7, 0},
        {"empty text", "/N 2 /First 8", "7 0 8 0 (x)", 7, 0},
        {"not an object stream", "/Type /XRef /N 1 /First 4", "7 0 (x)", 7, 0},
        {"unknown filter", "/N 1 /First 4 /Filter /JPXDecode", "7 0 (x)", 7, 0},
        {"damaged data", "/N 1 /First 4 /Filter /FlateDecode", "7 0 (x)", 7, 0},
    };
    for (const auto& c : cases) {
        ObjectStream os(c.entries, c.data);
        EXPECT_EQ(os.extract(c.number, c.index), "") << "case: " << c.name;
    }
}

// An object stream whose /DecodeParms or /Length names one of its own
// objects: reading it needs itself, and the nesting cap ends the reading
// instead of the stack.
TEST(LinearizerObjectStreams, DictionaryNamingItsOwnObjects)
{
    for (const char* entry : {"/DecodeParms 7 0 R", "/Length 7 0 R"}) {
        Source s("1 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode " + std::string(entry)
                 + " >>\nstream\nxxxx\nendstream\nendobj\n");
        s.mapObjects();
        // Object 7 does not stand in the text as an object of its own, so its entry is set by
        // hand: index 0 of object stream 1. Resolving 7 0 R then leads back to the stream being
        // read.
        s.inObjectStream(7, 1, 0);
        CObj member(&s.file, 7, 0);
        std::string text;
        XrefEntry place;
        place.first = 1;
        place.marker[1] = kXrefInObjectStream;
        EXPECT_FALSE(member.objectStreamText(s.file, place, text)) << "case: " << entry;
        // The count must be back at 0 after the refusal as well; a level left behind would bring
        // later reads closer to the cap.
        EXPECT_EQ(s.file.nestedObjectStreamReads, 0) << "case: " << entry;
    }
}

} // namespace
