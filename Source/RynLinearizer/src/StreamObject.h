#pragma once

// Stream objects of the source: the /Length, the filter list with its
// decoding parameters, and the bytes between "stream" and the end of the
// data, decoded (cross-reference, object and hint streams) and encoded
// (object streams of the output) through the codec library.

#include "SourceObject.h"

#include <Codec/FtFilter.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace RynLinearizer {

// Results of decodeStreamData besides 0 and LINERR_BAD_STREAM.
inline constexpr int kDecodeNotSupported = 2000; // DCT or an unknown filter
inline constexpr int kDecodeNoMemory = 5000;

// The filters of a stream by their place in /Filter (0, 1, 2 ...).
using FilterList = std::map<int, FilterPropTD>;

// The filter code of a /Filter name (full or abbreviated), FT_UNSUPPORTED
// for any other.
int32_t filterCodeOf(const std::string& name);

// One parameter dictionary of /DecodeParms: the keys it gives.
struct DecodeParms {
    std::optional<int32_t> columns;
    std::optional<int32_t> colors;
    std::optional<int32_t> predictor;
    std::optional<int32_t> bitsPerComponent;
    std::optional<int32_t> earlyChange;
};

class CFilter {
public:
    // With the stream after /Filter: a name or an array of names. A name
    // followed directly by /DecodeParms takes that value too. False for a
    // filter the codec does not know.
    bool readFilters(std::istream& in);
    // One << ... >> parameter dictionary. False for a number that cannot be
    // read; LINERR_BAD_STREAM when the data ends inside it.
    bool readDecodeParmsDict(std::istream& in, DecodeParms& parms);
    // With the stream after /DecodeParms: a dictionary, null, or an array of
    // dictionaries and nulls, one per filter, given before or after /Filter.
    bool readDecodeParms(std::istream& in);

    FilterList filters;
    // The parameters by the place of their filter, applied to the filters
    // whenever either is read.
    std::vector<DecodeParms> parms;
    // Finds the object of a /DecodeParms reference (the stream object this
    // list belongs to); without it a reference is refused. Not owned.
    CObj* referenceReader = nullptr;

private:
    bool readDecodeParmsValue(std::istream& in);
    void applyParms();
};

// Decodes data (length bytes) by the filters in their order: 0 with data
// and length replaced by the decoded bytes; LINERR_BAD_STREAM when a filter
// refuses the data, kDecodeNotSupported for DCT and unknown filters,
// kDecodeNoMemory; the data is then left unchanged.
int decodeStreamData(const FilterList& filters, std::vector<uint8_t>& data, int32_t& length);
// Encodes data by the filters (the output uses one Flate filter); 0 with
// data and length replaced, or a codec result with data unchanged.
int encodeStreamData(const FilterList& filters, std::vector<uint8_t>& data, int32_t& length);

class CStreamType : public virtual CLength, public virtual CFilter {
public:
    CStreamType(CSourFile* owner, uint32_t objNum, uint32_t genNum, uint32_t kind)
        : CLength(owner, objNum, genNum, kind, kBlockValue)
    {
        referenceReader = this;
    }
    explicit CStreamType(CSourFile* owner = nullptr)
        : CLength(owner, 0, 0, 0, kBlockValue)
    {
        referenceReader = this;
    }
    CStreamType(const CStreamType&) = delete;
    CStreamType& operator=(const CStreamType&) = delete;

    // With the stream right after the keyword "stream": the line end, then
    // length bytes of data, decrypted when the source is encrypted and
    // decrypt is set. False for a line end that is not LF or CR LF (or CR).
    // A /Length below 0 or beyond the bytes left, and a cipher that refuses
    // the data, throw LINERR_BAD_STREAM.
    bool parse(std::istream& in) override;

    // decodeStreamData over this stream's own filters, data and length.
    int decodeStreamData();

    std::vector<uint8_t> data;
    // For the writer of the output.
    int32_t outputWords[3] = {};
    bool outputFlag = true;
    bool decrypt = true;
};

} // namespace RynLinearizer
