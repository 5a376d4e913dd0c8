#pragma once

#include "ObjectBase.h"

#include <Codec/FtFilter.h>

#include <cstdint>
#include <map>
#include <string>

namespace RynPageImportNS {

// The length of a stream's data.
class CLength : public virtual CObj {
public:
    int32_t length = 0;
};

// The filters of a stream, by their position in its /Filter entry, each
// with its decode parameters.
class CFilter {
public:
    CFilter() = default;
    CFilter(const CFilter&) = default;
    CFilter& operator=(const CFilter&) = default;
    virtual ~CFilter();

    // The codec's filter type of a filter name: 1 to 7, or 10 for a name
    // not supported here.
    static int32_t filterCode(const std::string& name);
    // Reads one parameter dictionary (given directly or by reference) into
    // record. False when it is neither or cannot be read.
    static bool readDecodeParms(CSourFile& reader, FilterPropTD& record);
    // Fills filterList from the value after "/Filter" (the reader stands
    // after the key), with the parameters of the dictionary's /DecodeParms,
    // which is looked for from decodeParmsAt when that is above 0 and else
    // after the filter entry. /Crypt with the Identity filter is passed
    // over. False when a filter is not supported or a parameter entry
    // cannot be read.
    bool readFilters(CSourFile& reader, int64_t decodeParmsAt);
    // Runs the filters in order over data; result the codec's (0 success).
    // On failure data is as the last successful filter left it.
    int applyFilters(std::string& data, std::string* copy = nullptr);
    // Keeps the first length bytes of data, decodes them and sets length to
    // the decoded size. Result 0 or the codec's; length is kept on failure.
    int decodeStreamData(std::string& data, int32_t& length);

    std::map<int32_t, FilterPropTD> filterList;

private:
    bool readParmsEntry(CSourFile& reader, int64_t at, int32_t filters,
                        std::map<int32_t, FilterPropTD>& parms);
};

// The data of a stream in a copied object, as read and decrypted.
class CStreamType : public virtual CLength, public virtual CFilter {
public:
    CStreamType();
    CStreamType(int32_t num, int32_t gen, int32_t flags);

    // Reads the data after the keyword "stream", by length, or up to the
    // next "endstream" when length does not land on it. False when the
    // keyword is not followed by a line end, no "endstream" follows before
    // the end of the source, or the decryption fails.
    bool parse(CSourFile& reader) override;
    // Appends CR LF and the data (encrypted when the output asks for it) and
    // rewrites the /Length text recorded at lengthPos (a width of 0: none).
    bool writeData(CDestFile& out, CSourFile& reader, int64_t lengthPos, int64_t lengthWidth);
    // Reads the value at the reader (a number or a reference to one).
    bool readLength(CSourFile& reader);

    std::string data;
};

} // namespace RynPageImportNS
