/*
 * Holds the PDF output options and decides which of them the chosen PDF version permits. One table
 * describes the known versions, and the static queries look their answers up in it. Several
 * setters refuse or override a value the current version does not allow, so the version has to be
 * set before them. Their getters apply the same rules again on reading, because a later change of
 * version does not touch the stored values; with stored set they return the raw field. The
 * remaining setters only guard a range, by ignoring, clamping or replacing what lies outside.
 */
#include <RynEngine/Settings/PDFSettings.h>

#include <algorithm>

namespace RynEngine {

namespace {

// One row per known version value.
struct VersionRow {
    // The number of the PDFVERSION enumerator; findVersion() searches by it.
    int32_t value;
    const char* text;
    // The plain version, 0 to 4, the level is built on: PDF/X-1a:2003 has 1, which is PDF1.4.
    int32_t base;
    // What the level is or demands: PDF/X, PDF/A, tags required, CMYK only. The last two tell
    // whether passwords and permissions, and signatures, are available.
    bool pdfx, pdfa, tagged, cmyk, permission, signature;
};

// The combined levels are sums of their parts: 304 is 200 + 104, and 506 is 400 + 106. The file
// reader keeps its own list of these values, so a new row has to be added there too.
constexpr VersionRow kVersions[] = {
    { 0, "PDF1.3", 0, false, false, false, false, true, true },
    { 1, "PDF1.4", 1, false, false, false, false, true, true },
    { 2, "PDF1.5", 2, false, false, false, false, true, true },
    { 3, "PDF1.6", 3, false, false, false, false, true, true },
    { 4, "PDF1.7", 4, false, false, false, false, true, true },
    { 101, "PDF/X-1a:2001", 0, true, false, false, true, false, false },
    { 103, "PDF/X-3:2002", 0, true, false, false, false, false, false },
    { 104, "PDF/X-1a:2003", 1, true, false, false, true, false, false },
    { 105, "PDF/X-2:2003", 1, true, false, false, false, true, false },
    { 106, "PDF/X-3:2003", 1, true, false, false, false, false, false },
    { 200, "PDF/A-1a:2005", 1, false, true, true, false, false, false },
    { 304, "PDF/X-1a:2003+PDF/A-1a:2005", 1, true, true, true, true, false, false },
    { 305, "PDF/X-2:2003+PDF/A-1a:2005", 1, true, true, true, false, false, false },
    { 306, "PDF/X-3:2003+PDF/A-1a:2005", 1, true, true, true, false, false, false },
    { 400, "PDF/A-1b:2005", 1, false, true, false, false, false, false },
    { 504, "PDF/X-1a:2003+PDF/A-1b:2005", 1, true, true, false, true, false, false },
    { 505, "PDF/X-2:2003+PDF/A-1b:2005", 1, true, true, false, false, false, false },
    { 506, "PDF/X-3:2003+PDF/A-1b:2005", 1, true, true, false, false, false, false },
};

// Null for a value without a row. Each caller picks its own answer for that case, so the result
// must be checked before use.
const VersionRow* findVersion(int32_t v)
{
    for (const VersionRow& row : kVersions)
        if (row.value == v)
            return &row;
    return nullptr;
}

// trim() works in place, so the caller's string is copied first.
UnicodeString trimmed(const UnicodeString& text)
{
    UnicodeString t(text);
    return t.trim();
}

} // namespace

// init() sets most options; the strings and scales it leaves alone start out as their types
// construct them.
PDFSettings::PDFSettings(RySettings* owner)
    : settings_(owner)
    , digSig_(makeKw<RyDigSig>())
{
    init();
}

// Written out member by member, so a new field must be added here by hand or the copy loses it.
// The base is constructed afresh and takes nothing from the source object.
PDFSettings::PDFSettings(const PDFSettings& other)
    : KwRCObject()
    , settings_(other.settings_)
    , embedAllFonts_(other.embedAllFonts_)
    , errorOnMissingGlyph_(other.errorOnMissingGlyph_)
    , embedFonts_(other.embedFonts_)
    , errorOnEmbedFault_(other.errorOnEmbedFault_)
    , embedFontEncoding_(other.embedFontEncoding_)
    , embedSubsetPercentage_(other.embedSubsetPercentage_)
    , userPassword_(other.userPassword_)
    , masterPassword_(other.masterPassword_)
    , encryptLevel_(other.encryptLevel_)
    , printingAllowed_(other.printingAllowed_)
    , noChanging_(other.noChanging_)
    , noContentCopying_(other.noContentCopying_)
    , noComments_(other.noComments_)
    , noFillForm_(other.noFillForm_)
    , noAccessibility_(other.noAccessibility_)
    , noAssembleDoc_(other.noAssembleDoc_)
    , imageCompression_(other.imageCompression_)
    , jpegQuality_(other.jpegQuality_)
    , imageDownSampling_(other.imageDownSampling_)
    , imageTarget_(other.imageTarget_)
    , imageDPI_(other.imageDPI_)
    , putImageColorProfile_(other.putImageColorProfile_)
    , grayCompression_(other.grayCompression_)
    , grayJpegQuality_(other.grayJpegQuality_)
    , grayDownSampling_(other.grayDownSampling_)
    , grayTarget_(other.grayTarget_)
    , grayDPI_(other.grayDPI_)
    , monoCompression_(other.monoCompression_)
    , monoDownSampling_(other.monoDownSampling_)
    , monoTarget_(other.monoTarget_)
    , monoDPI_(other.monoDPI_)
    , compressContentStream_(other.compressContentStream_)
    , compressObjectStream_(other.compressObjectStream_)
    , useLaunchForRelativeURI_(other.useLaunchForRelativeURI_)
    , rasterizeResolution_(other.rasterizeResolution_)
    , rgbConversion_(other.rgbConversion_)
    , pdfVersion_(other.pdfVersion_)
    , defaultOutputIntent_(other.defaultOutputIntent_)
    , errorOnPDFXFault_(other.errorOnPDFXFault_)
    , taggedPDF_(other.taggedPDF_)
    , errorOnTaggedPDFFault_(other.errorOnTaggedPDFFault_)
    , epsProcessorGiven_(other.epsProcessorGiven_)
    , epsProcessor_(other.epsProcessor_)
    , ghostscript_(other.ghostscript_)
    , gsAddOptions_(other.gsAddOptions_)
    , joboptions_(other.joboptions_)
    , outputWidth_(other.outputWidth_)
    , outputHeight_(other.outputHeight_)
    , linearize_(other.linearize_)
    , gifPassThrough_(other.gifPassThrough_)
    , pageLabels_(other.pageLabels_)
    , drawTestBorder_(other.drawTestBorder_)
    , overPrintMode_(other.overPrintMode_)
    , overPrint_(other.overPrint_)
    , signature_(other.signature_)
    , signatureName_(other.signatureName_)
    , certificateName_(other.certificateName_)
    , digSig_(other.digSig_)
    , creator_(other.creator_)
    , producer_(other.producer_)
    , reversePage_(other.reversePage_)
    , import3DAnnotation_(other.import3DAnnotation_)
    , importTextmarkupAnnotation_(other.importTextmarkupAnnotation_)
    , convertImageColorSpace_(other.convertImageColorSpace_)
    , embedStdOutputIntent_(other.embedStdOutputIntent_)
{
}

PDFSettings::~PDFSettings() = default;

// Assigns the fields directly, so the rules of the version in force before the call cannot refuse
// a default. The Ghostscript path and options, the page scales, the signature and certificate
// names and the signature object are not touched and keep their values.
void PDFSettings::init()
{
    embedAllFonts_ = EMBED_FALSE;
    errorOnMissingGlyph_ = false;
    embedFonts_.remove();
    errorOnEmbedFault_ = true;
    embedFontEncoding_.remove();
    embedSubsetPercentage_ = 100;
    userPassword_.remove();
    masterPassword_.remove();
    encryptLevel_ = ENCRYPT_128RC4;
    printingAllowed_ = PRINT_HIGH_RESOLUTION;
    noChanging_ = noContentCopying_ = noComments_ = false;
    noFillForm_ = noAccessibility_ = noAssembleDoc_ = false;
    imageCompression_ = grayCompression_ = IMAGE_AUTO;
    jpegQuality_ = grayJpegQuality_ = 80;
    imageDownSampling_ = grayDownSampling_ = monoDownSampling_ = DOWNSAMPLING_NONE;
    imageTarget_ = grayTarget_ = 72;
    // One and a half times the target of 72, the same ratio as 450 to 300 for monochrome images
    // below.
    imageDPI_ = grayDPI_ = 108;
    putImageColorProfile_ = true;
    monoCompression_ = MONO_CCITT4;
    monoTarget_ = 300;
    monoDPI_ = 450;
    compressContentStream_ = true;
    compressObjectStream_ = false;
    useLaunchForRelativeURI_ = true;
    rasterizeResolution_ = 108;
    rgbConversion_ = RGB_NONE;
    defaultOutputIntent_ = UnicodeString(u"#OutputConditionIdentifier=CGATS TR 001");
    errorOnPDFXFault_ = true;
    taggedPDF_ = false;
    errorOnTaggedPDFFault_ = true;
    epsProcessorGiven_ = false;
    epsProcessor_ = 0;
    joboptions_.remove();
    linearize_ = false;
    gifPassThrough_ = true;
    pageLabels_ = true;
    drawTestBorder_ = false;
    overPrintMode_ = OVERPRINT_MODE_ZERO;
    overPrint_ = OVERPRINT_NONE;
    signature_ = false;
    creator_.remove();
    producer_.remove();
    reversePage_ = false;
    import3DAnnotation_ = true;
    importTextmarkupAnnotation_ = false;
    convertImageColorSpace_ = true;
    embedStdOutputIntent_ = false;
    pdfVersion_ = PDF14;
}

// --- Version -------------------------------------------------------------------

void PDFSettings::setPDFVersion(PDFVERSION v)
{
    // Takes the single levels only. The combined ones (304 to 306, 504 to 506) and unknown numbers
    // leave the version as it was; load() assigns the field directly to accept combined levels.
    // Options that clash with the new version are not changed here, since their getters apply the
    // rule on reading.
    if ((v >= 0 && v <= 4) || v == 101 || (v >= 103 && v <= 106) || v == 200 || v == 400)
        pdfVersion_ = v;
}

// For 104 this gives 1. A value without a row is returned unchanged.
int32_t PDFSettings::getPDFBaseVersion(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return row ? row->base : v;
}

// A value without a row gets the text of PDF1.4, so the result is never null.
const char* PDFSettings::getPDFVersionStr(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return row ? row->text : "PDF1.4";
}

bool PDFSettings::isPDFX(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return row && row->pdfx;
}

bool PDFSettings::isPDFA(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return row && row->pdfa;
}

bool PDFSettings::isNeedTagged(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return row && row->tagged;
}

bool PDFSettings::isSupportCMYKOnly(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return row && row->cmyk;
}

bool PDFSettings::isControlPermission(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    // A version without a row counts as unrestricted here, whereas the queries above answer false
    // for it.
    return !row || row->permission;
}

bool PDFSettings::isSupportSignature(PDFVERSION v)
{
    const VersionRow* row = findVersion(v);
    return !row || row->signature;
}

// --- Options ruled by the version ------------------------------------------------

PDFSettings::EMBEDALLFONT PDFSettings::getEmbedAllFonts(bool stored) const
{
    // PDF/X and PDF/A override the choice on reading only. The stored value survives and counts
    // again once a plain version is set.
    if (!stored && (isPDFX() || isPDFA()))
        return EMBED_BASE14;
    return embedAllFonts_;
}

void PDFSettings::setEmbedAllFonts(EMBEDALLFONT v)
{
    // Under PDF/X or PDF/A the call is ignored, as it is for a value outside 0 to 2.
    if (!isPDFX() && !isPDFA() && v >= 0 && v <= 2)
        embedAllFonts_ = v;
}

bool PDFSettings::isErrorOnEmbedFault(bool stored) const
{
    // Under PDF/X a failed embedding is an error whatever is stored.
    return (!stored && isPDFX()) || errorOnEmbedFault_;
}

void PDFSettings::setErrorOnEmbedFault(bool on)
{
    if (!isPDFX())
        errorOnEmbedFault_ = on;
}

UnicodeString PDFSettings::getUserPassword(bool stored) const
{
    // A stored password is hidden, not erased, while the version has no permission control.
    return stored || isControlPermission() ? userPassword_ : UnicodeString();
}

void PDFSettings::setUserPassword(const UnicodeString& password)
{
    // Ignored when the version has no permission control; an earlier password stays stored.
    if (isControlPermission())
        userPassword_ = password;
}

UnicodeString PDFSettings::getMasterPassword(bool stored) const
{
    return stored || isControlPermission() ? masterPassword_ : UnicodeString();
}

void PDFSettings::setMasterPassword(const UnicodeString& password)
{
    if (isControlPermission())
        masterPassword_ = password;
}

PDFSettings::PRINTALLOW PDFSettings::getPrintingAllowed(bool stored) const
{
    // Without permission control there is nothing to restrict, so full printing is reported.
    return stored || isControlPermission() ? printingAllowed_ : PRINT_HIGH_RESOLUTION;
}

void PDFSettings::setPrintingAllowed(PRINTALLOW v)
{
    if (isControlPermission())
        printingAllowed_ = v;
}

void PDFSettings::setNoPrinting(bool on)
{
    // A two-state form of setPrintingAllowed(): turning it off gives high resolution, even if low
    // resolution was set before.
    if (isControlPermission())
        printingAllowed_ = on ? PRINT_NONE : PRINT_HIGH_RESOLUTION;
}

PDFSettings::RGBCONVERSION PDFSettings::getRGBConversion(bool stored) const
{
    // A CMYK-only level such as 101 forces conversion to CMYK over the stored choice.
    return !stored && isSupportCMYKOnly() ? RGB_CMYK : rgbConversion_;
}

bool PDFSettings::isTaggedPDF(bool stored) const
{
    if (stored)
        return taggedPDF_;
    // Base 0 is PDF1.3, which covers the versions 0, 101 and 103: no tags there, even if they are
    // stored.
    if (getPDFBaseVersion() <= 0)
        return false;
    // Levels such as 200 require tags, so they report true with the option off.
    return isNeedTagged() || taggedPDF_;
}

void PDFSettings::setTaggedPDF(bool on)
{
    // Unlike the setters that ignore a refused call, this one stores false: with version 101,
    // setTaggedPDF(true) also clears an earlier true. The versions tested are those of base 0.
    taggedPDF_ = pdfVersion_ == PDFX1a_2001 || pdfVersion_ == PDFX3_2002 || pdfVersion_ <= 0 ? false : on;
}

bool PDFSettings::isSignature(bool stored) const
{
    // PDF/X and PDF/A report no signature although the flag may still be stored from an earlier
    // version.
    return (stored || (!isPDFX() && !isPDFA())) && signature_;
}

void PDFSettings::setSignature(bool on)
{
    // Under PDF/X or PDF/A false is stored, so the request does not come back when the version
    // changes.
    signature_ = !isPDFX() && !isPDFA() && on;
}

// --- Options with a range -----------------------------------------------------------

void PDFSettings::setEncryptLevel(ENCRYPTLEVEL v)
{
    // An unknown level is ignored and the current one stays; the compression and downsampling
    // setters below fall back to their defaults instead.
    if (v >= 0 && v <= 3)
        encryptLevel_ = v;
}

void PDFSettings::setImageCompression(IMAGECOMPRESSION v)
{
    imageCompression_ = v >= 0 && v <= 4 ? v : IMAGE_AUTO;
}

void PDFSettings::setGrayscaleImageCompression(IMAGECOMPRESSION v)
{
    grayCompression_ = v >= 0 && v <= 4 ? v : IMAGE_AUTO;
}

void PDFSettings::setMonochromeImageCompression(MONOCHROMECOMPRESSION v)
{
    monoCompression_ = v >= 0 && v <= 4 ? v : MONO_CCITT4;
}

void PDFSettings::setImageDownSampling(IMAGEDOWNSAMPLING v)
{
    imageDownSampling_ = v >= 0 && v <= 3 ? v : DOWNSAMPLING_NONE;
}

void PDFSettings::setGrayscaleImageDownSampling(IMAGEDOWNSAMPLING v)
{
    grayDownSampling_ = v >= 0 && v <= 3 ? v : DOWNSAMPLING_NONE;
}

void PDFSettings::setMonochromeImageDownSampling(IMAGEDOWNSAMPLING v)
{
    monoDownSampling_ = v >= 0 && v <= 3 ? v : DOWNSAMPLING_NONE;
}

void PDFSettings::setJPEGQuality(int32_t q)
{
    // Clamped, not refused: 0 becomes 1 and 150 becomes 100. load() compares the result with the
    // request to notice this.
    jpegQuality_ = std::clamp(q, 1, 100);
}

void PDFSettings::setGrayscaleJPEGQuality(int32_t q)
{
    grayJpegQuality_ = std::clamp(q, 1, 100);
}

void PDFSettings::setImageDownSamplingTarget(int32_t dpi)
{
    // A target outside 9 to 2400 is ignored and the earlier one stays. It is not checked against
    // the threshold of setImageDownSamplingDPI().
    if (dpi >= 9 && dpi <= 2400)
        imageTarget_ = dpi;
}

void PDFSettings::setGrayscaleImageDownSamplingTarget(int32_t dpi)
{
    if (dpi >= 9 && dpi <= 2400)
        grayTarget_ = dpi;
}

void PDFSettings::setMonochromeImageDownSamplingTarget(int32_t dpi)
{
    if (dpi >= 9 && dpi <= 2400)
        monoTarget_ = dpi;
}

void PDFSettings::setImageDownSamplingDPI(int32_t dpi)
{
    // The threshold may go up to 24000, ten times the limit of the target.
    if (dpi >= 9 && dpi <= 24000)
        imageDPI_ = dpi;
}

void PDFSettings::setGrayscaleImageDownSamplingDPI(int32_t dpi)
{
    if (dpi >= 9 && dpi <= 24000)
        grayDPI_ = dpi;
}

void PDFSettings::setMonochromeImageDownSamplingDPI(int32_t dpi)
{
    if (dpi >= 9 && dpi <= 2400)
        monoDPI_ = dpi;
}

void PDFSettings::setEmbedSubsetFontPercentage(int32_t percent)
{
    // Both ends are valid; anything else keeps the earlier percentage.
    if (percent >= 0 && percent <= 100)
        embedSubsetPercentage_ = percent;
}

void PDFSettings::setRasterizeResolution(int32_t dpi)
{
    // Pulled into range: 50 becomes 70 and 600 becomes 500.
    rasterizeResolution_ = std::clamp(dpi, 70, 500);
}

void PDFSettings::setGhostscript(const UnicodeString& path)
{
    // Blanks around the path are dropped, so a text of blanks only is stored as empty and save()
    // leaves the attribute out.
    ghostscript_ = trimmed(path);
}

void PDFSettings::setGsAddOptions(const UnicodeString& options)
{
    gsAddOptions_ = trimmed(options);
}

void PDFSettings::setJoboptions(const UnicodeString& options)
{
    joboptions_ = trimmed(options);
}

} // namespace RynEngine
