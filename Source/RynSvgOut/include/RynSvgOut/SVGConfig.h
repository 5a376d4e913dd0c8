#pragma once

#include <RynSvgOut/SvgExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <set>

namespace KwCommonNS {
class KwValue;
}
namespace RynCommon {
class RyUri;
}
namespace RynGraphic {
class RyGraphicImage;
enum RyGraphicType : int32_t;
}

namespace RynSvgOutNS {

using icu::UnicodeString;

// The option record of one SVG output run and the run's bookkeeping: the
// queue of errors the writer reports, the output streams it opened, the
// files it created, the generated image names, and the parameters of the
// DmX mode with the maximum file size check they drive.
//
// The caller fills it, calls adjustConfig, and keeps it beyond the writer.
// One run uses it from one thread at a time.
class RYNSVGOUT_API SVGConfig {
public:
    enum SVGTYPE : int32_t { SVG_FULL = 0, SVG_BASIC = 1, SVG_TINY = 2, SVG_PLAZMIC = 4 };
    enum IMG_PROC_TYPE : int32_t { IMG_EMBED_ALL = 0, IMG_LINK = 1, IMG_COPY_ALL = 2, IMG_COPY = 3 };
    enum IMG_CONV_MODE : int32_t {
        IMG_CONV_AUTO = 0, IMG_CONV_JPEG = 1, IMG_CONV_PNG = 2, IMG_CONV_JPEG_ALL = 3, IMG_CONV_PNG_ALL = 4
    };
    enum DownsamplingMethod : int32_t { DOWNSAMPLING_AVERAGE = 1, DOWNSAMPLING_BICUBIC = 2, DOWNSAMPLING_SUBSAMPLE = 3 };

    SVGConfig();
    SVGConfig(const SVGConfig& o);
    SVGConfig& operator=(const SVGConfig& o);
    // Deletes the output URI when it is owned. Registered streams are the
    // writer's to release before.
    virtual ~SVGConfig();

