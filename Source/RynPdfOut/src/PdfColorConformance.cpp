// PDF/X and PDF/A checks of colours, colour spaces, images and fonts: the
// device colour spaces a level allows depend on its output intents (and, in
// PDF/X-3, on the default colour spaces of the content).

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>

namespace {

// Codes from 3003 up belong to the PDF/X checks and codes from 3408 up to the PDF/A checks, so one
// kind of fault has a number in each: an image in a forbidden space gives 3004 or 3412.
constexpr PL_ERROR kPdfXColorSpaceFault = 3003;
constexpr PL_ERROR kPdfXImageSpaceFault = 3004;
constexpr PL_ERROR kPdfXImageCompressionFault = 3005;
constexpr PL_ERROR kPdfXImageSoftMaskFault = 3006;
constexpr PL_ERROR kPdfXImageMaskFault = 3007;
constexpr PL_ERROR kPdfAImageMaskFault = 3409;
constexpr PL_ERROR kPdfAColorSpaceFault = 3410;
constexpr PL_ERROR kPdfAImageSpaceFault = 3412;
constexpr PL_ERROR kPdfAImageSoftMaskFault = 3408;
constexpr PL_ERROR kPdfXFontLicence = 3017, kPdfXFontUnsupported = 3018, kPdfXFontOption = 3019;
constexpr PL_ERROR kPdfAFontLicence = 3413, kPdfAFontUnsupported = 3414, kPdfAFontOption = 3415;

// The first PDF/X family rejects these kinds outright, so an ICC-based space fails there even when
// its profile is CMYK.
bool conformCieKind(int32_t kind)
{
    return kind == PL_CS_CalGray || kind == PL_CS_CalRGB || kind == PL_CS_Lab || kind == PL_CS_ICCBased;
}

} // namespace

// The two families never overlap, and a mode in neither, such as 5, gets no colour fault from the
// checks below. The soft mask check does not ask for the family and still applies to it.
bool C_Pdf::pdfxFamilyOne() const
{
    const int32_t x = conformance().pdfxMode;
    return x == 1 || x == 2 || x == 4;
}

bool C_Pdf::pdfxFamilyThree() const
{
    const int32_t x = conformance().pdfxMode;
    return x == 3 || x == 6;
}

// Looks only at the innermost content context, the back of the stack. With no content open the
// answer is false, so coverage then rests on the output intents alone.
bool C_Pdf::hasDefaultSpace(int32_t type) const
{
    const PdfContentContext* context = contextStack.empty() ? nullptr : contextStack.back();
    return context && type >= 0 && type < 3 && context->resources.defaultColorSpaces[type] != 0;
}

// Gray is also covered by a CMYK intent, since it can print on the black channel, but an RGB
// intent alone does not cover it. Other kinds need no cover; checkImageConformance relies on this
// by passing 0 for calibrated gray and Lab.
bool C_Pdf::pdfx3Covers(int32_t kind) const
{
    switch (kind) {
    case PL_CS_DeviceGray:
        return hasDefaultSpace(PL_DefaultGray) || hasGrayIntent(false) || hasCMYKIntent(false);
    case PL_CS_DeviceRGB:
        return hasDefaultSpace(PL_DefaultRGB) || hasRGBIntent(false);
    case PL_CS_DeviceCMYK:
        return hasDefaultSpace(PL_DefaultCMYK) || hasCMYKIntent(false);
    default:
        return true;
    }
}

PL_ERROR C_Pdf::requirePdfaIntent()
{
    return conformance().outputIntents.empty() ? raise(PL_ERR_NO_OUTPUT_INTENT) : PL_OK;
}

// Only sc and SC depend on the current space; for the other operators family stays 0 and the
// callers go by the code itself. A positive space is a table handle, while zero or a negative
// value is already the kind.
PL_ERROR C_Pdf::operatorFamily(int32_t code, int32_t space, int32_t& family)
{
    family = 0;
    if (code != PL_Op_sc && code != PL_Op_SC)
        return PL_OK;
    if (space <= 0) {
        family = space;
        return PL_OK;
    }
    return colorSpaceFamily(space, family, false);
}

