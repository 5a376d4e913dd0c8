#pragma once

#include <RynGraphic/RyGraphicType.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RynGraphic {

using icu::UnicodeString;

class RYNParameters;
class RyGraphicCheckBuff;
class RyGraphicFileInfo;
class RyGraphicLoader;

// A bitmap made for the screen; no screen device exists yet, so the
// operations that make one answer null.
using RyScreenBitmap = void*;

// Raster compression as the header states it.
enum RyGraphicCompression : int32_t {
    RYCOMPRESS_JPEG = 0,
    RYCOMPRESS_NONE = 1,
    RYCOMPRESS_CCITT_HUFFMAN = 2,
    RYCOMPRESS_CCITT_G3 = 3,
    RYCOMPRESS_CCITT_G4 = 4,
    RYCOMPRESS_LZW = 5,
    RYCOMPRESS_TIFF_JPEG = 6,
    RYCOMPRESS_PACKBITS = 7,
    RYCOMPRESS_DEFLATE = 8,
};

enum RyGraphicInterlace : int32_t {
    RYINTERLACE_UNSTATED = 0,
    RYINTERLACE_NONE = 1,
    RYINTERLACE_ADAM7 = 2,
};

// A loaded graphic as the engine, the renderers and the writers see it:
// where its data came from, its format's media type, the parameters its
// sizes are computed against, the errors met while loading, and the objects
// renderers made from it. Read-only once loaded, except for the error list,
// the render-object cache and the local stream.
class RYNGRAPHIC_API RyGraphicImage : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyGraphicImage, KwCommonNS::KwRCObject, 0x17E96CCBu)

public:
    virtual RyGraphicType getGraphicType() const = 0;
    virtual bool isText() const { return false; }
    virtual bool isVector() const = 0;
    bool isRaster() const { return !isVector(); }
    virtual int getPixelX() const = 0;
    virtual int getPixelY() const = 0;
    virtual float getLengthX(float dpi, KwCommonNS::KwUnitType unit) const = 0;
    virtual float getLengthY(float dpi, KwCommonNS::KwUnitType unit) const = 0;
    virtual KwCommonNS::KwLength getWidth(float dpi, KwCommonNS::KwLength em, KwCommonNS::KwLength base) const = 0;
    virtual KwCommonNS::KwLength getHeight(float dpi, KwCommonNS::KwLength em, KwCommonNS::KwLength base) const = 0;
    KwCommonNS::KwLength getWidth(KwCommonNS::KwLength em, KwCommonNS::KwLength base) const
    {
        return getWidth(0.0f, em, base);
    }
    KwCommonNS::KwLength getHeight(KwCommonNS::KwLength em, KwCommonNS::KwLength base) const
    {
        return getHeight(0.0f, em, base);
    }
    virtual KwCommonNS::KwLength getDepth(KwCommonNS::KwLength) const { return KwCommonNS::KwLength(0); }
    virtual int32_t getBitsPerPixel() const { return 0; }
    virtual bool isGzipPossible() const { return false; }
    virtual int32_t getPageNumber() const { return 0; }
    virtual int32_t getPageCount() const { return 1; }
    virtual bool hasTransparent() const { return false; }
    virtual bool hasAlpha() const { return false; }
    virtual bool isStencilMask() const { return false; }
    // The colour of a stencil mask's opaque pixels; the transparent colour
    // for graphics that are none.
    virtual KwCommonNS::KwColor getStencilColor() const { return KwCommonNS::KwColor::getTransparent(); }
    virtual RyScreenBitmap getBitmapAlpha(int, int) { return nullptr; }
    virtual RyScreenBitmap getBitmapBlendWhite(int, int) { return nullptr; }
    virtual RyScreenBitmap getBitmapBlendBlack(int, int) { return nullptr; }
    virtual void releaseBitmapAlpha() { }
    // Reads the format's header; the loader calls it once.
    virtual void setInfo(RyGraphicCheckBuff&, RyGraphicLoader*) { }
    virtual const char* getExt() const { return nullptr; }

    const UnicodeString& getMimeType() const { return mimeType_; }
    // The parameters sizes are computed against; null until the loader
    // gives them.
    const RYNParameters* getParam() const { return params_.get(); }
    void setParam(const RYNParameters& params);
    KwCommonNS::KwLength getPxUnitSizeX() const;
    KwCommonNS::KwLength getPxUnitSizeY() const;

    RyGraphicFileInfo* getFileInfo() const { return fileInfo_.get(); }
    // The reference as the document gave it, its fragment, its base URI.
    UnicodeString getOrgFileName() const;
    UnicodeString getFragment() const;
    UnicodeString getBaseUri() const;
    void setBaseUri(const UnicodeString& base);
    // Readers hold getLocalStreamLock from getLocalStream until they have
    // called releaseLocalStream.
    std::istream* getLocalStream();
    void releaseLocalStream();
    KwCommonNS::KwLock* getLocalStreamLock();
    // A temporary file holding the graphic's data, made on the first call
    // (folder, prefix, extension as for KwTempFile), then the same path;
    // empty when no copy can be made. releaseTempFile removes it (throws
    // 18433 when it cannot) and releases the local stream.
    std::string getTempFile(const char* folder, const char* prefix, const char* extension);
    std::string getTempFileName() const;
    void releaseTempFile();

    // The graphic as the text of a data URI: its bytes in Base64, gzip
    // compressed first where the format allows it and they are not yet
    // (isGzipPossible), with the media type and the page. Empty when the
    // data cannot be read; never throws.
    UnicodeString toString();

    // Throws the graphic error with this graphic's name in its message.
    [[noreturn]] void throwError(int32_t code, const UnicodeString& detail) const;
    void setError(const KwCommonNS::KwError& e);
    void setErrors(const std::vector<KwCommonNS::KwError>& errors) { errors_ = errors; }
    void pushError(const KwCommonNS::KwError& e);
    void clrError() { errors_.clear(); }
    bool hasError() const { return !errors_.empty(); }
    const std::vector<KwCommonNS::KwError>& getErrors() const { return errors_; }

    // Objects renderers made from the graphic, one per render-object class
    // (keyed by its type id). The cache holds a reference; get answers the
    // object without adding one. All four are safe from any thread.
    void setRenderObject(KwCommonNS::KwRCObject* obj);
    KwCommonNS::KwRCObject* getRenderObject(uint32_t typeId);
    void clearRenderObject(uint32_t typeId);
    void clearRenderObject();

