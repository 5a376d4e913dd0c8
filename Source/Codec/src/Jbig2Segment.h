#pragma once

#include "Jbig2Bitmap.h"
#include "Jbig2Reader.h"

#include <cstdint>
#include <vector>

// The segment header and the fields every region or page segment starts
// with.
namespace jbig2 {

// Segment types this decoder knows by number.
enum SegmentType : int {
    kSymbolDictionary = 0,
    kIntermediateTextRegion = 4,
    kImmediateTextRegion = 6,
    kImmediateLosslessTextRegion = 7,
    kPatternDictionary = 16,
    kIntermediateHalftoneRegion = 20,
    kImmediateHalftoneRegion = 22,
    kImmediateLosslessHalftoneRegion = 23,
    kIntermediateGenericRegion = 36,
    kImmediateGenericRegion = 38,
    kImmediateLosslessGenericRegion = 39,
    kIntermediateRefinementRegion = 40,
    kImmediateRefinementRegion = 42,
    kImmediateLosslessRefinementRegion = 43,
    kPageInformation = 48,
    kEndOfPage = 49,
    kEndOfStripe = 50,
    kEndOfFile = 51,
    kProfiles = 52,
    kTables = 53,
    kExtension = 62,
};

struct SegmentHeader {
    uint32_t number = 0;
    int type = 0; // bits 0 to 5 of the flags
    uint32_t page = 0;
    // Bytes of data; kUnknownLength when the header leaves it open (only an
    // immediate generic region may, its data then ends with a marker).
    int64_t dataLength = 0;
    std::vector<uint32_t> referred;

    static constexpr int64_t kUnknownLength = -1;
};

// Reads a header. Returns false, having read some of it, when the data ends
// inside the header.
bool readSegmentHeader(Reader& reader, SegmentHeader& header);

// The region segment information field.
struct RegionInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    Combination op = Combination::Or;

    // openHeight: the region's height may be 0xFFFFFFFF (its data ends with
    // a row count instead); it is then read as INT32_MAX.
    static RegionInfo read(Reader& reader, bool openHeight = false);
};

struct PageInfo {
    uint32_t width = 0;
    uint32_t height = 0; // 0xFFFFFFFF: unknown, the page grows by stripes
    bool defaultPixel = false;
    bool striped = false;
    uint16_t maxStripe = 0;

    static constexpr uint32_t kUnknownHeight = 0xFFFFFFFF;

    static PageInfo read(Reader& reader);
};

} // namespace jbig2
