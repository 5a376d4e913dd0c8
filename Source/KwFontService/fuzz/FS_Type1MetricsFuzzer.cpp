// Fuzz entry point: the AFM and PFM metrics readers (the AFM header read too) and the glyph list
// reader on any bytes.
#include "type1/FS_Type1.h"
#include "type1/T1_AfmReader.h"
#include "type1/T1_PfmReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        T1_AfmMetrics metrics;
        T1_AfmFailure failure;
        readT1Afm(in, metrics, failure);
    }
    {
        std::istringstream in(text);
        T1_AfmMetrics metrics;
        T1_AfmFailure failure;
        readT1AfmHeader(in, metrics, failure);
    }
    {
        T1_PfmMetrics metrics;
        std::string failure;
        readT1Pfm(text, metrics, failure);
    }
    std::istringstream in(text);
    std::map<int32_t, std::string> list;
    readT1GlyphList(in, list);
    return 0;
}
