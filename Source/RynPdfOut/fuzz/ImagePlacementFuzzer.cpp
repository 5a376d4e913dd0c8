// Arbitrary bytes as an image file: opened, checked, every frame prepared
// and placed on a page of a PDF written to memory, then loaded and placed
// by handle, and placed as a mask image; some with a colour key. The input's length chooses the
// compression methods, downsampling and whether source data may pass
// through, so that every coding path sees the same inputs. Failures are
// result codes; nothing may crash or leak.

#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfOptions.h>
#include <RynPdfOut/PdfPageLib.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    C_Pdf* doc = nullptr;
    if (pl_Initial(&doc, 3) != 0)
        return 0;
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 200, 200) == 0 && pl_CreatePage(doc) == 0) {
        static constexpr int32_t kMethods[] = {0, 1, 2, 4, 5, -1};
        const int32_t method = kMethods[size % 6];
        pl_PutCompressOpt2(doc, PL_CompressOption2TD {method, 60, method, 60,
                                    static_cast<int32_t>(size % 5), false});
        if (size % 2)
            pl_PutDownSampling(doc, PL_ImgDownSampleTD {{1, 10, 5}, {2, 10, 5}, {3, 10, 5}});
        pl_SetNoPassOpt(doc, PL_GSTypeE {size % 3 == 0 ? 0x1F : 0});
        pl_PutASCIIFilter(doc, size % 7 == 0);
        std::istringstream check(bytes);
        pl_CheckImage_Stream(doc, check, 0);
        std::istringstream in(bytes);
        C_Image* image = nullptr;
        if (pl_InitImage(doc, &image, false) == 0 && pl_OpenImage_Stream(doc, in, image, "fuzz") == 0) {
            // A colour key of the caller: keyed 1-bit data are widened.
            if (size % 4 == 1)
                pl_SetImageColorKey(doc, image, 0, static_cast<unsigned>(size % 3));
            unsigned frames = 0, maskFrames = 0;
            pl_GetImageFrameNum(doc, image, frames, maskFrames);
            // A few frames only: a file may claim very many.
            for (unsigned frame = 0; frame < frames && frame < 3; ++frame) {
                if (pl_SetImageFrameNo(doc, image, frame, 0) == 0)
                    pl_PutImage(doc, image, 10, 10, 50, 50);
            }
            std::ostringstream profile;
            pl_GetImageColorProfile_Stream(doc, image, profile);
            pl_CloseImage(doc, image);
        }
        pl_FinishImage(doc, &image);
        std::istringstream again(bytes);
        unsigned handle = 0;
        if (pl_LoadImage_Stream(doc, again, handle, "fuzz") == 0) {
            pl_PutImageByHandle(doc, handle, 0.f, 0.f, 20.f, 20.f);
            pl_RemoveImageByHandle(doc, handle);
        }
        std::istringstream maskIn(bytes);
        C_Image* mask = nullptr;
        if (pl_InitImageMask(doc, &mask, PL_MaskValueE(size % 4)) == 0
            && pl_OpenImage_Stream(doc, maskIn, mask, "mask") == 0)
            pl_PutImage(doc, mask, 0, 0, 30, 30);
        pl_FinishImage(doc, &mask);
        pl_ClosePage(doc, false, false);
        pl_ClosePdf(doc);
    }
    pl_Finish(&doc);
    return 0;
}
