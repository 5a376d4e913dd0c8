// Smooth shadings: checking and sharing definitions, painting them with
// "sh", and their objects written at document close.

#include "C_Pdf.h"
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <algorithm>

namespace {

// Shadings of types 1 to 3 are dictionaries that may go into an object
// stream; mesh shadings are streams, written directly.
constexpr int32_t kShadingDictKind = 1303;
constexpr int32_t kShadingStreamKind = 8;

// Gives the PDF name of a device colour family, or null for every other value. createShading
// rejects a family that yields null here, so writeShadingDict can pass the result straight to
// writeName.
const char* shadingDeviceFamily(int32_t family)
{
    switch (family) {
    case PL_CS_DeviceRGB:
        return "DeviceRGB";
    case PL_CS_DeviceGray:
        return "DeviceGray";
    case PL_CS_DeviceCMYK:
        return "DeviceCMYK";
    default:
        return nullptr;
    }
}

// Copies count values (clamped to 0..limit) of an array the caller gives.
std::vector<float> shadingValues(const float* values, int32_t count, int32_t limit)
{
    // A negative count becomes 0 and an oversized one is cut: six domain values with limit 4 keep
    // the first four. The limit must not be negative, because std::clamp needs its lower bound not
    // to exceed the upper.
    const int32_t n = std::clamp(count, 0, limit);
    // A null array gives an empty vector whatever the count, and writeShadingDict then leaves that
    // entry out.
    return values ? std::vector<float>(values, values + n) : std::vector<float>();
}

} // namespace

// Decides whether two definitions may share one handle and one object. It compares only what
// matters for the type, so bookkeeping such as ref and painted plays no part. Numbers must match
// exactly, except the matrix, which goes through PdfMatrixEquals.
bool PdfShadingRec::sameDefinition(const PdfShadingRec& o) const
{
    // The device family counts only when no colour space handle is set. Testing this side's handle
    // is enough, since both handles are known to be equal by then.
    if (type != o.type || colorSpace != o.colorSpace || background != o.background
        || !std::equal(bbox, bbox + 4, o.bbox) || antiAlias != o.antiAlias
        || functions != o.functions || (colorSpace <= 0 && colorFamily != o.colorFamily))
        return false;
    switch (type) {
    case 1:
        return domain == o.domain && PdfMatrixEquals(matrix, o.matrix);
    case 2:
    case 3:
        return domain == o.domain && coords == o.coords && extend[0] == o.extend[0]
            && extend[1] == o.extend[1];
    default:
        return bitsPerComponent == o.bitsPerComponent && bitsPerCoordinate == o.bitsPerCoordinate
            && decode == o.decode && data == o.data
            && (type != 4 || (bitsPerFlag == o.bitsPerFlag && verticesPerRow == o.verticesPerRow));
    }
}

// Handles start at 1, so handle 1 is element 0 and 0 stands for no shading. The pointer leads to
// the record inside the document's list, so changes made through it, such as the painted flag,
// last.
PL_ERROR C_Pdf::getShading(int32_t handle, PdfShadingRec*& record)
{
    if (handle < 1 || static_cast<size_t>(handle) > colors().shadings.size())
        return raise(PL_ERR_EMPTY_SHADING);
    record = &colors().shadings[static_cast<size_t>(handle) - 1];
    return PL_OK;
}

