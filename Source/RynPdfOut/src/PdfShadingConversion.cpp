// Conversion of a shading that a PDF/X or PDF/A level forbids: the sample
// tables of its functions are evaluated as colours of the space asked for
// and written again in the device space of the output intents. Only
// sampled functions of up to 8 bits with linear interpolation qualify;
// other shadings are left to the level's colour-space checks.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfErrors.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfFunctionLib.h>
#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cmath>

namespace {

// Gate for convertShadingFunction, which relies on these limits: at most four outputs fit its
// values[4], a range of two numbers per output can stand in for a missing Decode, and the table is
// long enough for its sizes.
bool shadingFunctionConvertible(const PdfFunctionRec& f)
{
    if (f.type != PL_FunSampled || f.bitsPerSample < 1 || f.bitsPerSample > 8 || f.order == 3
        || f.n < 1 || f.n > 4 || static_cast<int32_t>(f.range.size()) < 2 * f.n)
        return false;
    // The table must hold every sample the sizes promise.
    uint64_t samples = static_cast<uint64_t>(f.n);
    for (int32_t s : f.size) {
        samples *= static_cast<uint64_t>(std::max(s, 0));
        // Testing after each factor keeps the product at 2^32 or less before the next one, so
        // multiplying by a 32-bit size cannot overflow 64 bits.
        if (samples > (uint64_t { 1 } << 32))
            return false;
    }
    // The bit count is rounded up to whole bytes: 3 outputs with a size of 5 at 4 bits are 15
    // samples, 60 bits, so 8 bytes are needed.
    return !f.size.empty() && (samples * static_cast<uint64_t>(f.bitsPerSample) + 7) / 8 <= f.data.size();
}

// Samples are packed with the high bits first. At 4 bits, index 3 starts at bit 12, which is byte
// 1 with a shift of 0, so the low half of that byte is returned.
uint32_t shadingSampleAt(const std::string& data, uint64_t index, int32_t bits)
{
    const uint64_t bit = index * static_cast<uint64_t>(bits);
    const auto byte = static_cast<uint8_t>(data[static_cast<size_t>(bit / 8)]);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (static_cast<uint32_t>(byte) >> shift) & ((1u << bits) - 1u);
}

// The counterpart of shadingSampleAt. It only ORs bits in, so the buffer must start zeroed, each
// index may be written once, and the value must fit in the given bits.
void shadingPutSample(std::string& data, uint64_t index, int32_t bits, uint32_t value)
{
    const uint64_t bit = index * static_cast<uint64_t>(bits);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    char& byte = data[static_cast<size_t>(bit / 8)];
    byte = static_cast<char>(static_cast<uint8_t>(byte) | static_cast<uint8_t>(value << shift));
}

int32_t shadingSourceOperator(int32_t kind)
{
    switch (kind) {
    case PL_CS_DeviceRGB:
        return PL_Op_rg;
    case PL_CS_DeviceGray:
        return PL_Op_g;
    case PL_CS_DeviceCMYK:
        return PL_Op_k;
    // Any other kind is set through its colour space handle; convertShadingFunctions passes
    // PL_CS_Pattern to land here on purpose.
    default:
        return PL_Op_sc;
    }
}

} // namespace

PL_ERROR C_Pdf::convertShadingColor(int32_t sourceKind, int32_t space, int32_t target,
    float (&values)[4], bool& converted)
{
    int32_t code = shadingSourceOperator(sourceKind);
    if (PL_ERROR e = convertColorOperator(code, values, space))
        return e;
    // The operator held in code after the call decides: rg for an RGB target or k for a CMYK one.
    // Anything else reports false with PL_OK, and callers then leave the shading's colours alone.
    converted = (code == PL_Op_rg && target == PL_CS_DeviceRGB)
        || (code == PL_Op_k && target == PL_CS_DeviceCMYK);
    return PL_OK;
}

