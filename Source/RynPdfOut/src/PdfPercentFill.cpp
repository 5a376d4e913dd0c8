// Percentage fills: a path filled through a dithered stencil mask, so that
// the share of the path painted in the fill colour falls as the
// percentage rises. Equal stencils (size and percentage) are one object.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfImageData.h"
#include "PdfImageObject.h"
#include "PdfImages.h"

#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The ordered-dither thresholds (8 x 8 Bayer matrix).
constexpr uint8_t kFillBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
};

// The 1-bit rows of a stencil of width x height for a percentage: a 1
// bit leaves the page, a 0 bit paints.
std::string fillDither(int32_t width, int32_t height, int32_t percent)
{
    const int v = 255 - percent * 255 / 100;
    const int luma = static_cast<int>(v * 0.587 + v * 0.299) + static_cast<int>(v * 0.114);
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::string bits(rowBytes * static_cast<size_t>(height), '\0');
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            const bool one = luma == 0 || (luma >> 2) < kFillBayer[column % 8][row % 8];
            if (one)
                bits[row * rowBytes + column / 8] |= static_cast<char>(0x80 >> (column % 8));
        }
    }
    return bits;
}


// The bounding box of the path's points (control points included):
// minimum x, y, maximum x, y. false for a path without points.
bool fillBox(const std::vector<PdfPathSegment>& path, float box[4])
{
    bool first = true;
    auto take = [&](float x, float y) {
        if (first) {
            box[0] = box[2] = x;
            box[1] = box[3] = y;
            first = false;
            return;
        }
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    };
    for (const PdfPathSegment& s : path) {
        switch (s.code) {
        case PL_Op_re:
            take(s.v[0], s.v[1]);
            take(s.v[0] + s.v[2], s.v[1] + s.v[3]);
            break;
        case PL_Op_c:
            take(s.v[0], s.v[1]);
            take(s.v[2], s.v[3]);
            take(s.v[4], s.v[5]);
            break;
        case PL_Op_v:
        case PL_Op_y:
            take(s.v[0], s.v[1]);
            take(s.v[2], s.v[3]);
            break;
        case PL_Op_m:
        case PL_Op_l:
            take(s.v[0], s.v[1]);
            break;
        default:
            break;
        }
    }
    return !first;
}

} // namespace

std::pair<PdfObjRef, int32_t> C_Pdf::stencilMaskFor(
    const std::tuple<int32_t, int32_t, int32_t>& key, bool& isNew)
{
    const auto found = xobjects().stencilMasks.find(key);
    isNew = found == xobjects().stencilMasks.end();
    if (!isNew)
        return found->second;
    const std::pair<PdfObjRef, int32_t> made {PdfObjRef {newObjectNumber(), 0}, ++xobjects().nextImageNumber};
    xobjects().stencilMasks.emplace(key, made);
    return made;
}

std::string C_Pdf::imageResourceName(int32_t serial, const PdfObjRef& ref)
{
    PdfContentContext* context = currentContext();
    if (!context)
        return {};
    auto& used = context->resources.images;
    const PdfImageKey resourceKey {serial, 0, std::string(), 0, 0};
    auto at = used.find(resourceKey);
    if (at == used.end())
        at = used.emplace(resourceKey, PdfXObjectUse {static_cast<int32_t>(used.size()) + 1, ref})
                 .first;
    return "I" + std::to_string(at->second.number);
}

namespace PdfImageSteps {

PL_ERROR paintPercentFill(C_Pdf& doc, const std::vector<PdfPathSegment>& path, int32_t mode,
    int32_t percent, bool& painted)
{
    painted = false;
    float box[4];
    if (!fillBox(path, box))
        return PL_OK;
    const float w = std::trunc(box[2] - box[0]);
    const float h = std::trunc(box[3] - box[1]);
    if (!(w >= 1) || !(h >= 1))
        return PL_OK; // too small for a stencil: a plain fill
    // One stencil pixel a unit; larger than the largest image the writer
    // makes is refused before the bits are allocated.
    if (double(w) * double(h) > double(kPdfImageMaxPixels))
        return doc.raise(PL_ERR_OUT_OF_MEMORY);
    const int32_t width = static_cast<int32_t>(w);
    const int32_t height = static_cast<int32_t>(h);
    bool isNew = false;
    const auto [ref, serial] = doc.stencilMaskFor({width, height, percent}, isNew);
    const std::string name = doc.imageResourceName(serial, ref);
    if (PdfContentContext* context = doc.currentContext())
        context->resources.procSets |= kPdfProcImageB;
    CmTD matrix;
    matrix.a = static_cast<float>(width), matrix.b = 0, matrix.c = 0;
    matrix.d = static_cast<float>(height), matrix.e = box[0], matrix.f = box[1];
    PL_ERROR e;
    if ((e = doc.saveGraphicsState()) || (e = doc.writeRecordedPath(path))
        || (e = doc.writeOperator(mode == PL_Op_fStar ? PL_Op_WStar : PL_Op_W))
        || (e = doc.writeOperator(PL_Op_n)) || (e = doc.writeConcatMatrix(matrix))
        || (e = doc.writeDoXObject(name)) || (e = doc.restoreGraphicsState()))
        return e;
    painted = true;
    if (!isNew)
        return PL_OK;
    PdfImageData data;
    data.samples = fillDither(width, height, percent);
    data.width = width;
    data.height = height;
    data.bits = 1;
    data.components = 1;
    data.category = kPdfImageMono;
    data.stencil = true;
    return writeImageXObject(doc, data, ref.number);
}

} // namespace PdfImageSteps
