/*
 * Feeds arbitrary bytes as an ICC profile to a document's load, query and check calls, then, if
 * they open as a CMYK output profile, runs two small transforms with them. Result codes of the
 * document calls are ignored.
 */
#include <RynPdfOut/PdfLib.h>

#include <CSConvert/CSLittleCms.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 3) != 0)
        return 0;
    const unsigned handle = pl_LoadColorProfile_Buffer(doc, bytes);
    PL_ColorProfileInfoTD info;
    pl_GetColorProfileInformation(doc, handle, PL_CPInfoTypeE(0x1F), info);
    pl_CheckColorProfile_Buffer(doc, bytes);
    pl_Finish(&doc);

    // As the output profile of a transform, and as each input profile.
    CSConvertNS::CSLittleCms cms;
    // Four pixels take 12 of these bytes as RGB and all 16 as CMYK.
    const uint8_t pixels[16] = { 0, 0, 0, 255, 255, 255, 255, 0, 12, 99, 200, 7, 1, 2, 3, 4 };
    uint8_t out[16];
    if (cms.openOutCMYKFromMemory(size, data)) {
        cms.openInRGB("");
        cms.transform(CSConvertNS::kPixelRgb8, pixels, CSConvertNS::kOutputCmyk, out, 4);
        cms.transform(CSConvertNS::kPixelCmyk8, pixels, CSConvertNS::kOutputCmyk, out, 4);
    }
    return 0;
}
