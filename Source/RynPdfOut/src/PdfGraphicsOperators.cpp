// Graphics-state and colour operators of a content stream, written only
// when they change what the stream holds, and the ExtGState resources
// behind pl_SetGraphState.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cstdio>

namespace {

// In the order of the intent numbers, which start at 1: PdfRenderingIntentName turns 3 into the
// name at index 2, Saturation. Reordering the list would change what callers get.
constexpr const char* kIntentNames[]
    = {"RelativeColorimetric", "AbsoluteColorimetric", "Saturation", "Perceptual", "Unknown"};

// Whether two ExtGState records set the same parameters to the same values
// (reals within the tolerance of the listed record a).
bool sameExtGState(const PdfExtGState& a, const PdfExtGState& b)
{
    // With different flags the records set different parameters, even if the values they share are
    // equal.
    if (a.flags != b.flags)
        return false;
    const uint32_t f = a.flags;
    const int p = a.precision;
    // Each flag guards its own field: a field whose flag is clear may differ, because it has no
    // effect. Two states that both set only the fill alpha are the same whatever their blend modes
    // are.
    return (!(f & 0x1) || a.blendMode == b.blendMode)
        && (!(f & 0x2) || PdfNearlyEqual(a.strokeAlpha, b.strokeAlpha, p))
        && (!(f & 0x4) || PdfNearlyEqual(a.fillAlpha, b.fillAlpha, p))
        && (!(f & 0x8) || a.alphaIsShape == b.alphaIsShape)
        && (!(f & 0x10) || a.textKnockout == b.textKnockout)
        && (!(f & 0x20) || a.strokeOverprint == b.strokeOverprint)
        && (!(f & 0x40) || a.fillOverprint == b.fillOverprint)
        && (!(f & 0x80) || a.overprintMode == b.overprintMode)
        && (!(f & 0x100) || a.renderingIntent == b.renderingIntent)
        && (!(f & 0x200) || PdfNearlyEqual(a.flatness, b.flatness, p))
        && (!(f & 0x400) || PdfNearlyEqual(a.smoothness, b.smoothness, p))
        && (!(f & 0x800) || a.strokeAdjustment == b.strokeAdjustment)
        && (!(f & kPdfGsSoftMask)
            || (a.softMaskGroup == b.softMaskGroup && a.softMaskLuminosity == b.softMaskLuminosity));
}

} // namespace

const char* PdfRenderingIntentName(int32_t intent)
{
    return intent >= 1 && intent <= 5 ? kIntentNames[intent - 1] : nullptr;
}

// Skips the operator when the stream already has this width within the tolerance. With no graphics
// state there is nothing to write into, and the call succeeds without output, as do the other
// setters here.
PL_ERROR C_Pdf::setLineWidth(float width)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || PdfNearlyEqual(width, gs->lineWidth, precision))
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    // PDF operators follow their operands, so enterOperator comes first and hands back the
    // operator text, which is written last.
    if ((e = enterOperator(PL_Op_w, text)) || (e = writeReal(width)) || (e = writeToken(text)))
        return e;
    // Recorded only after all writes succeeded; otherwise a later call with the same width would
    // be skipped although the stream lacks it. The state is fetched again because enterOperator
    // ran since gs was read.
    currentGraphicsState()->lineWidth = width;
    return PL_OK;
}

namespace {

// An operator with one integer operand and no change check.
PL_ERROR intOperator(C_Pdf& doc, int32_t code, int32_t value)
{
    if (!doc.currentGraphicsState())
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = doc.enterOperator(code, text)) || (e = doc.writeInt(value)))
        return e;
    return doc.writeToken(text);
}

} // namespace

namespace {

// An operator with one name operand and no change check.
PL_ERROR nameOperator(C_Pdf& doc, int32_t code, std::string_view name)
{
    if (!doc.currentGraphicsState())
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = doc.enterOperator(code, text)) || (e = doc.writeName(name)))
        return e;
    return doc.writeToken(text);
}

} // namespace

PL_ERROR C_Pdf::setLineCap(int32_t cap)
{
    return intOperator(*this, PL_Op_J, cap);
}

PL_ERROR C_Pdf::setLineJoin(int32_t join)
{
    return intOperator(*this, PL_Op_j, join);
}

