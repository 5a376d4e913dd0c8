// Colour spaces of a document: loading and checking definitions, sharing
// equal ones, selecting them in a content stream, default spaces, and their
// objects written at document close.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfFunctionLib.h>

#include <CSConvert/IccProfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// These kinds are passed to beginObject: the first for the colour space array itself, the other
// three for the separate dictionaries that CalGray, CalRGB and Lab arrays refer to.
constexpr int32_t kColorSpaceKind = 9;
constexpr int32_t kCalGrayDictKind = 1300;
constexpr int32_t kCalRGBDictKind = 1301;
constexpr int32_t kLabDictKind = 1302;

// The D50 white point and the a*, b* range a Lab space takes by default.
constexpr float kLabDefaultWhite[3] = {0.9642f, 1.0f, 0.8249f};
constexpr float kLabDefaultRange[4] = {-128, 127, -128, 127};
// A Lab range close to this one is left out of the dictionary, because a PDF reader assumes -100
// to 100 when Range is absent. The default range above differs from it and so is written.
constexpr float kLabPlainRange[4] = {-100, 100, -100, 100};
constexpr float kIdentityMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

const char* colorFamilyName(int32_t kind)
{
    // The order must follow the PL_CS_ constants from PL_CS_DeviceRGB to PL_CS_ICCBased, since the
    // kind is turned into an index by subtraction. An added or moved constant needs the same
    // change here. Kinds outside that span give nullptr, which callers have to test before writing
    // a name.
    static constexpr const char* kNames[] = {"DeviceRGB", "DeviceGray", "DeviceCMYK", "Pattern",
        "Separation", "CalGray", "CalRGB", "Lab", "ICCBased"};
    if (kind < PL_CS_DeviceRGB || kind > PL_CS_ICCBased)
        return nullptr;
    return kNames[kind - PL_CS_DeviceRGB];
}

bool isDeviceFamily(int32_t kind)
{
    // These families have no definition of their own: they get no object number and are written in
    // place as a one-name array.
    return kind == PL_CS_DeviceRGB || kind == PL_CS_DeviceGray || kind == PL_CS_DeviceCMYK;
}

// The calibration checks, with the tolerance t of the document precision.
bool validWhitePoint(const float* w, float t)
{
    // X and Z must be clearly positive and Y must be 1 within t. With t = 0.01, {0.95, 1.005,
    // 1.09} passes and {0.95, 0.9, 1.09} fails. A NaN fails too, as each comparison with it is
    // false.
    return w[0] > t && w[2] > t && std::fabs(w[1] - 1.0f) <= t;
}

bool validBlackPoint(const float* b, float t)
{
    // Zero is allowed, including rounding noise just below it: with t = 0.01, -0.005 passes and
    // -0.02 is refused.
    return std::all_of(b, b + 3, [t](float v) { return v >= t || std::fabs(v) < t; });
}

bool validLabRange(const float* r, float t)
{
    // The four values are two min, max pairs, a* first and then b*. Each maximum may equal its
    // minimum, or fall short of it by less than t. The negated test also refuses a NaN span.
    for (int i = 0; i < 4; i += 2) {
        const float span = r[i + 1] - r[i];
        if (!(span >= t || std::fabs(span) < t))
            return false;
    }
    return true;
}

bool allNearly(const float* values, const float* wanted, int count, int precision)
{
    for (int i = 0; i < count; ++i) {
        if (!PdfNearlyEqual(values[i], wanted[i], precision))
            return false;
    }
    return true;
}

bool allNearlyZero(const float* values, int count, int precision)
{
    // The array has nine zeros, enough for a matrix, so count must not exceed 9.
    const float zeros[9] = {};
    return allNearly(values, zeros, count, precision);
}

std::string utf8Of(const char16_t* text)
{
    // The text must be non-null and end in a zero unit, as its length is not passed.
    // checkSeparation refuses a null colorant before this is called.
    std::string out;
    UnicodeString(text).toUTF8String(out);
    return out;
}

} // namespace