protected:
    RyGraphicImage();
    ~RyGraphicImage() override;
    void setMimeType(const char* mimeType);
    // The text form of the stream's whole data (see toString).
    static UnicodeString fileToString(std::istream& stream, const UnicodeString& mimeType, int32_t page);
    // The loader attaches the file information once.
    void setFileInfo(RyGraphicFileInfo* info);
    friend class RyGraphicLoader;

private:
    KwCommonNS::KwPtr<RyGraphicFileInfo> fileInfo_;
    UnicodeString mimeType_;
    std::unique_ptr<RYNParameters> params_;
    std::vector<KwCommonNS::KwError> errors_;
    std::map<uint32_t, KwCommonNS::KwPtr<KwCommonNS::KwRCObject>> renderObjects_;
    KwCommonNS::KwLock cacheLock_;
};

// A pixel image: size in pixels and resolution in dots per inch (0 when the
// file states none).
class RYNGRAPHIC_API RyGraphicRaster : public RyGraphicImage {
    KW_DECLARE_TYPE(RyGraphicRaster, RyGraphicImage, 0xA6C7E8F1u)

public:
    bool isVector() const override { return false; }
    int getPixelX() const override { return pixelWidth_; }
    int getPixelY() const override { return pixelHeight_; }
    using RyGraphicImage::getHeight;
    using RyGraphicImage::getWidth;
    // The pixel size at dpi when above 0, else at the image's own
    // resolution, else at the parameters' pixel size.
    KwCommonNS::KwLength getWidth(float dpi, KwCommonNS::KwLength em, KwCommonNS::KwLength base) const override;
    KwCommonNS::KwLength getHeight(float dpi, KwCommonNS::KwLength em, KwCommonNS::KwLength base) const override;
    float getLengthX(float dpi, KwCommonNS::KwUnitType unit) const override;
    float getLengthY(float dpi, KwCommonNS::KwUnitType unit) const override;
    int32_t getBitsPerPixel() const override { return bitsPerPixel_; }
    float getResolutionX() const { return resolutionX_; }
    float getResolutionY() const { return resolutionY_; }
    RyGraphicCompression getCompression() const { return compression_; }
    RyGraphicInterlace getInterlace() const { return interlace_; }
    // A Windows bitmap file of the image; false where the format has none.
    virtual bool getBitmapStream(std::iostream&) { return false; }
    virtual bool getBitmap32Stream(std::iostream&) { return false; }
    // A PNG of the image whose pixels of the colour are transparent (made
    // from getBitmapStream); false, with nothing written, when there is no
    // bitmap or no pixel of that colour.
    virtual bool changeTransparent(std::iostream& out, const KwCommonNS::KwColor& colour);
    // A PNG silhouette in the colour of an image with alpha (made from
    // getBitmap32Stream); false when there is none.
    virtual bool shadowTransparent(std::iostream& out, const KwCommonNS::KwColor& colour);

protected:
    RyGraphicRaster() = default;
    ~RyGraphicRaster() override = default;

