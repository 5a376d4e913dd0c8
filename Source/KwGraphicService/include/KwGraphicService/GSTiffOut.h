#pragma once

// The records of TIFF output: the options of a multi-page file and the
// state of one built page by page, and the row filters of PNG output.

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace KwGraphicService_NS {

// Row filters of PNG output: 0 to 4 one filter each, 5 all of them.
enum GS_PNGFilterType : int32_t {
    GS_PNG_FILTER_NONE = 0,
    GS_PNG_FILTER_SUB = 1,
    GS_PNG_FILTER_UP = 2,
    GS_PNG_FILTER_AVERAGE = 3,
    GS_PNG_FILTER_PAETH = 4,
    GS_PNG_FILTER_ALL = 5,
};

// An ICC profile given by a path, else by a stream.
struct GS_ProfileRef {
    const char* path = nullptr;
    std::istream* stream = nullptr;
};

// Options of multi-page TIFF output, applied to every page.
struct GS_OutMultiTiffOpt {
    // GS_ResolutionUnit; 0 keeps each image's own resolution.
    int32_t resolutionUnit = 0;
    int32_t resolutionX = 0;
    int32_t resolutionY = 0;
    bool outputCMYK = false;
    // CSConvertNS::CMY_ProcModeE of the pages' colour converters.
    int32_t cmyProcMode = 2;
    const GS_ProfileRef* inCMYKProfile = nullptr;
    const GS_ProfileRef* inRGBProfile = nullptr;
    const GS_ProfileRef* inGrayProfile = nullptr;
    const GS_ProfileRef* outCMYKProfile = nullptr;
    // GS_CompressionType of every page.
    int32_t compression = 2;
};

// A multi-page TIFF built one page at a time. The caller sets the output
// stream (readable as well as writable, open until the end), the writer's
// parameter, the options and the pages expected; the adding call keeps the
// rest. Each page's directory offset and the position of its
// next-directory field are kept until the end links them.
struct OutMulTifInfo {
    std::vector<uint32_t> directoryOffsets;
    std::vector<uint32_t> nextDirectoryFields;
    std::iostream* out = nullptr;
    int param = 0;
    const GS_OutMultiTiffOpt* options = nullptr;
    // Pages written so far: a source that does not load adds none.
    int pagesAdded = 0;
    int pagesExpected = 0;
};

} // namespace KwGraphicService_NS
