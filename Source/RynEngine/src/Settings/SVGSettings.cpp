// The SVG section: its options with their ranges, and its element of option
// setting files (the fonts to embed as embed-font children).

#include <RynEngine/Settings/SVGSettings.h>

#include "Settings/SectionFile.h"

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <unicode/uchar.h>

#include <algorithm>

namespace RynEngine {

using RynCommon::RyOptionFileReport;
namespace OptionFile = RynCommon::OptionFile;

namespace {

// setJPEGQuality clamps into this range, so 0 is stored as 1 and 150 as 100. When load gets such a
// number it stores the clamped one and also marks the value as refused.
constexpr int kMinJPEGQuality = 1;
constexpr int kMaxJPEGQuality = 100;
constexpr int kMinResolution = 70;
constexpr int kMaxResolution = 500;

// Indexed by the version enumerators, so the order here has to follow SVG11, SVGBASIC, SVGTINY.
// Both load and save go through this table.
constexpr const char16_t* kVersionWords[] = { u"1.1", u"Basic", u"Tiny" };
// Indexed by the image processing enumerators, in save only. load compares with its own literals,
// so a changed word has to be changed there too.
constexpr const char16_t* kImageProcessingWords[] = { u"embed-all", u"copy-all", u"link", u"copy" };

// isTrue alone cannot tell a false value from one that is no boolean at all; load needs the
// difference to decide on refusal.
bool isBool(const KwValue& v)
{
    return v.isTrue() || v.isFalse();
}

} // namespace

SVGSettings::SVGSettings()
{
    init();
}

SVGSettings::SVGSettings(const SVGSettings& other) = default;
SVGSettings::~SVGSettings() = default;

// load does not call this: options whose attributes are missing from a section keep what they had,
// so a caller that wants a clean start has to call it first.
void SVGSettings::init()
{
    svgVersion_ = SVG11;
    gzipCompression_ = false;
    imageProcessing_ = IMAGE_EMBED_ALL;
    baseUri_.remove();
    imageCopyPath_.remove();
    singleFile_ = false;
    embedAllFonts_ = false;
    embedFonts_.remove();
    errorOnEmbedFault_ = true;
    imageConversion_ = CONVERT_AUTO;
    jpegQuality_ = 80;
    rasterizeResolution_ = 108;
    format_.remove();
    imageRename_ = false;
    imagePrefix_.remove();
    singlePageNumber_ = false;
    singleFileMaxHeight_ = KwValue();
    singleFileMaxPages_ = 0;
    encoding_.remove();
    dmx_ = false;
    // The null text, which differs from the empty one.
    dmxParams_.setToBogus();
    // Zero means downsampling is off; save then writes the attribute with an empty value.
    downsamplingDPI_ = 0;
    downsamplingMaxPixel_ = 0;
    downsamplingMethod_ = DOWNSAMPLING_1;
}

UnicodeString SVGSettings::getImageCopyPath() const
{
    // The default is supplied on reading only. The member stays empty, and save writes the member,
    // so an unset path is not turned into an explicit "./" in the file.
    return imageCopyPath_.isEmpty() ? UnicodeString(u"./") : imageCopyPath_;
}

UnicodeString SVGSettings::getFormat() const
{
    return format_.isEmpty() ? UnicodeString(u"1") : format_;
}

void SVGSettings::setImageConversion(IMAGECONVERSION c)
{
    // A value outside the enumeration leaves the earlier choice in place, unlike the numeric
    // setters, which move to the nearest limit.
    if (c >= CONVERT_AUTO && c <= CONVERT_JPEG_ALL)
        imageConversion_ = c;
}

void SVGSettings::setJPEGQuality(int quality)
{
    jpegQuality_ = std::clamp(quality, kMinJPEGQuality, kMaxJPEGQuality);
}

void SVGSettings::setRasterizeResolution(int dpi)
{
    rasterizeResolution_ = std::clamp(dpi, kMinResolution, kMaxResolution);
}

// The parameters are replaced even when on is false. Neither load nor save touches this pair.
void SVGSettings::setDmX(bool on, const UnicodeString& params)
{
    dmx_ = on;
    dmxParams_ = params;
}

void SVGSettings::setImageDownsamplingMethod(int method)
{
    // Only 2 and 3 are taken over as they are; 7, for example, falls back to DOWNSAMPLING_1. load
    // compares the stored method with the number it passed to notice the fallback.
    downsamplingMethod_ = method == 2 || method == 3 ? static_cast<DownsamplingMethod>(method)
                                                     : DOWNSAMPLING_1;
}

// Attributes come first, because reading the embed-font children moves the parser off the
// section's start tag. On return the parser is at the section's end tag or at the end of the
// document.
void SVGSettings::load(KwXmlParser* parser, RyOptionFileReport* report)
{
    SectionFile::readAttributes(parser, report, [this](const UnicodeString& key, const UnicodeString& text, bool& accepted) {
        // Parsed once for every key; the options that hold plain text take the raw attribute text
        // instead.
        const KwValue v = KwParser::parse(text, 0);
        // Text that is neither true nor false still sets the member to false, besides being
        // refused.
        auto flag = [&](bool& member) {
            member = v.isTrue();
            accepted = isBool(v);
        };
        // A number through a setter that clamps: refused when not a number
        // or not kept as given.
        auto clamped = [&](auto set, const int& member) {
            set(v.getIntegerValue());
            // The member is the field the setter has just written. With jpeg-quality 150 it holds
            // 100, the two numbers differ and the value is reported, though 100 stays in effect.
            accepted = v.isNumeric() && member == v.getIntegerValue();
        };
        if (key == u"svg-version") {
            // The version number has to match exactly, while the two words match in any letter
            // case, so "BASIC" is accepted. An unknown word is refused and leaves the version
            // unchanged.
            if (text == kVersionWords[SVG11])
                svgVersion_ = SVG11;
            else if (text.caseCompare(kVersionWords[SVGBASIC], U_FOLD_CASE_DEFAULT) == 0)
                svgVersion_ = SVGBASIC;
            else if (text.caseCompare(kVersionWords[SVGTINY], U_FOLD_CASE_DEFAULT) == 0)
                svgVersion_ = SVGTINY;
            else
                accepted = false;
        } else if (key == u"gzip-compression") {
            flag(gzipCompression_);
        } else if (key == u"image-processing") {
            // Every other word embeds all images.
            imageProcessing_ = text == u"link" ? IMAGE_LINK
                : text == u"copy"              ? IMAGE_COPY
                : text == u"copy-all"          ? IMAGE_COPY_ALL
                                               : IMAGE_EMBED_ALL;
        } else if (key == u"base-uri") {
            baseUri_ = text;
        } else if (key == u"copy-image-path") {
            imageCopyPath_ = text;
        } else if (key == u"embed-all-fonts") {
            flag(embedAllFonts_);
        } else if (key == u"format") {
            format_ = text;
        } else if (key == u"error-on-embed-fault") {
            flag(errorOnEmbedFault_);
        } else if (key == u"image-conversion") {
            // Any word not listed, "auto" among them, selects CONVERT_AUTO and is not reported.
            imageConversion_ = text == u"jpeg" ? CONVERT_JPEG
                : text == u"png"               ? CONVERT_PNG
                : text == u"jpeg-all"          ? CONVERT_JPEG_ALL
                                               : CONVERT_AUTO;
        } else if (key == u"jpeg-quality") {
            clamped([this](int n) { setJPEGQuality(n); }, jpegQuality_);
        } else if (key == u"singlefile") {
            flag(singleFile_);
        } else if (key == u"rename-copy-image") {
            flag(imageRename_);
        } else if (key == u"copy-image-prefix") {
            imagePrefix_ = text;
        } else if (key == u"image-downsampling-dpi") {
            // Written empty while off.
            setImageDownsamplingDPI(v.getIntegerValue());
            // Empty text has to pass, since save writes it for a resolution below 1; other text
            // that is not a number is refused.
            accepted = text.isEmpty() || v.isNumeric();
        } else if (key == u"image-downsampling-method") {
            setImageDownsamplingMethod(v.getIntegerValue());
            accepted = v.isNumeric() && downsamplingMethod_ == v.getIntegerValue();
        } else if (key == u"single-page-number") {
            flag(singlePageNumber_);
        } else if (key == u"single-file-max-height") {
            // Kept as the parsed value rather than reduced to an integer; save writes it back
            // through its text form.
            singleFileMaxHeight_ = v;
        } else if (key == u"single-file-max-pages") {
            singleFileMaxPages_ = v.getIntegerValue();
            accepted = v.isNumeric();
        } else if (key == u"rasterize-resolution") {
            clamped([this](int n) { setRasterizeResolution(n); }, rasterizeResolution_);
        } else if (key == u"encoding") {
            encoding_ = text;
        } else {
            // False makes readAttributes report an unknown key. A known key with a bad value
            // returns true and clears accepted instead, which is reported as a refused value.
            return false;
        }
        return true;
    });
    // A section without usable embed-font children keeps the fonts set earlier. One that names any
    // replaces the whole list and does not add to it.
    const UnicodeString fonts = SectionFile::readEmbedFonts(parser, report);
    if (!fonts.isEmpty())
        embedFonts_ = fonts;
}

void SVGSettings::save(KwXmlSerializer* serializer) const
{
    // The order matters: the section element has to be open before the first attribute, and all
    // attributes have to be written before the first child, which puts character content into the
    // element.
    SectionFile::startSection(serializer, OptionFile::Section::SVG);
    SectionFile::Writer w(serializer);
    // The check guards the table index; a version outside the table writes no attribute.
    if (svgVersion_ >= SVG11 && svgVersion_ <= SVGTINY)
        w.word(u"svg-version", kVersionWords[svgVersion_]);
    w.flag(u"gzip-compression", gzipCompression_);
    if (imageProcessing_ >= IMAGE_EMBED_ALL && imageProcessing_ <= IMAGE_COPY)
        w.word(u"image-processing", kImageProcessingWords[imageProcessing_]);
    w.text(u"base-uri", baseUri_);
    w.text(u"copy-image-path", imageCopyPath_);
    w.flag(u"embed-all-fonts", embedAllFonts_);
    w.text(u"format", format_);
    w.flag(u"error-on-embed-fault", errorOnEmbedFault_);
    w.word(u"image-conversion",
        imageConversion_ == CONVERT_JPEG      ? u"jpeg"
            : imageConversion_ == CONVERT_PNG ? u"png"
                                              : u"auto");
    w.number(u"jpeg-quality", jpegQuality_);
    w.flag(u"singlefile", singleFile_);
    w.flag(u"rename-copy-image", imageRename_);
    w.text(u"copy-image-prefix", imagePrefix_);
    // The text of a null value stands for off, and load accepts it as such.
    if (downsamplingDPI_ >= 1)
        w.number(u"image-downsampling-dpi", downsamplingDPI_);
    else
        w.text(u"image-downsampling-dpi", KwValue().toString());
    w.number(u"image-downsampling-method", downsamplingMethod_);
    w.flag(u"single-page-number", singlePageNumber_);
    w.text(u"single-file-max-height", singleFileMaxHeight_.toString());
    w.number(u"single-file-max-pages", singleFileMaxPages_);
    w.number(u"rasterize-resolution", rasterizeResolution_);
    w.text(u"encoding", encoding_);
    // Has to stay after the last attribute, as each child starts with a line break inside the
    // section element.
    SectionFile::writeEmbedFonts(w, embedFonts_);
    SectionFile::endSection(serializer);
}

} // namespace RynEngine