bool PdfColorSpaceEntry::sameDefinition(const PdfColorSpaceEntry& o) const
{
    // The requested kind and handle are part of the identity. A device space that stands in for a
    // converted one must not be shared with a plain device space, or the space originally asked
    // for would be lost.
    if (kind != o.kind || requestedKind != o.requestedKind || requestedHandle != o.requestedHandle)
        return false;
    switch (kind) {
    case PL_CS_Pattern:
        return patternBaseKind == o.patternBaseKind && patternBaseHandle == o.patternBaseHandle;
    case PL_CS_Separation:
        // The fixed alternate colour counts as well: two spots with the same name but different
        // colours need different tint functions. With a tint function given, alternateComponents
        // is left as the entry was created, so the function handle is what tells them apart.
        return colorant == o.colorant && alternateKind == o.alternateKind
            && alternateHandle == o.alternateHandle && tintFunction == o.tintFunction
            && alternateComponents == o.alternateComponents
            && std::equal(alternateColor, alternateColor + alternateComponents, o.alternateColor);
    case PL_CS_CalGray:
    case PL_CS_CalRGB:
    case PL_CS_Lab:
        // The vectors are compared exactly, but fillColorSpace has already left near-default
        // values empty. A gamma of 1 and one within the tolerance of 1 therefore compare equal.
        return whitePoint == o.whitePoint && blackPoint == o.blackPoint && gamma == o.gamma
            && matrix == o.matrix && range == o.range;
    case PL_CS_ICCBased:
        // The component count and ranges are not compared. They follow from the profile, and
        // findOrAddColorSpace fills them only after its search has found no match.
        return iccProfile == o.iccProfile;
    default:
        return true;
    }
}

PL_ERROR C_Pdf::getColorSpace(int32_t handle, PdfColorSpaceEntry*& entry)
{
    // Handles count from 1, so handle 1 is element 0 and 0 means no space. The pointer handed out
    // refers into the vector and becomes invalid once another space is added, so it must not be
    // kept across a load.
    if (handle < 1 || static_cast<size_t>(handle) > colors().colorSpaces.size())
        return raise(PL_ERR_EMPTY_COLOR_SPACE);
    entry = &colors().colorSpaces[static_cast<size_t>(handle) - 1];
    return PL_OK;
}

PL_ERROR C_Pdf::colorSpaceFamily(int32_t handle, int32_t& kind, bool requested)
{
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = getColorSpace(handle, entry))
        return e;
    // A Pattern space answers for the space beneath it, which gives an uncoloured pattern its
    // colour values. The recursion goes one level deep, because fillColorSpace refuses a Pattern
    // as the base.
    if (entry->kind == PL_CS_Pattern) {
        if (entry->patternBaseHandle > 0)
            return colorSpaceFamily(entry->patternBaseHandle, kind, requested);
        kind = entry->patternBaseKind;
        return PL_OK;
    }
    // The two kinds differ for a converted space: a CalRGB space turned into DeviceCMYK reports
    // CalRGB when requested is true and DeviceCMYK otherwise.
    kind = requested ? entry->requestedKind : entry->kind;
    return PL_OK;
}

PL_ERROR C_Pdf::colorSpaceComponents(int32_t handle, int32_t& count)
{
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = getColorSpace(handle, entry))
        return e;
    // The count for a Pattern is that of its base colours. A base given by handle wins over the
    // plain kind, which matters for ICC-based spaces, whose count is known from the entry and not
    // from the kind.
    if (entry->kind == PL_CS_Pattern) {
        if (entry->patternBaseHandle > 0)
            return colorSpaceComponents(entry->patternBaseHandle, count);
        count = PdfColorKindComponents(entry->patternBaseKind, 0);
        return PL_OK;
    }
    count = PdfColorKindComponents(entry->kind, entry->iccComponents);
    return PL_OK;
}

PL_ERROR C_Pdf::componentsOfKindOrHandle(int32_t kind, int32_t handle, int32_t& count)
{
    if (handle > 0)
        return colorSpaceComponents(handle, count);
    // ICCBased without a handle has no profile to tell its channels, so it yields 0.
    // checkSeparation turns that into an unsupported colour space error.
    count = kind == PL_CS_ICCBased ? 0 : PdfColorKindComponents(kind, 0);
    return PL_OK;
}

