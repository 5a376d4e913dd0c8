#pragma once

// The entry object of the raster image service: given a stream or a file
// and a resolution, it recognises the image format from the first bytes,
// makes the raster image of that format (rasterImage) and records the
// outcome. Loaded() is true exactly when the image was made and its header
// read without error; otherwise errCode and errMessage tell why.

#include <KwGraphicService/GSError.h>
#include <KwGraphicService/GSExport.h>
#include <KwGraphicService/GSRasterImage.h>

#include <fstream>
#include <istream>
#include <memory>

namespace KwGraphicService_NS {

class KWGRAPHICSERVICE_API GS_Graphic {
public:
    // The stream must outlive the object.
    GS_Graphic(std::istream& stream, float dpi);
    // Opens the file for reading; one that cannot be opened gives code 2.
    GS_Graphic(const char* path, float dpi);
    ~GS_Graphic();
    GS_Graphic(const GS_Graphic&) = delete;
    GS_Graphic& operator=(const GS_Graphic&) = delete;

    bool Loaded() const { return loaded; }
    bool isRaster() const { return raster; }
    bool isVector() const { return vector; }
    int errCode() const { return error.errCode(); }
    std::string errMessage() const { return error.errMessage(); }

    // The image of the detected format, owned here; null for an unknown
    // format. Read directly by callers.
    GS_RasterImage* rasterImage = nullptr;

    // The format that the first bytes of a stream name (GS_GraphicType).
    static GS_GraphicType detectType(const uint8_t* head, size_t length);

private:
    void init(std::istream* stream, float dpi);

    std::unique_ptr<GS_RasterImage> image_;
    bool loaded = false;
    bool raster = false;
    bool vector = false;
    GS_Error error;
    std::unique_ptr<GS_StreamReader> streamReader;
    std::unique_ptr<std::ifstream> ownedStream;
};

} // namespace KwGraphicService_NS
