// Creation, version choice and destruction of a document through the flat
// interface.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfLib.h>

#include <new>

namespace {

// Releases what a failed or abandoned document still holds of its page
// before the document is torn down.
void releaseOpenPage(C_Pdf& doc)
{
    doc.page.annotations.clear();
    doc.fontEntries.clear();
    doc.freePagesNodes();
}

} // namespace

PL_ERROR pl_Initial(C_Pdf** doc, int precision, bool /*reserved*/)
{
    if (!doc)
        return PL_ERR_EMPTY_POINTER;
    *doc = nullptr;
    try {
        auto* pdf = new C_Pdf();
        pdf->precision = PdfClampPrecision(precision);
        pdf->resetVersionDefaults();
        *doc = pdf;
        return PL_OK;
    } catch (...) {
        return PL_ERR_OUT_OF_MEMORY;
    }
}

PL_ERROR pl_Finish(C_Pdf** doc)
{
    if (!doc || !*doc)
        return PL_OK;
    C_Pdf* pdf = *doc;
    try {
        if (pdf->lastError != 0)
            releaseOpenPage(*pdf);
    } catch (...) {
        // Teardown below still frees everything.
    }
    delete pdf;
    return PL_OK;
}

void pl_Abort(C_Pdf** doc)
{
    if (!doc || !*doc)
        return;
    C_Pdf* pdf = *doc;
    pdf->aborted = true;
    try {
        releaseOpenPage(*pdf);
    } catch (...) {
    }
    delete pdf;
}

PL_ERROR pl_SetPdfVersion(C_Pdf* doc, PL_Version version)
{
    const PdfVersionParts parts = PdfSplitVersion(version);
    int32_t lowest = 0, highest = 0;
    PdfSupportedVersionRange(lowest, highest);
    if (parts.version < lowest || parts.version > highest)
        return doc->fail(PL_ERR_INVALID_VERSION, u"Invalid PDF Version Error");
    doc->document.version = parts.version;
    doc->document.pdfxMode = parts.pdfx;
    doc->document.pdfaMode = parts.pdfa;
    doc->resetVersionDefaults();
    return PL_OK;
}

const char16_t* pl_GetErrorMessage(C_Pdf* doc)
{
    return doc->errorMessage.c_str();
}