    int32_t pixelWidth_ = 0;
    int32_t pixelHeight_ = 0;
    float resolutionX_ = 0;
    float resolutionY_ = 0;
    int32_t bitsPerPixel_ = 0;
    RyGraphicCompression compression_ = RYCOMPRESS_JPEG;
    RyGraphicInterlace interlace_ = RYINTERLACE_UNSTATED;

    // changeTransparent with a colour tolerance.
    bool changeTransparentWithin(std::iostream& out, const KwCommonNS::KwColor& colour, int tolerance);

private:
    float inchesAt(float dpi, float ownDpi, int32_t pixels, KwCommonNS::KwLength pixelSize) const;
};

// A vector or document graphic: size in its own units.
class RYNGRAPHIC_API RyGraphicVector : public RyGraphicImage {
    KW_DECLARE_TYPE(RyGraphicVector, RyGraphicImage, 0x88DF2735u)

public:
    bool isVector() const override { return true; }
    int getPixelX() const override;
    int getPixelY() const override;
    using RyGraphicImage::getHeight;
    using RyGraphicImage::getWidth;
    // By the native unit: a percentage of base, em and ex (half an em) of
    // em, absolute units as they are, anything else as pixels.
    KwCommonNS::KwLength getWidth(float dpi, KwCommonNS::KwLength em, KwCommonNS::KwLength base) const override;
    KwCommonNS::KwLength getHeight(float dpi, KwCommonNS::KwLength em, KwCommonNS::KwLength base) const override;
    // As getWidth, against the parameters' own percentage base, em and ex.
    float getLengthX(float dpi, KwCommonNS::KwUnitType unit) const override;
    float getLengthY(float dpi, KwCommonNS::KwUnitType unit) const override;
    KwCommonNS::KwLength getBoundingLeft() const { return nativeRect_.left; }
    KwCommonNS::KwLength getBoundingRight() const { return nativeRect_.right; }
    virtual KwCommonNS::KwLength getBoundingTop() const { return nativeRect_.top; }
    virtual KwCommonNS::KwLength getBoundingBottom() const { return nativeRect_.bottom; }

protected:
    RyGraphicVector() = default;
    ~RyGraphicVector() override = default;

    float nativeWidth_ = 0;
    float nativeHeight_ = 0;
    KwCommonNS::KwUnitType widthUnit_ = KwCommonNS::KW_UNIT_NONE;
    KwCommonNS::KwUnitType heightUnit_ = KwCommonNS::KW_UNIT_NONE;
    KwCommonNS::KwRectT<KwCommonNS::KwLength> nativeRect_;
    KwCommonNS::KwUnitType viewUnit_ = KwCommonNS::KW_UNIT_NONE;
};

} // namespace RynGraphic
