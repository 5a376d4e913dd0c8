#pragma once

// The raster image: the base of every format reader. A caller reads the
// geometry and colour description, sets options, asks for the compressed
// source data to pass through unchanged or has the image decoded into
// grafData. Failures are recorded in the image (errCode, errMessage) and
// returned; 0 is success and 101 tells the caller to decode instead of
// passing the data through.
//
// An image is used by one thread at a time. It owns its stream reader and
// its colour converter, so it cannot be copied: nothing needs a copy, and a
// copy would share both.

#include <KwGraphicService/GSError.h>
#include <KwGraphicService/GSExport.h>
#include <KwGraphicService/GSGrafData.h>
#include <KwGraphicService/GSTiffOut.h>
#include <KwGraphicService/GSTypes.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

namespace CSConvertNS {
class CSCMYConvert;
enum CMY_ProcModeE : int;
} // namespace CSConvertNS

namespace KwGraphicService_NS {

class GS_StreamReader;

// The common base of raster and vector images.
class KWGRAPHICSERVICE_API GS_GraphicData {
public:
    GS_GraphicData() = default;
    GS_GraphicData(const GS_GraphicData&) = default;
    GS_GraphicData& operator=(const GS_GraphicData&) = default;
    virtual ~GS_GraphicData();
    virtual int errCode() const { return 0; }
    virtual const char* addMessage() const { return nullptr; }
};

// A vector image holds nothing; the service makes none.
class KWGRAPHICSERVICE_API GS_VectorImage : public GS_GraphicData {
public:
    ~GS_VectorImage() override;
};

class KWGRAPHICSERVICE_API GS_RasterImage : public GS_GraphicData {
public:
    GS_RasterImage(const GS_RasterImage&) = delete;
    GS_RasterImage& operator=(const GS_RasterImage&) = delete;
    ~GS_RasterImage() override;

    int errCode() const override { return error.errCode(); }
    const char* addMessage() const override { return error.addMessage(); }

    // Loads the source's compressed data unchanged into grafData (0), or
    // answers 101 when it must be decoded instead, or an error code.
    virtual int gl_GetPassThroughData() = 0;
    // Reads through the coded image data for damage that the header does
    // not show: 0 when none is found (or the format has no such check),
    // else an error code with its message. Loads nothing into grafData.
    virtual int gl_CheckImageData() { return 0; }
    // Writes the image in another file format; a type of another format
    // does nothing and gives 0.
    virtual int gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param);
    // The same into a file (written anew); code 2 when it cannot be opened.
    virtual int gl_ImageConvert(const char* path, IMAGE_CONVERT_TYPE type, int param);
    // The embedded ICC profile in a new buffer; the base has none (length 0).
    virtual int gl_GetColorProfileData(tag_CPBlockTD& block);
    virtual int gl_GetQuality() { return 0; }
    virtual GS_ColorType gl_GetColorType() { return GS_CT_UNKNOWN; }
    virtual int gl_ConvertToJPEG(std::iostream& out, int quality) = 0;
    virtual int gl_ConvertToJPEG2K(std::iostream& out, int param) = 0;
    virtual int gl_ConvertToTIFF(std::iostream& out, int param) = 0;
    virtual int gl_ConvertToPNG(std::iostream& out) = 0;
    virtual int gl_ConvertToBMP(std::iostream& out) = 0;
    // Decodes the image into grafData.
    virtual int gl_DecodeImage(bool forOutput) = 0;
    virtual bool gl_IsColorSpacePassable() = 0;
    // Multi-directory images (TIFF) select a directory; others have one.
    virtual bool SetDirectory(unsigned directory) { return false; }
    virtual int GetNumberOfDirectories() { return 1; }

    // Decodes for output.
    int gl_ConvertImage() { return gl_DecodeImage(true); }
    // Decodes with 16-bit samples cut to 8 bits, whatever the option says,
    // as the converters take them.
    int decodeAt8Bits();

