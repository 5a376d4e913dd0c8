// Arbitrary bytes as a PDF file whose pages are imported: opened, checked,
// its security asked, every page (up to eight) selected and placed twice,
// once into the page box and once into a box of the input's choosing, and
// a page placed again through a second import object of the same bytes.
// The input's length chooses compression, 7-bit output, object streams and
// whether annotations and form fields come along. Failures are result
// codes; nothing may crash, hang or leak, and the document still closes.

#include <RynPdfOut/PdfImportLib.h>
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
    if (pl_Initial(&doc, 2) != 0)
        return 0;
    pl_SetObjOpt(doc, size % 5 == 0);
    pl_PutASCIIFilter(doc, size % 7 == 0);
    pl_SetAnnotsEnableOpt(doc, RynPageImportNS_AnnotsEnableE {size % 2 ? -1 : 0});
    pl_SetAcroFormEnableOpt(doc, RynPageImportNS_AcroFormsEnableE {size % 3 ? -1 : 0});
    std::ostringstream out;
    if (pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842) == 0 && pl_CreatePage(doc) == 0) {
        std::istringstream in(bytes), again(bytes);
        C_ImpPdf* imp = nullptr;
        C_ImpPdf* second = nullptr;
        pl_ImpPdf_Initial_Stream(doc, in, &imp, "fuzz.pdf");
        PL_ImpPdf_EncryptInfoTD info {};
        pl_ImpPdf_GetSecurity(doc, imp, info, size % 4 == 0 ? "owner" : "");
        int count = 0;
        if (imp && pl_ImpPdf_Check(doc, imp) == 0 && pl_ImpPdf_GetPgCount(doc, imp, count) == 0) {
            // A box taken from the input's first bytes, of any size.
            const float bx = size > 0 ? static_cast<float>(data[0]) - 100 : 0;
            const float bw = size > 1 ? static_cast<float>(data[1]) : 0;
            for (int page = 1; page <= count && page <= 8; ++page) {
                if (pl_ImpPdf_SetPgNo(doc, imp, page) != 0)
                    continue;
                int rotate = 0;
                pl_ImpPdf_GetPgRotate(doc, imp, rotate);
                float w = 0, h = 0;
                pl_ImpPdf_GetPgSize(doc, imp, w, h);
                pl_ImpPdf_Do(doc, imp, 10, 10, 100, 150);
                pl_ImpPdf_DoEx(doc, imp, 200, 10, 50, 50, bx, bx, bw, bw + 1);
                if (page % 3 == 0) {
                    pl_ClosePage(doc, false, false);
                    pl_CreatePage(doc);
                }
            }
            if (count > 0 && pl_ImpPdf_Initial_Stream(doc, again, &second, "fuzz.pdf") == 0
                && pl_ImpPdf_SetPgNo(doc, second, count) == 0)
                pl_ImpPdf_Do(doc, second, 300, 300, 100, 100);
        }
        pl_ImpPdf_Finish(doc, &second);
        pl_ImpPdf_Finish(doc, &imp);
        pl_ClosePage(doc, false, false);
        pl_ClosePdf(doc);
    }
    pl_Finish(&doc);
    return 0;
}
