// The barcode request over arbitrary data URIs: the bytes are the text
// after "data:application/x-barcode;" (parameters, then a comma and the
// data). A request either loads a graphic or fails with one of the
// request's errors (0x4A14 to 0x4A16) or 18950 for data the loader
// refuses.

#include <RynGraphic/RyGraphicImage.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwError.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    static const auto loader = KwCommonNS::makeKw<RynGraphic::RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    const icu::UnicodeString uri = u"data:application/x-barcode;"
        + icu::UnicodeString::fromUTF8(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const KwCommonNS::KwPtr<RynGraphic::RyGraphicImage> image = loader->makeBarcode(uri, nullptr);
        if (!image)
            std::abort();
        // A bitmap in pixels; a drawing as SVG by its own length, in pixels
        // of the request's parameters (none here: 0).
        if (image->isVector() ? !(image->getLengthX(0, KwCommonNS::KW_UNIT_PT) >= 0)
                    || !(image->getLengthY(0, KwCommonNS::KW_UNIT_PT) >= 0)
                              : image->getPixelX() <= 0 || image->getPixelY() <= 0)
            std::abort();
    } catch (const KwCommonNS::KwError& e) {
        const int32_t code = e.getErrorCode();
        if (code != 0x4A14 && code != 0x4A15 && code != 0x4A16 && code != 0x4A06)
            std::abort();
    }
    return 0;
}
