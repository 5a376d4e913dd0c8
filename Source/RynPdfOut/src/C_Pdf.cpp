/*
 * Builds and tears down the document object, records its errors, hands out object numbers and
 * decides whether an imported file suits the document's PDF/X and PDF/A modes. The constructor
 * creates one part object for each area of the writer, and the methods reach them through
 * accessors such as conformance() and fileStructure(). An error travels as a return code, with its
 * text in errorMessage and, when it is to be remembered, its code in lastError. The destructor
 * reads lastError again to decide whether the output file is kept.
 */
#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfEncryption.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfImages.h"
#include "PdfNavigation.h"
#include "PdfStructure.h"
#include "PdfVersion.h"

#include <CSConvert/CSCMYConvert.h>
#include <KwFontService/FS_FontInfo.h>

#include <unicode/unistr.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Messages hold at most 1023 characters.
constexpr size_t kMaxMessage = 1023;

} // namespace

void PdfOutputOptions::setImageColorProfile(int32_t action, int32_t profile, int32_t invalidAction)
{
    imageOptionA = action;
    // Any other action leaves the profile handle of an earlier call in place.
    if (action == 1 || action == 3)
        imageOptionB = profile;
    imageOptionFlag = invalidAction == 0;
}

C_Pdf::C_Pdf()
    : actionTree(std::make_unique<PdfActionTree>(this))
    , fontsPart(std::make_unique<PdfFonts>())
    , structurePart(std::make_unique<PdfStructure>())
    , navigationPart(std::make_unique<PdfNavigation>())
    , colorsPart(std::make_unique<PdfColors>())
    , xobjectsPart(std::make_unique<PdfImages>())
    , annotationsPart(std::make_unique<PdfAnnotations>())
    , encryptionPart(std::make_unique<PdfEncryption>())
    , conformancePart(std::make_unique<PdfConformance>())
    , fileStructurePart(std::make_unique<PdfFileStructure>())
{
    errorMessage.reserve(32);
}

C_Pdf::~C_Pdf()
{
    // The side effects of teardown come first, in this order; the members
    // are then destroyed in reverse order of declaration.
    fileStream.reset();
    // A document dropped unfinished but without an error or abort keeps its file. The stream was
    // released above, so the file is closed before it is removed.
    if (!closedOk && (lastError != 0 || aborted) && !outputPath.isEmpty()) {
        std::string path;
        outputPath.toUTF8String(path);
        // Only a regular file is the document's own partial output: a
        // device or FIFO written in place stays.
        std::error_code ignored;
        // symlink_status does not follow links, so a symbolic link at the path is kept too. The
        // error_code overloads keep file system failures from throwing out of the destructor.
        if (std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(path, ignored);
    }
    freePagesNodes();
    fonts().lastFace = nullptr;
    fonts().fontInfoCache.clear();
    if (actionTree) {
        actionTree->actions.clear();
        actionTree.reset();
    }
}

void C_Pdf::setErrorMessage(std::u16string_view text)
{
    errorMessage.assign(text.substr(0, kMaxMessage));
}

PL_ERROR C_Pdf::fail(PL_ERROR code, std::u16string_view text)
{
    setErrorMessage(text);
    lastError = code;
    return code;
}

int32_t C_Pdf::newObjectNumber()
{
    fileStructure().objects.xref.push_back(PdfXrefEntry());
    // The number is the index of the new entry: with 5 entries present, the call answers 5.
    return static_cast<int32_t>(fileStructure().objects.xref.size() - 1);
}

void C_Pdf::setEncryptionDefaults()
{
    options.keyLength = document.version >= 4 && document.version <= 7 ? 128 : 40;
    options.permissions = -4;
}

void C_Pdf::resetVersionDefaults()
{
    setEncryptionDefaults();
    // Version 3 gets both bits (0x30), version 4 only 0x10, version 5 and above none. Bits are
    // only added here.
    if (document.version < 4)
        options.versionFlags |= 0x20;
    if (document.version < 5)
        options.versionFlags |= 0x10;
}

PL_ERROR C_Pdf::checkImportedVersion(PL_Version imported, bool record)
{
    const int32_t x = conformance().pdfxMode;
    const bool pdfaOn = PdfIsOneOrTwo(conformance().pdfaMode);
    const int32_t a = conformance().pdfaMode;
    // One level's no-check bit ends the whole check, even when the other level is on as well.
    if ((x != 0 && (options.pdfxAction & kPdfActionNoCheck)) || (x == 0 && !pdfaOn)
        || (pdfaOn && (options.pdfaAction & kPdfActionNoCheck)))
        return PL_OK;

    const PdfVersionParts parts = PdfSplitVersion(imported);
    PL_ERROR result = PL_OK;
    auto report = [&](PL_ERROR code, std::u16string_view text) {
        // The page import adds the imported file's name to this message.
        std::u16string message(text);
        message += u'.';
        setErrorMessage(message);
        if (record)
            lastError = code;
        return code;
    };

    if (x != 0) {
        bool accepted = false;
        // The cases are the imported file's part, x the document's mode: an imported 3 passes in
        // modes 3, 5 and 6, and an unlisted part is refused.
        switch (parts.pdfx) {
        case 1:
            accepted = x == 1 || x == 2;
            break;
        case 2:
            // Not tested against the document's part.
            accepted = true;
            break;
        case 3:
            accepted = x == 3 || x == 5 || x == 6;
            break;
        case 4:
            accepted = x == 4 || x == 5 || x == 6;
            break;
        case 5:
            accepted = x == 5;
            break;
        case 6:
            accepted = x == 5 || x == 6;
            break;
        default:
            accepted = false;
            break;
        }
        // A refusal that is ignored still goes on to the PDF/A check below.
        if (!accepted && !(options.pdfxAction & kPdfActionIgnore)) {
            result = report(PL_ERR_PDFX_IMPORTED,
                u"PDF/X fails because of incompliant pdfx of imported file");
            if (result != PL_OK)
                return result;
        }
    }
    if (pdfaOn) {
        // Only document mode 2 takes imports; in mode 1 even an imported part 1 is refused unless
        // the ignore bit is set.
        const bool accepted = (parts.pdfa == 1 || parts.pdfa == 2) && a == 2;
        if (!accepted && !(options.pdfaAction & kPdfActionIgnore))
            result = report(PL_ERR_PDFA_IMPORTED,
                u"PDF/A fails because of incompliant pdfa of imported file");
    }
    return result;
}