// A result of 0 with PL_OK means the function could not be converted, so callers must test both.
// Successful conversions are remembered, which lets shadings that share a function share the
// converted one too.
PL_ERROR C_Pdf::convertShadingFunction(
    int32_t handle, int32_t sourceKind, int32_t space, int32_t target, int32_t& result)
{
    const auto key = std::make_tuple(handle, space > 0 ? 0 : sourceKind, std::max(space, 0));
    if (auto known = colors().convertedFunctions.find(key); known != colors().convertedFunctions.end()) {
        result = known->second;
        return PL_OK;
    }
    result = 0;
    PdfFunctionRec* found = nullptr;
    if (PL_ERROR e = getFunctionRecord(handle, found))
        return e;
    // A copy: registering the converted function may move the table.
    const PdfFunctionRec source = *found;
    const int32_t bits = source.bitsPerSample;
    const double steps = static_cast<double>((1u << bits) - 1u);
    // Decode maps raw samples to colour values; without a complete one, Range does. With limits 0
    // and 1 at 8 bits, sample 51 becomes 51 / 255 = 0.2.
    const std::vector<float>& inRange = source.decode.size() >= 2 * static_cast<size_t>(source.n)
        ? source.decode
        : source.range;
    const int32_t outN = target == PL_CS_DeviceRGB ? 3 : 4;
    const uint64_t groups = (source.data.size() * 8 / static_cast<size_t>(bits)) / static_cast<size_t>(source.n);
    uint64_t wanted = 1;
    for (int32_t s : source.size)
        wanted *= static_cast<uint64_t>(s);
    // Only complete colours that the table really holds are read: 10 bytes at 8 bits with 3
    // outputs give 3 groups, and the odd byte is ignored.
    const uint64_t count = std::min(groups, wanted);

    std::vector<float> colours(static_cast<size_t>(count) * static_cast<size_t>(outN));
    // The limits start reversed so that the first colour, with components from 0 to 1, sets both.
    float low[4] = { 1, 1, 1, 1 }, high[4] = { 0, 0, 0, 0 };
    for (uint64_t g = 0; g < count; ++g) {
        float values[4] = {};
        for (int32_t c = 0; c < source.n; ++c) {
            const double sample = shadingSampleAt(source.data, g * static_cast<uint64_t>(source.n) + static_cast<uint64_t>(c), bits);
            const double dMin = inRange[2 * static_cast<size_t>(c)], dMax = inRange[2 * static_cast<size_t>(c) + 1];
            values[c] = static_cast<float>(dMin + (dMax - dMin) * sample / steps);
        }
        bool converted = false;
        if (PL_ERROR e = convertShadingColor(sourceKind, space, target, values, converted))
            return e;
        // One colour that does not reach the target space gives up the whole function, before
        // anything is registered.
        if (!converted)
            return PL_OK; // result 0: the shading stays as it was
        for (int32_t c = 0; c < outN; ++c) {
            colours[static_cast<size_t>(g) * static_cast<size_t>(outN) + static_cast<size_t>(c)] = values[c];
            low[c] = std::min(low[c], values[c]);
            high[c] = std::max(high[c], values[c]);
        }
    }

    PdfFunctionRec made;
    made.type = PL_FunSampled;
    // The input side is copied unchanged, since the samples stay on the same grid; only the number
    // of outputs and their values differ.
    made.m = source.m;
    made.n = outN;
    made.domain = source.domain;
    made.size = source.size;
    made.bitsPerSample = bits;
    made.order = source.order;
    made.encode = source.encode;
    // Using the smallest range that holds the colours spends all sample steps on values that
    // occur: 0.2 to 0.6 at 8 bits has steps of 0.4 / 255 rather than 1 / 255. An empty table gets
    // 0 to 1.
    for (int32_t c = 0; c < outN; ++c) {
        made.range.push_back(count > 0 ? low[c] : 0.0f);
        made.range.push_back(count > 0 ? high[c] : 1.0f);
    }
    // Samples are rounded to the nearest step of the new range, which is
    // also written as the Decode.
    made.decode = made.range;
    const uint64_t total = count * static_cast<uint64_t>(outN);
    made.data.assign(static_cast<size_t>((total * static_cast<uint64_t>(bits) + 7) / 8), '\0');
    for (uint64_t i = 0; i < total; ++i) {
        const size_t c = static_cast<size_t>(i % static_cast<uint64_t>(outN));
        const double span = made.range[2 * c + 1] - made.range[2 * c];
        const double v = colours[static_cast<size_t>(i)];
        // With range 0.2 to 0.6 at 8 bits, 0.3 gives 63.75 and is stored as 64. A component that
        // never changes has span 0; sample 0 then decodes to its constant value, and the division
        // by zero is avoided.
        const double q = span > 0 ? std::lround((v - made.range[2 * c]) / span * steps) : 0;
        shadingPutSample(made.data, i, bits, static_cast<uint32_t>(std::clamp(q, 0.0, steps)));
    }
    result = addFunction(std::move(made));
    colors().convertedFunctions.emplace(key, result);
    return PL_OK;
}

