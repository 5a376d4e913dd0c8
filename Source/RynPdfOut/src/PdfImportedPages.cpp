// The imported-page calls. Importing pages of PDF files is not offered
// yet: each call refuses with 3399 and leaves its outputs empty, so that
// no caller takes a page as placed.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfImportLib.h>

namespace {

PL_ERROR refuseImportedPages(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->raiseUnsupported(u"imported PDF pages"); });
}

} // namespace

PL_ERROR pl_ImpPdf_Initial(C_Pdf* doc, const char* /*path*/, C_ImpPdf** out)
{
    if (out)
        *out = nullptr;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_Initial_Stream(
    C_Pdf* doc, std::istream& /*in*/, C_ImpPdf** out, const char* /*name*/)
{
    if (out)
        *out = nullptr;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_Check(C_Pdf* doc, C_ImpPdf* /*imported*/)
{
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_Confirm(C_Pdf* doc, C_ImpPdf* /*imported*/)
{
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetSecurity(
    C_Pdf* doc, C_ImpPdf* /*imported*/, PL_ImpPdf_EncryptInfoTD& info, const char* /*password*/)
{
    info = PL_ImpPdf_EncryptInfoTD {};
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetPgCount(C_Pdf* doc, C_ImpPdf* /*imported*/, int& count)
{
    count = 0;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetVer(C_Pdf* doc, C_ImpPdf* /*imported*/, PL_Version& version)
{
    version = PL_PDF10;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_SetPgNo(C_Pdf* doc, C_ImpPdf* /*imported*/, int /*page*/)
{
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetPgBox(
    C_Pdf* doc, C_ImpPdf* /*imported*/, PL_ImpPdf_BoxModeE /*mode*/, PL_RectangleTD& box)
{
    box = PL_RectangleTD {};
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetPgSizeEx(
    C_Pdf* doc, C_ImpPdf* /*imported*/, PL_PointTD& origin, float& width, float& height)
{
    origin = PL_PointTD {};
    width = height = 0;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetPgSize(C_Pdf* doc, C_ImpPdf* /*imported*/, float& width, float& height)
{
    width = height = 0;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_GetPgRotate(C_Pdf* doc, C_ImpPdf* /*imported*/, int& rotate)
{
    rotate = 0;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_SetBoxMode(C_Pdf* doc, C_ImpPdf* /*imported*/, PL_ImpPdf_BoxModeE /*mode*/)
{
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_IsTaggedPDF(C_Pdf* doc, C_ImpPdf* /*imported*/, bool& tagged)
{
    tagged = false;
    return refuseImportedPages(doc);
}

void pl_ImpPdf_GetOutputIntentCount(C_Pdf* /*doc*/, C_ImpPdf* /*imported*/, int& count)
{
    count = 0;
}

PL_ERROR pl_ImpPdf_GetOutputIntent(
    C_Pdf* doc, C_ImpPdf* /*imported*/, unsigned int& handle, int /*n*/)
{
    handle = 0;
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_Do(
    C_Pdf* doc, C_ImpPdf* /*imported*/, float /*x*/, float /*y*/, float /*width*/, float /*height*/)
{
    return refuseImportedPages(doc);
}

PL_ERROR pl_ImpPdf_DoEx(C_Pdf* doc, C_ImpPdf* /*imported*/, float /*x*/, float /*y*/,
    float /*width*/, float /*height*/, float /*cx*/, float /*cy*/, float /*cwidth*/,
    float /*cheight*/)
{
    return refuseImportedPages(doc);
}

void pl_ImpPdf_Finish(C_Pdf* /*doc*/, C_ImpPdf** imported)
{
    if (imported)
        *imported = nullptr;
}

void pl_SetAnnotsEnableOpt(C_Pdf* doc, RynPageImportNS_AnnotsEnableE enable)
{
    doc->annotations().annotsEnable = enable;
}

void pl_SetAcroFormEnableOpt(C_Pdf* doc, RynPageImportNS_AcroFormsEnableE enable)
{
    doc->annotations().acroFormEnable = enable;
}
