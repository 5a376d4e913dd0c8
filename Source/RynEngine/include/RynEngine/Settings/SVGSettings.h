#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {
class KwXmlParser;
class KwXmlSerializer;
} // namespace KwCommonNS
namespace RynCommon {
class RyOptionFileReport;
} // namespace RynCommon

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

// The options of SVG output: the profile, compression, how images are
// embedded, copied, linked and converted, which fonts are embedded, and the
// single-file and page-file naming options. The SVG writer reads them; the
// section stores them and reads and writes its element of option setting
// files.
//
// No lock: options are set before a run and only read while it runs.
class RYNENGINE_API SVGSettings : public KwRCObject {
    KW_DECLARE_TYPE(SVGSettings, KwRCObject, 0x1B32CF1Cu)

public:
    enum SVGVERSION : int32_t { SVG11 = 0, SVGBASIC = 1, SVGTINY = 2 };
    enum IMAGEPROCTYPE : int32_t { IMAGE_EMBED_ALL = 0, IMAGE_COPY_ALL = 1, IMAGE_LINK = 2, IMAGE_COPY = 3 };
    enum IMAGECONVERSION : int32_t {
        CONVERT_AUTO = 0, CONVERT_JPEG = 1, CONVERT_PNG = 2, CONVERT_JPEG_ALL = 3
    };
    enum DownsamplingMethod : int32_t { DOWNSAMPLING_1 = 1, DOWNSAMPLING_2 = 2, DOWNSAMPLING_3 = 3 };

    SVGSettings();
    // Every member copied, those that files do not carry too.
    SVGSettings(const SVGSettings& other);
    SVGSettings& operator=(const SVGSettings&) = delete;

    // Every default restored.
    void init();

    void setSVGVersion(SVGVERSION v) { svgVersion_ = v; }
    SVGVERSION getSVGVersion() const { return svgVersion_; }
    void setGzipCompression(bool on) { gzipCompression_ = on; }
    bool isGzipCompression() const { return gzipCompression_; }
    void setImageProcessingType(IMAGEPROCTYPE t) { imageProcessing_ = t; }
    IMAGEPROCTYPE getImageProcessingType() const { return imageProcessing_; }
    void setBaseUri(const UnicodeString& uri) { baseUri_ = uri; }
    const UnicodeString& getBaseUri() const { return baseUri_; }
    // "./" while none is set.
    void setImageCopyPath(const UnicodeString& path) { imageCopyPath_ = path; }
    UnicodeString getImageCopyPath() const;
    void setSingleFile(bool on) { singleFile_ = on; }
    bool isSingleFile() const { return singleFile_; }
    // The page number's format in page file names; "1" while none is set.
    void setFormat(const UnicodeString& format) { format_ = format; }
    UnicodeString getFormat() const;
    void setEmbedAllFonts(bool on) { embedAllFonts_ = on; }
    bool isEmbedAllFonts() const { return embedAllFonts_; }
    // Font names separated by commas.
    void setEmbedFonts(const UnicodeString& fonts) { embedFonts_ = fonts; }
    UnicodeString getEmbedFonts() const { return embedFonts_; }
    void setErrorOnEmbedFault(bool on) { errorOnEmbedFault_ = on; }
    bool isErrorOnEmbedFault() const { return errorOnEmbedFault_; }
    // A value outside 0..3 is ignored.
    void setImageConversion(IMAGECONVERSION c);
    IMAGECONVERSION getImageConversion() const { return imageConversion_; }
    // Clamped to 1..100.
    void setJPEGQuality(int quality);
    int getJPEGQuality() const { return jpegQuality_; }
    // Clamped to 70..500 dots per inch.
    void setRasterizeResolution(int dpi);
    int getRasterizeResolution() const { return rasterizeResolution_; }
    void setImageRename(bool on) { imageRename_ = on; }
    bool isImageRename() const { return imageRename_; }
    void setImagePrefix(const UnicodeString& prefix) { imagePrefix_ = prefix; }
    const UnicodeString& getImagePrefix() const { return imagePrefix_; }
    void setSinglePageNumber(bool on) { singlePageNumber_ = on; }
    bool isSinglePageNumber() const { return singlePageNumber_; }
    // Stored as given (a length as parsed).
    void setSingleFileMaxHeight(const KwValue& v) { singleFileMaxHeight_ = v; }
    const KwValue& getSingleFileMaxHeight() const { return singleFileMaxHeight_; }
    void setSingleFileMaxPages(int pages) { singleFileMaxPages_ = pages; }
    int getSingleFileMaxPages() const { return singleFileMaxPages_; }
    void setEncoding(const UnicodeString& encoding) { encoding_ = encoding; }
    const UnicodeString& getEncoding() const { return encoding_; }
    // A flag handed to the SVG writer with its parameter text, set together;
    // the text is the null text until set.
    void setDmX(bool on, const UnicodeString& params);
    bool getDmX() const { return dmx_; }
    const UnicodeString& getDmxParams() const { return dmxParams_; }
    // Never negative.
    void setImageDownsamplingDPI(int dpi) { downsamplingDPI_ = dpi < 0 ? 0 : dpi; }
    int getImageDownsamplingDPI() const { return downsamplingDPI_; }
    void setImageDownsamplingMaxPixel(int pixels) { downsamplingMaxPixel_ = pixels < 0 ? 0 : pixels; }
    int getImageDownsamplingMaxPixel() const { return downsamplingMaxPixel_; }
    // 2 and 3 are stored, every other value gives 1.
    void setImageDownsamplingMethod(int method);
    DownsamplingMethod getImageDownsamplingMethod() const { return downsamplingMethod_; }

    // The section of option setting files, the parser on its start tag:
    // the options as attributes, the fonts to embed as embed-font children.
    // Unknown keys and children and refused values go to the report.
    void load(KwXmlParser* parser, RynCommon::RyOptionFileReport* report = nullptr);
    void save(KwXmlSerializer* serializer) const;

protected:
    ~SVGSettings() override;

private:
    SVGVERSION svgVersion_ = SVG11;
    bool gzipCompression_ = false;
    IMAGEPROCTYPE imageProcessing_ = IMAGE_EMBED_ALL;
    UnicodeString baseUri_;
    UnicodeString imageCopyPath_;
    bool singleFile_ = false;
    bool embedAllFonts_ = false;
    UnicodeString embedFonts_;
    bool errorOnEmbedFault_ = true;
    IMAGECONVERSION imageConversion_ = CONVERT_AUTO;
    int jpegQuality_ = 80;
    int rasterizeResolution_ = 108;
    UnicodeString format_;
    bool imageRename_ = false;
    UnicodeString imagePrefix_;
    bool singlePageNumber_ = false;
    KwValue singleFileMaxHeight_;
    int singleFileMaxPages_ = 0;
    UnicodeString encoding_;
    bool dmx_ = false;
    UnicodeString dmxParams_;
    int downsamplingDPI_ = 0;
    int downsamplingMaxPixel_ = 0;
    DownsamplingMethod downsamplingMethod_ = DOWNSAMPLING_1;
};

} // namespace RynEngine
