// Creation, version choice and destruction of a document through the flat
// interface.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfInterfaceGuard.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfLib.h>

#include <istream>
#include <new>

namespace {

// Releases what a failed or abandoned document still holds of its page
// before the document is torn down.
void releaseOpenPage(C_Pdf& doc)
{
    // This runs on failure paths, so records still in pendingObjects are dropped here without
    // being written to the output.
    doc.dropOpenCaptures();
    doc.removeContentContext(&doc.page.content);
    doc.releasePageResources();
    doc.fonts().textRuns.clear();
    doc.fileStructure().pendingObjects.clear();
    doc.popPagesNode();
    doc.fonts().fontEntries.clear();
    doc.freePagesNodes();
}

} // namespace

PL_ERROR pl_Initial(C_Pdf** doc, int precision, bool /*reserved*/)
{
    if (!doc)
        return PL_ERR_EMPTY_POINTER;
    *doc = nullptr;
    try {
        // The caller's pointer is filled in last, after precision and version defaults are set, so
        // any exception leaves it null and comes back as PL_ERR_OUT_OF_MEMORY.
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
        // A temporarily closed document is reopened first so that closeDocument can complete it;
        // if reopening fails, the close is skipped. The result of neither step reaches the caller,
        // since this function returns PL_OK.
        if (pdf->state == kPdfStateTempClosed && pdf->reopen() == PL_OK)
            pdf->closeDocument();
        // Tested after the close attempt, so an error recorded during that attempt also leads to
        // the page cleanup.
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
    // Set before the cleanup and the delete so that both run with the flag in place.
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
    // The range is inclusive and is checked before any field changes, so a refused version leaves
    // the document's settings as they were.
    if (parts.version < lowest || parts.version > highest)
        return doc->raise(PL_ERR_INVALID_VERSION);
    doc->document.version = parts.version;
    doc->conformance().pdfxMode = parts.pdfx;
    doc->conformance().pdfaMode = parts.pdfa;
    // Object streams need PDF 1.5; an earlier version turns them off.
    if (parts.version < 5)
        doc->setObjectStreams(false);
    // Must follow the assignments above, so the defaults are reset with the new version and modes
    // already stored.
    doc->resetVersionDefaults();
    return PL_OK;
}

const char16_t* pl_GetErrorMessage(C_Pdf* doc)
{
    // The pointer refers to the document's own string; it stops being valid when the message
    // changes or the document is deleted.
    return doc->errorMessage.c_str();
}

void pl_ClearErrCode(C_Pdf* doc)
{
    // Only the code is cleared and the message text stays. pl_Finish looks at this code to decide
    // whether to release the open page.
    doc->lastError = 0;
}

PL_ERROR pl_OpenPdf(
    C_Pdf* doc, const icu::UnicodeString& path, PL_CoordTypeE coord, float width, float height)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (path.isEmpty())
            return doc->raise(PL_ERR_EMPTY_FILE_NAME);
        if (PL_ERROR e = doc->openFileStream(path, doc->fileStream, false))
            return e;
        doc->state = kPdfStateOpen;
        doc->outputPath = path;
        return doc->openDocument(*doc->fileStream, coord, width, height);
    });
}

PL_ERROR pl_OpenPdf(C_Pdf* doc, const char* path, PL_CoordTypeE coord, float width, float height)
{
    // A null path becomes an empty string, which the overload above refuses with
    // PL_ERR_EMPTY_FILE_NAME.
    return pl_OpenPdf(
        doc, path ? icu::UnicodeString::fromUTF8(path) : icu::UnicodeString(), coord, width, height);
}

PL_ERROR pl_OpenPdf_Stream(
    C_Pdf* doc, std::ostream& out, PL_CoordTypeE coord, float width, float height)
{
    return PdfGuarded(doc, [&] { return doc->openDocument(out, coord, width, height); });
}

PL_ERROR pl_ClosePdf(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->closeDocument(); });
}

PL_ERROR pl_ClosePdf_Temp(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->closeTemporarily(); });
}

PL_ERROR pl_ReOpenPdf(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->reopen(); });
}

PL_ERROR pl_SetHeaderComment(C_Pdf* doc, std::istream& in)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        return doc->readStreamInto(in, doc->headerComment);
    });
}

void pl_SetHeaderComment(C_Pdf* doc, const char* bytes, int length)
{
    PdfGuardedVoid([&] {
        // Bytes are appended, so repeated calls build up one comment. The length is explicit, so
        // zero bytes in the data are kept.
        if (bytes && length > 0)
            doc->headerComment.append(bytes, static_cast<size_t>(length));
    });
}
