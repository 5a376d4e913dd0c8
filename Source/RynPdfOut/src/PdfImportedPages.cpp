// Pages of existing PDF files: opening a source, the checks of whether it
// may be imported, its security and the queries on it and its selected
// page. Placing a page is in PdfImportPlacement.cpp.

#include "PdfImportedPages.h"

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfConformance.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfImportLimits.h"
#include "PdfInterfaceGuard.h"
#include "PdfOutputIntent.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfImportLib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>

using namespace RynPageImportNS;

namespace {

// Tagged-PDF option: a tagged source may come into a tagged document.
constexpr int32_t kTaggedAllowsImport = 4;
// Permission bit that allows copying (user-password kind).
constexpr int32_t kImportCopyPermission = 16;

// Codes listed here are raised with the source's file name in the message. For the others,
// kPdfImportOtherHandler among them, reportError sets at most the document's last error.
bool importComposesMessage(PL_ERROR code)
{
    switch (code) {
    case PL_ERR_PDFX_IMPORTED:
    case kPdfImportTagged:
    case kPdfImportFile:
    case kPdfImportPage:
    case kPdfImportRestricted:
    case kPdfImportVersion:
    case kPdfImportResources:
    case kPdfImportContents:
    case kPdfImportInPattern:
    case PL_ERR_PDFA_IMPORTED:
        return true;
    default:
        return false;
    }
}

// Whether a password kind lets the pages be copied.
bool importAllowed(int32_t kind, int32_t permissions)
{
    // With only the user password the copy bit decides: permissions of 20 (16 + 4) pass, 4 alone
    // does not. Kinds not named here give false.
    return kind == PWD_NONE_AND_OWNER || kind == PWD_USER_AND_OWNER || kind == PWD_NOT_ENCRYPTED
        || (kind == PWD_USER && (permissions & kImportCopyPermission));
}

// The box a mode uses: modes 1 to 5 the page import's box mode - 1, any
// other mode the crop box clipped to the media box.
int importBoxIndex(int32_t mode)
{
    // The result indexes C_ImpPdf::boxes, so it has to stay within 0 to 5. Mode 3 gives index 2,
    // while modes 0, 6 and negative ones give the clipped crop box.
    return mode >= 1 && mode <= 5 ? mode - 1 : BOX_CROP_CLIPPED;
}

// The minor version in a header text such as "PDF-1.7"; fallback when the
// text names none.
int32_t importHeaderMinor(const char* text, int32_t fallback)
{
    const char* at = std::strstr(text, "PDF-1.");
    // at[6] is the character right after "PDF-1.". If the text ends there it is the terminator,
    // which fails the digit test, so nothing beyond the end is read. Only one digit counts:
    // "PDF-1.7" gives 7.
    if (!at || at[6] < '0' || at[6] > '9')
        return fallback;
    return at[6] - '0';
}

bool importCoordinateUsable(float v)
{
    // NaN and infinity are refused along with values beyond the limit, because selectPage computes
    // the placement origin and size from these coordinates.
    return std::isfinite(v) && std::fabs(v) <= PdfImportLimits::kMaxCoordinate;
}

// Opening, steps after the page import exists; the object keeps the error.
PL_ERROR readImportSource(C_Pdf& doc, C_ImpPdf& imp);

// Turns whatever the page import throws into a recorded kPdfImportFile, so callers see a damaged
// source as an ordinary error code.
PL_ERROR openImportSource(C_Pdf& doc, C_ImpPdf& imp)
{
    // The page import throws for sources it cannot read.
    try {
        if (imp.import->init() != 0)
            return imp.reportError(doc, kPdfImportFile, true);
        return readImportSource(doc, imp);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the source, so it is passed on and not stored
        // as the source's error.
        throw;
    } catch (...) {
        return imp.reportError(doc, kPdfImportFile, true);
    }
}

// Each failure return leaves its code in importError, and onImport then refuses later operations
// on the object with that same code.
PL_ERROR readImportSource(C_Pdf& doc, C_ImpPdf& imp)
{
    CRynPageImport& import = *imp.import;

    imp.version = import.getVersion();
    SFileInfo info {};
    import.GetSourceFileInfo(info);
    // The header's own minor version is kept beside the version the page import reports, which
    // only serves as fallback. check() compares the header value with the document's version.
    imp.headerVersion = importHeaderMinor(info.versionText, PdfSplitVersion(imp.version).version);
    if (PL_ERROR e = doc.checkImportedVersion(imp.version, true))
        return imp.reportError(doc, e, true);

    imp.tagged = import.isMarked();
    // Two tagged files combine only when bit 4 of the option is set: an action of 5 (4 + 1) allows
    // it, 3 does not.
    if (imp.tagged && doc.document.tagged && !(doc.options.taggedAction & kTaggedAllowsImport))
        return imp.reportError(doc, kPdfImportTagged, true);

    // Output intents are read only for a document in a PDF/X mode or in PDF/A mode one or two.
    // Otherwise intentCount stays 0 and intentHandles empty.
    if (doc.conformance().pdfxMode != 0 || PdfIsOneOrTwo(doc.conformance().pdfaMode)) {
        std::vector<PdfSourceIntent> intents;
        const uint16_t count = import.getOutputIntentsCount();
        intents.reserve(count);
        for (uint16_t i = 0; i < count; ++i) {
            PdfSourceIntent intent;
            intent.identifier = import.getOPIOutputConditionIdentifier(i);
            intent.registryName = import.getOPIRegistryName(i);
            import.getOPIInfo(i, intent.info);
            import.getOPIOutputCondition(i, intent.outputCondition);
            intent.subtype = import.getOPIS(i);
            intent.profile = import.getOPIDestOutputProfile(i);
            intents.push_back(std::move(intent));
        }
        // This counts the intents found in the source, whereas intentHandles holds what
        // importOutputIntents filled in. pl_ImpPdf_GetOutputIntent takes its upper limit from the
        // handles, not from this count.
        imp.intentCount = count;
        if (PL_ERROR e = doc.importOutputIntents(intents, imp.intentHandles)) {
            // The code is stored without going through reportError, so no message with the file
            // name is composed here. The next call that looks at the stored error reports it.
            imp.importError = e;
            return e;
        }
    }

    PASSWORD_TYPE security = PASSWORD_NONE;
    int permissions = 0;
    if (import.getSecurity(security, permissions) != 0)
        return imp.reportError(doc, kPdfImportFile, true);
    // Called without a password; the kind it returns stands until pl_ImpPdf_GetSecurity is given
    // one.
    imp.passwordKind = import.SetSourcePassword();
    imp.permissions = permissions;

    if (doc.fileStructure().objects.encrypt.flag1) {
        // The writer writes every copied object directly, never into an
        // object stream: the page import must encrypt their strings.
        import.setObjStreamFlag(false);
        // This is the key of the document being written, not of the source. It is binary, so its
        // length is passed along with the bytes.
        const std::string& key = doc.encryption().security.fileKey;
        if (import.setEncryptKey(reinterpret_cast<const unsigned char*>(key.data()),
                static_cast<int>(key.size()), doc.encryption().security.R)
            != 0)
            return imp.reportError(doc, kPdfImportFile, true);
    }

    imp.pageCount = import.getPageCount();
    // An empty page count is accepted for these two kinds, since the source may still be waiting
    // for its password. pl_ImpPdf_GetSecurity reads the count again after an accepted one.
    if (imp.pageCount <= 0 && imp.passwordKind != PWD_OWNER && imp.passwordKind != PWD_WRONG)
        return imp.reportError(doc, kPdfImportFile, true);
    // sourceKey() builds the document's map keys from this, so it must be set before a page is
    // selected.
    imp.fileKey = import.getFileKey();
    import.setAnnotsEnable(static_cast<RynPageImportNS_AnnotsEnableE>(doc.annotations().annotsEnable));
    import.setAcroFormsEnable(static_cast<RynPageImportNS_AcroFormsEnableE>(doc.annotations().acroFormEnable));
    return PL_OK;
}

// The object is handed to the caller before the source is read. When reading fails, *out is
// therefore set although an error is returned, and the caller still has to release it with
// pl_ImpPdf_Finish.
PL_ERROR initialImportStream(C_Pdf& doc, std::istream& in, C_ImpPdf** out, const char* name,
    std::unique_ptr<std::istream> owned)
{
    if (!out)
        return doc.raise(PL_ERR_EMPTY_POINTER);
    auto imp = std::make_unique<C_ImpPdf>();
    if (name)
        imp->fileName = UnicodeString::fromUTF8(name);
    // Moving the pointer does not move the stream itself, so the reference in stays valid. For a
    // caller's own stream owned is null, and that stream must live until pl_ImpPdf_Finish.
    imp->ownedSource = std::move(owned);
    imp->source = &in;
    if (doc.options.asciiFilter)
        imp->import = std::make_unique<CRynPageImport_Encode>(in, std::string());
    else
        imp->import = std::make_unique<CRynPageImport>(in, std::string());
    *out = imp.release();
    return openImportSource(doc, **out);
}

// The operations that look at the stored error first.
template <class Worker> PL_ERROR onImport(C_Pdf* doc, C_ImpPdf* imp, Worker&& worker)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!imp)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // A source that failed to open stays failed: the worker does not run, and the caller's
        // output keeps the default set before this call.
        if (PL_ERROR e = imp->storedError(*doc))
            return e;
        return worker(*imp);
    });
}

} // namespace