PL_ERROR C_Pdf::separationAlternateKind(const PL_ColorSpaceTD& space, int32_t& kind)
{
    // The handle takes precedence: alternateKind is used only when no handle is given, so a
    // caller's mismatching kind cannot hide a Pattern or Separation behind the handle.
    kind = space.alternateKind;
    if (space.alternateHandle > 0) {
        PdfColorSpaceEntry* entry = nullptr;
        if (PL_ERROR e = getColorSpace(space.alternateHandle, entry))
            return e;
        kind = entry->kind;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::checkSeparation(const PL_ColorSpaceTD& space)
{
    if (!space.colorant)
        return raise(PL_ERR_EMPTY_POINTER);
    // The alternate must be a space that paints by itself.
    int32_t alternate = 0;
    if (PL_ERROR e = separationAlternateKind(space, alternate))
        return e;
    if (alternate == PL_CS_Pattern || alternate == PL_CS_Separation)
        return raise(PL_ERR_COLOR_SPACE_NOT_ALLOWED);
    int32_t components = 0;
    if (PL_ERROR e = componentsOfKindOrHandle(space.alternateKind, space.alternateHandle, components))
        return e;
    if (components < 1)
        return raise(PL_ERR_UNSUPPORTED_COLOR_SPACE);
    if (space.tintFunction > 0) {
        PdfFunctionRec* function = nullptr;
        if (PL_ERROR e = getFunctionRecord(space.tintFunction, function))
            return e;
        // A tint function maps the single tint value to one value for each alternate component.
        // For a DeviceCMYK alternate it must have one input and four outputs.
        if (function->m != 1 || function->n != components)
            return raise(PL_ERR_INVALID_SPOT);
    } else if (!space.alternateColor) {
        // Without a function, the colour at full tint is the sole source for the tint transform,
        // so it becomes mandatory.
        return raise(PL_ERR_EMPTY_POINTER);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::fillColorSpace(PdfColorSpaceEntry& entry, const PL_ColorSpaceTD& space)
{
    // The entry is filled step by step and may be left half set on an error. loadColorSpace passes
    // a local entry and drops it then, so nothing incomplete reaches the table.
    const float t = PdfTolerance(precision);
    switch (entry.kind) {
    case PL_CS_Pattern:
        if (space.patternBaseKind == PL_CS_Pattern)
            return raise(PL_ERR_COLOR_SPACE_NOT_ALLOWED);
        entry.patternBaseKind = space.patternBaseKind;
        if (space.patternBaseHandle > 0) {
            PdfColorSpaceEntry* base = nullptr;
            if (PL_ERROR e = getColorSpace(space.patternBaseHandle, base))
                return e;
            // Refusing a Pattern given by handle, as well as one given by kind, keeps the chain of
            // bases finite and lets the family and component lookups recurse without a depth
            // check.
            if (base->kind == PL_CS_Pattern)
                return raise(PL_ERR_COLOR_SPACE_NOT_ALLOWED);
            entry.patternBaseHandle = space.patternBaseHandle;
        }
        return PL_OK;
    case PL_CS_Separation: {
        if (PL_ERROR e = checkSeparation(space))
            return e;
        entry.colorant = utf8Of(space.colorant);
        entry.alternateKind = space.alternateKind;
        // Negative handles mean the same as 0. Storing them as 0 makes such definitions equal in
        // sameDefinition and lets later code test for 0 alone.
        entry.alternateHandle = std::max(space.alternateHandle, 0);
        entry.tintFunction = std::max(space.tintFunction, 0);
        // alternateColor is known to be non-null here: the stored function is 0 only when the
        // given one was 0 or less, and checkSeparation demanded the colour in that case.
        if (entry.tintFunction == 0) {
            int32_t n = 0;
            if (PL_ERROR e = componentsOfKindOrHandle(entry.alternateKind, entry.alternateHandle, n))
                return e;
            entry.alternateComponents = std::clamp(n, 0, 4);
            std::copy(space.alternateColor, space.alternateColor + entry.alternateComponents,
                entry.alternateColor);
        }
        return PL_OK;
    }
    case PL_CS_DeviceRGB:
    case PL_CS_DeviceGray:
    case PL_CS_DeviceCMYK:
        return PL_OK;
    case PL_CS_CalGray:
    case PL_CS_CalRGB: {
        // Both calibrated families share these checks; gray has one gamma instead of three, and no
        // matrix. The pointers select the matching fields of the caller's structure.
        const bool gray = entry.kind == PL_CS_CalGray;
        const float* white = gray ? space.grayWhitePoint : space.rgbWhitePoint;
        const float* black = gray ? space.grayBlackPoint : space.rgbBlackPoint;
        const float* gamma = gray ? &space.grayGamma : space.rgbGamma;
        const int gammas = gray ? 1 : 3;
        if (!validWhitePoint(white, t))
            return raise(PL_ERR_INVALID_WHITE_POINT);
        entry.whitePoint.assign(white, white + 3);
        if (!validBlackPoint(black, t))
            return raise(PL_ERR_INVALID_BLACK_POINT);
        // An empty vector stands for the PDF default, and the dictionary writer leaves such a key
        // out. This applies to a zero black point, a gamma of 1 and an identity matrix alike; the
        // white point is stored in full because the format requires it.
        if (!allNearlyZero(black, 3, precision))
            entry.blackPoint.assign(black, black + 3);
        if (!std::all_of(gamma, gamma + gammas, [t](float g) { return g > t; }))
            return raise(PL_ERR_INVALID_GAMMA);
        const float ones[3] = {1, 1, 1};
        if (!allNearly(gamma, ones, gammas, precision))
            entry.gamma.assign(gamma, gamma + gammas);
        if (!gray && !allNearly(space.rgbMatrix, kIdentityMatrix, 9, precision))
            entry.matrix.assign(space.rgbMatrix, space.rgbMatrix + 9);
        return PL_OK;
    }
    case PL_CS_Lab:
        // With the defaults requested, the caller's Lab fields are not read or checked, and the
        // black point stays empty, meaning zero.
        if (space.labUseDefaults == 1) {
            entry.whitePoint.assign(kLabDefaultWhite, kLabDefaultWhite + 3);
            entry.range.assign(kLabDefaultRange, kLabDefaultRange + 4);
            return PL_OK;
        }
        if (!validWhitePoint(space.labWhitePoint, t))
            return raise(PL_ERR_INVALID_WHITE_POINT);
        entry.whitePoint.assign(space.labWhitePoint, space.labWhitePoint + 3);
        if (!validBlackPoint(space.labBlackPoint, t))
            return raise(PL_ERR_INVALID_BLACK_POINT);
        if (!allNearlyZero(space.labBlackPoint, 3, precision))
            entry.blackPoint.assign(space.labBlackPoint, space.labBlackPoint + 3);
        if (!validLabRange(space.labRange, t))
            return raise(PL_ERR_INVALID_RANGE);
        if (!allNearly(space.labRange, kLabPlainRange, 4, precision))
            entry.range.assign(space.labRange, space.labRange + 4);
        return PL_OK;
    case PL_CS_ICCBased:
        // The handle is stored unchecked at this point. The profile is looked up later, by
        // fillEntryICCRanges or by the conversion branch of loadColorSpace, before the entry joins
        // the table.
        entry.iccProfile = space.iccProfile;
        return PL_OK;
    default:
        return raise(PL_ERR_UNSUPPORTED_COLOR_SPACE);
    }
}

PL_ERROR C_Pdf::fillEntryICCRanges(PdfColorSpaceEntry& entry)
{
    if (entry.kind != PL_CS_ICCBased)
        return PL_OK;
    PdfICCRanges ranges;
    ranges.profile = entry.iccProfile;
    if (PL_ERROR e = fillICCBasedRanges(ranges))
        return e;
    entry.iccComponents = ranges.components;
    // There is a minimum and a maximum for each component, so a three-channel profile stores six
    // floats.
    entry.iccRanges.assign(ranges.ranges, ranges.ranges + 2 * ranges.components);
    return PL_OK;
}

PL_ERROR C_Pdf::findOrAddColorSpace(PdfColorSpaceEntry& entry, int32_t& handle)
{
    PdfContentContext* context = currentContext();
    // The spaces already listed in the current resources are tried first. A hit there needs no
    // further work, as the handle is already in the list.
    if (context) {
        for (int32_t listed : context->resources.colorSpaces) {
            PdfColorSpaceEntry* other = nullptr;
            if (PL_ERROR e = getColorSpace(listed, other))
                return e;
            if (other->sameDefinition(entry)) {
                handle = listed;
                return PL_OK;
            }
        }
    }
    // The whole document table comes next, so an equal space loaded on another page keeps its
    // handle and its object. A match at index 4 gives handle 5.
    handle = 0;
    for (size_t i = 0; i < colors().colorSpaces.size(); ++i) {
        if (colors().colorSpaces[i].sameDefinition(entry)) {
            handle = static_cast<int32_t>(i + 1);
            break;
        }
    }
    if (handle == 0) {
        // The profile is read before an object number is taken or the entry stored, so a failure
        // here leaves the table as it was.
        if (PL_ERROR e = fillEntryICCRanges(entry))
            return e;
        // Device spaces keep object number 0, which makes writeColorSpaceRef write them in place
        // and writeColorSpaceObjects skip them.
        if (!isDeviceFamily(entry.kind))
            entry.objectNumber = newObjectNumber();
        // The entry is moved from, so the caller must not use it afterwards. Growing the vector
        // also invalidates entry pointers obtained earlier through getColorSpace.
        colors().colorSpaces.push_back(std::move(entry));
        handle = static_cast<int32_t>(colors().colorSpaces.size());
    }
    // Reached only when the resource list held no equal space, so the push adds no second copy of
    // the handle.
    if (context)
        context->resources.colorSpaces.push_back(handle);
    return PL_OK;
}

PL_ERROR C_Pdf::loadColorSpace(const PL_ColorSpaceTD& space, int32_t& handle)
{
    PdfColorSpaceEntry entry;
    entry.kind = space.kind;
    entry.requestedKind = space.kind;
    if (PL_ERROR e = fillColorSpace(entry, space))
        return e;
    // PDF/X and PDF/A with conversion: a space the level forbids becomes
    // the intents' device space; the space asked for is kept (never
    // written) to evaluate its colours.
    int32_t converted = space.kind;
    if (PL_ERROR e = convertedColorSpaceKind(space, converted))
        return e;
    if (converted != space.kind) {
        // The source is never written: its profile only tells how many
        // components its colours have.
        if (entry.kind == PL_CS_ICCBased) {
            PdfColorProfileRec* profile = nullptr;
            if (PL_ERROR e = getColorProfile(entry.iccProfile, profile, true))
                return e;
            // The source entry bypasses findOrAddColorSpace and with it fillEntryICCRanges, so its
            // component count has to be set here. It is capped at the four values a colour can
            // hold.
            entry.iccComponents = std::min(profile->profile->channelCount(), 4);
        }
        // The source gets no object number, which is what keeps it out of the file. With four
        // spaces in the table it becomes handle 5, and the device entry stores 5 as its
        // requestedHandle.
        colors().colorSpaces.push_back(std::move(entry));
        PdfColorSpaceEntry device;
        device.kind = converted;
        device.requestedKind = space.kind;
        device.requestedHandle = static_cast<int32_t>(colors().colorSpaces.size());
        return findOrAddColorSpace(device, handle);
    }
    return findOrAddColorSpace(entry, handle);
}

void C_Pdf::markColorSpaceUsed(int32_t handle)
{
    // An invalid handle is ignored without an error; callers that need one check the handle first
    // through getColorSpace.
    if (handle < 1 || static_cast<size_t>(handle) > colors().colorSpaces.size())
        return;
    PdfColorSpaceEntry& entry = colors().colorSpaces[static_cast<size_t>(handle) - 1];
    entry.used = true;
    // Both the flag and the list are needed: the flag decides whether the object is written at
    // close, the list names the space in the resources of the current content. A space loaded on
    // one page and selected on another is added to the second page here.
    if (PdfContentContext* context = currentContext()) {
        std::vector<int32_t>& list = context->resources.colorSpaces;
        if (std::find(list.begin(), list.end(), handle) == list.end())
            list.push_back(handle);
    }
    // Earlier entries only: the table has no cycles.
    if (entry.kind == PL_CS_Pattern && entry.patternBaseHandle > 0)
        markColorSpaceUsed(entry.patternBaseHandle);
    else if (entry.kind == PL_CS_Separation && entry.alternateHandle > 0)
        markColorSpaceUsed(entry.alternateHandle);
}

PL_ERROR C_Pdf::writeFillColorSpace(int32_t handle)
{
    PdfGraphicsState* gs = currentGraphicsState();
    // Selecting the space that is already current writes nothing. The same quiet success is
    // returned when no graphics state is open.
    if (!gs || gs->fillColorSpace == handle)
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    // The name is written before the operator, as PDF puts operands first; enterOperator supplies
    // the operator text. The chain stops at the first error.
    if ((e = enterOperator(PL_Op_cs, text)) || (e = writeName("CS" + std::to_string(handle)))
        || (e = writeToken(text)))
        return e;
    // Recorded only after everything was written, so a failed attempt is not taken for the current
    // space and the next call writes it again.
    currentGraphicsState()->fillColorSpace = handle;
    return PL_OK;
}

PL_ERROR C_Pdf::writeStrokeColorSpace(int32_t handle)
{
    // The stroke space is tracked apart from the fill space, so selecting a handle for one does
    // not suppress its operator for the other.
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || gs->strokeColorSpace == handle)
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = enterOperator(PL_Op_CS, text)) || (e = writeName("CS" + std::to_string(handle)))
        || (e = writeToken(text)))
        return e;
    currentGraphicsState()->strokeColorSpace = handle;
    return PL_OK;
}

PL_ERROR C_Pdf::selectColorSpace(int32_t handle, int32_t op)
{
    // The conformance checks come before marking, so a refused space is neither flagged as used
    // nor added to the resources. Other operators skip the checks and merely mark the space.
    if (op == PL_Op_cs || op == PL_Op_CS) {
        PL_ERROR e;
        if ((e = checkPdfxColorSpace(handle)) || (e = checkPdfaColorSpace(handle)))
            return e;
    }
    markColorSpaceUsed(handle);
    if (op == PL_Op_cs)
        return writeFillColorSpace(handle);
    if (op == PL_Op_CS)
        return writeStrokeColorSpace(handle);
    return PL_OK;
}

PL_ERROR C_Pdf::setColorSpace(int32_t handle, int32_t op)
{
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = getColorSpace(handle, entry))
        return e;
    // Any other operator would mark the space used and select nothing.
    if (op != PL_Op_cs && op != PL_Op_CS)
        return raise(PL_ERR_INVALID_COLOR_MODE);
    return selectColorSpace(handle, op);
}

