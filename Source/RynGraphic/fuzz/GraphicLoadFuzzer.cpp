// Loads arbitrary bytes as a graphic. The first two bytes choose the
// content-type property of the request and how the rest arrives: as memory,
// or as Base64 text (taken as it is, so that every character can be fuzzed).
// A load answers a measured graphic (a raster, or a vector format of a
// finite size) or throws a KwError;
// the graphic's bitmap streams, its text form and a second load of the
// same Base64 text (answered from the cache) must not fail otherwise.

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwError.h>
#include <KwCommon/KwMemStream.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

const char16_t* const kProperty[] = { u"", u"auto", u"content-type:image/png", u"content-type:image/jpeg",
    u"image/gif", u"image/bmp", u"image/tiff", u"image/jp2", u"image/jpx", u"text/xml", u"model/u3d",
    u"image/svg+xml", u"image/wmf", u"image/emf", u"image/cgm" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    RYNParameters params;
    params.contentType = kProperty[data[0] % std::size(kProperty)];
    const bool base64 = data[1] & 1;
    const uint8_t* rest = data + 2;
    const size_t n = size - 2;
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    KwPtr<RyGraphicImage> g;
    std::u16string text;
    try {
        if (base64) {
            for (size_t i = 0; i < n; ++i)
                text += static_cast<char16_t>(rest[i]);
            g = loader->loadFromBase64(text.data(), int32_t(text.size()), u"", &params, u"", data[1] >> 1);
        } else {
            g = loader->loadFromMemory(rest, n, u"", &params);
        }
    } catch (const KwError&) {
        if (base64) {
            // Remembered: the second load answers the substitute.
            KwPtr<RyGraphicImage> again
                = loader->loadFromBase64(text.data(), int32_t(text.size()), u"", &params, u"", 0);
            if (!loader->isBrokenImage(again.get()))
                std::abort();
        }
        return 0;
    }
    if (!g)
        std::abort();
    if (g->isVector()) {
        // Measured in the loader's bounds: a finite size, never negative
        // but for an EMF frame written backwards.
        const float w = g->getLengthX(0, KW_UNIT_PT), h = g->getLengthY(0, KW_UNIT_PT);
        if (!std::isfinite(w) || !std::isfinite(h) || (g->getGraphicType() != RYGRAPHIC_EMF && (w < 0 || h < 0)))
            std::abort();
        g->toString();
        return 0;
    }
    if (!g->isRaster())
        std::abort();
    auto* raster = static_cast<RyGraphicRaster*>(g.get());
    // Conversions decode the pixels: only for small pictures, to keep the
    // runs quick.
    if (int64_t(g->getPixelX()) * g->getPixelY() <= 4096) {
        KwMemStream bmp(nullptr, 8192);
        raster->getBitmapStream(bmp);
        KwMemStream key(nullptr, 8192);
        raster->changeTransparent(key, KwColor(255, 255, 255));
    }
    g->toString();
    return 0;
}
