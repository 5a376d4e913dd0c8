// Placing a page of an imported PDF file: the form XObject drawn into the
// placement rectangle, the page's objects written once per source, its
// annotations, form fields and names handed to the document, and the link
// destinations between pages of one source moved by their placements.

#include "PdfImportedPages.h"

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfCaptureSuspension.h"
#include "PdfColors.h"
#include "PdfConformance.h"
#include "PdfDestination.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfImages.h"
#include "PdfImportLimits.h"
#include "PdfTolerance.h"
#include "PdfVersion.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfPageLib.h>

#include <algorithm>
#include <cmath>
#include <new>

using namespace RynPageImportNS;

namespace {

// Object kinds: the page's copied objects (one that may share an object
// stream, and one that may not) and a destination array.
constexpr int32_t kImportSharedObjectKind = 1904;
constexpr int32_t kImportOwnObjectKind = 26;
constexpr int32_t kImportDestKind = 24;

// x × y: x applied first.
CmTD importTimes(const CmTD& x, const CmTD& y)
{
    // PdfMatrixConcat takes the matrix applied later as its first argument, hence the swapped
    // order.
    CmTD r;
    PdfMatrixConcat(y, x, r);
    return r;
}

CmTD importMatrix(float a, float b, float c, float d, float e, float f)
{
    CmTD m;
    m.a = a, m.b = b, m.c = c, m.d = d, m.e = e, m.f = f;
    return m;
}

// The destination's numbers in the space of the page it was placed on.
void moveImportedDest(PF_DestTD& dest, const CmTD& m)
{
    // A coordinate left at kPdfDestUnset must stay so: moved by the matrix it would turn into an
    // ordinary number and no longer read as unset.
    const auto set = [](float v) { return v != kPdfDestUnset; };
    auto point = [&](float& x, float& y) {
        if (set(x) && set(y)) {
            // The new x goes into nx first, because the line for y still needs the old x. With
            // scale 0.5 and offset (100, 200), the point (40, 60) becomes (120, 230).
            const float nx = m.a * x + m.c * y + m.e;
            y = m.b * x + m.d * y + m.f;
            x = nx;
        } else if (set(x)) {
            // With y unset there is nothing to multiply c by, so x moves by its own scale and
            // offset alone; the same holds for y below.
            x = m.a * x + m.e;
        } else if (set(y)) {
            y = m.d * y + m.f;
        }
    };
    float* n = dest.numbers;
    switch (dest.type) {
    case kPdfDestXYZ:
        // Only the position moves; the third number of the destination is not touched.
        point(n[0], n[1]);
        break;
    case kPdfDestFitH:
    case kPdfDestFitBH:
        // The single number here is a height on the page, so it takes the vertical terms d and f;
        // the FitV kinds below take a and e.
        if (set(n[0]))
            n[0] = m.d * n[0] + m.f;
        break;
    case kPdfDestFitV:
    case kPdfDestFitBV:
        if (set(n[0]))
            n[0] = m.a * n[0] + m.e;
        break;
    case kPdfDestFitR:
        // The rectangle is moved as two opposite corners, each a point of its own.
        point(n[0], n[1]);
        point(n[2], n[3]);
        break;
    default:
        break;
    }
}

// Writes one destination array under the number reserved for it when its page was placed. Without
// a placement (placed null) the page object is not set and the numbers stay in the imported page's
// own space.
PL_ERROR writeImportedDest(C_Pdf& doc, const PdfImportedDest& record, const PdfImportPlacement* placed)
{
    PF_DestTD dest;
    dest.precision = doc.precision;
    // A fit type outside the range from XYZ to FitBV falls back to Fit.
    dest.type = record.fitType >= kPdfDestXYZ && record.fitType <= kPdfDestFitBV ? record.fitType : kPdfDestFit;
    std::copy(std::begin(record.numbers), std::end(record.numbers), dest.numbers);
    if (placed) {
        dest.pageObject = placed->pageObject;
        moveImportedDest(dest, placed->matrix);
    }
    PdfWriterState save;
    doc.beginObject(kImportDestKind, record.objectNumber, save);
    const PL_ERROR e = doc.writeDestArray(dest);
    // The object is ended even when writing the array failed, so that the state saved by
    // beginObject is handed back; the first error is the one reported.
    const PL_ERROR ended = doc.endObject(save);
    return e ? e : ended;
}

// Adds the references of the /Fields array of more to that of form (the
// inside of a form dictionary), those not there yet.
void mergeImportedFields(std::string& form, const std::string& more)
{
    // The first form is taken over whole, with whatever other entries it has. Later ones add only
    // their field references.
    if (form.empty()) {
        form = more;
        return;
    }
    // Finds the brackets of the array after the first "/Fields". The search stops at the first
    // closing bracket, which is enough for a flat list of references. If either text lacks the
    // array, form stays as it is.
    auto fieldsArray = [](const std::string& text, size_t& open, size_t& close) {
        const size_t key = text.find("/Fields");
        open = key == std::string::npos ? std::string::npos : text.find('[', key);
        close = open == std::string::npos ? std::string::npos : text.find(']', open);
        return close != std::string::npos;
    };
    size_t open = 0, close = 0, moreOpen = 0, moreClose = 0;
    if (!fieldsArray(form, open, close) || !fieldsArray(more, moreOpen, moreClose))
        return;
    // References "n g R" as the page import writes them.
    std::vector<std::string> refs;
    std::string word, pending;
    int words = 0;
    // The loop includes the closing bracket, since it is what ends the last word. Every three
    // words make one reference: "[12 0 R 15 0 R]" gives "12 0 R" and "15 0 R".
    for (size_t i = moreOpen + 1; i <= moreClose; ++i) {
        const char c = more[i];
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == ']') {
            if (!word.empty()) {
                pending += (words ? " " : "") + word;
                if (++words == 3) {
                    refs.push_back(pending);
                    pending.clear();
                    words = 0;
                }
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // The text runs from the opening bracket up to, but not including, the closing one. A
    // reference counts as present only after a space or that bracket, so that "2 0 R" is not found
    // inside "12 0 R".
    const std::string present = form.substr(open, close - open);
    std::string added;
    for (const std::string& ref : refs)
        if (present.find(" " + ref) == std::string::npos && present.find("[" + ref) == std::string::npos)
            added += " " + ref;
    form.insert(close, added);
}

} // namespace

// Places the page in the rectangle at (x, y). The objects are written first, then the form is
// drawn if there is a graphics state to draw in, and last the link destinations are settled, which
// need the matrix of this placement.
PL_ERROR C_ImpPdf::place(C_Pdf& doc, float x, float y, float width, float height)
{
    if (!import || pageNumber == 0)
        return reportError(doc, kPdfImportPage, false);
    // k quarter turns of the page, clockwise.
    // (A rotation read from the file is brought below a full turn first,
    // so that no sum overflows.)
    int k = ((rotation % 360 + 360) / 90) % 4;
    if (k < 0)
        k += 4;
    const bool turned = k % 2 != 0;
    // W and H are the size of the page as seen after turning: a box of 600 by 800 turned once has
    // W = 800 and H = 600. X and Y swap the origin in the same way.
    const float W = turned ? boxHeight : boxWidth;
    const float H = turned ? boxWidth : boxHeight;
    const float X = turned ? originY : originX;
    const float Y = turned ? originX : originY;
    // W and H are divisors of the scale below, so a box with a side of nearly zero is refused
    // here, before any object number is taken.
    if (!std::isfinite(W) || !std::isfinite(H) || PdfNearlyEqual(W, 0, doc.precision)
        || PdfNearlyEqual(H, 0, doc.precision) || !std::isfinite(x) || !std::isfinite(y)
        || !std::isfinite(width) || !std::isfinite(height))
        return reportError(doc, kPdfImportPage, false);

    PdfImages& xobjects = doc.xobjects();
    const PdfImageKey pageKey = sourceKey(pageNumber);
    const auto found = xobjects.importedPages.find(pageKey);
    const bool first = found == xobjects.importedPages.end();
    PdfImportRecord record;
    if (first) {
        // The form's number is taken before writeObjects reads the count of objects, so that the
        // numbers given to the page's objects start after it. A page placed again reuses the form
        // and serial of its record.
        record.ref = PdfObjRef {doc.newObjectNumber(), 0};
        record.serial = ++xobjects.nextImageNumber;
    } else {
        record = found->second;
    }

    static constexpr float kTurns[4][6] = {
        {1, 0, 0, 1, 0, 0}, {0, -1, 1, 0, 0, 1}, {-1, 0, 0, -1, 1, 1}, {0, 1, -1, 0, 1, 0}};
    const float* t = kTurns[k];
    // R turns the form about a box that starts at zero and shifts it back into 0..W by 0..H. It
    // leaves out the page's origin, which P below takes into account.
    const CmTD R = importMatrix(t[0], t[1], t[2], t[3], t[4] * W, t[5] * H);
    // Stretches the turned W by H box onto the rectangle. The two scales are independent, so the
    // proportions are kept only if the caller's width and height keep them.
    const CmTD S = importMatrix(width / W, 0, 0, height / H, x, y);
    static constexpr CmTD kIdentity {};
    // P does the turn of R for points in the page's own coordinates, with the origin taken off.
    // For a 600 by 800 box at the origin and k = 1, the corner (0, 0) goes to (0, 600), the upper
    // left of the turned page.
    CmTD P;
    switch (k) {
    case 1:
        P = importMatrix(0, -1, 1, 0, -X, Y + H);
        break;
    case 2:
        P = importMatrix(-1, 0, 0, -1, X + W, Y + H);
        break;
    case 3:
        P = importMatrix(0, 1, -1, 0, X + W, -Y);
        break;
    default:
        P = importMatrix(1, 0, 0, 1, -X, -Y);
        break;
    }

    PdfGraphicsState* gs = doc.currentGraphicsState();
    // A leads from the imported page's coordinates to those of the page drawn on, for annotations
    // and destinations, which the content's matrix does not reach. The drawing below gets only R
    // and S, as its operator adds to the matrix already in force.
    const CmTD A = importTimes(importTimes(P, S), gs ? gs->matrix : kIdentity);
    // The objects first, so that no drawing refers to a form that did not
    // come; they go to the file, not into a form or pattern being captured.
    std::vector<DestTD> dests;
    {
        // The suspension is confined to this block: drawForm must run after it ends, because its
        // operators belong in whatever content is being captured.
        const PdfCaptureSuspension suspended(doc);
        if (PL_ERROR e = writeObjects(doc, record, first, A, dests))
            return e;
    }
    // The page is recorded only once its objects are written. After a failure it still counts as
    // not imported, and the next placement writes the form anew.
    if (first)
        xobjects.importedPages.emplace(pageKey, record);
    if (doc.currentGraphicsState()) {
        if (PL_ERROR e = drawForm(doc, record, importTimes(R, S)))
            return e;
    }

    // This placement becomes its page's last; the links waiting for it
    // are written now, and the page's own links wait for their targets.
    const PdfCaptureSuspension suspended(doc);
    PdfImportPlacement& placed = xobjects.importPlacements[pageKey];
    placed.pageObject = doc.pageOpen ? doc.page.objectNumber : 0;
    placed.matrix = A;
    if (const auto waiting = xobjects.importPendingDests.find(pageKey);
        waiting != xobjects.importPendingDests.end()) {
        // The list is taken out of the map before writing, so that each destination object is
        // written once.
        std::vector<PdfImportedDest> ready;
        ready.swap(waiting->second);
        xobjects.importPendingDests.erase(waiting);
        for (const PdfImportedDest& d : ready)
            if (PL_ERROR e = writeImportedDest(doc, d, &placed))
                return e;
    }
    // Links are filed under the page they point to, even if it was placed before or is this very
    // page. They wait for its next placement or for writePendingImportedDests.
    for (const DestTD& d : dests) {
        PdfImportedDest pending;
        pending.objectNumber = static_cast<int32_t>(d.objNo);
        pending.fitType = static_cast<int32_t>(d.fitType);
        std::copy(std::begin(d.param), std::end(d.param), pending.numbers);
        xobjects.importPendingDests[sourceKey(static_cast<int>(d.pageNo))].push_back(pending);
    }
    return PL_OK;
}

// Has the page import number the objects for this placement, reserves those numbers, then writes
// them. The page's form, fields and names are handled only when first is true; annotations and
// newly numbered objects come with every placement. The destinations are returned in dests for
// place to file.
PL_ERROR C_ImpPdf::writeObjects(
    C_Pdf& doc, const PdfImportRecord& record, bool first, const CmTD& A, std::vector<DestTD>& dests)
{
    CRynPageImport& source = *import;
    PdfImportRenumbering& renumbering = doc.xobjects().importRenumbering[sourceKey(0)];
    PdfAnnotations& annotations = doc.annotations();
    if (annotations.acroFormEnable != 0 && annotations.fieldWriting.formNumber == 0)
        annotations.fieldWriting.formNumber = doc.newObjectNumber();
    // Taken after the form field dictionary has its number, so that the import's numbers cannot
    // collide with it.
    const int32_t start = doc.xrefCount();
    try {
        // The import needs the matrix, the numbers already given to this source's objects and the
        // first free number before it is asked for the destinations.
        source.setPageCm(PgCmTD {A.a, A.b, A.c, A.d, A.e, A.f});
        source.setOld2NewObjectVector(renumbering.pairs);
        source.setStartObjNo(start);
        dests = source.getDestVector();
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on to the caller; other exceptions become an error code.
        throw;
    } catch (...) {
        return reportError(doc, kPdfImportPage, false);
    }
    // Every number the page import gave out is reserved before anything
    // is written.
    int64_t last = start - 1;
    for (const auto& [key, text] : source.objectMap)
        last = std::max<int64_t>(last, key.first);
    for (const DestTD& d : dests)
        last = std::max<int64_t>(last, d.objNo);
    // Checked before the loop, which would otherwise reserve numbers all the way up to last.
    if (last > PdfImportLimits::kMaxObjectNumber)
        return doc.raise(PL_ERR_TOO_MANY_OBJECTS);
    while (doc.xrefCount() <= last)
        doc.newObjectNumber();

    try {
        const std::string* text = nullptr;
        std::string annots;
        // Annotations that cannot be had are left out and the page is still placed, while missing
        // resources or contents refuse it.
        if (source.getPageAnnots(&text) == 0 && text)
            annots = *text;
        if (first) {
            const std::string* resources = nullptr;
            if (source.getPageRes(&resources, record.ref.number) != 0 || !resources)
                return reportError(doc, kPdfImportResources, false);
            // Copied, because the pointer leads to a string of the import, and more calls to it
            // follow before the text is used.
            const std::string resourceText = *resources;
            text = nullptr;
            if (source.getAcroFormFields(&text, annotations.fieldWriting.formNumber) == 0 && text
                && !text->empty()) {
                annotations.fieldWriting.formUsed = true;
                mergeImportedFields(annotations.fieldWriting.importedForm, *text);
            }
            text = nullptr;
            if (source.getNames(&text) != 0)
                return reportError(doc, kPdfImportResources, false);
            if (text && !text->empty())
                doc.document.importedNameEntries = *text;
            text = nullptr;
            if (source.getPageContents(&text) != 0 || !text)
                return reportError(doc, kPdfImportContents, false);
            // Origin and size of the unturned box, not two corners; the turn is left to the matrix
            // in drawForm.
            const float box[4] = {originX, originY, boxWidth, boxHeight};
            if (PL_ERROR e = doc.writeImportedPageForm(record.ref.number, box, resourceText, *text))
                return e;
        }

        // The objects numbered for this placement; those of earlier ones
        // are in the file already.
        for (auto it = source.objectMap.begin(); it != source.objectMap.end(); source.next(it)) {
            if (it->first.first < start || it->second.empty())
                continue;
            // An object may share an object stream only if the document uses them and the import's
            // check allows it for this object.
            const int32_t kind
                = doc.options.objectStreams && source.check(it) ? kImportSharedObjectKind : kImportOwnObjectKind;
            PdfWriterState save;
            doc.beginObject(kind, it->first.first, save);
            const PL_ERROR e = doc.writeRaw(it->second);
            const PL_ERROR ended = doc.endObject(save);
            if (e || ended)
                return e ? e : ended;
        }
        // Remembers the new numbers for the next page of the same source, so that objects shared
        // between pages are not copied twice. The known set keeps a pair from being added again.
        for (const auto& pair : source.getOld2NewObjectVector())
            if (renumbering.known.insert(pair.first).second)
                renumbering.pairs.push_back(pair);
        // The annotations, once the objects they name are written.
        if (!annots.empty() && doc.pageOpen)
            annotations.preparedAnnotRefs[doc.pageIndex + 1].push_back(" " + annots + " ");
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return reportError(doc, kPdfImportPage, false);
    }
    return PL_OK;
}

// A form XObject inherits the graphics state in force where it is drawn. The dash, colours and
// text state are therefore reset between saving and restoring the state, so that the document's
// own settings do not show in the page.
PL_ERROR C_ImpPdf::drawForm(C_Pdf& doc, const PdfImportRecord& record, CmTD placement)
{
    PdfGraphicsState* gs = doc.currentGraphicsState();
    placement.precision = doc.precision;
    // No "-0" in the content.
    for (float* v : {&placement.a, &placement.b, &placement.c, &placement.d, &placement.e, &placement.f})
        *v += 0.0f;
    // A copy, since the dash pattern is changed below and has to be set again after the form is
    // drawn.
    const PdfFloatVec remembered = gs->dash;
    const std::string name = doc.imageResourceName(record.serial, record.ref);
    PL_ERROR e;
    if ((e = doc.saveGraphicsState()) || (e = doc.writeConcatMatrix(placement)))
        return e;
    PdfFloatVec solid;
    solid.precision = doc.precision;
    if ((e = doc.setDashPattern(solid)))
        return e;
    PdfContentContext* context = doc.currentContext();
    // If the content already uses colour space resources, DeviceGray is selected for both filling
    // and stroking before the colour operators are written.
    if (context && !context->resources.colorSpaces.empty()) {
        PL_ColorSpaceTD gray {};
        gray.kind = PL_CS_DeviceGray;
        int32_t handle = 0;
        if ((e = doc.loadColorSpace(gray, handle)) || (e = doc.selectColorSpace(handle, PL_Op_cs))
            || (e = doc.selectColorSpace(handle, PL_Op_CS)))
            return e;
    }
    const bool pdfa = PdfIsOneOrTwo(doc.conformance().pdfaMode);
    const bool intents = pdfa || doc.conformance().pdfxMode != 0;
    // Grey operators serve unless PDF/A or PDF/X output has an intent; the RGB intent is asked for
    // first and wins over CMYK.
    int32_t fill = PL_Op_g, stroke = PL_Op_G;
    if (intents && doc.hasRGBIntent(pdfa))
        fill = PL_Op_rg, stroke = PL_Op_RG;
    else if (intents && doc.hasCMYKIntent(pdfa))
        fill = PL_Op_k, stroke = PL_Op_K;
    if ((e = doc.setColorOperator(fill, 0, 0, 0, 0)) || (e = doc.setColorOperator(stroke, 0, 0, 0, 0)))
        return e;
    // The text state the page's content starts from, each value written
    // only when it differs (text-state operators stand outside text
    // objects too).
    gs = doc.currentGraphicsState();
    PdfTextParams& text = gs->text;
    auto textValue = [&](float& written, float& wanted, float value, const char* op) -> PL_ERROR {
        if (PdfNearlyEqual(written, value, doc.precision))
            return PL_OK;
        // Both the written and the wanted value are set, so that the tracked state agrees with the
        // operator about to be written.
        written = wanted = value;
        PL_ERROR r;
        if ((r = doc.writeReal(value)) || (r = doc.writeToken(op)))
            return r;
        return PL_OK;
    };
    if (text.renderModeWritten != 0) {
        text.renderModeWritten = text.renderMode = 0;
        if ((e = doc.writeInt(0)) || (e = doc.writeToken("Tr")))
            return e;
    }
    // Zero is the PDF default of these values, except horizontal scaling, which is a percentage
    // and defaults to 100.
    if ((e = textValue(text.charSpacingWritten, text.charSpacing, 0, "Tc"))
        || (e = textValue(text.wordSpacingWritten, text.wordSpacing, 0, "Tw"))
        || (e = textValue(text.riseWritten, text.rise, 0, "Ts"))
        || (e = textValue(text.leadingWritten, text.leading, 0, "TL"))
        || (e = textValue(gs->horizontalScaling, gs->wantedHorizontalScaling, 100, "Tz")))
        return e;
    if ((e = doc.writeDoXObject(name)) || (e = doc.restoreGraphicsState()) || (e = doc.writeRaw(" ")))
        return e;
    // Set again outside the saved state, with the pattern remembered at the start.
    return doc.setDashPattern(remembered);
}

// Writes the destinations still waiting, such as links to a page placed before the page that holds
// them. Each uses the last placement of its target, so this belongs after the last page is placed.
PL_ERROR C_Pdf::writePendingImportedDests()
{
    PdfImages& images = xobjects();
    std::map<PdfImageKey, std::vector<PdfImportedDest>> pending;
    // Emptying the map first means that a second call finds nothing to write.
    pending.swap(images.importPendingDests);
    for (const auto& [key, list] : pending) {
        const auto placed = images.importPlacements.find(key);
        // A target page that was never placed gives null, and its destination is still written, so
        // that the number reserved for it has an object.
        const PdfImportPlacement* where = placed == images.importPlacements.end() ? nullptr : &placed->second;
        for (const PdfImportedDest& d : list)
            if (PL_ERROR e = writeImportedDest(*this, d, where))
                return e;
    }
    return PL_OK;
}