// Without record the error concerns only the current call. Asking for page 0, for example, raises
// a message but leaves importError alone, so a valid page can still be selected afterwards.
PL_ERROR C_ImpPdf::reportError(C_Pdf& doc, PL_ERROR code, bool record)
{
    if (importComposesMessage(code))
        doc.raiseImported(code, fileName, record);
    else if (record)
        doc.lastError = code;
    if (record)
        importError = code;
    return code;
}

PL_ERROR C_ImpPdf::storedError(C_Pdf& doc)
{
    return importError != 0 ? reportError(doc, importError, true) : PL_OK;
}

// The order of the tests decides which code is returned when several apply: tagging, conformance,
// header version, then security.
PL_ERROR C_ImpPdf::check(C_Pdf& doc, bool messages)
{
    // With messages off the code is only returned and the document's error state is not touched
    // through reportError.
    auto result = [&](PL_ERROR code) {
        return messages && code != kPdfImportOtherHandler ? reportError(doc, code, false) : code;
    };
    if (tagged && doc.document.tagged && !(doc.options.taggedAction & kTaggedAllowsImport))
        return result(kPdfImportTagged);
    // The conformance check composes its own message, with the file name
    // added here.
    if (PL_ERROR e = doc.checkImportedVersion(version, false)) {
        if (messages)
            reportError(doc, e, false);
        return e;
    }
    // Both sides are minor versions: a document at 4 refuses a source whose header says "PDF-1.7",
    // because 4 < 7.
    if (doc.document.version < headerVersion)
        return result(kPdfImportVersion);
    // Even a source that may be copied is refused while the document is inside a pattern.
    if (importAllowed(passwordKind, permissions))
        return (doc.flags & kPdfFlagPattern) ? result(kPdfImportInPattern) : PL_OK;
    if (passwordKind == PWD_OTHER_HANDLER)
        return kPdfImportOtherHandler;
    if (passwordKind == PWD_WRONG || passwordKind == PWD_NONE_NOT_OWNER)
        return result(kPdfImportRestricted);
    return PL_OK;
}