// Written on each call, without a comparison with an earlier limit. The range is checked by
// pl_SetMiterLimit and not here.
PL_ERROR C_Pdf::setMiterLimit(float limit)
{
    if (!currentGraphicsState())
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = enterOperator(PL_Op_M, text)) || (e = writeReal(limit)))
        return e;
    return writeToken(text);
}

PL_ERROR C_Pdf::setRenderingIntent(int32_t intent)
{
    // The number is checked before the graphics state, so a wrong intent is reported even when
    // there is nothing to write into.
    const char* name = PdfRenderingIntentName(intent);
    if (!name)
        return raise(PL_ERR_INVALID_INTENT);
    return nameOperator(*this, PL_Op_ri, name);
}

PL_ERROR C_Pdf::setDashPattern(const PdfFloatVec& dash)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    // Lengths must match exactly, the phase only within the tolerance. Without lengths the line is
    // solid and the phase has no effect, so going from an empty pattern with phase 0 to one with
    // phase 5 writes nothing.
    const bool differs = dash.values != gs->dash.values
        || (!dash.values.empty() && !PdfNearlyEqual(dash.extra, gs->dash.extra, dash.precision));
    if (!differs)
        return PL_OK;
    const char* text = nullptr;
    PL_ERROR e;
    // The lengths 3 and 2 with phase 0 come out as an array followed by the phase and the
    // operator: [3 2] 0 d.
    if ((e = enterOperator(PL_Op_d, text)) || (e = writeToken("[")))
        return e;
    for (float length : dash.values) {
        if ((e = writeReal(length)))
            return e;
    }
    if ((e = writeToken("]")) || (e = writeReal(dash.extra)) || (e = writeToken(text)))
        return e;
    currentGraphicsState()->dash = dash;
    return PL_OK;
}

// n is the place of the state in the resource list, counted from 1, and gives the resource name: 2
// becomes GS2. The state in use is compared by this number alone, since setGraphState gives equal
// states the same number.
PL_ERROR C_Pdf::selectExtGState(int32_t n)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs || gs->extGState == n)
        return PL_OK;
    // Room for the prefix, the longest 32-bit number with its sign and the terminating zero: 14
    // characters.
    char name[16];
    std::snprintf(name, sizeof name, "GS%i", static_cast<int>(n));
    const char* text = nullptr;
    PL_ERROR e;
    if ((e = enterOperator(PL_Op_gs, text)) || (e = writeName(name)) || (e = writeToken(text)))
        return e;
    currentGraphicsState()->extGState = n;
    return PL_OK;
}

PL_ERROR C_Pdf::writeShadingOperator(int32_t handle)
{
    char name[16];
    std::snprintf(name, sizeof name, "SH%i", static_cast<int>(handle));
    return nameOperator(*this, PL_Op_sh, name);
}

PL_ERROR C_Pdf::writeDoXObject(std::string_view name)
{
    return nameOperator(*this, PL_Op_Do, name);
}

PL_ERROR C_Pdf::beginMarkedContent()
{
    return writeOperator(PL_Op_BMC);
}

PL_ERROR C_Pdf::endMarkedContent()
{
    return writeOperator(PL_Op_EMC);
}

// Looks for an equal state among the resources of the current context and adds one only when none
// is found, so repeated calls share one object. A document version below 4 or a state without
// flags is passed over silently, with PL_OK.
PL_ERROR C_Pdf::setGraphState(const PdfExtGState& state)
{
    if (document.version < 4 || state.flags == 0)
        return PL_OK;
    PdfContentContext* context = currentContext();
    if (!context || !context->current())
        return PL_OK;
    std::vector<PdfExtGState>& list = context->resources.extGStates;
    size_t position = 0;
    while (position < list.size() && !sameExtGState(list[position], state))
        ++position;
    if (position == list.size()) {
        // The object number goes to the copy in the list; the caller's state is left as it is.
        list.push_back(state);
        list.back().objectNumber = newObjectNumber();
    }
    // The number is the position plus one, so entries must not be removed or reordered once an
    // operator has named them.
    return selectExtGState(static_cast<int32_t>(position + 1));
}

