#pragma once

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicType.h>
#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwColor.h>

#include <iosfwd>

namespace RynGraphic {

class RyGraphicCheckBuff;

// The raster formats. Each answers, before a graphic exists, its file
// extension, its media type and whether data is of the format (checkFormat:
// the format's type or 0, reading only the header bytes it needs); a
// graphic of the format reads the few header fields layout needs in
// setInfo (size, resolution, bits, compression, transparency) and hands
// renderers a Windows bitmap file of its pixels.
#define RYGRAPHIC_RASTER_STATICS                                                              \
    static const char* tellExt();                                                             \
    static const char* tellMimeType();                                                        \
    static RyGraphicType checkFormat(RyGraphicCheckBuff& buff);                               \
    const char* getExt() const override { return tellExt(); }

class RYNGRAPHIC_API RyGraphicBMP : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicBMP, RyGraphicRaster, 0x9B12F8FCu)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicBMP();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_BMP; }
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    // The file itself.
    bool getBitmapStream(std::iostream& out) override;
    // The colour key on the graphic's own file, tolerance 0.
    bool changeTransparent(std::iostream& out, const KwCommonNS::KwColor& colour) override;
    using RyGraphicRaster::shadowTransparent;

    // A PNG of the Windows bitmap file in in (from its current position)
    // whose pixels of colour (each component within tolerance) are
    // transparent: 1-, 4- and 8-bit palette files (uncompressed, RLE4,
    // RLE8) and 24-bit files. False, with nothing written, for other
    // depths, damaged data, or when no pixel matched.
    static bool changeTransparent(std::istream& in, std::iostream& out,
        const KwCommonNS::KwColor& colour, int tolerance);
    // A PNG silhouette of a 32-bit bitmap with alpha: every pixel colour,
    // keeping its alpha. False, with nothing written, for other files.
    static bool shadowTransparent(std::istream& in, std::iostream& out, const KwCommonNS::KwColor& colour);

protected:
    ~RyGraphicBMP() override;
};

class RYNGRAPHIC_API RyGraphicPNG : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicPNG, RyGraphicRaster, 0x9A448F5Bu)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicPNG();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_PNG; }
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    bool hasTransparent() const override { return hasTransparency_; }
    bool hasAlpha() const override { return hasAlpha_; }
    // A two-entry palette of which one entry is fully transparent and the
    // other fully opaque.
    bool isStencilMask() const override { return stencilMask_; }
    // The opaque entry's colour of a stencil mask, else the transparent colour.
    KwCommonNS::KwColor getStencilColor() const override;
    bool getBitmapStream(std::iostream& out) override;
    bool getBitmap32Stream(std::iostream& out) override;

protected:
    ~RyGraphicPNG() override;

private:
    bool hasTransparency_ = false;
    bool hasAlpha_ = false;
    bool stencilMask_ = false;
    KwCommonNS::KwColor stencilColor_;
};

class RYNGRAPHIC_API RyGraphicGIF : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicGIF, RyGraphicRaster, 0x62DA47E3u)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicGIF();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_GIF; }
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    bool hasTransparent() const override { return transparentIndex_ >= 0; }
    // The palette index of the transparent colour, -1 for none.
    int getTransparentIndex() const { return transparentIndex_; }
    bool getBitmap32Stream(std::iostream& out) override;

protected:
    ~RyGraphicGIF() override;

private:
    int transparentIndex_ = -1;
};

class RYNGRAPHIC_API RyGraphicTIFF : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicTIFF, RyGraphicRaster, 0x364EC2D1u)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicTIFF();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_TIFF; }
    // Throws 18949 for ExtraSamples 999.
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    bool getBitmapStream(std::iostream& out) override;

protected:
    ~RyGraphicTIFF() override;
};

class RYNGRAPHIC_API RyGraphicJPEG : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicJPEG, RyGraphicRaster, 0x123185C1u)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicJPEG();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_JPEG; }
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    bool getBitmapStream(std::iostream& out) override;
    // Lossy pixels: the colour key takes a tolerance of 20.
    bool changeTransparent(std::iostream& out, const KwCommonNS::KwColor& colour) override;

protected:
    ~RyGraphicJPEG() override;
};

class RYNGRAPHIC_API RyGraphicJP2 : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicJP2, RyGraphicRaster, 0xC983B940u)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicJP2();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_JP2; }
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;
    bool getBitmapStream(std::iostream& out) override;

protected:
    ~RyGraphicJP2() override;
};

class RYNGRAPHIC_API RyGraphicJPX : public RyGraphicRaster {
    KW_DECLARE_TYPE(RyGraphicJPX, RyGraphicRaster, 0x207A4330u)

public:
    RYGRAPHIC_RASTER_STATICS
    RyGraphicJPX();
    RyGraphicType getGraphicType() const override { return RYGRAPHIC_JPX; }
    // Code streams only; a JPX file of boxes keeps size 0.
    void setInfo(RyGraphicCheckBuff& buff, RyGraphicLoader* loader) override;

protected:
    ~RyGraphicJPX() override;
};

#undef RYGRAPHIC_RASTER_STATICS

} // namespace RynGraphic