PL_ERROR C_Pdf::setDefaultColorSpace(int32_t type, int32_t handle)
{
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = getColorSpace(handle, entry))
        return e;
    int32_t count = 0;
    if (PL_ERROR e = colorSpaceComponents(handle, count))
        return e;
    // A default must have as many components as the device space it replaces: a four-channel ICC
    // space fits PL_DefaultCMYK and is refused for PL_DefaultRGB. An unknown type gives 0 and is
    // refused before type serves as an index.
    const int32_t wanted = type == PL_DefaultGray ? 1 : type == PL_DefaultRGB ? 3
        : type == PL_DefaultCMYK                  ? 4
                                                  : 0;
    // A refused default is not stored: resources would name a space that
    // does not fit.
    if (entry->kind == PL_CS_Lab || entry->kind == PL_CS_Pattern || count != wanted || wanted == 0)
        return raise(PL_ERR_COLOR_SPACE_NOT_ALLOWED);
    if (PL_ERROR e = checkPdfxDefaultColorSpace())
        return e;
    if (PdfContentContext* context = currentContext())
        context->resources.defaultColorSpaces[type] = handle;
    // Content does not select a default space by an operator, so it is marked here; otherwise its
    // object would be left out at document close.
    markColorSpaceUsed(handle);
    return PL_OK;
}