    void setCreatorInfo(const UnicodeString& s) { creatorInfo_ = s; }
    const UnicodeString& getCreatorInfo() const { return creatorInfo_; }
    // Stored unchecked.
    void setSVGType(SVGTYPE t) { svgType_ = t; }
    SVGTYPE getSVGType() const { return svgType_; }
    void setSVGVersion(const UnicodeString& v) { svgVersion_ = v; }
    const UnicodeString& getSVGVersion() const { return svgVersion_; }
    void setGzipCompression(bool on) { gzip_ = on; }
    bool isGzipCompression() const { return gzip_; }
    // "embed-all", "link", "copy-all", "copy"; another name is kept and
    // gives the code of embed-all.
    void setImageProcessingType(const KwCommonNS::KwName& name);
    KwCommonNS::KwName getImageProcessingType() const { return imageProcName_; }
    IMG_PROC_TYPE getImageProcType() const { return imageProcType_; }
    // An empty text is stored as "1".
    void setFormat(const UnicodeString& f);
    const UnicodeString& getFormat() const { return format_; }
    void setEmbedAllFonts(bool on) { embedAllFonts_ = on; }
    bool isEmbedAllFonts() const { return embedAllFonts_; }
    // A comma-separated list of font names; empty entries are skipped.
    void setEmbedFonts(const UnicodeString& list);
    // Every font when all are embedded, else a listed name (exact case).
    bool isEmbedFont(const UnicodeString& name) const;
    bool isEmbedFontRequired() const { return embedAllFonts_ || !embedFonts_.empty(); }
    void setErrorOnEmbedFault(bool on) { errorOnEmbedFault_ = on; }
    bool isErrorOnEmbedFault() const { return errorOnEmbedFault_; }
    // "auto", "jpeg"/"jpg", "png", "jpg-all", "png-all"; another name is
    // kept and gives the code of auto.
    void setImageConversion(const KwCommonNS::KwName& name);
    KwCommonNS::KwName getImageConversion() const { return imageConvName_; }
    IMG_CONV_MODE getImageConvMode() const { return imageConvMode_; }
    // Clamped to 1..100.
    void setJPEGQuality(int32_t q);
    int32_t getJPEGQuality() const { return jpegQuality_; }
    void setComment(const UnicodeString& s) { comment_ = s; }
    const UnicodeString& getComment() const { return comment_; }
    void setBaseUriInput(const UnicodeString& s) { baseUriInput_ = s; }
    const UnicodeString& getBaseUriInput() const { return baseUriInput_; }
    void setImageCopyPath(const UnicodeString& s) { imageCopyPath_ = s; }
    const UnicodeString& getImageCopyPath() const { return imageCopyPath_; }
    // Output to a caller's stream: created files are neither recorded nor
    // deleted.
    void setStreamOut(bool on) { streamOut_ = on; }
    bool isStreamOut() const { return streamOut_; }
    void setLocalOut(bool on) { localOut_ = on; }
    bool isLocalOut() const { return localOut_; }
    void setSvgFile(const UnicodeString& s) { svgFile_ = s; }
    const UnicodeString& getSvgFile() const { return svgFile_; }
    // True: all pages in one file; false: one file per page.
    void setMultiplePage(bool singleFile) { multiplePage_ = singleFile; }
    bool isMultiplePage() const { return multiplePage_; }
    // Clamped to 70..500 dots per inch.
    void setRasterizeResolution(int32_t dpi);
    int32_t getRasterizeResolution() const { return rasterizeResolution_; }
    void setEncoding(const UnicodeString& s) { encoding_ = s; }
    const UnicodeString& getEncoding() const { return encoding_; }
    // The mode and its parameter list, "key=value" pairs separated by commas.
    void setDmX(bool on, const UnicodeString& params)
    {
        dmx_ = on;
        dmxParams_ = params;
    }
    bool getDmX() const { return dmx_; }
    const UnicodeString& getDmXParams() const { return dmxParams_; }
    // Negative values become 0 (no downsampling).
    void setImageDownsamplingDPI(int32_t dpi) { downsamplingDPI_ = dpi < 0 ? 0 : dpi; }
    int32_t getImageDownsamplingDPI() const { return downsamplingDPI_; }
    bool hasImageDownsamplingDPI() const { return downsamplingDPI_ > 0; }
    // The longer side of a downsampled image; 0 (the default) is no limit.
    void setImageDownsamplingMaxPixel(int32_t px) { downsamplingMaxPixel_ = px < 0 ? 0 : px; }
    int32_t getImageDownsamplingMaxPixel() const { return downsamplingMaxPixel_; }
    bool hasImageDownsamplingMaxPixel() const { return downsamplingMaxPixel_ > 0; }
    // 2 and 3 are kept; every other value becomes 1.
    void setImageDownsamplingMethod(int32_t m);
    DownsamplingMethod getImageDownsamplingMethod() const { return downsamplingMethod_; }
    // The raster service's sampling type of the method.
    int32_t getGsDownsamplingMethod() const;
    void setImageRename(bool on) { imageRename_ = on; }
    bool isImageRename() const { return imageRename_; }
    void setImagePrefix(const UnicodeString& s) { imagePrefix_ = s; }
    const UnicodeString& getImagePrefix() const { return imagePrefix_; }
    void setSinglePageNumber(bool on) { singlePageNumber_ = on; }
    bool isSinglePageNumber() const { return singlePageNumber_; }
    void setImageNumber(int32_t n) { imageNumber_ = n; }
    int32_t getImageNumber() const { return imageNumber_; }
    // The text form makes a URI the configuration owns; the pointer form
    // keeps the caller's.
    void setSvgUri(const UnicodeString& text);
    void setSvgUri(RynCommon::RyUri* uri);
    RynCommon::RyUri* getSvgUri() const { return svgUri_; }
    bool isLocalUri() const { return ownsUri_; }
    // An empty value gives 0; another its length in points.
    void setSinglefileMaxHeight(const KwCommonNS::KwValue& v);
    float getSinglefileMaxHeight() const { return singlefileMaxHeight_; }
    // 0 or less becomes 5000.
    void setSingleFileMaxPages(int32_t n) { singleFileMaxPages_ = n <= 0 ? 5000 : n; }
    int32_t getSingleFileMaxPages() const { return singleFileMaxPages_; }

    // Normalises the options: the single-file height limit, and jpg-all
    // conversion in the DmX mode.
    void adjustConfig();

