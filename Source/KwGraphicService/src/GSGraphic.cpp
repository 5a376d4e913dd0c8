/*
 * Opens a graphic from a stream or a path, recognises its format by the first bytes and builds the
 * matching image object. Both constructors lead to init, which rewinds after the look at the head
 * and hands the stream to the reader of the chosen format. Failures end in loaded and error,
 * whether the reader threw or stored a code in the image. The stream must stay alive as long as
 * the object; only one opened from a path is owned here.
 */
#include <KwGraphicService/GSGraphic.h>

#include "GSFormatImages.h"
#include "GSStreamReader.h"

#include <cstring>
#include <new>

namespace KwGraphicService_NS {

namespace {

constexpr size_t kHeadBytes = 16;

// The length test comes first, so memcmp never reads beyond the bytes that were actually filled
// from a short file.
bool bytesAre(const uint8_t* head, size_t length, size_t at, const char* text, size_t count)
{
    return at + count <= length && std::memcmp(head + at, text, count) == 0;
}

// The first marker after SOI of a JPEG stream decides.
GS_GraphicType jpegByFirstMarker(const uint8_t* head, size_t length)
{
    if (length < 4)
        return GS_UNKNOWN_TYPE;
    switch (head[3]) {
    case 0xE0:
        // The identifier sits behind SOI, marker and segment length, at 2 + 2 + 2 = 6. The count
        // of 5 takes in the literal's closing zero byte, which the identifier carries too.
        if (bytesAre(head, length, 6, "JFIF", 5) || bytesAre(head, length, 8, "JFIF", 5)
            || bytesAre(head, length, 6, "JFXX", 5))
            return GS_JPEG_TYPE;
        return GS_UNKNOWN_TYPE;
    case 0xE1:
        return bytesAre(head, length, 6, "Exif", 5) ? GS_JPEG_TYPE : GS_UNKNOWN_TYPE;
    // These markers carry no identifier that is checked; the marker code alone decides.
    case 0xC4:
    case 0xDB:
    case 0xE2:
    case 0xE8:
    case 0xED:
    case 0xEE:
    case 0xFE:
        return GS_JPEG_TYPE;
    default:
        return GS_UNKNOWN_TYPE;
    }
}

} // namespace

// Works on the given bytes alone and touches no stream. Fewer bytes than a signature needs simply
// fail to match, so an empty head gives GS_UNKNOWN_TYPE.
GS_GraphicType GS_Graphic::detectType(const uint8_t* head, size_t length)
{
    static const char kPng[8] = { '\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n' };
    static const char kJp2[6] = { 0, 0, 0, 12, 'j', 'P' };
    if (bytesAre(head, length, 0, "GIF", 3)
        && (bytesAre(head, length, 3, "87a", 3) || bytesAre(head, length, 3, "89a", 3)))
        return GS_GIF_TYPE;
    if (bytesAre(head, length, 0, kPng, 8))
        return GS_PNG_TYPE;
    // The number 42 ('*') is a 16-bit value, at offset 2 in low-first files and at offset 3 in
    // high-first ones; either place is accepted for both byte orders.
    if ((bytesAre(head, length, 0, "II", 2) || bytesAre(head, length, 0, "MM", 2))
        && (bytesAre(head, length, 2, "*", 1) || bytesAre(head, length, 3, "*", 1)))
        return GS_TIFF_TYPE;
    for (const char* bmp : { "BM", "BA", "CI", "CP", "IC", "PT" }) {
        if (bytesAre(head, length, 0, bmp, 2))
            return GS_BMP_TYPE;
    }
    if (bytesAre(head, length, 0, kJp2, 6))
        return GS_JPEG2K_TYPE;
    if (length < 1 || head[0] != 0xFF)
        return GS_UNKNOWN_TYPE;
    // FF 4F opens a bare JPEG 2000 codestream without the box structure tested above.
    if (length >= 2 && head[1] == 0x4F)
        return GS_JPEG2K_TYPE;
    if (length < 3 || head[1] != 0xD8 || head[2] != 0xFF)
        return GS_UNKNOWN_TYPE;
    return jpegByFirstMarker(head, length);
}

GS_Graphic::GS_Graphic(std::istream& stream, float dpi)
{
    init(&stream, dpi);
}

GS_Graphic::GS_Graphic(const char* path, float dpi)
{
    if (path)
        ownedStream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    // A null path leaves no stream and ends with the same error 2 as a file that cannot be opened;
    // init is not run then.
    if (!ownedStream || !ownedStream->is_open()) {
        error.setError(2, "cannot open the file");
        return;
    }
    init(ownedStream.get(), dpi);
}

GS_Graphic::~GS_Graphic()
{
    // Taken down in order of use: the raw pointer into image_, the image that reads the stream,
    // the reader, then the stream itself.
    rasterImage = nullptr;
    image_.reset();
    streamReader.reset();
    if (ownedStream)
        ownedStream->close();
}

void GS_Graphic::init(std::istream* stream, float dpi)
{
    error.setError(0, nullptr);
    streamReader = std::make_unique<GS_StreamReader>();
    // Assumed to succeed; each failure below withdraws it.
    loaded = true;
    if (!streamReader->attach(stream)) {
        loaded = false;
        error.setError(2, nullptr);
        return;
    }
    uint8_t head[kHeadBytes];
    size_t length = 0;
    while (length < kHeadBytes) {
        const int c = streamReader->getByte(true);
        if (c < 0)
            break;
        head[length++] = static_cast<uint8_t>(c);
    }
    const GS_GraphicType type = detectType(head, length);
    // The readers parse from the first byte, so the bytes taken for detection must be given back.
    streamReader->seek(0, 0);
    raster = true;
    vector = false;
    if (type == GS_UNKNOWN_TYPE) {
        loaded = raster = false;
        error.setError(107, nullptr);
        return;
    }
    // A header that ends early, or a stream that cannot tell its position,
    // is recorded like any other failure of the image, so that a caller
    // only ever has to look at Loaded().
    try {
        switch (type) {
        case GS_PNG_TYPE:
            image_ = std::make_unique<GS_PNGImage>(stream, dpi);
            break;
        case GS_JPEG_TYPE:
            image_ = std::make_unique<GS_JPEGImage>(stream, dpi);
            break;
        case GS_GIF_TYPE:
            image_ = std::make_unique<GS_GIFFImage>(stream, dpi);
            break;
        case GS_TIFF_TYPE:
            image_ = std::make_unique<GS_TIFFImage>(stream, dpi);
            break;
        case GS_BMP_TYPE:
            image_ = std::make_unique<GS_BMPImage>(stream, dpi);
            break;
        default:
            image_ = std::make_unique<GS_JPEG2KImage>(stream, dpi);
            break;
        }
    } catch (const GS_Error& e) {
        loaded = false;
        error = e;
        return;
    } catch (const std::bad_alloc&) {
        loaded = false;
        error.setError(1, nullptr);
        return;
    }
    // Set even when the image has stored an error, so a non-null rasterImage does not mean
    // success. After an exception this line is not reached.
    rasterImage = image_.get();
    if (image_->errCode() != 0) {
        loaded = false;
        error.setError(image_->errCode(), image_->addMessage());
    }
}

} // namespace KwGraphicService_NS