    // The source as its header describes it.
    GS_GraphicType Gtype() const { return graphicType; }
    int32_t Rows() const { return rows; }
    int32_t Columns() const { return columns; }
    float ContentWidth() const { return contentWidth; }
    float ContentHeight() const { return contentHeight; }
    float Hdpi() const { return hDpi; }
    float Wdpi() const { return wDpi; }
    int16_t BitsPerComponent() const { return bitsPerComponent; }
    uint16_t BitsPerPixel() const { return bitsPerPixel; }
    GS_CompressionType Ctype() const { return compressionType; }
    GS_ColorSpace ClSpace() const { return colorSpace; }
    bool IsIndexed() const { return colorSpace == GS_CS_INDEXED; }
    bool Interlace() const { return interlace; }
    GS_Predictor Predictor() const { return predictor; }
    bool ZeroIsWhite() const { return zeroIsWhite; }
    GS_CCITTEncodingScheme CCITTEScheme() const { return ccittScheme; }
    GS_ScanLineByteAlign SLByteAlign() const { return scanLineByteAlign; }
    GS_RGBOrder RgbOrder() const { return rgbOrder; }
    int16_t MaskIndex() const { return maskIndex; }
    uint8_t MaskGrayscale() const { return maskGrayscale; }
    const uint8_t* MaskColor() const { return maskColor; }

    // The data as it is now.
    uint8_t* getImageData() const { return grafData.imageData; }
    int32_t getImageDataSize() const { return grafData.imageDataSize; }
    uint8_t* getColorMap() const { return grafData.colorMap; }
    uint32_t getColorMapSize() const { return grafData.colorMapSize; }
    uint32_t getPaletteEntryCount() const { return grafData.paletteEntryCount; }
    uint8_t* getAlphaData() const { return grafData.alphaData; }
    int32_t getAlphaDataSize() const { return grafData.alphaDataSize; }
    uint16_t getBitsPerComponent() const { return grafData.bitsPerComponent; }
    GS_ColorSpace getClSpace() const { return grafData.colorSpace; }
    GS_CompressionType getCtype() const { return grafData.compressionType; }

    // CIE values of a CIE-based source, null when its reader set none.
    const float* getWhitePoint() const { return hasWhitePoint ? whitePoint : nullptr; }
    const float* getBlackPoint() const { return hasBlackPoint ? blackPoint : nullptr; }
    const int32_t* getRangeValue() const { return hasRangeValue ? rangeValue : nullptr; }

    bool hasTransparency() const { return transTypeOverride > 0 || hasTransparencySrc; }
    GS_TransType getTransType() const
    {
        return transTypeOverride > 0 ? transTypeOverride : transTypeSrc;
    }
    GS_TransColor getTransColor() const { return transColor; }

    bool isLZWDisable() const { return lzwDisable; }
    void setLZWDisable(bool disable) { lzwDisable = disable; }
    void setOutputCMYKTiffFlag(bool cmyk) { outputCMYKTiff = cmyk; }
    // Output options. The TIFF compression also becomes the image's
    // compression, and gray data is no longer widened for TIFF output.
    void setTiffCompressionType(GS_CompressionType type)
    {
        compressionType = tiffCompressionType = type;
        expandGrayOpt = false;
    }
    // 0 to 9; other values change nothing (false).
    bool setPngCompressLevel(int level);
    // 0 to 4 one filter, 5 all of libpng's; others change nothing (false).
    bool setPngFilterType(GS_PNGFilterType type);
    void setPngInterlace(bool on) { interlace = on; }
    void setJpegProgression(int value) { jpegProgression = value > 0 ? 1 : 0; }

    // Writes the current data (grafData) as one TIFF image into the
    // stream: CCITT compressions take 1-bit data (dithered when it is
    // not), CMYK output goes through the colour converter, JPEG takes RGB.
    // With pageCount above 1 the image is tagged as that page of a
    // multi-page file. 0, or the code of what failed (2 when libtiff could
    // not write; the CMYK codes 100 to 102).
    int gl_Bmp2Tiff(std::iostream& out, int param);

