/*
 * Reads the filters and parameters of a stream, cuts out and decrypts its bytes, runs them through
 * the codec, and picks single objects out of object streams. Filters and parameters may come in
 * either order, so each reader stores its part and applyParms joins them by place. The length must
 * be known before parse, and decoding needs both the filters and the data that parse has filled
 * in. Decoding and encoding share runFilters, which replaces the data only after the last filter
 * has succeeded.
 */
#include "StreamObject.h"

#include "ByteView.h"
#include "FileInfo.h"
#include "LinearizerError.h"
#include "LinearizerLimits.h"
#include "SourceFile.h"
#include "SourceTokens.h"

#include <cstring>
#include <istream>
#include <sstream>

namespace RynLinearizer {

namespace {

struct FilterName {
    const char* full;
    const char* abbreviation;
    int32_t code;
};

// The names keep their slash because readToken delivers them that way.
constexpr FilterName kFilterNames[] = {
    {"/FlateDecode", "/Fl", FT_FLATE},       {"/LZWDecode", "/LZW", FT_LZW},
    {"/ASCIIHexDecode", "/AHx", FT_ASCIIHEX}, {"/ASCII85Decode", "/A85", FT_ASCII85},
    {"/RunLengthDecode", "/RL", FT_RUNLENGTH}, {"/CCITTFaxDecode", "/CCF", FT_CCITTFAX},
    {"/DCTDecode", "/DCT", FT_DCT},
};

// A filter as it stands before its parameters are read: no predictor, and
// LZW codes that widen one code early, as the format's defaults say.
FilterPropTD freshFilter(int32_t code)
{
    FilterPropTD record;
    record.filterType = code;
    record.para.earlyChange = 1;
    return record;
}

// The token reader throws LINERR_BAD_DATA at the end of the data; inside
// a parameter dictionary that is unreadable stream parameters.
void readParmToken(std::istream& in, std::string& token)
{
    // Whatever error code the token reader throws, the caller sees LINERR_BAD_STREAM.
    try {
        readToken(in, token);
    } catch (PDFLinearizeErr) {
        fail(LINERR_BAD_STREAM);
    }
}

// Predictor parameters as the codec reads them: the columns (read into the
// rows field) move to the columns field, rows are derived from the data,
// and absent values take the format's defaults.
void normalisePredictor(FilterParaTD& para)
{
    if (para.colors <= 0)
        para.colors = 1;
    // The copy must come before rows is cleared. A /Columns of 5 arrives as rows 5 and leaves as
    // columns 5, rows 0; a value of 0 or less ends as columns 1.
    para.columns = para.rows;
    para.rows = 0;
    if (para.columns <= 0)
        para.columns = 1;
    if (para.quality <= 0)
        para.quality = 100;
    if (para.bitsPerComponent <= 0)
        para.bitsPerComponent = 8;
    for (int32_t* field : {&para.k, &para.encodedByteAlign, &para.jbig2GlobalsLength, &para.lzwKind,
                           &para.gifInterlaced})
        if (*field < 0)
            *field = 0;
}

// Fills a block with bytes; 0, or kDecodeNoMemory.
int prepareBlock(FtCMemBlockTD& block, const uint8_t* data, int32_t length)
{
    // The 10 extra bytes also keep the requested size above zero when the data is empty.
    if (FtMemInit(block, length + 10) != 0)
        return kDecodeNoMemory;
    // The block is released here on failure because runFilters returns at once in that case and
    // clears nothing.
    if (length > 0 && FtMemWriteData(block, data, length) != 0) {
        FtMemClear(block);
        return kDecodeNoMemory;
    }
    return 0;
}

// Runs data through each filter in turn; step gives a filter's result.
template <typename Step>
int runFilters(const FilterList& filters, std::vector<uint8_t>& data, int32_t& length, Step step)
{
    // The length may be smaller than the data but not larger; only the first length bytes go to
    // the filters.
    if (length < 0 || size_t(length) > data.size())
        return LINERR_BAD_STREAM;
    FtCMemBlockTD input;
    FtCMemBlockTD output;
    int result = prepareBlock(input, data.data(), length);
    if (result != 0)
        return result;
    for (const auto& [place, record] : filters) {
        FtMemRewind(input, FT_MODE_READ);
        FtMemRewind(output, FT_MODE_WRITE);
        // Each step gets a copy because normalisePredictor is not repeatable: a second pass over
        // the same record would take the cleared rows as columns and end at 1. The caller's list
        // thus stays fit for another run.
        FilterPropTD copy = record;
        result = step(input, output, copy);
        if (result != 0)
            break;
        // After the exchange, input holds this filter's result and is the source for the next one.
        // When the loop ends, the final bytes are therefore in input, also when the list was
        // empty.
        FtMemExchange(input, output);
    }
    if (result == 0) {
        // With no filters this still cuts the data to length: 100 bytes with a length of 80 become
        // 80.
        data.assign(input.buffer, input.buffer + input.length);
        length = input.length;
    }
    FtMemClear(input);
    FtMemClear(output);
    return result;
}

} // namespace

int32_t filterCodeOf(const std::string& name)
{
    for (const FilterName& f : kFilterNames)
        if (name == f.full || name == f.abbreviation)
            return f.code;
    return FT_UNSUPPORTED;
}

// ---------------------------------------------------------------- Filters

bool CFilter::readFilters(std::istream& in)
{
    std::string token;
    readToken(in, token);
    if (token != "[") {
        const int32_t code = filterCodeOf(token);
        if (code == FT_UNSUPPORTED)
            return false;
        filters.clear();
        filters[0] = freshFilter(code);
        // The token after the name is only a look ahead. Unless it is /DecodeParms, the position
        // goes back so that the caller still finds that key.
        const std::streampos after = in.tellg();
        readToken(in, token);
        if (token == "/DecodeParms") {
            if (!readDecodeParms(in))
                return false;
        } else {
            in.seekg(after);
        }
        // Parameters read before /Filter have been waiting in parms; this call brings them to the
        // fresh record. When they were applied just above, doing it again changes nothing.
        applyParms();
        return true;
    }
    filters.clear();
    int place = 0;
    for (readToken(in, token); token != "]"; readToken(in, token)) {
        const int32_t code = filterCodeOf(token);
        if (code == FT_UNSUPPORTED)
            return false;
        // Places count up from 0 in the order of the names, which is also the order in which the
        // map is walked when decoding. An unknown name later in the array leaves the earlier ones
        // in the list, so the list is not complete after false.
        filters[place++] = freshFilter(code);
    }
    applyParms();
    return true;
}

bool CFilter::readDecodeParmsDict(std::istream& in, DecodeParms& parms)
{
    std::string token;
    readParmToken(in, token);
    if (token != "<<")
        return false;
    // The count starts inside the outer dictionary. Keys are taken at depth 1 alone, so a /Columns
    // in a nested dictionary does not replace the outer one.
    int depth = 1;
    while (depth > 0) {
        readParmToken(in, token);
        if (token == ">>") {
            --depth;
            continue;
        }
        if (token == "<<") {
            ++depth;
            continue;
        }
        std::optional<int32_t>* field = nullptr;
        if (depth == 1) {
            if (token == "/Columns")
                field = &parms.columns;
            else if (token == "/Colors")
                field = &parms.colors;
            else if (token == "/Predictor")
                field = &parms.predictor;
            else if (token == "/BitsPerComponent")
                field = &parms.bitsPerComponent;
            else if (token == "/EarlyChange")
                field = &parms.earlyChange;
        }
        // Unknown keys and their values both pass through here, one token at a time.
        if (field == nullptr)
            continue;
        int32_t value = 0;
        if (!readSigned(in, value)) {
            // The failed read leaves the fail flag set, which would make the caller's next reads
            // fail too.
            in.clear();
            return false;
        }
        *field = value;
    }
    return true;
}

bool CFilter::readDecodeParmsValue(std::istream& in)
{
    // The position is kept because readDecodeParmsDict reads the "<<" itself, so the token looked
    // at here must be given back first.
    const std::streampos start = in.tellg();
    std::string token;
    readParmToken(in, token);
    if (token == "null") {
        parms.clear();
        return true;
    }
    if (token == "<<") {
        in.seekg(start);
        DecodeParms one;
        if (!readDecodeParmsDict(in, one))
            return false;
        // A single dictionary belongs to the filter at place 0, whatever the number of filters.
        parms.assign(1, one);
        applyParms();
        return true;
    }
    if (token != "[")
        return false;
    // The entries are gathered apart and moved to parms at the closing bracket, so a refusal
    // midway leaves the earlier parameters in place.
    std::vector<DecodeParms> list;
    for (;;) {
        const std::streampos element = in.tellg();
        readParmToken(in, token);
        if (token == "]")
            break;
        if (token == "null") {
            // A null takes up a place with no values, which keeps the later entries in line: in
            // [null << /Columns 5 >>] the 5 goes to filter 1, not filter 0.
            list.emplace_back();
            continue;
        }
        if (token != "<<")
            return false;
        in.seekg(element);
        DecodeParms one;
        if (!readDecodeParmsDict(in, one))
            return false;
        list.push_back(one);
    }
    parms = std::move(list);
    applyParms();
    return true;
}

bool CFilter::readDecodeParms(std::istream& in)
{
    if (referenceReader != nullptr) {
        // When no reference is found, the value is read directly from the same stream, so this
        // relies on CObjRef::parse giving back what it has read.
        CObjRef reference(referenceReader->owner);
        if (reference.parse(in))
            return referenceReader->readReferencedObject(in, reference.refObjNum, reference.refGenNum,
                                                         [&](std::istream& body) { return readDecodeParmsValue(body); });
    }
    return readDecodeParmsValue(in);
}

// Copies just the values that were given, so the defaults of freshFilter stay for the rest, and it
// may run repeatedly. Called before /Filter has been read, it finds no filters and does nothing;
// readFilters calls it again.
void CFilter::applyParms()
{
    for (size_t i = 0; i < parms.size(); ++i) {
        // A lookup with [] would add a filter for each surplus dictionary, and that filter would
        // then be run.
        const auto it = filters.find(static_cast<int>(i));
        if (it == filters.end())
            continue;
        FilterParaTD& para = it->second.para;
        const DecodeParms& p = parms[i];
        // Columns go into rows on purpose: normalisePredictor moves them across just before
        // decoding.
        if (p.columns)
            para.rows = *p.columns;
        if (p.colors)
            para.colors = *p.colors;
        if (p.predictor)
            para.predictor = *p.predictor;
        if (p.bitsPerComponent)
            para.bitsPerComponent = *p.bitsPerComponent;
        if (p.earlyChange)
            para.earlyChange = *p.earlyChange;
    }
}

// ------------------------------------------------------ Decoding, encoding

int decodeStreamData(const FilterList& filters, std::vector<uint8_t>& data, int32_t& length)
{
    return runFilters(filters, data, length, [](FtCMemBlockTD& in, FtCMemBlockTD& out, FilterPropTD& record) {
        switch (record.filterType) {
        case FT_FLATE:
        case FT_LZW:
            // Flate and LZW records are put into the codec's form here; the other filters get
            // theirs as it was read.
            normalisePredictor(record.para);
            [[fallthrough]];
        case FT_ASCIIHEX:
        case FT_ASCII85:
        case FT_RUNLENGTH:
        case FT_CCITTFAX:
            // Damaged data is refused, never passed on as if decoded.
            return FtDecodeStream(in, out, record) == FT_OK ? 0 : int(LINERR_BAD_STREAM);
        default:
            return kDecodeNotSupported;
        }
    });
}

int encodeStreamData(const FilterList& filters, std::vector<uint8_t>& data, int32_t& length)
{
    // The record goes to the encoder as the list holds it, without normalisePredictor, so columns
    // and rows must already be in their own fields.
    return runFilters(filters, data, length, [](FtCMemBlockTD& in, FtCMemBlockTD& out, FilterPropTD& record) {
        return FtEncodeStreamCS(in, out, record, FT_BUF_COMPLETE);
    });
}

// ---------------------------------------------------------------- Streams

int CStreamType::decodeStreamData()
{
    // Without the qualifier the name would find this member, which takes no arguments.
    return RynLinearizer::decodeStreamData(filters, data, length);
}

bool CStreamType::parse(std::istream& in)
{
    CSourFile& file = source();
    {
        SkipWhiteSpace noSkip(in, false);
        const int c = in.get();
        if (c == '\r') {
            // A peek at the end of the data sets the end flag, and tellg below would then give -1
            // and refuse even an empty stream. Clearing it lets a lone CR count as the line end.
            if (in.peek() == '\n')
                in.get();
            else if (in.eof())
                in.clear();
        } else if (c != '\n') {
            if (c != std::char_traits<char>::eof())
                in.unget();
            return false;
        }
        // The length is checked against the bytes left before any buffer
        // is sized from it.
        const std::streampos start = in.tellg();
        in.seekg(0, std::ios::end);
        const std::streamoff left = in.tellg() - start;
        in.seekg(start);
        if (length < 0 || start < 0 || std::streamoff(length) > left)
            fail(LINERR_BAD_STREAM);
        data.assign(size_t(length), 0);
        in.read(reinterpret_cast<char*>(data.data()), length);
        if (in.gcount() != length)
            fail(LINERR_BAD_STREAM);
    }
    const CEncrypt* encrypt = file.fileInfo.decryptor();
    if (encrypt != nullptr && length != 0 && decrypt) {
        if (!encrypt->decrypt(true, objNum, genNum, data))
            fail(LINERR_BAD_STREAM);
        // Decryption can change the number of bytes, and runFilters refuses a length larger than
        // the data.
        length = static_cast<int32_t>(data.size());
    }
    return in.good();
}

// ---------------------------------------------------------- Object streams

int32_t CObj::extractFromObjectStream(std::istream& in, CStreamType& objectStream, const XrefEntry& entry, int depth)
{
    // Both start at -1 so that a missing /First or /N fails the range check below. A result of 0
    // refuses the object throughout.
    int32_t first = -1;
    int32_t count = -1;
    std::string token;
    for (;;) {
        readToken(in, token);
        if (token == "endobj")
            return 0;
        if (token == "stream") {
            // Parsing needs /Length and decoding needs the filters, so both keys must have come
            // before "stream".
            if (!objectStream.parse(in) || objectStream.decodeStreamData() != 0)
                return 0;
            break;
        }
        if (token == "/Type") {
            readToken(in, token);
            if (token != "/ObjStm")
                return 0;
        } else if (token == "/Length") {
            if (!objectStream.readLength(in, depth + 1))
                return 0;
        } else if (token == "/Filter") {
            if (!objectStream.readFilters(in))
                return 0;
        } else if (token == "/DecodeParms") {
            if (!objectStream.readDecodeParms(in))
                return 0;
        } else if (token == "/First") {
            if (!readSigned(in, first))
                return 0;
        } else if (token == "/N") {
            if (!readSigned(in, count))
                return 0;
        }
    }

    // The index: pairs of object number and offset from /First, one per
    // object, followed by the objects' texts.
    const int64_t decoded = int64_t(objectStream.data.size());
    const int64_t index = entry.second;
    if (count <= 0 || count > LinearizerLimits::kMaxObjectsPerObjectStream || index < 0 || index >= count
        || first < 0 || first > decoded)
        return 0;
    ByteViewStream pairs(objectStream.data.data(), objectStream.data.size());
    uint32_t number = 0;
    int32_t offset = 0;
    // Skips the pairs before the wanted one. With the index "11 0 12 40 13 95", /First 20 and
    // entry index 1, the loop passes "11 0", the next read gives 12 and 40, and the one after
    // gives the end, 95. The object is then bytes 60 to 114 of the decoded data, 55 in all.
    for (int64_t i = 0; i < index; ++i)
        if (!readUnsigned(pairs, number) || !readSigned(pairs, offset))
            return 0;
    // The number in the index must match the one asked for, so a wrong map entry cannot deliver
    // another object's text.
    if (!readUnsigned(pairs, number) || !readSigned(pairs, offset) || number != objNum)
        return 0;
    // Offsets count from /First, and so does end. The last object has no following pair and runs
    // to the end of the decoded data; any other ends where the next begins, so a next offset that
    // is not larger is refused.
    int64_t end = decoded - first;
    if (index != count - 1) {
        uint32_t nextNumber = 0;
        int32_t nextOffset = 0;
        if (!readUnsigned(pairs, nextNumber) || !readSigned(pairs, nextOffset))
            return 0;
        end = nextOffset;
    }
    // Offsets outside the decoded data refuse the object.
    if (offset < 0 || end <= offset || first + end > decoded)
        return 0;
    // The text is copied out first because its source lies in the vector that is then replaced.
    std::vector<uint8_t> text(objectStream.data.begin() + first + offset, objectStream.data.begin() + first + end);
    objectStream.data = std::move(text);
    // The result is the text's size plus 50, so it is not a byte count. Take the size from data,
    // as length still holds that of the whole decoded stream.
    return static_cast<int32_t>(objectStream.data.size()) + 50;
}

} // namespace RynLinearizer