    // The DmX limit "maxsize" in kilobytes (0: none) and the alternative
    // file "errorsvg" that replaces an output file above it.
    int32_t getMaxFileSize() const;
    UnicodeString getMaxFileSizeErrorSvg() const;
    // Replaces the file by the alternative file when it exceeds the limit.
    void checkMaxFileSize(const UnicodeString& file, int32_t pageNumber);

    void pushError(const KwCommonNS::KwError& e) { errors_.push_back(e); }
    // The newest error, removed; a default error when there is none.
    KwCommonNS::KwError popError();
    bool hasError() const { return !errors_.empty(); }
    void clearError() { errors_.clear(); }

    // A new output stream for the path, registered; null when the file
    // cannot be opened.
    std::ostream* createOStream(const UnicodeString& path);
    bool isCreatedOStream(const UnicodeString& path) const { return streamByName_.count(path) != 0; }
    // Deletes a registered stream, which closes its file.
    void releaseOStream(std::ostream* stream);
    void releaseOStream();
    // Moves the stream's file to the new path and answers the stream on it;
    // the stream unchanged when the output URI is not owned or the path is
    // the same.
    std::ostream* renameOStream(std::ostream* stream, const UnicodeString& newPath);

    void entryCreatedFile(const UnicodeString& path);
    // Deletes the recorded files (not in stream output) and forgets them.
    void deleteEntryeFiles();
    void clearEntryFiles() { createdFiles_.clear(); }
    const std::set<UnicodeString>& getCreatedFiles() const { return createdFiles_; }

    void initImageName();
    void enterImageName(const UnicodeString& baseName, const UnicodeString& originalName,
                        const UnicodeString& generatedName);
    bool isEnteredImagename(const UnicodeString& name) const { return imageNames_.count(name) != 0; }
    // The name given to the copy of the original file; empty when none.
    UnicodeString getEnteredImageName(const UnicodeString& originalName) const;

    // How an image is written: embedded, copied, or (neither) linked.
    bool isEmbedImage(RynGraphic::RyGraphicImage* image) const;
    bool isCopyImage(RynGraphic::RyGraphicImage* image) const;

private:
    void init();
    void copyFrom(const SVGConfig& o);
    // The raster types that convert to PNG or JPEG.
    static bool isConvertImageType(RynGraphic::RyGraphicType type);
    static UnicodeString findValue(const UnicodeString& list, const UnicodeString& key);

    UnicodeString creatorInfo_;
    SVGTYPE svgType_;
    UnicodeString svgVersion_;
    bool gzip_;
    KwCommonNS::KwName imageProcName_;
    IMG_PROC_TYPE imageProcType_;
    UnicodeString format_;
    bool embedAllFonts_;
    std::set<UnicodeString> embedFonts_;
    bool errorOnEmbedFault_;
    KwCommonNS::KwName imageConvName_;
    IMG_CONV_MODE imageConvMode_;
    int32_t jpegQuality_;
    UnicodeString comment_;
    UnicodeString baseUriInput_;
    UnicodeString imageCopyPath_;
    bool streamOut_;
    bool localOut_;
    UnicodeString svgFile_;
    bool multiplePage_;
    int32_t rasterizeResolution_;
    UnicodeString encoding_;
    bool dmx_;
    UnicodeString dmxParams_;
    int32_t downsamplingDPI_;
    int32_t downsamplingMaxPixel_;
    DownsamplingMethod downsamplingMethod_;
    bool imageRename_;
    UnicodeString imagePrefix_;
    bool singlePageNumber_;
    int32_t imageNumber_;
    RynCommon::RyUri* svgUri_ = nullptr;
    bool ownsUri_ = false;
    float singlefileMaxHeight_;
    int32_t singleFileMaxPages_;

    std::deque<KwCommonNS::KwError> errors_;
    std::map<UnicodeString, std::ostream*> streamByName_;
    std::map<std::ostream*, UnicodeString> nameByStream_;
    std::set<UnicodeString> createdFiles_;
    std::set<UnicodeString> imageNames_;
    std::map<UnicodeString, UnicodeString> imageNameByOriginal_;
};

} // namespace RynSvgOutNS