PL_ERROR C_Pdf::setColorComponents(int32_t code, const float* values)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    // Any code other than PL_Op_sc is treated as the stroke operator.
    const bool fill = code == PL_Op_sc;
    const int32_t space = fill ? gs->fillColorSpace : gs->strokeColorSpace;
    // Separation, ICC-based and Pattern spaces take their values with
    // "scn"/"SCN" ("sc" is for the device, calibrated and Lab spaces).
    int32_t op = code;
    if (space > 0 && static_cast<size_t>(space) <= colors().colorSpaces.size()) {
        const int32_t kind = colors().colorSpaces[static_cast<size_t>(space) - 1].kind;
        if (kind == PL_CS_Separation || kind == PL_CS_Pattern || kind == PL_CS_ICCBased)
            op = fill ? PL_Op_scn : PL_Op_SCN;
    }
    const char* text = nullptr;
    if (PL_ERROR e = enterOperator(op, text))
        return e;
    int32_t count = 0;
    if (PL_ERROR e = colorSpaceComponents(space, count))
        return e;
    // The caller's array must hold this many values. The limit of 4 matches the four colour slots
    // of the graphics state below.
    count = std::clamp(count, 1, 4);
    for (int i = 0; i < count; ++i) {
        if (PL_ERROR e = writeReal(values[i]))
            return e;
    }
    if (PL_ERROR e = writeToken(text))
        return e;
    // The state is fetched again after the writes instead of relying on the pointer taken before
    // them. The colour is recorded once the operator is out, so an error leaves the remembered
    // values unchanged.
    gs = currentGraphicsState();
    PF_ColorTD& now = fill ? gs->fillColor : gs->strokeColor;
    float* slots[4] = {&now.c1, &now.c2, &now.c3, &now.c4};
    for (int i = 0; i < count; ++i)
        *slots[i] = values[i];
    return PL_OK;
}