// Builds a complete record first, then looks for an equal one, first in the current stream's
// resources and then in the whole document, and only registers a new one when both searches fail.
// On every error return the handle is 0.
PL_ERROR C_Pdf::createShading(const PL_ShadingTD& in, int32_t& handle)
{
    handle = 0;
    PdfShadingRec r;
    r.type = in.shadingType;
    // Everything is checked before anything is marked used or registered.
    int32_t components = 0;
    if (in.colorSpace > 0) {
        PdfColorSpaceEntry* space = nullptr;
        // Fetched only to validate the handle; the entry itself is not used here.
        if (PL_ERROR e = getColorSpace(in.colorSpace, space))
            return e;
        if (PL_ERROR e = colorSpaceComponents(in.colorSpace, components))
            return e;
        r.colorSpace = in.colorSpace;
    } else {
        // A shading's colour space is written by name: only the device
        // families have one.
        if (!shadingDeviceFamily(in.colorFamily))
            return raise(PL_ERR_UNSUPPORTED_COLOR_SPACE);
        r.colorFamily = in.colorFamily;
        components = PdfColorKindComponents(in.colorFamily, 0);
    }
    // A count of 0 or less skips the loop, so a null array is accepted then. With a positive count
    // null fails in the first round.
    for (int32_t i = 0; i < in.functionCount; ++i) {
        PdfFunctionRec* function = nullptr;
        if (!in.functions)
            return raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = getFunctionRecord(in.functions[i], function))
            return e;
    }
    // Null decode or mesh data with a positive count is an error, whereas shadingValues takes a
    // null domain or coords as not given.
    if ((in.decodeCount > 0 && !in.decode) || (r.type > 3 && in.dataLength > 0 && !in.data))
        return raise(PL_ERR_EMPTY_POINTER);

    const int32_t n = std::clamp(components, 0, 4);
    // Takes one value per colour component: a space with three components reads background[0] to
    // background[2].
    r.background.assign(in.background, in.background + n);
    // An all-zero background counts as not given and is dropped. The test also holds for an empty
    // list.
    if (std::all_of(r.background.begin(), r.background.end(), [](float v) { return v == 0.0f; }))
        r.background.clear();
    std::copy(in.bbox, in.bbox + 4, r.bbox);
    // The dictionary is written only at document close, so the precision in force now is kept with
    // the box.
    r.bboxPrecision = precision;
    r.antiAlias = in.antiAlias != 0;
    // Four values cover type 1, whose domain is two ranges; types 2 and 3 use one range, t0 and
    // t1.
    r.domain = shadingValues(in.domain, in.domainCount, 4);
    if (in.hasMatrix) {
        r.matrix = CmTD { precision, in.matrix[0], in.matrix[1], in.matrix[2], in.matrix[3],
            in.matrix[4], in.matrix[5] };
    }
    // Six values cover type 3, x0 y0 r0 x1 y1 r1; type 2 uses four, x0 y0 x1 y1.
    r.coords = shadingValues(in.coords, in.coordsCount, 6);
    r.extend[0] = in.extend[0] != 0;
    r.extend[1] = in.extend[1] != 0;
    r.bitsPerFlag = in.bitsPerFlag;
    r.verticesPerRow = in.verticesPerRow;
    r.bitsPerCoordinate = in.bitsPerCoordinate;
    r.bitsPerComponent = in.bitsPerComponent;
    r.decode = shadingValues(in.decode, in.decodeCount, in.decodeCount > 0 ? in.decodeCount : 0);
    if (in.functionCount > 0)
        r.functions.assign(in.functions, in.functions + in.functionCount);
    // The mesh data is copied because the caller's buffer need not live until document close.
    if (r.type > 3 && in.dataLength > 0)
        r.data.assign(reinterpret_cast<const char*>(in.data), static_cast<size_t>(in.dataLength));

    // PDF/X and PDF/A: what the level forbids is converted when asked,
    // and the space then written is checked.
    if (PL_ERROR e = convertShadingFunctions(r))
        return e;
    // One number carries either kind, a positive colour space handle or else the device family
    // constant. It is read from r, not from in, so that it reflects the conversion above.
    const int32_t checked = r.colorSpace > 0 ? r.colorSpace : r.colorFamily;
    if (PL_ERROR e = checkPdfxColorSpace(checked))
        return e;
    if (PL_ERROR e = checkPdfaColorSpace(checked))
        return e;
    // Free-form, lattice-form and Coons meshes are not written; types
    // outside 1 to 7 do not exist.
    if (r.type < 1 || r.type > 7 || (r.type >= 4 && r.type <= 6))
        return raise(PL_ERR_INVALID_SHADING);
    // Positions 2 and 5 are the two radii. A value below zero by no more than the tolerance passes
    // as rounding noise, but a radius of -5 is refused. Arrays too short to hold a radius skip its
    // test.
    if (r.type == 3) {
        const float tolerance = PdfTolerance(precision);
        for (size_t at : { size_t { 2 }, size_t { 5 } }) {
            if (at < r.coords.size() && r.coords[at] < -tolerance)
                return raise(PL_ERR_INVALID_SHADING);
        }
    }

    if (r.colorSpace > 0)
        markColorSpaceUsed(r.colorSpace);
    // Uses r.functions rather than the caller's list, as the conversion may have replaced handles.
    // The marking also happens when an equal shading is found below.
    for (int32_t function : r.functions) {
        if (PL_ERROR e = markFunctionUsed(function))
            return e;
    }
    PdfContentContext* context = currentContext();
    if (context) {
        // A match here is already in the stream's resources, so it returns without adding
        // anything.
        for (int32_t listed : context->resources.shadings) {
            PdfShadingRec* known = nullptr;
            if (PL_ERROR e = getShading(listed, known))
                return e;
            if (known->sameDefinition(r)) {
                handle = listed;
                return PL_OK;
            }
        }
    }
    // The loop stops at the first match because handle is no longer 0; index 0 gives handle 1.
    for (size_t i = 0; i < colors().shadings.size() && handle == 0; ++i) {
        if (colors().shadings[i].sameDefinition(r))
            handle = static_cast<int32_t>(i + 1);
    }
    // The object number is reserved now although writeShadings writes the object later. After the
    // move r must not be read again.
    if (handle == 0) {
        r.ref = PdfObjRef { newObjectNumber(), 0 };
        colors().shadings.push_back(std::move(r));
        handle = static_cast<int32_t>(colors().shadings.size());
    }
    // This cannot add a duplicate: had the handle been listed already, the first search would have
    // matched it and returned.
    if (context)
        context->resources.shadings.push_back(handle);
    return PL_OK;
}