PL_ERROR C_ImpPdf::selectPage(C_Pdf& doc, int page)
{
    // A source still waiting for its password can have a page count of 0, so every page number
    // fails here. The previous selection is untouched by this return.
    if (!import || page < 1 || page > pageCount)
        return reportError(doc, kPdfImportPage, false);
    // Page 0 stands for the source as a whole, which cannot clash with real pages as they start at
    // 1. Object numbers already given to this source are handed over before the page is chosen, so
    // objects shared between pages keep their numbers.
    const auto known = doc.xobjects().importRenumbering.find(sourceKey(0));
    if (known != doc.xobjects().importRenumbering.end())
        import->setOld2NewObjectVector(known->second.pairs);
    // Cleared before anything is overwritten and set again only at the end, so a failure halfway
    // leaves no page selected.
    pageNumber = 0;
    try {
        if (import->setPageNo(page) != 0)
            return reportError(doc, kPdfImportPage, false);
        for (int i = 0; i < 6; ++i) {
            PdfImportBox& box = boxes[i];
            box = PdfImportBox {};
            box.precision = doc.precision;
            if (import->getPageBox(static_cast<EBox>(i), box.x1, box.y1, box.x2, box.y2) != 0)
                return reportError(doc, kPdfImportPage, false);
            // One unusable box refuses the page, even if the current box mode uses another one,
            // because pl_ImpPdf_GetPgBox can ask for any of them.
            if (!importCoordinateUsable(box.x1) || !importCoordinateUsable(box.y1) || !importCoordinateUsable(box.x2)
                || !importCoordinateUsable(box.y2))
                return reportError(doc, kPdfImportPage, false);
        }
        // The corners may come in any order: x1 = 612 and x2 = 0 give an origin of 0 and a width
        // of 612.
        const PdfImportBox& use = boxes[importBoxIndex(boxMode)];
        originX = std::min(use.x1, use.x2);
        originY = std::min(use.y1, use.y2);
        boxWidth = std::fabs(use.x2 - use.x1);
        boxHeight = std::fabs(use.y2 - use.y1);
        if (PdfNearlyEqual(boxWidth, 0, doc.precision) || PdfNearlyEqual(boxHeight, 0, doc.precision))
            return reportError(doc, kPdfImportPage, false);
        int rotate = 0;
        if (import->getPageRotate(rotate) != 0)
            return reportError(doc, kPdfImportPage, false);
        rotation = rotate;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return reportError(doc, kPdfImportPage, false);
    }
    pageNumber = page;
    return PL_OK;
}