PL_ERROR C_Pdf::writeColorSpaceRef(const PdfColorSpaceEntry& entry)
{
    // A space with an object is referred to by number; a device space becomes an array such as
    // [/DeviceRGB]. The name is left out if the kind has none.
    if (entry.objectNumber > 0)
        return writeObjectRef(entry.objectNumber, entry.generation);
    const char* name = colorFamilyName(entry.kind);
    PL_ERROR e;
    if ((e = writeToken("[")) || (name && (e = writeName(name))))
        return e;
    return writeToken("]");
}

void C_Pdf::separationZeroTint(const PdfColorSpaceEntry& entry, std::vector<float>& c0)
{
    // No ink: white of the alternate space. Subtractive spaces (CMYK) are
    // white at 0, additive ones at 1, Lab at L* 100 with a* and b* 0.
    int32_t family = entry.alternateKind;
    // The signature stays 0 unless the alternate is ICC-based and its profile is loaded. An ICC
    // alternate without a readable profile is then handled as additive.
    uint32_t signature = 0;
    if (entry.alternateHandle > 0) {
        const PdfColorSpaceEntry& alt = colors().colorSpaces[static_cast<size_t>(entry.alternateHandle) - 1];
        family = alt.kind;
        if (alt.kind == PL_CS_ICCBased && isColorProfileHandle(alt.iccProfile)
            && colors().colorProfiles[alt.iccProfile - 1].profile)
            signature = colors().colorProfiles[alt.iccProfile - 1].profile->colorSpace();
    }
    const size_t n = static_cast<size_t>(entry.alternateComponents);
    // With four CMYK components c0 is {0, 0, 0, 0}, for Lab it is {100, 0, 0} and for RGB {1, 1,
    // 1}. An ICC profile is judged by its data colour space, since the family alone does not tell
    // whether it is subtractive.
    if (family == PL_CS_DeviceCMYK || signature == CSConvertNS::iccSignature("CMYK")) {
        c0.assign(n, 0.0f);
    } else if (family == PL_CS_Lab || signature == CSConvertNS::iccSignature("Lab ")) {
        c0.assign(n, 0.0f);
        if (n > 0)
            c0[0] = 100;
    } else {
        c0.assign(n, 1.0f);
    }
}

