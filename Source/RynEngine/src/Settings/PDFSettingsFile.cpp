// The PDF section of option setting files: the options as attributes of the
// section element, the fonts to embed as its embed-font children.

#include <RynEngine/Settings/PDFSettings.h>

#include "Settings/SectionFile.h"

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwUnitType.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <iterator>

namespace RynEngine {

using RynCommon::RyOptionFileReport;
namespace OptionFile = RynCommon::OptionFile;

namespace {

// Every version value the settings know, combined levels included.
constexpr int32_t kVersionValues[]
    = { 0, 1, 2, 3, 4, 101, 103, 104, 105, 106, 200, 304, 305, 306, 400, 504, 505, 506 };

// The version text without a leading "pdf", in lower case.
UnicodeString versionKey(UnicodeString text)
{
    // The text is a by-value copy, so lowering it in place does not reach the caller.
    text.toLower();
    // Only the first "pdf" goes. "PDF/X-1a:2003+PDF/A-1a:2005" becomes "/x-1a:2003+pdf/a-1a:2005",
    // and the table's text is cut the same way before the comparison.
    if (text.startsWith(u"pdf"))
        text.remove(0, 3);
    return text;
}

// The version a text names ("PDF1.5", "1.5", "PDF/X-1a:2001", the combined
// levels as the writer writes them), in any letter case; -1 for none.
int32_t readVersion(const UnicodeString& text)
{
    const UnicodeString key = versionKey(text);
    // "PDF1.5" and "1.5" both reduce to "1.5", which matches the text of value 2. The values must
    // have a row in the version table: for one without, getPDFVersionStr() answers "PDF1.4", which
    // value 1 has already matched.
    for (int32_t v : kVersionValues) {
        if (key
            == versionKey(UnicodeString(
                PDFSettings::getPDFVersionStr(static_cast<PDFSettings::PDFVERSION>(v)))))
            return v;
    }
    return -1;
}

// A word of a list: its index, or -1 when the value equals none.
int32_t readWord(const KwValue& v, std::initializer_list<const char16_t*> words)
{
    int32_t i = 0;
    for (const char16_t* w : words) {
        // The word goes through the same parser as the attribute, so two parsed values are
        // compared and not a value with a text.
        if (v == KwParser::parse(UnicodeString(w), 0))
            return i;
        ++i;
    }
    return -1;
}

// In this list and those below, the position of a word is the number of its enumerator: load()
// casts the index and save() looks the word up by it. "jpeg2000" is therefore 3, and inserting a
// word in the middle would shift the meaning of the later ones.
constexpr std::initializer_list<const char16_t*> kImageCompression
    = { u"auto", u"jpeg", u"zlib", u"jpeg2000", u"keeplzw" };
constexpr std::initializer_list<const char16_t*> kDownsampling
    = { u"none", u"average", u"bicubic", u"subsampling" };
constexpr std::initializer_list<const char16_t*> kMonochrome
    = { u"ccitt4", u"ccitt3", u"runlength", u"zlib", u"none" };
constexpr std::initializer_list<const char16_t*> kRGBConversion
    = { u"none", u"black", u"gray", u"all", u"cmyk" };
constexpr std::initializer_list<const char16_t*> kOverprint
    = { u"none", u"stroking", u"painting", u"both", u"black" };
constexpr std::initializer_list<const char16_t*> kOverprintMode = { u"zero", u"nonzero" };
constexpr std::initializer_list<const char16_t*> kPrinting
    = { u"none", u"low-resolution", u"high-resolution" };
// Compared with the lowered text in load(); save() writes the same words with capitals from its
// own list, which must keep this order.
constexpr std::initializer_list<const char16_t*> kEncryption
    = { u"40rc4", u"128rc4", u"128aes", u"256aes" };

// Separates a proper "false" from a text that is no boolean at all; isTrue() gives false for both.
bool isBool(const KwValue& v)
{
    return v.isTrue() || v.isFalse();
}

// The word of an index, or the fallback word outside the list.
const char16_t* wordOf(
    std::initializer_list<const char16_t*> words, int32_t index, const char16_t* fallback)
{
    // The index is checked against the length first: for the five overprint words, 4 gives
    // "black", while 5 and -1 give the fallback.
    return index >= 0 && index < static_cast<int32_t>(words.size()) ? std::data(words)[index]
                                                                    : fallback;
}

// An output scale: a positive percentage or absolute length.
bool isScale(const KwValue& v)
{
    // Zero and negative scales are refused, and so are plain numbers without a unit or percent
    // sign, relative lengths and words.
    return (v.isPercentage() || v.isAbsoluteLength()) && v.getRealValue(KW_UNIT_NONE) > 0;
}

using SectionFile::Writer;

} // namespace

// Reads the attributes of the section in their order in the element, then its children. Nothing is
// reset first, so options the section leaves out keep their current values. The order counts:
// setters that depend on the version judge by what has been read so far, so pdf-version should
// precede the options it rules. A refused or unknown entry is reported if there is a report, and
// reading goes on.
void PDFSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    for (int32_t i = 0; i < parser->getAttributeCount(); ++i) {
        // Attributes of a foreign namespace are passed over without a report.
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        const UnicodeString key = parser->getAttributeLocalName(i).toString();
        const UnicodeString& text = parser->getAttributeValue(i);
        // Each value is held in three forms: the raw text for passwords and the version, the
        // parsed value for most options, and the lowered text for words compared without regard to
        // case.
        const KwValue v = KwParser::parse(text, 0);
        UnicodeString lower(text);
        lower.toLower();
        // An unknown key is reported as such; accepted matters only for a known one.
        bool known = true;
        bool accepted = true;
        // A boolean reading always stores; only its value may be off.
        auto flag = [&](auto set) {
            set(v.isTrue());
            accepted = isBool(v);
        };
        auto word = [&](std::initializer_list<const char16_t*> words, auto set) {
            const int32_t n = readWord(v, words);
            // An unknown word keeps the current option. The flag is set before the call because
            // the setter passed in may itself clear it, as printing-allowed does.
            accepted = n >= 0;
            if (accepted)
                set(n);
        };
        // Through a setter whose rule may refuse: accepted when the option
        // now holds what was asked.
        auto ruled = [&](auto set, auto get, auto wanted) {
            set(wanted);
            accepted = get() == wanted;
        };
        if (key == u"pdf-version") {
            const int32_t version = readVersion(text);
            accepted = version >= 0;
            // Assigned directly because setPDFVersion() refuses the combined levels, which a file
            // may name. An unknown text keeps the version.
            if (accepted)
                pdfVersion_ = static_cast<PDFVERSION>(version);
        } else if (key == u"tagged-pdf") {
            flag([&](bool on) { setTaggedPDF(on); });
            // setTaggedPDF() stores false for a version of base 0, so "true" after "PDF1.3" is a
            // valid boolean and is still refused.
            accepted = accepted && taggedPDF_ == v.isTrue();
        } else if (key == u"error-on-tagged-pdf-fault") {
            flag([&](bool on) { errorOnTaggedPDFFault_ = on; });
        } else if (key == u"default-output-intent") {
            defaultOutputIntent_ = v.getStringValue();
        } else if (key == u"error-on-pdfx-fault") {
            flag([&](bool on) { errorOnPDFXFault_ = on; });
        } else if (key == u"joboptions") {
            setJoboptions(v.getStringValue());
        } else if (key == u"EPS-processor") {
            // An unknown word gives 0, the same as "none"; only the line on accepted tells the two
            // apart.
            epsProcessor_ = lower == u"distiller" ? 1 : lower == u"ghostscript" ? 2 : 0;
            // Marks that the file named a processor, so save() writes the attribute again even
            // when it is "none".
            epsProcessorGiven_ = true;
            accepted = epsProcessor_ != 0 || lower == u"none";
        } else if (key == u"ghostscript") {
            setGhostscript(v.getStringValue());
        } else if (key == u"gs-add-options") {
            setGsAddOptions(v.getStringValue());
        } else if (key == u"embed-all-fonts") {
            // Both the word and the boolean reading are tried, since this option has a third state
            // that no boolean can express. -1 marks a text that is none of the three.
            const EMBEDALLFONT e = v == KwParser::parse(UnicodeString(u"false"), 0) || v.isFalse()
                ? EMBED_FALSE
                : v == KwParser::parse(UnicodeString(u"true"), 0) || v.isTrue() ? EMBED_TRUE
                : v == KwParser::parse(UnicodeString(u"base14"), 0)             ? EMBED_BASE14
                                                                                : EMBEDALLFONT(-1);
            if (e < 0)
                accepted = false;
            else
                ruled([&](EMBEDALLFONT x) { setEmbedAllFonts(x); }, [&] { return embedAllFonts_; },
                    e);
        } else if (key == u"error-on-embed-fault") {
            flag([&](bool on) { setErrorOnEmbedFault(on); });
            // Under PDF/X the setter keeps the old flag, so a "false" is refused if true is
            // stored.
            accepted = accepted && errorOnEmbedFault_ == v.isTrue();
        } else if (key == u"error-on-missing-glyph") {
            flag([&](bool on) { errorOnMissingGlyph_ = on; });
        } else if (key == u"embed-font-encoding") {
            embedFontEncoding_ = v.toString();
        } else if (key == u"embed-subset-font-percentage") {
            // For 150 the setter keeps the old percentage, the comparison fails and the value is
            // refused.
            ruled([&](int32_t n) { setEmbedSubsetFontPercentage(n); },
                [&] { return embedSubsetPercentage_; }, v.getIntegerValue());
            // Keeps a text that is no number from passing because its integer reading happens to
            // equal the stored percentage.
            accepted = accepted && v.isNumeric();
        } else if (key == u"user-password") {
            // The raw text is used, so the parser cannot alter a password that looks like a number
            // or a quoted string. The field is compared, not the getter, which hides a stored
            // password when the version has no permission control.
            ruled([&](const UnicodeString& t) { setUserPassword(t); },
                [&] { return userPassword_; }, text);
        } else if (key == u"owner-password" || key == u"master-password") {
            // Two names for one option; when both are present, the later attribute wins.
            ruled([&](const UnicodeString& t) { setMasterPassword(t); },
                [&] { return masterPassword_; }, text);
        } else if (key == u"encryption-level") {
            // The plain numbers first; "128aes" has no integer reading.
            const int32_t n = v.isNumeric() ? v.getIntegerValue() : 0;
            // A bare 40 or 128 means the RC4 level of that length, 0 or 1. Other texts fall
            // through to the words, where "128AES" is lowered and gives 2.
            int32_t level = n == 40 ? 0 : n == 128 ? 1 : -1;
            if (level < 0) {
                for (int32_t k = 0; k < static_cast<int32_t>(kEncryption.size()); ++k)
                    if (lower == std::data(kEncryption)[k])
                        level = k;
            }
            accepted = level >= 0;
            // An unknown level leaves the current one.
            if (accepted)
                encryptLevel_ = static_cast<ENCRYPTLEVEL>(level);
        } else if (key == u"printing-allowed") {
            // Two checks in turn: the word must be known, then the setter must take it. Under a
            // version without permission control a known word is still refused unless that value
            // is already stored.
            word(kPrinting, [&](int32_t n) {
                ruled([&](PRINTALLOW p) { setPrintingAllowed(p); },
                    [&] { return printingAllowed_; }, static_cast<PRINTALLOW>(n));
            });
        } else if (key == u"no-printing") {
            // Shares its field with printing-allowed, so the later attribute decides: "false" here
            // after "low-resolution" there gives high resolution.
            const PRINTALLOW wanted = v.isTrue() ? PRINT_NONE : PRINT_HIGH_RESOLUTION;
            ruled([&](PRINTALLOW p) { setPrintingAllowed(p); }, [&] { return printingAllowed_; },
                wanted);
            accepted = accepted && isBool(v);
        } else if (key == u"no-changing") {
            // For this and the five permission flags below, two things are needed: the field must
            // hold the value after the setter ran, and the text must be a real boolean. A stray
            // word is passed on as false and then refused.
            ruled([&](bool on) { setNoChanging(on); }, [&] { return noChanging_; }, v.isTrue());
            accepted = accepted && isBool(v);
        } else if (key == u"no-content-copying") {
            ruled([&](bool on) { setNoContentCopying(on); }, [&] { return noContentCopying_; },
                v.isTrue());
            accepted = accepted && isBool(v);
        } else if (key == u"no-adding-or-changing-comments") {
            ruled([&](bool on) { setNoAddingOrChangingComments(on); }, [&] { return noComments_; },
                v.isTrue());
            accepted = accepted && isBool(v);
        } else if (key == u"no-fill-form") {
            ruled([&](bool on) { setNoFillForm(on); }, [&] { return noFillForm_; }, v.isTrue());
            accepted = accepted && isBool(v);
        } else if (key == u"no-accessibility") {
            ruled([&](bool on) { setNoAccessibility(on); }, [&] { return noAccessibility_; },
                v.isTrue());
            accepted = accepted && isBool(v);
        } else if (key == u"no-assemble-doc") {
            ruled(
                [&](bool on) { setNoAssembleDoc(on); }, [&] { return noAssembleDoc_; }, v.isTrue());
            accepted = accepted && isBool(v);
        } else if (key == u"image-compression") {
            // The index becomes the enumerator directly, which is sound because word() calls this
            // only for a word in the list.
            word(kImageCompression,
                [&](int32_t n) { imageCompression_ = static_cast<IMAGECOMPRESSION>(n); });
        } else if (key == u"jpeg-quality") {
            // The setter clamps, so 150 is stored as 100 and then refused because 100 is not what
            // was asked. The option changes even though the value is reported.
            setJPEGQuality(v.getIntegerValue());
            accepted = v.isNumeric() && jpegQuality_ == v.getIntegerValue();
        } else if (key == u"image-downsampling") {
            word(kDownsampling,
                [&](int32_t n) { imageDownSampling_ = static_cast<IMAGEDOWNSAMPLING>(n); });
        } else if (key == u"image-downsampling-target-dpi") {
            // Unlike the quality, a value outside the range is not clamped: 3000 keeps the old
            // target and is refused.
            ruled([&](int32_t n) { setImageDownSamplingTarget(n); }, [&] { return imageTarget_; },
                v.getIntegerValue());
        } else if (key == u"image-downsampling-above-dpi") {
            ruled([&](int32_t n) { setImageDownSamplingDPI(n); }, [&] { return imageDPI_; },
                v.getIntegerValue());
        } else if (key == u"image-color-profile") {
            flag([&](bool on) { putImageColorProfile_ = on; });
        } else if (key == u"grayscale-compression") {
            word(kImageCompression,
                [&](int32_t n) { grayCompression_ = static_cast<IMAGECOMPRESSION>(n); });
        } else if (key == u"grayscale-jpeg-quality") {
            setGrayscaleJPEGQuality(v.getIntegerValue());
            accepted = v.isNumeric() && grayJpegQuality_ == v.getIntegerValue();
        } else if (key == u"grayscale-downsampling") {
            word(kDownsampling,
                [&](int32_t n) { grayDownSampling_ = static_cast<IMAGEDOWNSAMPLING>(n); });
        } else if (key == u"grayscale-downsampling-target-dpi") {
            ruled([&](int32_t n) { setGrayscaleImageDownSamplingTarget(n); },
                [&] { return grayTarget_; }, v.getIntegerValue());
        } else if (key == u"grayscale-downsampling-above-dpi") {
            ruled([&](int32_t n) { setGrayscaleImageDownSamplingDPI(n); }, [&] { return grayDPI_; },
                v.getIntegerValue());
        } else if (key == u"monochrome-compression") {
            word(kMonochrome,
                [&](int32_t n) { monoCompression_ = static_cast<MONOCHROMECOMPRESSION>(n); });
        } else if (key == u"monochrome-downsampling") {
            word(kDownsampling,
                [&](int32_t n) { monoDownSampling_ = static_cast<IMAGEDOWNSAMPLING>(n); });
        } else if (key == u"monochrome-downsampling-target-dpi") {
            ruled([&](int32_t n) { setMonochromeImageDownSamplingTarget(n); },
                [&] { return monoTarget_; }, v.getIntegerValue());
        } else if (key == u"monochrome-downsampling-above-dpi") {
            ruled([&](int32_t n) { setMonochromeImageDownSamplingDPI(n); },
                [&] { return monoDPI_; }, v.getIntegerValue());
        } else if (key == u"text-and-lineart-compression") {
            flag([&](bool on) { compressContentStream_ = on; });
        } else if (key == u"object-compression") {
            flag([&](bool on) { compressObjectStream_ = on; });
        } else if (key == u"use-launch-for-relative-uri") {
            flag([&](bool on) { useLaunchForRelativeURI_ = on; });
        } else if (key == u"rgb-conversion") {
            word(
                kRGBConversion, [&](int32_t n) { rgbConversion_ = static_cast<RGBCONVERSION>(n); });
        } else if (key == u"rasterize-resolution") {
            // Clamped like the JPEG quality: 600 is stored as 500 and reported.
            setRasterizeResolution(v.getIntegerValue());
            accepted = v.isNumeric() && rasterizeResolution_ == v.getIntegerValue();
        } else if (key == u"scale-page-width" || key == u"scale-page-height") {
            // A refused scale keeps the earlier one; if none was ever set, the value stays null
            // and save() omits it.
            accepted = isScale(v);
            if (accepted)
                (key == u"scale-page-width" ? outputWidth_ : outputHeight_) = v;
        } else if (key == u"page-labels") {
            flag([&](bool on) { pageLabels_ = on; });
        } else if (key == u"linearized") {
            flag([&](bool on) { setLinearize(on); });
        } else if (key == u"gif-pass-through") {
            flag([&](bool on) { gifPassThrough_ = on; });
        } else if (key == u"signature") {
            flag([&](bool on) { setSignature(on); });
            // Under PDF/X or PDF/A setSignature() stores false, so "true" is refused there.
            accepted = accepted && signature_ == v.isTrue();
        } else if (key == u"signature-name") {
            signatureName_ = v.getStringValue();
        } else if (key == u"certificate-name") {
            certificateName_ = v.getStringValue();
        } else if (key == u"overprint") {
            word(kOverprint, [&](int32_t n) { overPrint_ = static_cast<OVERPRINT>(n); });
        } else if (key == u"overprint-mode") {
            word(kOverprintMode,
                [&](int32_t n) { overPrintMode_ = static_cast<OVERPRINT_MODE>(n); });
        } else if (key == u"reverse-page") {
            // Two spellings are read; save() writes the first.
            flag([&](bool on) { reversePage_ = on; });
        } else if (key == u"import-3D-annotation" || key == u"import-3Dannotation") {
            flag([&](bool on) { import3DAnnotation_ = on; });
        } else if (key == u"import-textmarkup-annotation") {
            flag([&](bool on) { importTextmarkupAnnotation_ = on; });
        } else if (key == u"convert-colorspace") {
            flag([&](bool on) { convertImageColorSpace_ = on; });
        } else if (key == u"embed-std-output-intent") {
            flag([&](bool on) { embedStdOutputIntent_ = on; });
        } else if (key == u"creator") {
            creator_ = v.toString();
        } else if (key == u"producer") {
            producer_ = v.toString();
        } else if (key == u"draw-test-border") {
            flag([&](bool on) { drawTestBorder_ = on; });
        } else {
            known = false;
        }
        // One report at most for each attribute, and an unknown key takes precedence over a
        // refused value.
        if (report && !known)
            report->unknownKey(*parser, i);
        else if (report && !accepted)
            report->refusedValue(*parser, i);
    }

