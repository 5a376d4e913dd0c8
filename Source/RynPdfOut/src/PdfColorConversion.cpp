// Conversion of colours, colour spaces and images that a PDF/X or PDF/A
// level forbids into the device space of the document's output intents,
// when the level's conversion option is on.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfErrors.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfFunctionLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>

#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/Function.h>
#include <CSConvert/GfxColorSpace.h>

#include <algorithm>

namespace {

using CSConvertNS::GfxColorSpace;

// The colour object a converted colour is evaluated in: the device spaces
// and the CIE-based spaces of the table (ICC-based by component count);
// null for the others.
std::unique_ptr<GfxColorSpace> conversionSourceSpace(int32_t kind, const PdfColorSpaceEntry* entry)
{
    using namespace CSConvertNS;
    // Missing components take the fallback, so an entry with no white point gets 1, 1, 1 and one
    // with no black point gets 0, 0, 0. Extra values are ignored.
    const auto copy3 = [](const std::vector<float>& from, double (&to)[3], double fallback) {
        for (size_t i = 0; i < 3; ++i)
            to[i] = i < from.size() ? from[i] : fallback;
    };
    switch (kind) {
    case PL_CS_DeviceGray:
        return GfxColorSpace::create(kCsDeviceGray);
    case PL_CS_DeviceRGB:
        return GfxColorSpace::create(kCsDeviceRGB);
    case PL_CS_DeviceCMYK:
        return GfxColorSpace::create(kCsDeviceCMYK);
    default:
        break;
    }
    // The device kinds above need no table entry, but the CIE-based ones are built from its values
    // and cannot be made without it.
    if (!entry)
        return nullptr;
    switch (kind) {
    case PL_CS_CalGray: {
        auto space = std::make_unique<GfxCalGrayColorSpace>();
        copy3(entry->whitePoint, space->whitePoint, 1);
        copy3(entry->blackPoint, space->blackPoint, 0);
        space->gamma = entry->gamma.empty() ? 1 : entry->gamma[0];
        return space;
    }
    case PL_CS_CalRGB: {
        auto space = std::make_unique<GfxCalRGBColorSpace>();
        copy3(entry->whitePoint, space->whitePoint, 1);
        copy3(entry->blackPoint, space->blackPoint, 0);
        copy3(entry->gamma, space->gamma, 1);
        // A matrix of any other length is left out, and the new object keeps the one it was
        // constructed with.
        if (entry->matrix.size() == 9)
            std::copy(entry->matrix.begin(), entry->matrix.end(), space->matrix);
        return space;
    }
    case PL_CS_Lab: {
        auto space = std::make_unique<GfxLabColorSpace>();
        copy3(entry->whitePoint, space->whitePoint, 1);
        copy3(entry->blackPoint, space->blackPoint, 0);
        // These are the a and b limits that PDF gives a Lab space without a Range. They are filled
        // in one by one, so an entry with two values keeps its own a limits and takes -100 and 100
        // for b.
        const double ranges[4] = {-100, 100, -100, 100};
        for (size_t i = 0; i < 4; ++i)
            space->ranges[i] = i < entry->range.size() ? entry->range[i] : ranges[i];
        return space;
    }
    case PL_CS_ICCBased: {
        // The profile itself is not used: its component count picks the device space that stands
        // for it. Three components are evaluated as DeviceRGB, and a count of 2 gives null.
        const int n = entry->iccComponents;
        return n == 1 ? GfxColorSpace::create(kCsDeviceGray)
            : n == 3  ? GfxColorSpace::create(kCsDeviceRGB)
            : n == 4  ? GfxColorSpace::create(kCsDeviceCMYK)
                      : nullptr;
    }
    default:
        return nullptr;
    }
}

std::vector<double> conversionDoubles(const std::vector<float>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

// The colour class mode of a Separation's alternate (ICC-based by its
// component count); kCsNone when it has none.
int conversionAlternateMode(int32_t kind, int32_t iccComponents)
{
    using namespace CSConvertNS;
    switch (kind) {
    case PL_CS_DeviceGray:
        return kCsDeviceGray;
    case PL_CS_DeviceRGB:
        return kCsDeviceRGB;
    case PL_CS_DeviceCMYK:
        return kCsDeviceCMYK;
    case PL_CS_CalGray:
        return kCsCalGray;
    case PL_CS_CalRGB:
        return kCsCalRGB;
    case PL_CS_Lab:
        return kCsLab;
    case PL_CS_ICCBased:
        return iccComponents == 1 ? kCsDeviceGray
            : iccComponents == 3  ? kCsDeviceRGB
            : iccComponents == 4  ? kCsDeviceCMYK
                                  : kCsNone;
    default:
        return kCsNone;
    }
}

} // namespace

// Builds the evaluating function from a table record, calling itself for the parts of a stitching
// function. Null means the function cannot be used, and one bad part makes the whole stitching
// function null. The depth limit ends the recursion even if a record refers back to itself.
std::unique_ptr<CSConvertNS::Function> C_Pdf::makeConversionFunction(int32_t handle, int depth)
{
    using namespace CSConvertNS;
    if (handle < 1 || static_cast<size_t>(handle) > colors().functions.size() || depth > 8)
        return nullptr;
    // The record is copied, so the recursive calls for stitching parts cannot disturb the one
    // being read.
    const PdfFunctionRec f = colors().functions[static_cast<size_t>(handle) - 1];
    const std::vector<double> domain = conversionDoubles(f.domain), range = conversionDoubles(f.range);
    std::unique_ptr<Function> made;
    switch (f.type) {
    case PL_FunSampled: {
        auto sampled = std::make_unique<SampledFunction>();
        if (!sampled->setSizes(f.size.data(), static_cast<int>(f.size.size()))
            || !sampled->setBitsPerSample(f.bitsPerSample))
            return nullptr;
        made = std::move(sampled);
        break;
    }
    case PL_FunExponential: {
        auto exponential = std::make_unique<ExponentialFunction>();
        const std::vector<double> c0 = conversionDoubles(f.c0), c1 = conversionDoubles(f.c1);
        // An empty c0 or c1 is not set, which leaves the function object's own default in place
        // instead of failing.
        if ((!c0.empty() && !exponential->setC0(c0.data(), static_cast<int>(c0.size())))
            || (!c1.empty() && !exponential->setC1(c1.data(), static_cast<int>(c1.size()))))
            return nullptr;
        exponential->setExponent(f.exponent);
        made = std::move(exponential);
        break;
    }
    case PL_FunStitching: {
        auto stitching = std::make_unique<StitchingFunction>();
        for (int32_t sub : f.functions) {
            std::unique_ptr<Function> part = makeConversionFunction(sub, depth + 1);
            if (!part)
                return nullptr;
            stitching->addFunction(std::move(part));
        }
        made = std::move(stitching);
        break;
    }
    case PL_FunPostScript: {
        auto program = std::make_unique<PostScriptFunction>();
        if (!program->parseProgram(f.data.size(), reinterpret_cast<const uint8_t*>(f.data.data())))
            return nullptr;
        made = std::move(program);
        break;
    }
    default:
        return nullptr;
    }
    // A domain or range needs at least one pair of limits; anything shorter is treated as absent.
    if (domain.size() >= 2)
        made->setDomain(domain.data(), static_cast<int>(domain.size()));
    if (range.size() >= 2)
        made->setRange(range.data(), static_cast<int>(range.size()));
    // Samples go in last because their amount depends on what was set before: the sizes, the bits
    // per sample and the number of outputs, which comes from the range. A 2 by 2 table with 4
    // outputs of 8 bits needs 16 bytes.
    if (f.type == PL_FunSampled
        && !static_cast<SampledFunction*>(made.get())
                ->setSamples(f.data.size(), reinterpret_cast<const uint8_t*>(f.data.data())))
        return nullptr;
    return made->isUsable() ? std::move(made) : nullptr;
}

// Makes a space that takes one tint value and evaluates it through the tint function into the
// alternate. It returns null when the alternate has no usable mode or the function cannot be
// built, and convertColorOperator then leaves the colour as it was.
std::unique_ptr<CSConvertNS::GfxColorSpace> C_Pdf::makeSeparationSource(const PdfColorSpaceEntry& entry)
{
    int32_t altKind = entry.alternateKind, iccComponents = 0;
    // A valid alternate handle takes precedence over alternateKind and is also the source of the
    // ICC component count. Without one, an ICC-based alternate has count 0 and is refused below.
    if (entry.alternateHandle > 0 && static_cast<size_t>(entry.alternateHandle) <= colors().colorSpaces.size()) {
        const PdfColorSpaceEntry& alt = colors().colorSpaces[static_cast<size_t>(entry.alternateHandle) - 1];
        altKind = alt.kind;
        iccComponents = alt.iccComponents;
    }
    const int mode = conversionAlternateMode(altKind, iccComponents);
    if (mode == CSConvertNS::kCsNone)
        return nullptr;
    std::unique_ptr<CSConvertNS::Function> tint;
    if (entry.tintFunction > 0) {
        tint = makeConversionFunction(entry.tintFunction);
    } else {
        // The full-tint colour: a straight line from no ink to it.
        auto line = std::make_unique<CSConvertNS::ExponentialFunction>();
        std::vector<float> zero;
        separationZeroTint(entry, zero);
        const std::vector<double> c0 = conversionDoubles(zero);
        const std::vector<double> c1(entry.alternateColor, entry.alternateColor + entry.alternateComponents);
        const double domain[2] = { 0, 1 };
        if (c0.empty() || c1.empty() || !line->setC0(c0.data(), static_cast<int>(c0.size()))
            || !line->setC1(c1.data(), static_cast<int>(c1.size())) || !line->setDomain(domain, 2))
            return nullptr;
        // Exponent 1 makes the function linear: from 0, 0, 0, 0 to a full colour of 0, 1, 0.5, 0,
        // a tint of 0.5 gives 0, 0.5, 0.25, 0.
        line->setExponent(1);
        tint = std::move(line);
    }
    if (!tint)
        return nullptr;
    return std::make_unique<CSConvertNS::GfxSeparationColorSpace>(entry.colorant, mode, std::move(tint));
}

// Each standard that is set must have its own conversion option on. In a document that is both
// PDF/X and PDF/A, one option left off stops conversion for both. A PDF/X mode in neither family
// converts nothing unless PDF/A is set too.
bool C_Pdf::convertingColors() const
{
    const bool pdfa = PdfIsOneOrTwo(conformance().pdfaMode);
    if (conformance().pdfxMode != 0 && !options.pdfxCsConvert)
        return false;
    if (pdfa && !options.pdfaCsConvert)
        return false;
    return pdfxFamilyOne() || pdfxFamilyThree() || pdfa;
}

// The PDF/A choice is made second and replaces the PDF/X one, with RGB preferred when both intents
// exist. If PDF/A finds neither intent, the PDF/X target stands, or 0 when there is none, which
// convertedColorSpaceKind takes as no replacement.
int32_t C_Pdf::conversionTarget() const
{
    int32_t target = 0;
    if (pdfxFamilyOne())
        target = kPdfColorCMYK;
    else if (pdfxFamilyThree())
        target = hasCMYKIntent(false) ? kPdfColorCMYK : kPdfColorRGB;
    if (PdfIsOneOrTwo(conformance().pdfaMode)) {
        if (hasRGBIntent(true))
            target = kPdfColorRGB;
        else if (hasCMYKIntent(true))
            target = kPdfColorCMYK;
    }
    return target;
}

// Rewrites the operator and its values together: an sc colour can come back as rg or k with new
// numbers, so the caller must write both. When no rule applies, or the colour cannot be evaluated,
// both stay as they were and the result is still PL_OK.
PL_ERROR C_Pdf::convertColorOperator(int32_t& code, float (&values)[4], int32_t space)
{
    if (!convertingColors())
        return PL_OK;
    const bool x1 = pdfxFamilyOne(), x3 = pdfxFamilyThree();
    const bool a = PdfIsOneOrTwo(conformance().pdfaMode);
    // The intents of the PDF/X use whenever a PDF/X level is set.
    const bool forA = conformance().pdfxMode == 0;
    const bool rgbI = hasRGBIntent(forA), cmykI = hasCMYKIntent(forA), grayI = hasGrayIntent(forA);
    const bool dGray = hasDefaultSpace(PL_DefaultGray), dRgb = hasDefaultSpace(PL_DefaultRGB),
               dCmyk = hasDefaultSpace(PL_DefaultCMYK);
    // Gray is converted only when nothing in the document covers it but an RGB intent exists to
    // convert it to. A CMYK intent already covers gray, so it switches this rule off.
    const bool grayRule = x3 && !dGray && !grayI && !cmykI && rgbI;
    const bool cmykRule = (a && !cmykI && rgbI) || (x3 && !dCmyk && !cmykI && rgbI);
    // The first PDF/X family converts RGB without looking at the intents. The other levels do so
    // only when RGB has no cover and a CMYK intent is present.
    const bool rgbRule = x1 || (x3 && !dRgb && !rgbI && cmykI) || (a && !rgbI && cmykI);
    // Remembers fill or stroke before the code is overwritten, so a fill operator becomes rg or k
    // and a stroke operator RG or K.
    const bool fill = code == PL_Op_g || code == PL_Op_k || code == PL_Op_rg || code == PL_Op_sc;
    int32_t sourceKind = 0;
    const PdfColorSpaceEntry* source = nullptr;
    switch (code) {
    case PL_Op_g:
    case PL_Op_G:
        sourceKind = grayRule ? PL_CS_DeviceGray : 0;
        break;
    case PL_Op_k:
    case PL_Op_K:
        sourceKind = cmykRule ? PL_CS_DeviceCMYK : 0;
        break;
    case PL_Op_rg:
    case PL_Op_RG:
        sourceKind = rgbRule ? PL_CS_DeviceRGB : 0;
        break;
    case PL_Op_sc:
    case PL_Op_SC: {
        int32_t family = 0;
        if (PL_ERROR e = operatorFamily(code, space, family))
            return e;
        if (family == PL_CS_DeviceRGB)
            sourceKind = rgbRule ? family : 0;
        else if (family == PL_CS_DeviceGray)
            sourceKind = grayRule ? family : 0;
        else if (family == PL_CS_DeviceCMYK)
            sourceKind = (a && rgbI) || (x3 && !dCmyk && !cmykI && rgbI) ? family : 0;
        // A space whose kind was replaced at loading: its colours are
        // evaluated in the space it was asked as.
        if (space > 0 && static_cast<size_t>(space) <= colors().colorSpaces.size()) {
            const PdfColorSpaceEntry& entry = colors().colorSpaces[static_cast<size_t>(space) - 1];
            // This overrides the family rules above. If a Separation was replaced by a device
            // space at loading, the values still hold its single tint, so they must be read in the
            // requested space; as components of the replacement they would mean another colour.
            if (entry.requestedHandle > 0 && entry.kind != entry.requestedKind
                && static_cast<size_t>(entry.requestedHandle) <= colors().colorSpaces.size()) {
                source = &colors().colorSpaces[static_cast<size_t>(entry.requestedHandle) - 1];
                sourceKind = source->kind;
            }
        }
        break;
    }
    default:
        return PL_OK;
    }
    if (sourceKind == 0)
        return PL_OK;
    // A Separation needs its tint function, which conversionSourceSpace does not build; it would
    // return null for that kind.
    const std::unique_ptr<GfxColorSpace> from = sourceKind == PL_CS_Separation && source
        ? makeSeparationSource(*source)
        : conversionSourceSpace(sourceKind, source);
    if (!from)
        return PL_OK;
    double in[4] = {values[0], values[1], values[2], values[3]};
    double out[4] = {};
    CSConvertNS::CSCMYConvert& converter = getCMYConvert();
    // The choice of RGB or CMYK output has to agree with the rules above. When rgbRule applies
    // under PDF/X-3, for instance, there is no RGB intent, so the CMYK branch is taken.
    if ((a || x3) && rgbI) {
        if (!from->toRGB(in, out, &converter))
            return PL_OK;
        code = fill ? PL_Op_rg : PL_Op_RG;
        // RGB has three components, so the fourth value is cleared rather than left over from the
        // source colour.
        out[3] = 0;
    } else {
        if (!from->toCMYK(in, out, &converter))
            return PL_OK;
        code = fill ? PL_Op_k : PL_Op_K;
    }
    // Results are held to 0 to 1, the range of the device operators, so a computed 1.02 is written
    // as 1.
    for (int i = 0; i < 4; ++i)
        values[i] = static_cast<float>(std::clamp(out[i], 0.0, 1.0));
    return PL_OK;
}

// Decides which kind a space is created as. The kind given by conversionTarget is stored directly
// in kind, so the kPdfColor constants must have the same values as the matching PL_CS kinds.
PL_ERROR C_Pdf::convertedColorSpaceKind(const PL_ColorSpaceTD& space, int32_t& kind)
{
    kind = space.kind;
    if (!convertingColors())
        return PL_OK;
    const bool x1 = pdfxFamilyOne(), x3 = pdfxFamilyThree();
    const bool a = PdfIsOneOrTwo(conformance().pdfaMode);
    const int32_t target = conversionTarget();
    bool replace = false;
    switch (space.kind) {
    case PL_CS_DeviceRGB:
        replace = x1 || (x3 && target != kPdfColorRGB && !hasDefaultSpace(PL_DefaultRGB))
            || (a && target != kPdfColorRGB);
        break;
    case PL_CS_DeviceGray:
        // A CMYK target leaves gray alone, since a CMYK intent covers it; only a move to RGB
        // replaces it.
        replace = x3 && !hasDefaultSpace(PL_DefaultGray) && target != kPdfColorCMYK;
        break;
    case PL_CS_DeviceCMYK:
        replace = (x3 && target != kPdfColorCMYK && !hasDefaultSpace(PL_DefaultCMYK))
            || (a && target != kPdfColorCMYK);
        break;
    case PL_CS_Separation: {
        // Judged by its alternate: kept when the level allows it, else
        // replaced when the alternate's components differ from the
        // target's (colours are then evaluated through the tint).
        int32_t alt = 0;
        if (PL_ERROR e = separationAlternateKind(space, alt))
            return e;
        const bool cie = alt == PL_CS_CalGray || alt == PL_CS_CalRGB || alt == PL_CS_Lab
            || alt == PL_CS_ICCBased;
        bool allowed = false;
        if (x1)
            allowed = alt == PL_CS_DeviceGray || alt == PL_CS_DeviceCMYK;
        else if (x3)
            allowed = cie || alt == target || pdfx3Covers(alt);
        if (a && (cie || alt == PL_CS_DeviceGray))
            allowed = true;
        int32_t components = 0;
        if (PL_ERROR e = componentsOfKindOrHandle(space.alternateKind, space.alternateHandle, components))
            return e;
        // A forbidden alternate is still kept when its component count fits the target. With PDF/A
        // and an RGB target, a DeviceRGB alternate has 3 components and the Separation stays,
        // while a DeviceCMYK one has 4 and it becomes RGB.
        replace = !allowed && components != (target == kPdfColorRGB ? 3 : 4);
        break;
    }
    // A pattern space carries no colour of its own to convert, so it keeps its kind.
    case PL_CS_Pattern:
        break;
    case PL_CS_CalGray:
    case PL_CS_CalRGB:
    case PL_CS_Lab:
    case PL_CS_ICCBased:
        replace = x1;
        break;
    default:
        // An unknown kind is an error only while colours are being converted; otherwise the early
        // return above passes it through.
        return raise(PL_ERR_UNSUPPORTED_COLOR_SPACE);
    }
    if (replace && target != 0)
        kind = target;
    return PL_OK;
}

// Returns a raster code, 3 or 5, and not one of the kPdfColor values from conversionTarget. A
// result of 0 means the image is left in its own space.
int32_t C_Pdf::imageConversionTarget(int32_t c) const
{
    if (!convertingColors())
        return 0;
    // Raster codes: 0, 1 gray; 3 RGB; 5, 11 CMYK; 6 YCbCr; 8 palette. A
    // palette over RGB is converted whole (its samples become the target
    // space's), as a palette image would be re-encoded.
    constexpr int32_t kRgb = 3, kCmyk = 5;
    if (pdfxFamilyOne())
        return c == 0 || c == 1 || c == 5 || c == 11 ? 0 : kCmyk;
    const bool a = PdfIsOneOrTwo(conformance().pdfaMode);
    // These rules serve PDF/A on its own. When a PDF/X mode is set as well, its family decides
    // instead.
    if (a && conformance().pdfxMode == 0) {
        const int32_t target = hasRGBIntent(true) ? kRgb : hasCMYKIntent(true) ? kCmyk : 0;
        if (target == 0)
            return 0;
        if (((c == 3 || c == 8) && target == kCmyk) || (c == 5 && target == kRgb))
            return target;
        // The gray, RGB, palette and plain CMYK codes that get this far already suit the target.
        // Others are re-encoded even when the family matches: YCbCr (6) with an RGB intent returns
        // 3.
        return c == 0 || c == 1 || c == 3 || c == 5 || c == 8 ? 0 : target;
    }
    if (pdfxFamilyThree()) {
        const int32_t target = hasRGBIntent(false) ? kRgb : hasCMYKIntent(false) ? kCmyk : 0;
        if (target == 0)
            return 0;
        if (c == 1)
            return pdfx3Covers(PL_CS_DeviceGray) ? 0 : target;
        // A palette image follows the RGB rule: with only a CMYK intent and no default RGB space,
        // code 8 returns 5.
        if (c == 3 || c == 6 || c == 8)
            return pdfx3Covers(PL_CS_DeviceRGB) ? 0 : target;
        if (c == 5 || c == 11)
            return pdfx3Covers(PL_CS_DeviceCMYK) ? 0 : target;
    }
    return 0;
}