    // Multi-page TIFF: every source that loads becomes a page, in order.
    // 1 when count is below 1; else 0 when every source became a page, or
    // the code of the first that did not (the other pages are written).
    static int gl_MultiImageConvert(std::iostream& out, std::istream** sources, int count,
                                    int param, const GS_OutMultiTiffOpt* options);
    // The same into a file written anew; 2 when it cannot be opened.
    static int gl_MultiImageConvert(const char* path, std::istream** sources, int count,
                                    int param, const GS_OutMultiTiffOpt* options);
    // Sources read from files; the pages' gray is widened.
    static int gl_MultiImageConvert(const char* path, const char* const* sourcePaths, int count,
                                    int param, const GS_OutMultiTiffOpt* options);
    // Adds the source as the next page: 7 without output stream, 0 when
    // the page was written, else the code of the failure (nothing added).
    static int gl_MultiImageConvertAddImage(OutMulTifInfo& info, std::iostream& source);
    // Links the pages added into one file: 7 without output stream, else 0.
    static int gl_MultiImageConvertEnd(OutMulTifInfo& info);
    void setBPC16Opt(bool keep) { bpc16Opt = keep; }
    void setAlphaOpt(bool keep) { alphaOpt = keep; }
    void setMaskOpt(bool mask) { maskOpt = mask; }
    void setNoPassThroughOpt(int bits) { noPassThroughOpt = bits; }
    GS_CSpaceConvertType setCSpaceConvert(GS_CSpaceConvertType type)
    {
        return cspaceConvert = type;
    }

    // Errors.
    // Records the code with its detail (none when null) and returns the code.
    int MakeErrCode(int code, const char* detail = nullptr);
    std::string errMessage() const { return error.errMessage(); }

    // ICC profiles of the image's colour converter. Each setter answers
    // false while the converter has no colour management, for an empty path
    // or a null stream, a file that cannot be opened and a profile of
    // another colour space. The getters give the slot's path or stream,
    // null when it is empty.
    bool setInRGBProfile(const char* path);
    bool setInRGBProfileS(std::istream* stream);
    bool setInGRAYProfile(const char* path);
    bool setInGRAYProfileS(std::istream* stream);
    bool setInCMYKProfile(const char* path);
    bool setInCMYKProfileS(std::istream* stream);
    bool setOutCMYKProfile(const char* path);
    bool setOutCMYKProfileS(std::istream* stream);
    const char* getInRGBProfile() const;
    const char* getInGRAYProfile() const;
    const char* getInCMYKProfile() const;
    const char* getOutCMYKProfile() const;
    std::istream* getInRGBProfileS() const;
    std::istream* getInGRAYProfileS() const;
    std::istream* getInCMYKProfileS() const;
    std::istream* getOutCMYKProfileS() const;

    // Conversion options. A source of 111 sets the destination of every
    // entry of the conversion table; otherwise the first entry of that
    // source gets it, and a source missing from the table changes nothing.
    void setCSConvOpt(GS_SrcCSType source, GS_DstCSType destination);
    // The output resolution written into converted files; a unit of 0
    // leaves the source resolution in force.
    void gl_setResolution(int x, int y, GS_ResolutionUnit unit);
    // Requests sampling to a pixel size, or by a factor strictly between 0
    // and 1 (any other factor changes nothing). Always 0.
    int gl_setDownsample(int width, int height, GSMP_SAMPLINGTYPE type);
    int gl_setDownsample(float scale, GSMP_SAMPLINGTYPE type);
    // Padding bits that complete a row of width pixels to alignBits; 0
    // unless all three are positive.
    static int getImgPadBits(int width, int bitsPerPixel, int alignBits);
    static int getImgPadBits(int width, float scale, int bitsPerPixel, int alignBits);
    // Bytes of height rows of width pixels and padBits padding; 0 for a
    // size that is empty, negative or beyond the image limits.
    static int getImgDataBytes(int width, int height, int bitsPerPixel, int padBits);
    static int getImgDataBytes(int width, int height, float scale, int bitsPerPixel, int padBits);