namespace {

// The device colour operators: which side they set, their kind and how many
// components they write.
struct DeviceColor {
    bool fill;
    int32_t kind;
    int components;
};

// Lower-case operators set the fill side and upper-case ones the stroke side. For any other code
// the answer is false and out is left unchanged.
bool deviceColor(int32_t code, DeviceColor& out)
{
    switch (code) {
    case PL_Op_g:
    case PL_Op_G:
        out = {code == PL_Op_g, kPdfColorGray, 1};
        return true;
    case PL_Op_k:
    case PL_Op_K:
        out = {code == PL_Op_k, kPdfColorCMYK, 4};
        return true;
    case PL_Op_rg:
    case PL_Op_RG:
        out = {code == PL_Op_rg, kPdfColorRGB, 3};
        return true;
    default:
        return false;
    }
}

} // namespace

// Handles the device operators itself and passes sc and SC on to setColorComponents. The order
// matters: conversion first, then the conformance checks on its result, and the comparison with
// the current colour last, on the values that would really be written.
PL_ERROR C_Pdf::setColorOperator(int32_t code, float c1, float c2, float c3, float c4)
{
    DeviceColor device {};
    bool isDevice = deviceColor(code, device);
    if (!isDevice && code != PL_Op_sc && code != PL_Op_SC)
        return raise(PL_ERR_INVALID_COLOR_MODE);
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    float values[4] = {c1, c2, c3, c4};
    // PDF/X and PDF/A: what the level forbids is converted when asked,
    // then checked.
    const bool fillSide = code == PL_Op_sc;
    // A device operator brings its own space, so 0 is passed. For sc and SC it is the space now
    // selected on that side.
    const int32_t current = isDevice ? 0 : (fillSide ? gs->fillColorSpace : gs->strokeColorSpace);
    PL_ERROR e;
    if ((e = convertColorOperator(code, values, current)) || (e = checkPdfxColorOperator(code, current))
        || (e = checkPdfaColorOperator(code, current)))
        return e;
    // Looked up again, because the conversion may have replaced the operator, and with it the kind
    // and the number of components.
    isDevice = deviceColor(code, device);
    if (!isDevice)
        return setColorComponents(code, values);
    PF_ColorTD& color = device.fill ? gs->fillColor : gs->strokeColor;
    int32_t& space = device.fill ? gs->fillColorSpace : gs->strokeColorSpace;
    // Both the selected space and the kind of the stored colour must match. Equal numbers alone
    // are not enough: 0.5 in grey and 0.5 as the first part of an RGB colour are different
    // colours.
    bool same = space == device.kind && color.kind == device.kind;
    const float stored[4] = {color.c1, color.c2, color.c3, color.c4};
    // Only the components the operator writes are compared, so leftovers of an earlier colour with
    // more components do not matter.
    for (int i = 0; same && i < device.components; ++i)
        same = PdfNearlyEqual(values[i], stored[i], precision);
    if (same)
        return PL_OK;
    const char* text = nullptr;
    if (PL_ERROR e = enterOperator(code, text))
        return e;
    for (int i = 0; i < device.components; ++i) {
        if (PL_ERROR e = writeReal(values[i]))
            return e;
    }
    if (PL_ERROR e = writeToken(text))
        return e;
    // Fetched again after the writing, and updated only now, so that the state never claims a
    // colour whose operator failed half-way.
    gs = currentGraphicsState();
    PF_ColorTD& now = device.fill ? gs->fillColor : gs->strokeColor;
    (device.fill ? gs->fillColorSpace : gs->strokeColorSpace) = device.kind;
    now.kind = device.kind;
    float* slots[4] = {&now.c1, &now.c2, &now.c3, &now.c4};
    for (int i = 0; i < device.components; ++i)
        *slots[i] = values[i];
    return PL_OK;
}