    // The embed-font children, one level below the section.
    const UnicodeString fonts = SectionFile::readEmbedFonts(parser, report);
    // A section without such children keeps the current list and does not clear it.
    if (!fonts.isEmpty())
        embedFonts_ = fonts;
}

// Writes the section so that load() can read it back. Most options are written from the stored
// fields and always appear; those that count as unset when empty or null are left out. Where the
// version forbids an option, the permissions, the signature and the embedding error are written as
// the version has them, not as stored. The two passwords are not written.
void PDFSettings::save(KwXmlSerializer* serializer) const
{
    serializer->startElement(
        KwName(), KwName(), KwName(OptionFile::sectionName(OptionFile::Section::PDF)));
    // The writer adds attributes to the element just started, so all of them must come before the
    // first child.
    Writer w(serializer);
    const bool permissions = isControlPermission();
    // Comes first because load() works through the attributes in order and the setters for tags,
    // fonts, permissions and signature consult the version. Written later, it would leave them
    // judged by the previous one.
    w.text(u"pdf-version", UnicodeString(getPDFVersionStr()));
    // The stored flag, not the effective one: a PDF/A-1a file can say false here and isTaggedPDF()
    // still reports true.
    w.flag(u"tagged-pdf", taggedPDF_);
    // On is the default, so only the deviation is written.
    if (!errorOnTaggedPDFFault_)
        w.flag(u"error-on-tagged-pdf-fault", false);
    w.text(u"default-output-intent", defaultOutputIntent_);
    w.flag(u"error-on-pdfx-fault", errorOnPDFXFault_);
    // Tied to the attribute having been read, not to its value, so an explicit "none" is kept and
    // an unset option stays unset.
    if (epsProcessorGiven_)
        w.word(u"EPS-processor",
            epsProcessor_ == 1       ? u"distiller"
                : epsProcessor_ == 2 ? u"ghostscript"
                                     : u"none");
    if (!ghostscript_.isEmpty())
        w.text(u"ghostscript", ghostscript_);
    if (!gsAddOptions_.isEmpty())
        w.text(u"gs-add-options", gsAddOptions_);
    if (!joboptions_.isEmpty())
        w.text(u"joboptions", joboptions_);
    if (embedAllFonts_ >= 0 && embedAllFonts_ <= 2)
        w.word(u"embed-all-fonts",
            embedAllFonts_ == EMBED_FALSE      ? u"false"
                : embedAllFonts_ == EMBED_TRUE ? u"true"
                                               : u"base14");
    // PDF/X forces this on, so true is written there whatever is stored.
    w.flag(u"error-on-embed-fault", isPDFX() || errorOnEmbedFault_);
    w.flag(u"error-on-missing-glyph", errorOnMissingGlyph_);
    w.text(u"embed-font-encoding", KwValue(embedFontEncoding_, KW_UNIT_NONE).toString());
    w.number(u"embed-subset-font-percentage", embedSubsetPercentage_);
    // Indexed by the level, in the order of kEncryption. load() lowers the text first, so the
    // capitals read back: level 2 is written as "128AES" and found as "128aes".
    static constexpr const char16_t* kEncryptionWritten[]
        = { u"40RC4", u"128RC4", u"128AES", u"256AES" };
    if (encryptLevel_ >= 0 && encryptLevel_ <= 3)
        w.word(u"encryption-level", kEncryptionWritten[encryptLevel_]);
    // Without permission control the stored restriction is replaced by full printing, as
    // getPrintingAllowed() reports it.
    if (printingAllowed_ >= 0 && printingAllowed_ <= 2)
        w.word(u"printing-allowed",
            permissions ? wordOf(kPrinting, printingAllowed_, u"") : u"high-resolution");
    // A version without permission control writes false for all six flags, although the fields may
    // still hold true.
    w.flag(u"no-changing", permissions && noChanging_);
    w.flag(u"no-content-copying", permissions && noContentCopying_);
    w.flag(u"no-adding-or-changing-comments", permissions && noComments_);
    w.flag(u"no-fill-form", permissions && noFillForm_);
    w.flag(u"no-accessibility", permissions && noAccessibility_);
    w.flag(u"no-assemble-doc", permissions && noAssembleDoc_);
    // The fallback is the default set by init(), so an index outside the list still writes a word
    // that load() knows.
    w.word(u"image-compression", wordOf(kImageCompression, imageCompression_, u"auto"));
    w.number(u"jpeg-quality", jpegQuality_);
    w.word(u"image-downsampling", wordOf(kDownsampling, imageDownSampling_, u"none"));
    w.number(u"image-downsampling-target-dpi", imageTarget_);
    w.number(u"image-downsampling-above-dpi", imageDPI_);
    w.flag(u"image-color-profile", putImageColorProfile_);
    w.word(u"grayscale-compression", wordOf(kImageCompression, grayCompression_, u"auto"));
    w.number(u"grayscale-jpeg-quality", grayJpegQuality_);
    w.word(u"grayscale-downsampling", wordOf(kDownsampling, grayDownSampling_, u"none"));
    w.number(u"grayscale-downsampling-target-dpi", grayTarget_);
    w.number(u"grayscale-downsampling-above-dpi", grayDPI_);
    w.word(u"monochrome-compression", wordOf(kMonochrome, monoCompression_, u"ccitt4"));
    w.word(u"monochrome-downsampling", wordOf(kDownsampling, monoDownSampling_, u"none"));
    w.number(u"monochrome-downsampling-target-dpi", monoTarget_);
    w.number(u"monochrome-downsampling-above-dpi", monoDPI_);
    w.flag(u"text-and-lineart-compression", compressContentStream_);
    w.flag(u"object-compression", compressObjectStream_);
    w.flag(u"use-launch-for-relative-uri", useLaunchForRelativeURI_);
    if (rgbConversion_ >= 0 && rgbConversion_ <= 4)
        w.word(u"rgb-conversion", wordOf(kRGBConversion, rgbConversion_, u"none"));
    w.number(u"rasterize-resolution", rasterizeResolution_);
    w.flag(u"page-labels", pageLabels_);
    // Null means that no scale was ever accepted; the page then gets no attribute.
    if (!outputWidth_.isNull())
        w.text(u"scale-page-width", outputWidth_.toString());
    if (!outputHeight_.isNull())
        w.text(u"scale-page-height", outputHeight_.toString());
    w.flag(u"gif-pass-through", gifPassThrough_);
    w.flag(u"linearized", linearize_);
    // The same rule as isSignature(): PDF/X and PDF/A write false even if the flag is stored.
    w.flag(u"signature", !isPDFX() && !isPDFA() && signature_);
    if (!signatureName_.isEmpty())
        w.text(u"signature-name", signatureName_);
    if (!certificateName_.isEmpty())
        w.text(u"certificate-name", certificateName_);
    if (overPrint_ >= 0 && overPrint_ <= 4)
        w.word(u"overprint", wordOf(kOverprint, overPrint_, u"none"));
    // The mode is written only when painting is overprinted. With "none", "stroking" or "black" it
    // is dropped, and reading the file leaves the mode at whatever the settings held.
    if ((overPrint_ == OVERPRINT_PAINTING || overPrint_ == OVERPRINT_BOTH) && overPrintMode_ >= 0
        && overPrintMode_ <= 1)
        w.word(u"overprint-mode", wordOf(kOverprintMode, overPrintMode_, u"zero"));
    w.flag(u"reverse-page", reversePage_);
    w.flag(u"import-3D-annotation", import3DAnnotation_);
    w.flag(u"import-textmarkup-annotation", importTextmarkupAnnotation_);
    w.flag(u"convert-colorspace", convertImageColorSpace_);
    w.flag(u"embed-std-output-intent", embedStdOutputIntent_);
    if (!creator_.isEmpty())
        w.text(u"creator", creator_);
    if (!producer_.isEmpty())
        w.text(u"producer", producer_);
    // Off is the default, so the attribute appears only when the border is on.
    if (drawTestBorder_)
        w.flag(u"draw-test-border", true);

    // These are child elements, so they follow the last attribute and must be written before the
    // section is closed.
    SectionFile::writeEmbedFonts(w, embedFonts_);
    serializer->endElement();
    serializer->characters(u"\n");
}

} // namespace RynEngine