PL_ERROR C_Pdf::checkPdfxColorOperator(int32_t code, int32_t space)
{
    if (!checkingPdfX())
        return PL_OK;
    int32_t family = 0;
    if (PL_ERROR e = operatorFamily(code, space, family))
        return e;
    const bool sc = code == PL_Op_sc || code == PL_Op_SC;
    bool fails = false;
    // The first family is a fixed rule that no output intent can relax: RGB and CIE-based colours
    // fail, while gray and CMYK operators pass.
    if (pdfxFamilyOne()) {
        fails = code == PL_Op_rg || code == PL_Op_RG
            || (sc && (family == PL_CS_DeviceRGB || conformCieKind(family)));
    } else if (pdfxFamilyThree()) {
        // Here the same operator can pass or fail with the page's resources. With only a CMYK
        // intent, rg fails with 3003 until the current content has a default RGB space.
        if (code == PL_Op_k || code == PL_Op_K)
            fails = !pdfx3Covers(PL_CS_DeviceCMYK);
        else if (code == PL_Op_rg || code == PL_Op_RG || (sc && family == PL_CS_DeviceRGB))
            fails = !pdfx3Covers(PL_CS_DeviceRGB);
        else if (code == PL_Op_g || code == PL_Op_G)
            fails = !pdfx3Covers(PL_CS_DeviceGray);
    }
    return fails ? raiseLine(kPdfXColorSpaceFault) : PL_OK;
}

PL_ERROR C_Pdf::checkPdfaColorOperator(int32_t code, int32_t space)
{
    if (!checkingPdfA())
        return PL_OK;
    // The intent is required before the operator is looked at, so even a plain gray operator fails
    // in a PDF/A document that has no output intent.
    if (PL_ERROR e = requirePdfaIntent())
        return e;
    int32_t family = 0;
    if (PL_ERROR e = operatorFamily(code, space, family))
        return e;
    const bool sc = code == PL_Op_sc || code == PL_Op_SC;
    bool fails = false;
    // The g and G operators have no branch because gray needs no particular intent, only the one
    // requirePdfaIntent has already found.
    if (code == PL_Op_rg || code == PL_Op_RG || (sc && family == PL_CS_DeviceRGB))
        fails = !hasRGBIntent(true);
    else if (code == PL_Op_k || code == PL_Op_K || (sc && family == PL_CS_DeviceCMYK))
        fails = !hasCMYKIntent(true);
    return fails ? raiseLine(kPdfAColorSpaceFault) : PL_OK;
}

PL_ERROR C_Pdf::spaceKindForCheck(int32_t handleOrKind, int32_t& kind, bool& kindOnly)
{
    kindOnly = handleOrKind <= 0;
    if (kindOnly) {
        kind = handleOrKind;
        return PL_OK;
    }
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = getColorSpace(handleOrKind, entry))
        return e;
    kind = entry->kind;
    return PL_OK;
}

// The Separation part comes before the checkingPdfX test, so an ICC-based alternate without a
// handle is an error whenever a PDF/X mode is set. Moving that test up would drop this error.
PL_ERROR C_Pdf::checkPdfxColorSpace(int32_t handleOrKind, int depth)
{
    if (conformance().pdfxMode == 0)
        return PL_OK;
    int32_t kind = 0;
    bool kindOnly = false;
    if (PL_ERROR e = spaceKindForCheck(handleOrKind, kind, kindOnly))
        return e;
    // A Separation is judged by its alternate (the table has no cycles,
    // and the depth bounds a damaged one).
    if (kind == PL_CS_Separation && !kindOnly && depth < 8) {
        // Subtracting 1 is valid because spaceKindForCheck has already looked the handle up;
        // handles count from 1.
        const PdfColorSpaceEntry& entry = colors().colorSpaces[static_cast<size_t>(handleOrKind) - 1];
        if (entry.alternateHandle > 0)
            return checkPdfxColorSpace(entry.alternateHandle, depth + 1);
        // An ICC-based alternate needs its profile.
        if (entry.alternateKind == PL_CS_ICCBased)
            return raise(PL_ERR_EMPTY_PROFILE);
        return PL_OK;
    }
    if (!checkingPdfX())
        return PL_OK;
    bool fails = false;
    if (pdfxFamilyOne()) {
        fails = kind == PL_CS_DeviceRGB || conformCieKind(kind);
    } else if (pdfxFamilyThree()) {
        fails = !pdfx3Covers(kind);
    }
    return fails ? raiseLine(kPdfXColorSpaceFault) : PL_OK;
}

PL_ERROR C_Pdf::checkPdfaColorSpace(int32_t handleOrKind, int depth)
{
    if (!checkingPdfA())
        return PL_OK;
    if (PL_ERROR e = requirePdfaIntent())
        return e;
    int32_t kind = 0;
    bool kindOnly = false;
    if (PL_ERROR e = spaceKindForCheck(handleOrKind, kind, kindOnly))
        return e;
    if (kind == PL_CS_Separation && !kindOnly && depth < 8) {
        const PdfColorSpaceEntry& entry = colors().colorSpaces[static_cast<size_t>(handleOrKind) - 1];
        // An alternate without a handle is passed on as its kind. Being zero or negative, it takes
        // the kindOnly path in the nested call and is judged directly.
        return checkPdfaColorSpace(
            entry.alternateHandle > 0 ? entry.alternateHandle : entry.alternateKind, depth + 1);
    }
    bool fails = false;
    if (kind == PL_CS_DeviceRGB)
        fails = !hasRGBIntent(true);
    else if (kind == PL_CS_DeviceCMYK)
        fails = !hasCMYKIntent(true);
    else if (kind == PL_CS_DeviceGray)
        fails = !hasGrayIntent(true) && !hasCMYKIntent(true) && !hasRGBIntent(true);
    return fails ? raiseLine(kPdfAColorSpaceFault) : PL_OK;
}