    // Masks. The options say which transparency may become a 1-bit mask;
    // gl_createMask asks for one with a transparency of key percent, made
    // when the mask or its size is first read after the data exists.
    void gl_setMaskOpt(GS_TransType4Mask options) { maskOption = options; }
    void gl_createMask(uint8_t key);
    int gl_getMaskDataSize();
    uint8_t* gl_getMaskData();
    // The white of the data's colour space, components 0 to 1 (Lab: L to
    // 100), and their count. Throws the int 113 (and records it) for a
    // colour space without a white.
    void getWhitePixel(float* values, uint8_t& count);

    // Replaces the image's converter (and its profiles) by a new one in the
    // given mode: 0 colour management, any other none.
    CSConvertNS::CSCMYConvert* creatCMYConvert(CSConvertNS::CMY_ProcModeE mode);
    CSConvertNS::CSCMYConvert* getCMYConvert() const { return cmyConvert.get(); }

    // Frees a profile handed out by gl_GetColorProfileData. Always 0.
    int gl_ReleaseColorProfileData(tag_CPBlockTD& block);

protected:
    // The stream must outlive the image. A resolution of 0 or below is 72.
    GS_RasterImage(std::istream* stream, float dpi);

    // One palette value of an indexed image: component of the entry that
    // position names (the palette index itself when byEntry, else the index
    // of pixel number position in imageData). 0 for an image that is not
    // indexed, 255 beyond the palette.
    uint16_t getPixelCompont(int position, int component, bool byEntry) const;
    // True when each of count entries, step bytes apart, has three equal
    // first bytes.
    static bool IsGrayScale(const uint8_t* table, int count, int step);
    // Lowers rows to the whole rows that imageData holds.
    void proofImageData();
    // The embedded profile suits the image when it was made for its colour
    // space; the bytes themselves are not examined.
    bool IsValidProfile(const uint8_t* profile) const { return profileColorSpace == colorSpace; }
    // True when the header's size stays within the service's image limits.
    bool headerSizeFits() const;
    bool hasTransparency_Src() const { return hasTransparencySrc; }
    GS_TransType getTransType_Src() const { return transTypeSrc; }
    int32_t getDstImgWidth() const { return dstImgData.width; }
    int32_t getDstImgHeight() const { return dstImgData.height; }

    // The decoding that every format shares: clears grafData, runs the
    // format's decodeSource (which fills grafData; a non-zero result ends
    // the decoding), then downsamples, inverts zero-is-white data and
    // converts the colour space by the table. A GS_Error gives its code,
    // any other exception 115.
    int runDecodeSteps(bool forOutput, const std::function<int()>& decodeSource);

    // Colour conversion of grafData: 0, 8 (no data, or less data than the
    // description says) or 113 (a colour space no conversion handles).
    int ConvertColorSpace(GS_SrcCSType source, GS_DstCSType destination);
    // The older gray converter: 0, 8 or 114 (an indexed image).
    int ConvertColorSpaceToGray(GS_SrcCSType source);
    // Widen packed gray samples or palette indices below 8 bits to bytes.
    int ConvGrayBits(short bits);
    int ConvPaletteBits(short bits);
    // Palette indices become R G B triples; an index beyond the palette is
    // black.
    int MakeRGBFromIndex();
    void InvertImageData();
    // Ordered dithering into 1-bit data, rows padded to 4 bytes.
    bool convertAnyBitTo1Bit();
    // The current data as a CMYK TIFF through the colour converter: 0, or
    // 100 (LogLuv, XYZ), 101 (a colour space or depth it cannot convert),
    // 102 (bytes per pixel that do not fit the colour space), 2 (libtiff
    // could not write).
    int gl_convertCMYKTiff(std::iostream* out, int param);
    int getConvertResolutionDPIX() const;
    int getConvertResolutionDPIY() const;
    int getConvertResolutionDPMX() const;
    int getConvertResolutionDPMY() const;