PdfImageKey C_ImpPdf::sourceKey(int page) const
{
    PdfImageKey key;
    key.source1 = fileKey.fileLength;
    key.source2 = static_cast<int32_t>(fileKey.infoHash);
    // The length is bounded by the array, so a key text that fills it without a terminator is read
    // correctly.
    key.name.assign(fileKey.keyText, strnlen(fileKey.keyText, sizeof fileKey.keyText));
    key.variant1 = page;
    key.variant2 = fileKey.pageCount;
    return key;
}

// The exported functions.

PL_ERROR pl_ImpPdf_Initial(C_Pdf* doc, const char* path, C_ImpPdf** out)
{
    if (out)
        *out = nullptr;
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!path || !out)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        std::unique_ptr<std::ifstream> file;
        if (PL_ERROR e = doc->openInputFile(UnicodeString::fromUTF8(path), file, true))
            return e;
        // Taken before the call because the order in which arguments are evaluated is not fixed:
        // with *file written next to std::move(file), the pointer could already be empty.
        std::istream& in = *file;
        return initialImportStream(*doc, in, out, path, std::move(file));
    });
}

PL_ERROR pl_ImpPdf_Initial_Stream(C_Pdf* doc, std::istream& in, C_ImpPdf** out, const char* name)
{
    if (out)
        *out = nullptr;
    return PdfGuarded(doc, [&] { return initialImportStream(*doc, in, out, name, nullptr); });
}

PL_ERROR pl_ImpPdf_Check(C_Pdf* doc, C_ImpPdf* imported)
{
    return onImport(doc, imported, [&](C_ImpPdf& imp) { return imp.check(*doc, true); });
}