PL_ERROR C_Pdf::writeColorSpaceObject(size_t index)
{
    // Copies: writing may add functions and object numbers.
    const PdfColorSpaceEntry entry = colors().colorSpaces[index];
    PL_ERROR e = PL_OK;
    int32_t dictNumber = 0;
    int32_t dictKind = 0;
    PdfWriterState save;
    // From here to endObject errors are collected in e instead of returned, so the object is
    // closed and the saved writer state handed back even after a failed write.
    beginObject(kColorSpaceKind, entry.objectNumber, save);
    e = writeToken("[");
    if (!e)
        e = writeName(colorFamilyName(entry.kind));
    switch (entry.kind) {
    case PL_CS_Pattern:
        if (e)
            break;
        if (entry.patternBaseHandle > 0)
            e = writeColorSpaceRef(colors().colorSpaces[static_cast<size_t>(entry.patternBaseHandle) - 1]);
        else if (const char* base = colorFamilyName(entry.patternBaseKind))
            e = writeName(base);
        break;
    case PL_CS_Separation: {
        if (e || (e = writeName(entry.colorant)))
            break;
        if (entry.alternateHandle > 0)
            e = writeColorSpaceRef(colors().colorSpaces[static_cast<size_t>(entry.alternateHandle) - 1]);
        else
            e = writeName(colorFamilyName(entry.alternateKind));
        if (e)
            break;
        int32_t tint = entry.tintFunction;
        if (tint == 0) {
            // With no function given, the tint transform runs linearly from white at 0 to the
            // alternate colour at 1, because the exponent is 1. For a CMYK colour {0, 0.5, 1, 0},
            // a tint of 0.5 gives {0, 0.25, 0.5, 0}.
            PdfFunctionRec f;
            f.type = PL_FunExponential;
            f.m = 1;
            f.n = entry.alternateComponents;
            f.domain = {0, 1};
            separationZeroTint(entry, f.c0);
            f.c1.assign(entry.alternateColor, entry.alternateColor + entry.alternateComponents);
            f.exponent = 1;
            tint = addFunction(std::move(f));
        }
        PdfFunctionRec* function = nullptr;
        // Marking the function used must not be skipped, since markColorSpaceUsed follows only the
        // alternate space and not the function.
        if (!(e = markFunctionUsed(tint)) && !(e = getFunctionRecord(tint, function)))
            e = writeObjectRef(function->objectNumber, function->generation);
        break;
    }
    case PL_CS_CalGray:
    case PL_CS_CalRGB:
    case PL_CS_Lab:
        // The number is reserved now so the array can refer to the dictionary, which is written
        // after this object is closed; indirect objects cannot nest.
        dictNumber = newObjectNumber();
        dictKind = entry.kind == PL_CS_CalGray ? kCalGrayDictKind
            : entry.kind == PL_CS_CalRGB       ? kCalRGBDictKind
                                               : kLabDictKind;
        if (!e)
            e = writeObjectRef(dictNumber, 0);
        break;
    case PL_CS_ICCBased: {
        int32_t number = 0, generation = 0;
        if (!e && !(e = colorProfileObject(entry.iccProfile, number, generation)))
            e = writeObjectRef(number, generation);
        break;
    }
    default:
        break;
    }
    if (!e && !(e = writeToken("]")))
        e = writeLineFeed();
    const PL_ERROR ended = endObject(save);
    // The first write error takes precedence over one from closing the object, as it is nearer to
    // the cause.
    if (e || ended)
        return e ? e : ended;

    if (dictNumber) {
        beginObject(dictKind, dictNumber, save);
        auto values = [this](const char* key, const std::vector<float>& v) -> PL_ERROR {
            // Keys with no stored values are omitted, which leaves the reader with the PDF
            // default. This lets one sequence serve all three families: Matrix is empty for
            // CalGray and Lab, Range for the calibrated ones.
            if (v.empty())
                return PL_OK;
            PL_ERROR r;
            if ((r = writeName(key)) || (r = writeToken("[")))
                return r;
            for (float x : v) {
                if ((r = writeReal(x)))
                    return r;
            }
            if ((r = writeToken("]")))
                return r;
            return writeLineFeed();
        };
        if (!(e = writeToken("<<")) && !(e = writeLineFeed()) && !(e = values("WhitePoint", entry.whitePoint))
            && !(e = values("BlackPoint", entry.blackPoint))) {
            // CalGray takes Gamma as a plain number, while CalRGB takes an array of three, so the
            // shared lambda does not fit here.
            if (entry.kind == PL_CS_CalGray && !entry.gamma.empty()) {
                if (!(e = writeName("Gamma")) && !(e = writeReal(entry.gamma[0])))
                    e = writeLineFeed();
            } else {
                e = values("Gamma", entry.gamma);
            }
            if (!e && !(e = values("Matrix", entry.matrix)) && !(e = values("Range", entry.range))
                && !(e = writeToken(">>")))
                e = writeLineFeed();
        }
        const PL_ERROR dictEnded = endObject(save);
        if (e || dictEnded)
            return e ? e : dictEnded;
    }
    if (entry.kind == PL_CS_ICCBased) {
        // The ranges worked out at load time are passed on to the profile stream. At most eight
        // floats are copied, a pair for each of up to four components.
        PdfICCRanges ranges;
        ranges.profile = entry.iccProfile;
        ranges.components = entry.iccComponents;
        std::copy(entry.iccRanges.begin(), entry.iccRanges.begin() + std::min<size_t>(entry.iccRanges.size(), 8),
            ranges.ranges);
        return writeICCProfileStream(ranges);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writeColorSpaceObjects()
{
    for (size_t i = 0; i < colors().colorSpaces.size(); ++i) {
        // Spaces that were loaded but not marked used are left out. Object number 0 skips the
        // device spaces and the sources of converted ones, even if they are marked.
        if (!colors().colorSpaces[i].used || colors().colorSpaces[i].objectNumber == 0)
            continue;
        if (PL_ERROR e = writeColorSpaceObject(i))
            return e;
    }
    return PL_OK;
}

// The exported functions.

PL_ERROR pl_LoadColorSpace(C_Pdf* doc, PL_ColorSpaceTD* space, int& handle)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!space)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // The result goes through a local, so the caller's handle keeps its old value when loading
        // fails.
        int32_t h = 0;
        if (PL_ERROR e = doc->loadColorSpace(*space, h))
            return e;
        handle = h;
        return PL_OK;
    });
}

PL_ERROR pl_SetColorSpace(C_Pdf* doc, int handle, PL_OperatorE op)
{
    // The operator is passed on as an integer; setColorSpace accepts PL_Op_cs and PL_Op_CS and
    // refuses the rest.
    return PdfGuarded(doc, [&] { return doc->setColorSpace(handle, op); });
}

PL_ERROR pl_SetDefaultColorSpace(C_Pdf* doc, PL_DefaultColorTypeE type, int handle)
{
    return PdfGuarded(doc, [&] { return doc->setDefaultColorSpace(type, handle); });
}