PL_ERROR C_Pdf::setColorFromValue(const PF_ColorTD& value, bool fill)
{
    // The colour in use already (every piece of text sets its colour
    // again): the test of setColorOperator, without its operator look-up.
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    // Positive kinds are handles of colour spaces; the device kinds are handled below.
    if (value.kind > 0)
        return setSpaceColorFromValue(value, fill);
    // Any remaining kind that is neither RGB nor CMYK is treated as grey, here and in the last
    // call below, so that both agree.
    const int32_t kind
        = value.kind == kPdfColorRGB || value.kind == kPdfColorCMYK ? value.kind : kPdfColorGray;
    const int components = kind == kPdfColorCMYK ? 4 : kind == kPdfColorRGB ? 3 : 1;
    const PF_ColorTD& now = fill ? gs->fillColor : gs->strokeColor;
    const int32_t space = fill ? gs->fillColorSpace : gs->strokeColorSpace;
    const float wanted[4] = { value.c1, value.c2, value.c3, value.c4 };
    const float stored[4] = { now.c1, now.c2, now.c3, now.c4 };
    // This compares the colour before any conversion. If RGB is converted to CMYK, the stored kind
    // is CMYK and this test fails each time; setColorOperator then converts again and finds the
    // colour unchanged by its own test.
    bool same = space == kind && now.kind == kind;
    for (int i = 0; same && i < components; ++i)
        same = PdfNearlyEqual(wanted[i], stored[i], precision);
    if (same)
        return PL_OK;
    if (value.kind == kPdfColorRGB)
        return setColorOperator(fill ? PL_Op_rg : PL_Op_RG, value.c1, value.c2, value.c3, 0);
    if (value.kind == kPdfColorCMYK)
        return setColorOperator(fill ? PL_Op_k : PL_Op_K, value.c1, value.c2, value.c3, value.c4);
    return setColorOperator(fill ? PL_Op_g : PL_Op_G, value.c1, 0, 0, 0);
}

PL_ERROR C_Pdf::setSpaceColorFromValue(const PF_ColorTD& value, bool fill)
{
    // A colour of a loaded space (a separation or ICC-based colour of the
    // text): its space once, then its components when they changed.
    PdfColorSpaceEntry* entry = nullptr;
    if (PL_ERROR e = getColorSpace(value.kind, entry))
        return e;
    int32_t count = 0;
    if (PL_ERROR e = colorSpaceComponents(value.kind, count))
        return e;
    // PF_ColorTD holds four components, so the loop below must not run past them, and at least one
    // is compared.
    count = std::clamp(count, 1, 4);
    // Used without a test for null: setColorFromValue has already made sure that there is a
    // graphics state.
    PdfGraphicsState* gs = currentGraphicsState();
    const PF_ColorTD& now = fill ? gs->fillColor : gs->strokeColor;
    const int32_t space = fill ? gs->fillColorSpace : gs->strokeColorSpace;
    const float wanted[4] = { value.c1, value.c2, value.c3, value.c4 };
    const float stored[4] = { now.c1, now.c2, now.c3, now.c4 };
    bool same = space == value.kind && now.kind == value.kind;
    for (int i = 0; same && i < count; ++i)
        same = PdfNearlyEqual(wanted[i], stored[i], precision);
    if (same)
        return PL_OK;
    // The space must come before the components, because selecting a space in PDF resets the
    // colour to the initial value of that space.
    if (PL_ERROR e = selectColorSpace(value.kind, fill ? PL_Op_cs : PL_Op_CS))
        return e;
    if (PL_ERROR e = setColorComponents(fill ? PL_Op_sc : PL_Op_SC, wanted))
        return e;
    // Marks the stored colour as belonging to this space. Without it the test above would fail the
    // next time and the same colour would be written again.
    gs = currentGraphicsState();
    (fill ? gs->fillColor : gs->strokeColor).kind = value.kind;
    return PL_OK;
}

// Writes the colour as an array whose length tells its kind: red in RGB gives [1 0 0], and a kind
// other than RGB or CMYK gives c1 alone. After an error neither further components nor the closing
// bracket are written.
PL_ERROR C_Pdf::writeColorArray(const PF_ColorTD& value)
{
    const int components = value.kind == kPdfColorCMYK ? 4 : value.kind == kPdfColorRGB ? 3 : 1;
    const float values[4] = {value.c1, value.c2, value.c3, value.c4};
    PL_ERROR e = writeToken("[");
    for (int i = 0; !e && i < components; ++i)
        e = writeReal(values[i]);
    return e ? e : writeToken("]");
}