PL_ERROR pl_ImpPdf_Confirm(C_Pdf* doc, C_ImpPdf* imported)
{
    // Does not go through onImport: a stored opening error is not looked at, and the result is
    // only returned, without a message.
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!imported)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return imported->check(*doc, false);
    });
}

PL_ERROR pl_ImpPdf_GetSecurity(
    C_Pdf* doc, C_ImpPdf* imported, PL_ImpPdf_EncryptInfoTD& info, const char* password)
{
    info = PL_ImpPdf_EncryptInfoTD {};
    return onImport(doc, imported, [&](C_ImpPdf& imp) -> PL_ERROR {
        const bool given = password && *password;
        // An empty password counts as none. The comparison relies on the order of the enumerators:
        // from PWD_NOT_ENCRYPTED upwards the password is not tried and the kind stays.
        if (given && imp.passwordKind < PWD_NOT_ENCRYPTED) {
            try {
                imp.passwordKind = imp.import->SetSourcePassword(std::string(password));
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                return imp.reportError(*doc, kPdfImportFile, true);
            }
        }
        // Filled in before the page count is read, so the caller learns the kind and permissions
        // even when that step fails.
        info.passwordKind = imp.passwordKind;
        info.permissions = imp.permissions;
        info.extra = imp.securityExtra;
        // The count and the file key from opening may predate the password, so both are read again
        // once it is accepted. A failure here is not recorded, which leaves the object open to
        // further calls.
        if (given && imp.passwordKind != PWD_OTHER_HANDLER && imp.passwordKind != PWD_WRONG
            && imp.passwordKind != PWD_NONE_NOT_OWNER) {
            imp.pageCount = imp.import->getPageCount();
            if (imp.pageCount <= 0)
                return imp.reportError(*doc, kPdfImportFile, false);
            imp.fileKey = imp.import->getFileKey();
        }
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_GetPgCount(C_Pdf* doc, C_ImpPdf* imported, int& count)
{
    count = 0;
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        count = imp.pageCount;
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_GetVer(C_Pdf* doc, C_ImpPdf* imported, PL_Version& version)
{
    version = PL_PDF13;
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        version = imp.version;
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_SetPgNo(C_Pdf* doc, C_ImpPdf* imported, int page)
{
    return onImport(doc, imported, [&](C_ImpPdf& imp) { return imp.selectPage(*doc, page); });
}

PL_ERROR pl_ImpPdf_GetPgBox(
    C_Pdf* doc, C_ImpPdf* imported, PL_ImpPdf_BoxModeE mode, PL_RectangleTD& box)
{
    box = PL_RectangleTD {};
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        const PdfImportBox& b = imp.boxes[importBoxIndex(mode)];
        box.x1 = b.x1;
        box.y1 = b.y1;
        box.x2 = b.x2;
        box.y2 = b.y2;
        // Asking for a box also moves the stored origin, which pl_ImpPdf_GetPgSizeEx then reports.
        // The stored width and height are left as they were.
        imp.originX = std::min(b.x1, b.x2);
        imp.originY = std::min(b.y1, b.y2);
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_GetPgSizeEx(
    C_Pdf* doc, C_ImpPdf* imported, PL_PointTD& origin, float& width, float& height)
{
    origin = PL_PointTD {};
    width = height = 0;
    // Returns the stored placement box, whereas pl_ImpPdf_GetPgSize computes from the current box
    // mode. After a change of mode the two can differ until a page is selected again.
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        origin.x = imp.originX;
        origin.y = imp.originY;
        width = imp.boxWidth;
        height = imp.boxHeight;
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_GetPgSize(C_Pdf* doc, C_ImpPdf* imported, float& width, float& height)
{
    width = height = 0;
    return onImport(doc, imported, [&](C_ImpPdf& imp) -> PL_ERROR {
        const PdfImportBox& b = imp.boxes[importBoxIndex(imp.boxMode)];
        width = std::fabs(b.x2 - b.x1);
        height = std::fabs(b.y2 - b.y1);
        // Before a page is selected the boxes are all zero, so this also answers a call made too
        // early.
        if (PdfNearlyEqual(width, 0, doc->precision) || PdfNearlyEqual(height, 0, doc->precision))
            return imp.reportError(*doc, kPdfImportPage, false);
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_GetPgRotate(C_Pdf* doc, C_ImpPdf* imported, int& rotate)
{
    rotate = 0;
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        rotate = imp.rotation;
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_SetBoxMode(C_Pdf* doc, C_ImpPdf* imported, PL_ImpPdf_BoxModeE mode)
{
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        // Only the mode changes here. The stored origin and size follow at the next selectPage().
        imp.boxMode = mode;
        imp.import->setBoxOption(static_cast<EBox>(mode >= 0 && mode <= 4 ? mode : 0));
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_IsTaggedPDF(C_Pdf* doc, C_ImpPdf* imported, bool& tagged)
{
    tagged = false;
    return onImport(doc, imported, [&](C_ImpPdf& imp) {
        tagged = imp.tagged;
        return PL_OK;
    });
}

void pl_ImpPdf_GetOutputIntentCount(C_Pdf* /*doc*/, C_ImpPdf* imported, int& count)
{
    // Works without the guard or the stored error, so it also answers for a source that failed to
    // open; a null object gives 0.
    count = imported ? imported->intentCount : 0;
}

PL_ERROR pl_ImpPdf_GetOutputIntent(C_Pdf* doc, C_ImpPdf* imported, unsigned int& handle, int n)
{
    handle = 0;
    return onImport(doc, imported, [&](C_ImpPdf& imp) -> PL_ERROR {
        // Intents are numbered from 1, and 0 also means the first. With two handles, 0 and 1 give
        // the first, 2 the second, and 3 is an error.
        const int index = n == 0 ? 1 : n;
        if (index < 1 || static_cast<size_t>(index) > imp.intentHandles.size())
            return imp.reportError(*doc, PL_ERR_PDFX_IMPORTED, false);
        handle = imp.intentHandles[static_cast<size_t>(index - 1)];
        return PL_OK;
    });
}

PL_ERROR pl_ImpPdf_Do(C_Pdf* doc, C_ImpPdf* imported, float x, float y, float width, float height)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!imported)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        doc->flipY(y);
        return imported->place(*doc, x, y, width, height);
    });
}

PL_ERROR pl_ImpPdf_DoEx(C_Pdf* doc, C_ImpPdf* imported, float x, float y, float width,
    float height, float cx, float cy, float cwidth, float cheight)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!imported)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        doc->flipY(y);
        doc->flipY(cy);
        // The caller's rectangle replaces the stored placement box and is not put back here, so a
        // later placement or size query can see it until a page is selected again.
        imported->originX = cx;
        imported->originY = cy;
        imported->boxWidth = cwidth;
        imported->boxHeight = cheight;
        return imported->place(*doc, x, y, width, height);
    });
}

void pl_ImpPdf_Finish(C_Pdf* /*doc*/, C_ImpPdf** imported)
{
    if (!imported || !*imported)
        return;
    // The page import reads the stream until it goes: it is destroyed
    // first.
    C_ImpPdf* imp = *imported;
    // The explicit order matters: ownedSource is declared after import, so the destructor alone
    // would destroy the stream first, while the page import still refers to it.
    imp->import.reset();
    imp->ownedSource.reset();
    delete imp;
    *imported = nullptr;
}

void pl_SetAnnotsEnableOpt(C_Pdf* doc, RynPageImportNS_AnnotsEnableE enable)
{
    // readImportSource passes this value to the page import during opening, so it should be set
    // before the source is opened. The same holds for the form fields option below.
    doc->annotations().annotsEnable = enable;
}

void pl_SetAcroFormEnableOpt(C_Pdf* doc, RynPageImportNS_AcroFormsEnableE enable)
{
    doc->annotations().acroFormEnable = enable;
}
