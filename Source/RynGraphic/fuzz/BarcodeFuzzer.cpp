// The barcode generators over arbitrary data. The first byte chooses the
// symbology and its start set or check method, the next bytes the module
// width, ratio, bar height, quiet zone, scale, dpi and text mode; the rest
// is the data. A generator is either refused with a code of its own or
// writes a well-formed SVG document and PNG file, whatever the sizes.

#include "Barcode.h"
#include "BarcodePngWriter.h"

#include <RynGraphic/RYNParameters.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

using namespace RynGraphicBarcode;
using KwCommonNS::KW_UNIT_MM;

namespace {

std::unique_ptr<LinearBarcode> make(uint8_t choice, const std::string& data)
{
    const int option = choice >> 3;
    switch (choice & 7) {
    case 0:
        return std::make_unique<JAN>(data);
    case 1:
        return std::make_unique<UPC>(data);
    case 2:
        return std::make_unique<ITF>(data);
    case 3:
        return std::make_unique<CODE39>(data, option & 1);
    case 4:
        return std::make_unique<CODABAR>(data, option % 12);
    case 5:
        return std::make_unique<CODE128>(data, option % 4);
    default:
        return std::make_unique<EAN128>(data, option % 4, nullptr);
    }
}

float sizeOf(uint8_t b)
{
    // 0 (ignored by the setters) to about 25 mm, with a few extremes.
    if (b == 255)
        return 1e30f;
    if (b == 254)
        return 1e-30f;
    return float(b) * 0.1f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    const std::string payload(reinterpret_cast<const char*>(data + 9), size - 9);
    std::unique_ptr<LinearBarcode> code;
    try {
        code = make(data[0], payload);
    } catch (const BarcodeError& e) {
        if (e.code != 1 && e.code != 2 && e.code != 3 && e.code != 10 && e.code != 11)
            std::abort();
        return 0;
    }
    code->setSize(KwValue(sizeOf(data[1]), KW_UNIT_MM), float(data[2]) / 16.0f, KwValue(sizeOf(data[3]), KW_UNIT_MM));
    code->setQuietZone(int8_t(data[4]));
    code->setScale(sizeOf(data[5]));
    code->setDpi(data[6] == 255 ? 1e12f : float(data[6]) * 4.0f);
    code->setText(data[7] & 3, u"serif");
    RynGraphic::RYNParameters params;
    for (const int format : { BARCODE_SVG, BARCODE_PNG, int(data[8]) }) {
        std::ostringstream out;
        try {
            const bool wrote = code->write(out, format, &params);
            if (wrote != (format == BARCODE_SVG || format == BARCODE_PNG))
                std::abort();
            const std::string bytes = out.str();
            if (format == BARCODE_SVG && (bytes.rfind("<?xml", 0) != 0 || bytes.size() < 6
                    || bytes.compare(bytes.size() - 6, 6, "</svg>") != 0))
                std::abort();
            if (format == BARCODE_PNG && (bytes.size() < 12 || bytes.compare(bytes.size() - 8, 4, "IEND") != 0))
                std::abort();
            if (!wrote && !bytes.empty())
                std::abort();
        } catch (const BarcodeError& e) {
            // Only a symbol too large to draw is refused by write.
            if (e.code != 2)
                std::abort();
        }
    }
    return 0;
}