PL_ERROR C_Pdf::paintShading(int32_t handle)
{
    PdfShadingRec* record = nullptr;
    if (PL_ERROR e = getShading(handle, record))
        return e;
    // This flag makes writeShadings write the object; a shading that is only created stays out of
    // the file unless patternUsed is set.
    record->painted = true;
    // A stream that paints a shading names it in its resources, also when
    // the shading was registered while another stream was current.
    if (PdfContentContext* context = currentContext()) {
        std::vector<int32_t>& list = context->resources.shadings;
        if (std::find(list.begin(), list.end(), handle) == list.end())
            list.push_back(handle);
    }
    return writeShadingOperator(handle);
}

// Writes the dictionary from its opening on. Types 1 to 3 are closed here, while a mesh leaves the
// dictionary open for writeStream. In the chained conditions each step runs only if the one before
// returned no error, so their order is the output order.
PL_ERROR C_Pdf::writeShadingDict(const PdfShadingRec& r)
{
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeName("ShadingType")) || (e = writeInt(r.type))
        || (e = writeName("ColorSpace")))
        return e;
    if (r.colorSpace > 0) {
        PdfColorSpaceEntry* space = nullptr;
        if ((e = getColorSpace(r.colorSpace, space)) || (e = writeColorSpaceRef(*space)))
            return e;
    } else if ((e = writeName(shadingDeviceFamily(r.colorFamily)))) {
        return e;
    }
    if (!r.background.empty() && (e = writeRealArray("Background", r.background)))
        return e;
    // A box of four zeros means none was given.
    if (std::any_of(r.bbox, r.bbox + 4, [](float v) { return v != 0.0f; })) {
        if ((e = writeName("BBox")) || (e = writeToken("[")))
            return e;
        for (float v : r.bbox) {
            if ((e = writeRealPrec(v, r.bboxPrecision)))
                return e;
        }
        if ((e = writeToken("]")))
            return e;
    }
    if (r.antiAlias && ((e = writeName("AntiAlias")) || (e = writeBool(true))))
        return e;
    if ((r.type == 2 || r.type == 3) && !r.coords.empty()
        && (e = writeRealArray("Coords", r.coords)))
        return e;
    if (r.type <= 3 && !r.domain.empty() && (e = writeRealArray("Domain", r.domain)))
        return e;
    if (r.type == 1 && !PdfMatrixIsUnset(r.matrix) && (e = writeMatrix(r.matrix)))
        return e;
    // Both false is the PDF default, so the array is needed only when at least one end extends.
    if ((r.extend[0] || r.extend[1])
        && ((e = writeName("Extend")) || (e = writeToken("[")) || (e = writeBool(r.extend[0]))
            || (e = writeBool(r.extend[1])) || (e = writeToken("]"))))
        return e;
    if (!r.functions.empty()) {
        if ((e = writeName("Function")))
            return e;
        // A single function is written as a bare reference; only several are put in an array.
        if (r.functions.size() > 1 && (e = writeToken("[")))
            return e;
        for (int32_t handle : r.functions) {
            PdfFunctionRec* function = nullptr;
            if ((e = getFunctionRecord(handle, function))
                || (e = writeObjectRef(function->objectNumber, function->generation)))
                return e;
        }
        if (r.functions.size() > 1 && (e = writeToken("]")))
            return e;
    }
    if (r.type < 4) {
        if ((e = writeToken(">>")))
            return e;
        return writeLineFeed();
    }
    if ((e = writeName("BitsPerCoordinate")) || (e = writeInt(r.bitsPerCoordinate))
        || (e = writeName("BitsPerComponent")) || (e = writeInt(r.bitsPerComponent))
        || (e = writeName("BitsPerFlag")) || (e = writeInt(r.bitsPerFlag))
        || (e = writeName("VerticesPerRow")) || (e = writeInt(r.verticesPerRow)))
        return e;
    if (!r.decode.empty() && (e = writeRealArray("Decode", r.decode)))
        return e;
    // writeStream adds Length and Filter to the dictionary, which is still open, closes it and
    // writes the mesh data.
    const std::vector<int32_t> filters = documentFilters();
    return writeStream(r.data, &filters);
}

PL_ERROR C_Pdf::writeShadings()
{
    for (const PdfShadingRec& r : colors().shadings) {
        if (!r.painted && !r.patternUsed)
            continue;
        PdfWriterState save;
        beginObject(r.type < 4 ? kShadingDictKind : kShadingStreamKind, r.ref.number, save);
        const PL_ERROR e = writeShadingDict(r);
        // Called even when the dictionary failed, so that each beginObject has its endObject; the
        // dictionary's error takes precedence in the return value.
        const PL_ERROR ended = endObject(save);
        if (e || ended)
            return e ? e : ended;
    }
    return PL_OK;
}

// The exported functions.

PL_ERROR pl_CreateShading(C_Pdf* doc, PL_ShadingTD* record, int& handle)
{
    return PdfGuarded(doc, [&] {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // A null record returns before handle is touched. Otherwise handle is assigned on failure
        // too, and is then 0.
        int32_t h = 0;
        const PL_ERROR e = doc->createShading(*record, h);
        handle = h;
        return e;
    });
}

PL_ERROR pl_Shading(C_Pdf* doc, int handle)
{
    return PdfGuarded(doc, [&] { return doc->paintShading(handle); });
}