// The first family accepts no default colour space, whatever its kind. In the second family those
// spaces are what makes device colours acceptable, as pdfx3Covers shows.
PL_ERROR C_Pdf::checkPdfxDefaultColorSpace()
{
    if (checkingPdfX() && pdfxFamilyOne())
        return raiseLine(kPdfXColorSpaceFault, 1);
    return PL_OK;
}

// The first fault found is returned, with PDF/X tested before PDF/A. With report false the code
// comes back without an error being raised, so a caller can probe an image first.
PL_ERROR C_Pdf::checkImageConformance(const PdfImageFacts& image, bool report)
{
    const auto fail = [&](PL_ERROR code) {
        return report ? raiseFileLine(code, image.fileName, true) : code;
    };
    // Raster colour codes: 0, 1 gray; 2 calibrated gray; 5, 11 CMYK; 7 Lab;
    // 8 palette; the others RGB.
    const int32_t c = image.colorCode;
    const bool gray = c == 0 || c == 1, calGray = c == 2, cmyk = c == 5 || c == 11, lab = c == 7;
    const bool rgb = !gray && !calGray && !cmyk && !lab; // palette included
    if (checkingPdfX()) {
        // With the conversion option on, the image's space is not judged here. The soft mask test
        // stays outside this block, because changing the colour space does not remove an alpha
        // channel.
        if (!options.pdfxCsConvert) {
            bool fails = false;
            if (pdfxFamilyOne())
                fails = !gray && !cmyk;
            else if (pdfxFamilyThree())
                fails = !pdfx3Covers(gray ? PL_CS_DeviceGray : cmyk ? PL_CS_DeviceCMYK
                            : rgb                              ? PL_CS_DeviceRGB
                                                               : 0);
            if (fails)
                return fail(kPdfXImageSpaceFault);
            if (image.compression == 2)
                return fail(kPdfXImageCompressionFault);
        }
        if (image.softMask)
            return fail(kPdfXImageSoftMaskFault);
    }
    if (checkingPdfA()) {
        if (!options.pdfaCsConvert) {
            // Calibrated gray and Lab fail whatever the intents are; for the other codes this
            // value is replaced by the intent test.
            bool fails = calGray || lab;
            if (gray)
                fails = !hasRGBIntent(true) && !hasCMYKIntent(true);
            else if (cmyk)
                fails = !hasCMYKIntent(true);
            else if (rgb)
                fails = !hasRGBIntent(true);
            if (fails)
                return fail(kPdfAImageSpaceFault);
        }
        // PDF/A-1 has no soft masks: an alpha channel cannot be kept.
        if (image.softMask)
            return fail(kPdfAImageSoftMaskFault);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::checkImageMaskConformance(int32_t bits, const UnicodeString& fileName, bool report)
{
    // Masks of one bit pass at every level, and so do all masks while document.version is below 4.
    if (document.version < 4 || bits == 1)
        return PL_OK;
    PL_ERROR code = 0;
    if (checkingPdfX())
        code = kPdfXImageMaskFault;
    else if (checkingPdfA())
        code = kPdfAImageMaskFault;
    if (!code)
        return PL_OK;
    return report ? raiseFileLine(code, fileName, true) : code;
}

// A request not to embed outweighs the decision: under PDF/A, decision 10 with noEmbedAsked set
// gives 3415 rather than a pass. Outside both standards an unembedded font is no fault.
PL_ERROR C_Pdf::checkFontConformance(int32_t decision, bool noEmbedAsked, const UnicodeString& font)
{
    // Embedded (10), or embedded in another way (2, 5), passes.
    const bool embedded = !noEmbedAsked && (decision == 10 || decision == 2 || decision == 5);
    if (embedded)
        return PL_OK;
    const auto codeOf = [&](PL_ERROR licence, PL_ERROR unsupported, PL_ERROR option) {
        if (noEmbedAsked)
            return option;
        if (decision == 3)
            return licence;
        if (decision == 4 || decision == 11)
            return unsupported;
        return option;
    };
    // When both standards are being checked, only the PDF/X code is raised.
    if (checkingPdfX())
        return raiseFont(codeOf(kPdfXFontLicence, kPdfXFontUnsupported, kPdfXFontOption), font);
    if (checkingPdfA())
        return raiseFont(codeOf(kPdfAFontLicence, kPdfAFontUnsupported, kPdfAFontOption), font);
    return PL_OK;
}