    // The four steps of downsampling.
    int getSrcImgData();
    void setDstImgData();
    int sampleImage(const GSMP_SRC_IMGDATA& source, GSMP_DST_IMGDATA& destination,
                    GSMP_SAMPLINGTYPE type);
    void getSampledImgData();

    void createMask();
    bool Alpha2Mask(const uint8_t* levels);

    std::unique_ptr<GS_StreamReader> streamReader;
    std::istream* inputStream = nullptr;
    GS_GrafData grafData;
    GS_GraphicType graphicType = GS_UNKNOWN_TYPE;
    int32_t rows = 0;
    int32_t columns = 0;
    float contentWidth = 0;
    float contentHeight = 0;
    float hDpi = 72;
    float wDpi = 72;
    int16_t bitsPerComponent = 0;
    uint16_t bitsPerPixel = 0;
    GS_CompressionType compressionType = GS_COMP_LZW;
    GS_CompressionType tiffCompressionType = GS_COMP_LZW;
    GS_ColorSpace colorSpace = GS_CS_BILEVEL;
    GS_ColorSpace profileColorSpace = GS_CS_BILEVEL;
    bool interlace = false;
    GS_Predictor predictor = GS_PRED_NONE;
    int16_t maskIndex = 0;
    uint8_t maskGrayscale = 0;
    uint8_t maskColor[3] = { 0, 0, 0 };
    bool zeroIsWhite = false;
    GS_CCITTEncodingScheme ccittScheme = GS_CCITT_DEFAULT;
    GS_ScanLineByteAlign scanLineByteAlign = GS_ALIGN_BYTE;
    GS_RGBOrder rgbOrder = GS_ORDER_RGB;
    GS_ResolutionUnit resolutionUnit = GS_RES_NONE;
    int32_t resolutionX = 0;
    int32_t resolutionY = 0;
    bool hasTransparencySrc = false;
    GS_TransType transTypeSrc = GS_TRANS_NONE;
    GS_TransColor transColor;
    int32_t maskOption = 0;
    uint8_t maskKey = 0;
    GS_TransType transTypeOverride = GS_TRANS_NONE;
    bool bpc16Opt = false;
    bool alphaOpt = false;
    bool maskOpt = false;
    int32_t pageNumber = 0;
    int32_t pageCount = 1;
    bool expandGrayOpt = true;
    int32_t pngCompressLevel = 6;
    int32_t pngFilterType = 0;
    int32_t jpegProgression = 0;
    GS_Error error;
    bool downsample = false;
    GSMP_SRC_IMGDATA srcImgData;
    GSMP_DST_IMGDATA dstImgData;
    GSMP_SAMPLINGTYPE samplingType = GSMP_BSPLINE;
    float whitePoint[3] = { 0, 0, 0 };
    float blackPoint[3] = { 0, 0, 0 };
    int32_t rangeValue[4] = { 0, 0, 0, 0 };
    bool hasWhitePoint = false;
    bool hasBlackPoint = false;
    bool hasRangeValue = false;
    GS_CSpaceConvertType cspaceConvert = GS_CSCONV_ALWAYS;
    GS_CSConvEntry csConvTable[10];
    int32_t noPassThroughOpt = 0;
    bool lzwDisable = false;
    std::unique_ptr<CSConvertNS::CSCMYConvert> cmyConvert;
    bool outputCMYKTiff = false;

private:
    // Loads the source and appends it to info's stream as the page of
    // that number, recording its directory: 0, or the code of the failure.
    static int addTiffPage(OutMulTifInfo& info, std::istream& source, int pageNumber,
                           int pageCount, bool expandGray);
    void applyMultiTiffOptions(const GS_OutMultiTiffOpt& options);
};

} // namespace KwGraphicService_NS
