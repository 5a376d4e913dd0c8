/*
 * Recognises EMF and WMF data by its leading bytes and works out the picture's native rectangle,
 * width and height. The checkFormat methods only answer with a type, while the setInfo methods
 * fill the size fields; both read at absolute offsets through the check buffer and call ensure()
 * before reading. EMF states its frame directly in its header. WMF takes the size from the
 * placeable header if that is usable, and otherwise walks the records until one of them gives an
 * extent. A setInfo that finds no size leaves the fields as they were.
 */
#include <RynGraphic/RyGraphicVectorFormats.h>

#include <RynGraphic/RyGraphicCheckBuff.h>

#include <cmath>
#include <cstdlib>

namespace RynGraphic {

using KwCommonNS::KwLength;
using KwCommonNS::KwRectT;

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520u; // " EMF"
constexpr int64_t kPlaceableSize = 22;
constexpr int64_t kStandardHeaderSize = 18;
constexpr float kWmfUnitsPerInch = 96;

// Does no ensure() of its own, so callers must have at least 4 bytes buffered.
bool placeableKey(RyGraphicCheckBuff& b)
{
    return b.getByte(0) == 0xD7 && b.getByte(1) == 0xCD && b.getByte(2) == 0xC6 && b.getByte(3) == 0x9A;
}

// Narrowing to 16 bits before the sign change lets negative coordinates through: 0xFFFF becomes
// -1, not 65535.
int16_t signed16(uint32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word)); }

} // namespace

RyGraphicEMF::RyGraphicEMF() { setMimeType(tellMimeType()); }

RyGraphicEMF::~RyGraphicEMF() = default;

RyGraphicType RyGraphicEMF::checkFormat(RyGraphicCheckBuff& b)
{
    if (!b.ensure(88) || b.getDWordLE(0) != 1)
        return RYGRAPHIC_NONE;
    // Held in 64 bits so that a declared size with the top bit set stays positive. Data shorter
    // than its declared header record is refused.
    const int64_t size = b.getDWordLE(4);
    if (!b.ensure(size))
        return RYGRAPHIC_NONE;
    return b.getDWordLE(40) == kEmfSignature ? RYGRAPHIC_EMF : RYGRAPHIC_NONE;
}

void RyGraphicEMF::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    if (!b.ensure(40))
        return;
    // The frame is stored as signed hundredths of a millimetre, so 21000 gives 210 mm. The cast to
    // int32_t keeps edges left of or above the origin negative.
    const auto mm = [&](int64_t at) {
        return static_cast<float>(static_cast<int32_t>(b.getDWordLE(at))) / 100.0f;
    };
    const float left = mm(24), top = mm(28), right = mm(32), bottom = mm(36);
    using KwCommonNS::KW_UNIT_MM;
    nativeRect_ = KwRectT<KwLength>(KwLength(left, KW_UNIT_MM), KwLength(top, KW_UNIT_MM),
        KwLength(right, KW_UNIT_MM), KwLength(bottom, KW_UNIT_MM));
    nativeWidth_ = right - left;
    nativeHeight_ = bottom - top;
    widthUnit_ = heightUnit_ = viewUnit_ = KW_UNIT_MM;
}

RyGraphicWMF::RyGraphicWMF() { setMimeType(tellMimeType()); }

RyGraphicWMF::~RyGraphicWMF() = default;

RyGraphicType RyGraphicWMF::checkFormat(RyGraphicCheckBuff& b)
{
    if (!b.ensure(30))
        return RYGRAPHIC_NONE;
    // The standard header follows the placeable one if there is one, so all later offsets count
    // from h. The highest byte read is 22 + 5 = 27, within the 30 ensured above.
    const int64_t h = placeableKey(b) ? kPlaceableSize : 0;
    const int type = b.getByte(h);
    const int version = b.getByte(h + 5);
    return (type == 1 || type == 2) && b.getByte(h + 1) == 0 && b.getByte(h + 2) == 9 && b.getByte(h + 3) == 0
            && b.getByte(h + 4) == 0 && (version == 1 || version == 3)
        ? RYGRAPHIC_WMF
        : RYGRAPHIC_NONE;
}

void RyGraphicWMF::setInfo(RyGraphicCheckBuff& b, RyGraphicLoader*)
{
    using KwCommonNS::KW_UNIT_IN;
    const auto setSize = [&](float left, float top, float right, float bottom) {
        nativeRect_ = KwRectT<KwLength>(KwLength(left, KW_UNIT_IN), KwLength(top, KW_UNIT_IN),
            KwLength(right, KW_UNIT_IN), KwLength(bottom, KW_UNIT_IN));
        nativeWidth_ = right - left;
        nativeHeight_ = bottom - top;
        widthUnit_ = heightUnit_ = KW_UNIT_IN;
    };
    int64_t p = kStandardHeaderSize;
    if (b.ensure(kPlaceableSize) && placeableKey(b)) {
        const int left = signed16(b.getWordLE(6)), top = signed16(b.getWordLE(8));
        const int right = signed16(b.getWordLE(10)), bottom = signed16(b.getWordLE(12));
        const float units = static_cast<float>(b.getWordLE(14));
        // With sides 0 and 2880 and 1440 units per inch the width is 2 inches. Taking min and max
        // keeps width and height positive for a mirrored box. An empty box or zero units would
        // give no size or divide by zero, so the records are searched instead.
        if (right != left && bottom != top && units != 0) {
            setSize(std::min(left, right) / units, std::min(top, bottom) / units, std::max(left, right) / units,
                std::max(top, bottom) / units);
            return;
        }
        p = kPlaceableSize + kStandardHeaderSize;
    }
    // The first sizing record gives the size at 96 units per inch. A record
    // shorter than its own header (3 words) ends the walk.
    while (b.ensure(p + 6)) {
        // A record starts with its length in 16-bit words (4 bytes) and its function number (2
        // bytes); the parameters begin at p + 6.
        const int64_t words = b.getDWordLE(p);
        const uint32_t function = b.getWordLE(p + 4);
        if (function == 0)
            return;
        // The window extent stores y before x. Either may be negative to flip an axis, hence the
        // abs(): -960 gives 10 inches.
        if (function == 0x020C) {
            if (b.ensure(p + 10)) {
                const float y = std::abs(signed16(b.getWordLE(p + 6))) / kWmfUnitsPerInch;
                const float x = std::abs(signed16(b.getWordLE(p + 8))) / kWmfUnitsPerInch;
                setSize(0, 0, x, y);
            }
            return;
        }
        // Here the bitmap's own height and width serve as the size, again with the height stored
        // first.
        if (function == 0x0D33) {
            if (b.ensure(p + 20))
                setSize(0, 0, b.getWordLE(p + 18) / kWmfUnitsPerInch, b.getWordLE(p + 16) / kWmfUnitsPerInch);
            return;
        }
        if (words < 3)
            return;
        // Words are two bytes each. As words is at least 3 here, p moves on by 6 bytes or more and
        // the walk must end.
        p += 2 * words;
    }
}

} // namespace RynGraphic
