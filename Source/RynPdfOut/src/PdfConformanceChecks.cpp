// PDF/X and PDF/A checks of the document options: encryption, the
// document information, the view preferences and the graphics state. Each
// passes when its level is off or its pass bit is set.

#include "C_Pdf.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

namespace {

constexpr PL_ERROR kPdfXGraphicsStateFault = 3009;
constexpr PL_ERROR kPdfXViewPreferenceFault = 3010;
constexpr PL_ERROR kPdfXEncryptionFault = 3011;
constexpr PL_ERROR kPdfXInformationFault = 3015;
constexpr PL_ERROR kPdfAGraphicsStateFault = 3400;
constexpr PL_ERROR kPdfAEncryptionFault = 3401;
constexpr PL_ERROR kPdfATransparencyFault = 3424;

// ExtGState entries of the mask: blend mode, stroke alpha, fill alpha.
constexpr uint32_t kGStateBlend = 0x1, kGStateStrokeAlpha = 0x2, kGStateFillAlpha = 0x4;

} // namespace

bool C_Pdf::checkingPdfX() const
{
    return conformance().pdfxMode != 0 && !(options.pdfxAction & kPdfActionIgnore);
}

bool C_Pdf::checkingPdfA() const
{
    return PdfIsOneOrTwo(conformance().pdfaMode) && !(options.pdfaAction & kPdfActionIgnore);
}

PL_ERROR C_Pdf::checkEncryptionConformance()
{
    if (!encryptionRequested())
        return PL_OK;
    // PDF/X and PDF/A files are never encrypted.
    if (checkingPdfX())
        return raise(kPdfXEncryptionFault);
    if (checkingPdfA())
        return raise(kPdfAEncryptionFault);
    return PL_OK;
}

PL_ERROR C_Pdf::checkInformationConformance()
{
    // A PDF/X file names its title and the program that made it.
    if (checkingPdfX() && (fileStructure().objects.info.title.isEmpty() || fileStructure().objects.info.creator.isEmpty()))
        return raise(kPdfXInformationFault);
    return PL_OK;
}

PL_ERROR C_Pdf::checkViewPreferenceConformance()
{
    if (!checkingPdfX() || document.version <= 3)
        return PL_OK;
    // View and print areas and clips: crop, media or bleed box only.
    const auto& v = document.viewer.settings;
    for (int i = 3; i <= 6; ++i) {
        const int32_t box = v[static_cast<size_t>(PdfViewerSettings::kPreferences + i)];
        if (box < 0 || box > 2)
            return raise(kPdfXViewPreferenceFault);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::checkGraphicsStateConformance(const PdfExtGState& s)
{
    if (document.version < 4 || s.flags == 0)
        return PL_OK;
    const bool blended = (s.flags & kGStateBlend) && s.blendMode != 0;
    const bool transparent = ((s.flags & kGStateStrokeAlpha) && !PdfNearlyEqual(s.strokeAlpha, 1, s.precision))
        || ((s.flags & kGStateFillAlpha) && !PdfNearlyEqual(s.fillAlpha, 1, s.precision));
    if (checkingPdfX() && (blended || transparent))
        return raise(kPdfXGraphicsStateFault);
    if (checkingPdfA() && blended)
        return raise(kPdfAGraphicsStateFault);
    if (checkingPdfA() && transparent)
        return raise(kPdfATransparencyFault);
    return PL_OK;
}
