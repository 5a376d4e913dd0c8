/*
 * Turns the filter and parameter entries of a stream dictionary into an ordered list of decoding
 * steps, then runs stream data through them. readFilters collects the names, has readParmsEntry
 * gather one parameter record per filter index, and appends the joined records to filterList.
 * applyFilters walks that list and feeds the output of one step into the next; with an empty list
 * the data passes through unchanged, so reading has to come before decoding. The parsing helpers
 * move a shared reader, which is why they note positions and go back to them.
 */
#include "StreamType.h"

#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "PageImportLimits.h"
#include "SourceFile.h"

#include <Codec/FtMemBlock.h>

#include "CodecBlock.h"

namespace RynPageImportNS {

namespace {

// A record for a filter without parameters. /EarlyChange is set here because its default is 1, so
// a 0 in the record can only come from a dictionary that says so.
FilterPropTD freshRecord()
{
    FilterPropTD record;
    record.para.earlyChange = 1;
    return record;
}

// The value after /Name of a /Crypt filter's parameters; /Identity when
// absent.
struct CryptName {
    std::string name = "/Identity";
};

bool readParmsDictionary(CSourFile& reader, FilterPropTD& record, CryptName* crypt);

// A parameter dictionary given directly or by reference.
bool readParmsValue(CSourFile& reader, FilterPropTD& record, CryptName* crypt)
{
    // The reference is tried first: a direct dictionary begins with "<<", which fails at the first
    // integer, so the text can then be read again from here.
    const int64_t at = reader.tell();
    CObjRef ref;
    if (ref.parse(reader))
        return followReference(reader, ref, [&](CSourFile& body) {
            return readParmsDictionary(body, record, crypt);
        });
    reader.seek(at);
    return readParmsDictionary(reader, record, crypt);
}

// Fills the fields of record that the dictionary names and leaves the others at the caller's
// defaults. False when the text does not open with "<<", ends before the matching ">>", or holds a
// known key without an integer value.
bool readParmsDictionary(CSourFile& reader, FilterPropTD& record, CryptName* crypt)
{
    std::string token;
    readToken(reader, token);
    if (token != "<<")
        return false;
    int depth = 1;
    while (reader.good()) {
        readToken(reader, token);
        if (token.empty())
            return false;
        if (token == "<<") {
            ++depth;
        } else if (token == ">>") {
            // Keys count only at depth 1. In "<< /Columns 5 /X << /Columns 9 >> >>" the inner "<<"
            // raises depth to 2, so the 9 is passed over, and the second ">>" brings depth to 0
            // with columns still 5.
            if (--depth == 0)
                return true;
        } else if (depth == 1) {
            int32_t* word = nullptr;
            if (token == "/Columns")
                word = &record.para.columns;
            else if (token == "/Predictor")
                word = &record.para.predictor;
            else if (token == "/Colors")
                word = &record.para.colors;
            else if (token == "/BitsPerComponent")
                word = &record.para.bitsPerComponent;
            else if (token == "/EarlyChange")
                word = &record.para.earlyChange;
            if (word) {
                if (!readIntValue(reader, *word))
                    return false;
            } else if (token == "/Name" && crypt) {
                // A caller that passes no crypt has /Name passed over like an unknown key.
                readToken(reader, crypt->name);
            }
        }
    }
    return false;
}

// One entry of /DecodeParms for the filter at index: a dictionary, a
// reference to one, or null (no parameters).
bool readParmsEntryValue(CSourFile& reader, FilterPropTD& record, CryptName* crypt)
{
    const int64_t at = reader.tell();
    std::string token;
    readToken(reader, token);
    // The record keeps its defaults, so null in an array gives the same result as no entry for
    // that filter.
    if (token == "null")
        return true;
    reader.clear();
    reader.seek(at);
    return readParmsValue(reader, record, crypt);
}

} // namespace

CFilter::~CFilter() = default;

// Maps the full filter name or its abbreviation, slash included, to the decoder's code. Names are
// compared exactly; /Crypt has no code here because readFilters deals with it before asking.
int32_t CFilter::filterCode(const std::string& name)
{
    if (name == "/FlateDecode" || name == "/Fl")
        return FT_FLATE;
    if (name == "/LZWDecode" || name == "/LZW")
        return FT_LZW;
    if (name == "/ASCIIHexDecode" || name == "/AHx")
        return FT_ASCIIHEX;
    if (name == "/ASCII85Decode" || name == "/A85")
        return FT_ASCII85;
    if (name == "/RunLengthDecode" || name == "/RL")
        return FT_RUNLENGTH;
    if (name == "/CCITTFaxDecode" || name == "/CCF")
        return FT_CCITTFAX;
    if (name == "/DCTDecode" || name == "/DCT")
        return FT_DCT;
    return FT_UNSUPPORTED;
}

// Reads one parameter value into a record the caller has prepared; fields without a key in the
// dictionary are left as they were.
bool CFilter::readDecodeParms(CSourFile& reader, FilterPropTD& record)
{
    return readParmsValue(reader, record, nullptr);
}

// Fills parms with records keyed by filter index. A missing /DecodeParms is a success with parms
// left empty, and readFilters then falls back to fresh records.
bool CFilter::readParmsEntry(CSourFile& reader, int64_t at, int32_t filters,
                             std::map<int32_t, FilterPropTD>& parms)
{
    // Find the /DecodeParms key: from its known start, else onward from
    // the filter entry up to the stream data.
    const int64_t back = reader.tell();
    if (at > 0)
        reader.seek(at);
    std::string token;
    bool found = false;
    while (reader.good()) {
        readToken(reader, token);
        // Past these tokens the dictionary is over, so a /DecodeParms found later would belong to
        // something else.
        if (token.empty() || token == "stream" || token == "endobj")
            break;
        if (token == "/DecodeParms") {
            found = true;
            break;
        }
    }
    bool ok = true;
    if (found) {
        const int64_t value = reader.tell();
        readToken(reader, token);
        if (token == "[") {
            // One entry per filter, in order; null stands for none.
            for (int32_t i = 0; reader.good(); ++i) {
                const int64_t entry = reader.tell();
                readToken(reader, token);
                if (token == "]")
                    break;
                if (token.empty() || i >= PageImportLimits::kMaxFiltersPerStream) {
                    ok = false;
                    break;
                }
                // The token was read just to look for "]"; the entry itself has to be parsed from
                // its first byte.
                reader.seek(entry);
                FilterPropTD record = freshRecord();
                CryptName crypt;
                if (!readParmsEntryValue(reader, record, &crypt)) {
                    ok = false;
                    break;
                }
                // Until readFilters puts the real code in, filterType serves as a mark for /Crypt:
                // 0 when the name is /Identity or absent, FT_UNSUPPORTED for another name.
                record.filterType = crypt.name == "/Identity" ? 0 : FT_UNSUPPORTED;
                parms[i] = record;
            }
        } else {
            reader.clear();
            reader.seek(value);
            FilterPropTD record = freshRecord();
            CryptName crypt;
            ok = readParmsEntryValue(reader, record, &crypt);
            record.filterType = crypt.name == "/Identity" ? 0 : FT_UNSUPPORTED;
            // A single value without an array applies to each filter: with filters 2, parms[0] and
            // parms[1] get the same record.
            for (int32_t i = 0; i < filters; ++i)
                parms[i] = record;
        }
    }
    // The keys can stand in either order, so the reader goes back to where the caller had it, on
    // success and failure alike. The state is cleared because the search may have run to the end
    // of the data.
    reader.clear();
    reader.seek(back);
    return ok;
}

// The reader stands at the filter value, a single name or an array of names, and on success ends
// just after it. An element that is not a name, or more names than the limit allows, fails the
// call.
bool CFilter::readFilters(CSourFile& reader, int64_t decodeParmsAt)
{
    std::vector<std::string> names;
    std::string token;
    readToken(reader, token);
    if (token == "[") {
        for (;;) {
            readToken(reader, token);
            if (token == "]")
                break;
            if (token.empty() || token[0] != '/'
                || static_cast<int>(names.size()) >= PageImportLimits::kMaxFiltersPerStream)
                return false;
            names.push_back(token);
        }
    } else if (!token.empty() && token[0] == '/') {
        names.push_back(token);
    } else {
        return false;
    }
    const int64_t after = reader.tell();
    std::map<int32_t, FilterPropTD> parms;
    if (!readParmsEntry(reader, decodeParmsAt, static_cast<int32_t>(names.size()), parms))
        return false;
    reader.seek(after);
    // Numbering continues after the steps already in the list. The index i into names and parms
    // runs apart from position: for [/Crypt /FlateDecode] with [null << /Predictor 12 >>], i = 0
    // is skipped and i = 1 takes parms[1], which an empty list stores at position 0.
    int32_t position = static_cast<int32_t>(filterList.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const auto p = parms.find(static_cast<int32_t>(i));
        FilterPropTD record = p == parms.end() ? freshRecord() : p->second;
        if (names[i] == "/Crypt") {
            // A crypt filter other than Identity is not supported here; the
            // Identity filter leaves the data as it is.
            if (p != parms.end() && p->second.filterType != 0)
                return false;
            continue;
        }
        record.filterType = filterCode(names[i]);
        if (record.filterType < FT_FLATE || record.filterType > FT_DCT)
            return false;
        filterList.emplace(position++, record);
    }
    return true;
}

// Decodes data in place. A nonzero decoder result stops the walk and is returned, with data still
// holding the output of the last step that worked.
int CFilter::applyFilters(std::string& data, std::string* copy)
{
    // The records are taken by reference, so defaults filled in below stay in filterList and a
    // second run finds them set.
    for (auto& [position, record] : filterList) {
        if (record.filterType == FT_FLATE) {
            FilterParaTD& para = record.para;
            if (para.colors < 1)
                para.colors = 1;
            if (para.quality < 1)
                para.quality = 100;
            if (para.bitsPerComponent < 1)
                para.bitsPerComponent = 8;
            for (int32_t* word : {&para.k, &para.encodedByteAlign, &para.jbig2GlobalsLength,
                                  &para.lzwKind, &para.gifInterlaced})
                if (*word < 0)
                    *word = 0;
        }
        // A predictor's row parameters default as the format says, for every
        // filter that may carry one.
        if (record.para.predictor >= 2) {
            // With /Predictor 12 and nothing else, a row is taken as 1 column of 1 color at 8
            // bits.
            FilterParaTD& para = record.para;
            if (para.columns < 1)
                para.columns = 1;
            if (para.colors < 1)
                para.colors = 1;
            if (para.bitsPerComponent < 1)
                para.bitsPerComponent = 8;
        }
        FtCMemBlockTD in;
        // The input block points into data without copying it, so data must not change until the
        // decoder has returned.
        in.buffer = reinterpret_cast<uint8_t*>(data.data());
        in.capacity = static_cast<int32_t>(data.size());
        in.length = static_cast<int32_t>(data.size());
        OwnedBlock out;
        FilterPropTD prop = record;
        const int result = FtDecodeStream(in, out.block, prop);
        if (result != 0)
            return result;
        data.assign(reinterpret_cast<const char*>(out.block.buffer),
                    out.block.buffer ? static_cast<size_t>(out.block.length) : 0);
        // Overwritten after each step, so copy ends up with the final output; it is left untouched
        // when the list is empty.
        if (copy)
            *copy = data;
    }
    return 0;
}

int CFilter::decodeStreamData(std::string& data, int32_t& length)
{
    // On entry length is the number of encoded bytes: with length 10 and 12 bytes in data, the
    // last 2 are cut off before decoding. A negative length, or one past the end, leaves data
    // whole.
    if (length >= 0 && static_cast<size_t>(length) < data.size())
        data.resize(static_cast<size_t>(length));
    const int result = applyFilters(data);
    if (result != 0)
        return result;
    // On success length becomes the decoded size; after a failure it keeps the value passed in.
    length = static_cast<int32_t>(data.size());
    return 0;
}

} // namespace RynPageImportNS
