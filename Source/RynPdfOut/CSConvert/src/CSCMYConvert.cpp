/*
 * Converts device colours to 8-bit CMYK or RGB, one colour at a time or a run of pixels. The
 * single-colour calls look in a cache kept per direction, then ask the Little CMS engine, then
 * fall back on a fixed formula or a plain copy, and store the answer under the packed input. The
 * engine exists only in the mode kCmyColorManaged and gets its profiles through setProfile, which
 * also keeps one holder per slot. convertPixels takes the same engine-then-formula path without a
 * cache, and convertRangeToCMYK turns pairs of component values into pairs of CMYK values, using
 * the single-colour calls for the device families.
 */
#include <CSConvert/CSCMYConvert.h>

#include <CSConvert/GfxColorSpace.h>

#include <algorithm>
#include <cstring>

namespace CSConvertNS {

// Black is the smallest of the three complements, and the other inks are stretched over what black
// leaves. RGB 200, 100, 50 has the complements 55, 155, 205, so k is 55 and the inks are 0, 100 *
// 255 / 200 = 127 and 150 * 255 / 200 = 191.
void rgbToCmykNaive(const uint8_t rgb[3], uint8_t cmyk[4])
{
    const unsigned c = 255u - rgb[0], m = 255u - rgb[1], y = 255u - rgb[2];
    const unsigned k = std::min({ c, m, y });
    // Pure black would make the divisor 255 - k zero below.
    if (k == 255) {
        cmyk[0] = cmyk[1] = cmyk[2] = 0;
        cmyk[3] = 255;
        return;
    }
    // No complement is below k or above 255, so each quotient stays within 0 to 255; the integer
    // division drops the fraction.
    cmyk[0] = static_cast<uint8_t>((c - k) * 255u / (255u - k));
    cmyk[1] = static_cast<uint8_t>((m - k) * 255u / (255u - k));
    cmyk[2] = static_cast<uint8_t>((y - k) * 255u / (255u - k));
    cmyk[3] = static_cast<uint8_t>(k);
}

// Each ink covers its share of the light that black lets through. CMYK 0, 127, 191, 55 gives back
// RGB 200, 100, 50.
void cmykToRgbNaive(const uint8_t cmyk[4], uint8_t rgb[3])
{
    const double k = cmyk[3] / 255.0;
    for (int i = 0; i < 3; ++i) {
        // The limit keeps a rounding excess in the sum from taking v past full coverage; the 0.5
        // below rounds to the nearest byte.
        const double v = std::min(1.0, k + (1 - k) * cmyk[i] / 255.0);
        rgb[i] = static_cast<uint8_t>((1 - v) * 255 + 0.5);
    }
}

namespace {

// Puts the first channel in the lowest byte, so 1, 2, 3 becomes 0x030201. The packed form serves
// both as cache key and as cached value.
uint32_t pack3(const uint8_t c[3])
{
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
}
uint32_t pack4(const uint8_t c[4])
{
    return pack3(c) | uint32_t(c[3]) << 24;
}
// Undoes pack3 and pack4: n must be the number of channels packed, 3 or 4.
void unpack(uint32_t v, uint8_t* c, int n)
{
    for (int i = 0; i < n; ++i)
        c[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

// In other modes engine_ stays null: setProfile then refuses every profile and the conversions use
// the fixed formulas.
CSCMYConvert::CSCMYConvert(int mode)
{
    if (mode == kCmyColorManaged)
        engine_ = std::make_unique<CSLittleCms>();
}

CSCMYConvert::~CSCMYConvert() = default;

// Converts a single pixel. On false the destination has not been written, because the engine
// refuses before it touches the output, so callers can fill it from their fallback.
bool CSCMYConvert::engineConvert(int mode, const void* source, int kind, void* destination)
{
    if (!engine_)
        return false;
    return engine_->transform(mode, source, kind, destination, 1)
        || engine_->transform(mode, source, kind, destination, 1);
}

// Always succeeds, since the formula answers whatever the engine refuses; the other single-colour
// converters keep the same rule.
bool CSCMYConvert::rgbToCmyk(const uint8_t rgb[3], uint8_t cmyk[4])
{
    const uint32_t key = pack3(rgb);
    if (uint32_t hit; rgbCmyk_.find(key, hit)) {
        unpack(hit, cmyk, 4);
        return true;
    }
    if (!engineConvert(kPixelRgb8, rgb, kOutputCmyk, cmyk))
        rgbToCmykNaive(rgb, cmyk);
    rgbCmyk_.insert(key, pack4(cmyk));
    return true;
}

bool CSCMYConvert::cmykToCmyk(const uint8_t in[4], uint8_t cmyk[4])
{
    const uint32_t key = pack4(in);
    if (uint32_t hit; cmykCmyk_.find(key, hit)) {
        unpack(hit, cmyk, 4);
        return true;
    }
    // The separate buffer lets in and cmyk be the same array: memcpy must not work on overlapping
    // memory, and the key was packed before anything is written.
    uint8_t result[4];
    if (!engineConvert(kPixelCmyk8, in, kOutputCmyk, result))
        std::memcpy(result, in, 4);
    std::memcpy(cmyk, result, 4);
    cmykCmyk_.insert(key, pack4(cmyk));
    return true;
}

// The gray byte is its own key, so this cache has at most 256 different entries. In the fallback,
// three equal channels leave only black: gray 100 gives 0, 0, 0, 155.
bool CSCMYConvert::grayToCmyk(uint8_t gray, uint8_t cmyk[4])
{
    if (uint32_t hit; grayCmyk_.find(gray, hit)) {
        unpack(hit, cmyk, 4);
        return true;
    }
    if (!engineConvert(kPixelGray8, &gray, kOutputCmyk, cmyk)) {
        const uint8_t rgb[3] = { gray, gray, gray };
        rgbToCmykNaive(rgb, cmyk);
    }
    grayCmyk_.insert(gray, pack4(cmyk));
    return true;
}

bool CSCMYConvert::rgbToRgb(const uint8_t in[3], uint8_t rgb[3])
{
    const uint32_t key = pack3(in);
    if (uint32_t hit; rgbRgb_.find(key, hit)) {
        unpack(hit, rgb, 3);
        return true;
    }
    // As in cmykToCmyk, the separate buffer allows in and rgb to be the same array.
    uint8_t result[3];
    if (!engineConvert(kPixelRgb8, in, 0, result))
        std::memcpy(result, in, 3);
    std::memcpy(rgb, result, 3);
    rgbRgb_.insert(key, pack3(rgb));
    return true;
}

bool CSCMYConvert::cmykToRgb(const uint8_t cmyk[4], uint8_t rgb[3])
{
    const uint32_t key = pack4(cmyk);
    if (uint32_t hit; cmykRgb_.find(key, hit)) {
        unpack(hit, rgb, 3);
        return true;
    }
    if (!engineConvert(kPixelCmyk8, cmyk, 0, rgb))
        cmykToRgbNaive(cmyk, rgb);
    cmykRgb_.insert(key, pack3(rgb));
    return true;
}

bool CSCMYConvert::grayToRgb(uint8_t gray, uint8_t rgb[3])
{
    if (uint32_t hit; grayRgb_.find(gray, hit)) {
        unpack(hit, rgb, 3);
        return true;
    }
    if (!engineConvert(kPixelGray8, &gray, 0, rgb))
        rgb[0] = rgb[1] = rgb[2] = gray;
    grayRgb_.insert(gray, pack3(rgb));
    return true;
}

// Needs the engine and a non-empty path. The slot is checked first because it indexes profiles_.
// The holder is replaced before the engine opens the file, so profilePath gives the new path
// whether or not the open succeeds.
bool CSCMYConvert::setProfile(CSProfileSlot slot, const char* path)
{
    if (!engine_ || !path || !*path || slot < kSlotInRgb || slot > kSlotOutCmyk)
        return false;
    auto& held = profiles_[static_cast<size_t>(slot)];
    held = std::make_unique<ProfileBuf>(std::string(path));
    switch (slot) {
    case kSlotInRgb:
        return engine_->openInRGB(held->path());
    case kSlotInGray:
        return engine_->openInGray(held->path());
    case kSlotInCmyk:
        return engine_->openInCMYK(held->path());
    case kSlotOutCmyk:
        return engine_->openOutCMYK(held->path());
    }
    return false;
}

// The holder reads the stream while it is built; a stream that leaves it without bytes gives false
// before the engine is asked.
bool CSCMYConvert::setProfile(CSProfileSlot slot, std::istream* stream)
{
    if (!engine_ || !stream || slot < kSlotInRgb || slot > kSlotOutCmyk)
        return false;
    auto& held = profiles_[static_cast<size_t>(slot)];
    held = std::make_unique<ProfileBuf>(stream);
    return held->bytes() && engine_->openFromMemory(slot, held->length(), held->bytes());
}

// Null for a slot out of range, never set, or filled from a stream. The pointer belongs to the
// holder, so it lasts only until the slot is set again or the converter is destroyed.
const char* CSCMYConvert::profilePath(CSProfileSlot slot) const
{
    if (slot < kSlotInRgb || slot > kSlotOutCmyk)
        return nullptr;
    const auto& held = profiles_[static_cast<size_t>(slot)];
    return held && !held->stream() ? held->path().c_str() : nullptr;
}

// Null also for a slot set from a path, whose holder has no stream.
std::istream* CSCMYConvert::profileStream(CSProfileSlot slot) const
{
    if (slot < kSlotInRgb || slot > kSlotOutCmyk)
        return nullptr;
    const auto& held = profiles_[static_cast<size_t>(slot)];
    return held ? held->stream() : nullptr;
}

namespace {

// The high byte of a 16-bit sample in the machine's byte order.
inline uint8_t high(const uint8_t* sample)
{
    // Copying avoids reading through a pointer that may not be aligned for 16 bits. The low byte
    // is dropped, not rounded: 0x12FF gives 0x12.
    uint16_t v;
    std::memcpy(&v, sample, 2);
    return static_cast<uint8_t>(v >> 8);
}

} // namespace

// The engine takes the whole run or, without writing anything, none of it. The destination needs
// count times 4 bytes for CMYK and count times 3 otherwise; an unknown mode gives false.
bool CSCMYConvert::convertPixels(int mode, const void* source, int kind, void* destination,
                                 size_t count)
{
    if (engine_ && engine_->transform(mode, source, kind, destination, count))
        return true;
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    const bool toCmyk = kind == kOutputCmyk;
    const size_t outSize = toCmyk ? 4 : 3;
    // The output layout follows the kind alone: same-space data is copied
    // (16-bit samples by their high byte), the rest goes through the fixed
    // formulas.
    switch (mode) {
    case kPixelRgb8:
    case kPixelRgb16: {
        // Bytes per source pixel, with two per channel in 16-bit data: ten kPixelRgb16 pixels read
        // 60 bytes and write 40 as CMYK.
        const size_t step = mode == kPixelRgb8 ? 3 : 6;
        for (size_t i = 0; i < count; ++i, from += step, to += outSize) {
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = mode == kPixelRgb8 ? from[c] : high(from + 2 * c);
            if (toCmyk)
                rgbToCmykNaive(rgb, to);
            else
                std::memcpy(to, rgb, 3);
        }
        return true;
    }
    case kPixelCmyk8:
    case kPixelCmyk16: {
        const size_t step = mode == kPixelCmyk8 ? 4 : 8;
        for (size_t i = 0; i < count; ++i, from += step, to += outSize) {
            uint8_t cmyk[4];
            for (int c = 0; c < 4; ++c)
                cmyk[c] = mode == kPixelCmyk8 ? from[c] : high(from + 2 * c);
            if (toCmyk)
                std::memcpy(to, cmyk, 4);
            else
                cmykToRgbNaive(cmyk, to);
        }
        return true;
    }
    case kPixelGray8:
    case kPixelGray16: {
        const size_t step = mode == kPixelGray8 ? 1 : 2;
        for (size_t i = 0; i < count; ++i, from += step, to += outSize) {
            const uint8_t g = mode == kPixelGray8 ? from[0] : high(from);
            // Gray goes through equal RGB channels, so its CMYK form has black ink only, as in
            // grayToCmyk.
            const uint8_t rgb[3] = { g, g, g };
            if (toCmyk)
                rgbToCmykNaive(rgb, to);
            else
                std::memcpy(to, rgb, 3);
        }
        return true;
    }
    default:
        return false;
    }
}

namespace {

// Converting a double outside the 32-bit range to an integer is undefined, so such values, and
// NaN, give 0. Within it the fraction is dropped and the low byte kept, not clamped: 300 gives 44
// and -1 gives 255.
uint8_t toByte(double v)
{
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

} // namespace

// values holds two numbers per component, the first colour's at even places and the second's at
// odd ones. out gets a pair per ink in the same layout. Each false return comes before out is
// written, so the caller's array is then unchanged.
bool CSCMYConvert::convertRangeToCMYK(const float* values, const GfxColorSpace& space, float out[8])
{
    uint8_t a[4], b[4];
    // (first colour, second colour) or the other way round, per channel.
    auto pairs = [&](bool secondFirst) {
        // Two grays 0 and 100 give, by the formula, black 255 and 155; swapped, they are stored as
        // 155, 255 in out[6] and out[7].
        for (int i = 0; i < 4; ++i) {
            out[2 * i] = secondFirst ? b[i] : a[i];
            out[2 * i + 1] = secondFirst ? a[i] : b[i];
        }
    };
    switch (space.getMode()) {
    case kCsDeviceGray:
        grayToCmyk(toByte(values[0]), a);
        grayToCmyk(toByte(values[1]), b);
        pairs(true);
        return true;
    case kCsDeviceRGB: {
        const uint8_t first[3] = { toByte(values[0]), toByte(values[2]), toByte(values[4]) };
        const uint8_t second[3] = { toByte(values[1]), toByte(values[3]), toByte(values[5]) };
        rgbToCmyk(first, a);
        rgbToCmyk(second, b);
        pairs(false);
        return true;
    }
    case kCsDeviceCMYK: {
        uint8_t first[4], second[4];
        for (int i = 0; i < 4; ++i) {
            first[i] = toByte(values[2 * i]);
            second[i] = toByte(values[2 * i + 1]);
        }
        cmykToCmyk(first, a);
        cmykToCmyk(second, b);
        pairs(true);
        return true;
    }
    // The two values are palette indices here; the base space decides how many bytes an entry has
    // and how it is converted.
    case kCsIndexed: {
        const int base = space.getBaseMode();
        const uint8_t* lookup = space.getLookup();
        const int length = space.getLookupLength();
        int width;
        switch (base) {
        case kCsDeviceGray:
        case kCsCalGray:
            width = 1;
            break;
        case kCsDeviceRGB:
        case kCsCalRGB:
        case kCsLab:
            width = 3;
            break;
        case kCsDeviceCMYK:
            width = 4;
            break;
        default:
            return false;
        }
        // Only complete entries count: 767 bytes of RGB make 255. At least one is needed, or the
        // clamp below would get an upper limit under its lower one.
        const int entries = length / width;
        if (!lookup || entries < 1)
            return false;
        // Indices outside the palette take its nearest entry.
        auto entry = [&](float v) {
            const int i = std::clamp(static_cast<int>(v), 0, entries - 1);
            return lookup + i * width;
        };
        const uint8_t* e1 = entry(values[0]);
        const uint8_t* e2 = entry(values[1]);
        switch (base) {
        case kCsDeviceGray:
            grayToCmyk(e1[0], a);
            grayToCmyk(e2[0], b);
            pairs(true);
            return true;
        case kCsDeviceRGB:
            rgbToCmyk(e1, a);
            rgbToCmyk(e2, b);
            pairs(false);
            return true;
        case kCsDeviceCMYK:
            cmykToCmyk(e1, a);
            cmykToCmyk(e2, b);
            pairs(true);
            return true;
        default: {
            // CalGray, CalRGB and Lab bases arrive here. Their palette bytes are scaled to 0 to 1
            // and converted by a space object made for this call.
            auto baseSpace = GfxColorSpace::create(base);
            double in1[4], in2[4], r1[4], r2[4];
            for (int i = 0; i < width; ++i) {
                in1[i] = e1[i] / 255.0;
                in2[i] = e2[i] / 255.0;
            }
            if (!baseSpace || !baseSpace->toCMYK(in1, r1, this)
                || !baseSpace->toCMYK(in2, r2, this))
                return false;
            for (int i = 0; i < 4; ++i) {
                out[2 * i] = static_cast<float>(r1[i]);
                out[2 * i + 1] = static_cast<float>(r2[i]);
            }
            return true;
        }
        }
    }
    case kCsICCBased:
        return false;
    default: {
        // The zeros stand in for components beyond n, and eight places are the limit for DeviceN.
        double in1[8] = {}, in2[8] = {}, r1[4], r2[4];
        int n;
        switch (space.getMode()) {
        case kCsCalGray:
        case kCsSeparation:
            n = 1;
            break;
        case kCsDeviceN:
            // A pair per colorant, like every other family.
            n = std::min(space.getNComps(), 8);
            break;
        default:
            n = 3;
            break;
        }
        for (int i = 0; i < n; ++i) {
            in1[i] = values[2 * i] / 255.0;
            in2[i] = values[2 * i + 1] / 255.0;
        }
        if (!space.toCMYK(in1, r1, this) || !space.toCMYK(in2, r2, this))
            return false;
        for (int i = 0; i < 4; ++i) {
            // Results are scaled by 255 but not rounded: 0.5 gives 127.5.
            out[2 * i] = static_cast<float>(r1[i] * 255);
            out[2 * i + 1] = static_cast<float>(r2[i] * 255);
        }
        return true;
    }
    }
}

} // namespace CSConvertNS