// A shading with a colour space handle is converted only if that space was replaced by one of
// another kind; one with a plain device family, only if the output asks for a different family.
// Everything else returns untouched.
PL_ERROR C_Pdf::convertShadingFunctions(PdfShadingRec& r)
{
    if (!convertingColors())
        return PL_OK;
    int32_t sourceKind = 0, target = 0, space = 0;
    if (r.colorSpace > 0) {
        PdfColorSpaceEntry* entry = nullptr;
        if (PL_ERROR e = getColorSpace(r.colorSpace, entry))
            return e;
        if (entry->requestedHandle <= 0 || entry->kind == entry->requestedKind)
            return PL_OK;
        PdfColorSpaceEntry* asked = nullptr;
        if (PL_ERROR e = getColorSpace(entry->requestedHandle, asked))
            return e;
        target = entry->kind;
        // Colours of a replaced space are evaluated through it ("sc").
        sourceKind = PL_CS_Pattern;
        space = r.colorSpace;
    } else {
        PL_ColorSpaceTD asked {};
        asked.kind = r.colorFamily;
        if (PL_ERROR e = convertedColorSpaceKind(asked, target))
            return e;
        if (target == r.colorFamily)
            return PL_OK;
        sourceKind = r.colorFamily;
        space = r.colorFamily;
    }
    bool done = false;
    if (PL_ERROR e = convertShadingColors(r, sourceKind, space, target, done))
        return e;
    if (done || r.colorSpace <= 0)
        return PL_OK;
    // Colours that stay in the space asked for are written in it, never
    // in the device space that replaced it: the level's checks judge it.
    const int32_t asked = colors().colorSpaces[static_cast<size_t>(r.colorSpace) - 1].requestedHandle;
    PdfColorSpaceEntry& entry = colors().colorSpaces[static_cast<size_t>(asked) - 1];
    // The space gets its object number the first time a shading goes back to it; a later shading
    // finds the number set and reuses it. The three device spaces are left without one.
    if (entry.objectNumber == 0 && entry.kind != PL_CS_DeviceRGB && entry.kind != PL_CS_DeviceGray
        && entry.kind != PL_CS_DeviceCMYK) {
        if (PL_ERROR e = fillEntryICCRanges(entry))
            return e;
        entry.objectNumber = newObjectNumber();
    }
    r.colorSpace = asked;
    return PL_OK;
}

// done stays false with PL_OK whenever the shading does not qualify. The record is changed only
// after function and background have both been converted, so it never mixes colours of two spaces.
PL_ERROR C_Pdf::convertShadingColors(
    PdfShadingRec& r, int32_t sourceKind, int32_t space, int32_t target, bool& done)
{
    done = false;
    // Only a single function giving the whole colour is converted: one
    // function per component cannot be evaluated as colours.
    if (r.functions.size() != 1 || (target != PL_CS_DeviceRGB && target != PL_CS_DeviceCMYK))
        return PL_OK;
    PdfFunctionRec* function = nullptr;
    if (PL_ERROR e = getFunctionRecord(r.functions[0], function))
        return e;
    if (!shadingFunctionConvertible(*function))
        return PL_OK;
    int32_t converted = 0;
    if (PL_ERROR e = convertShadingFunction(r.functions[0], sourceKind, space, target, converted))
        return e;
    if (converted == 0)
        return PL_OK;
    // The background is a colour of the same space.
    std::vector<float> background;
    if (!r.background.empty()) {
        float values[4] = {};
        // At most four components are taken; missing ones stay 0.
        std::copy_n(r.background.begin(), std::min<size_t>(r.background.size(), 4), values);
        bool ok = false;
        if (PL_ERROR e = convertShadingColor(sourceKind, space, target, values, ok))
            return e;
        if (!ok)
            return PL_OK;
        background.assign(values, values + (target == PL_CS_DeviceRGB ? 3 : 4));
    }
    r.background = std::move(background);
    r.functions[0] = converted;
    // Only a shading without a colour space handle needs its family changed. With a handle, the
    // entry it points to already has the target kind.
    if (r.colorSpace <= 0)
        r.colorFamily = target;
    done = true;
    return PL_OK;
}
