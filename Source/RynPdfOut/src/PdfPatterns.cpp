// Patterns: tiling patterns drawn like small pages and written at once,
// shading patterns written at document close when selected, and the
// selection of either as the fill or stroke colour.

#include "C_Pdf.h"
#include "PdfCaptureSuspension.h"
#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kTilingPatternKind = 19; // a stream: written directly
constexpr int32_t kShadingPatternKind = 1701; // may go into an object stream
constexpr uint32_t kPatternCaptureBits = kPdfFlagCapture | kPdfFlagPattern;

// m is read only when given is true. PdfMatrixIsUnset later decides whether a matrix entry is
// written.
CmTD patternMatrix(bool given, const float* m, int32_t precision)
{
    if (!given)
        return CmTD {};
    return CmTD { precision, m[0], m[1], m[2], m[3], m[4], m[5] };
}

} // namespace

// Handles count from 1, so handle 1 is patterns[0], and 0, negative or too large values are
// refused. The record points into the list itself, so a flag set through it, as in setPattern, is
// seen later by writePatterns.
PL_ERROR C_Pdf::getPattern(int32_t handle, PdfPatternRec*& record)
{
    if (handle < 1 || static_cast<size_t>(handle) > colors().patterns.size())
        return raise(PL_ERR_EMPTY_PATTERN);
    record = &colors().patterns[static_cast<size_t>(handle) - 1];
    return PL_OK;
}

// Turns drawing into a new capture until endTilingPattern. Pending text is flushed first so that
// it lands in the stream it was shown in. The capture lives on the heap, so the context and
// content handed to enterCapture keep their address when ownership moves to openPatterns;
// record.capture is a plain pointer used to find it again.
PL_ERROR C_Pdf::beginTilingPattern(PL_Pattern1TD& record)
{
    if (PL_ERROR e = flushPendingText(true))
        return e;
    auto capture = std::make_unique<PdfTilingCapture>();
    enterCapture(capture->context, capture->content, kPatternCaptureBits);
    record.capture = capture.get();
    colors().openPatterns.push_back(std::move(capture));
    return PL_OK;
}

PL_ERROR C_Pdf::endTilingPattern(PL_Pattern1TD& record, int32_t& handle)
{
    handle = 0;
    // Only a capture this document began and did not end yet is taken: the
    // record's pointer is never followed before it is found here.
    auto open = std::find_if(colors().openPatterns.begin(), colors().openPatterns.end(),
        [&](const std::unique_ptr<PdfTilingCapture>& c) { return c.get() == record.capture; });
    if (!record.capture || open == colors().openPatterns.end())
        return raise(PL_ERR_EMPTY_POINTER);
    // Ownership moves here before the list entry is erased, because the captured content and
    // resources are needed until the pattern is written. Clearing record.capture makes a second
    // end with the same record fail.
    std::unique_ptr<PdfTilingCapture> capture = std::move(*open);
    colors().openPatterns.erase(open);
    record.capture = nullptr;

    PL_ERROR e = PL_OK;
    // Pending text belongs to the current stream, so it is flushed only if that is this capture.
    // An error is held back until leaveCapture has run; otherwise the document would stay in the
    // capture.
    if (currentContext() == &capture->context)
        e = flushPendingText(true);
    if (capture->context.state == kPdfContentText)
        capture->content += "ET\n";
    else if (capture->context.state == kPdfContentImage)
        capture->content += "EI\n";
    leaveCapture(capture->context, capture->content, kPatternCaptureBits);
    if (e)
        return e;

    // The stream that was interrupted continues outside a text object or
    // inline image.
    if (PdfContentContext* outer = currentContext(); outer && outer->current()) {
        if (outer->state == kPdfContentText && (e = writeTextBoundary(false)))
            return e;
        if (outer->state == kPdfContentImage && (e = writeToken("EI", 'r')))
            return e;
        outer->state = kPdfContentPage;
    }

    const int32_t number = newObjectNumber();
    {
        // The pattern is a separate object, so its bytes must not land in a capture around it. The
        // braces end the suspension before the handle is registered with the current stream.
        const PdfCaptureSuspension suspended(*this);
        PdfWriterState save;
        beginObject(kTilingPatternKind, number, save);
        const CmTD matrix = patternMatrix(record.hasMatrix != 0, record.matrix, precision);
        // Each step runs only while e is PL_OK, so the first failure ends the chain. The captured
        // bytes come last, as the stream that belongs to the dictionary.
        if (!(e = writePrintf("<</Type /Pattern\n/Resources"))
            && !(e = writeResourceDict(capture->context.resources))
            && !(e = writePrintf("/PatternType 1\n/PaintType %i\n/TilingType %i\n",
                     static_cast<int>(record.paintType), static_cast<int>(record.tilingType)))
            && !(e = writeName("BBox")) && !(e = writeToken("["))
            && !(e = writeReal(record.bbox[0])) && !(e = writeReal(record.bbox[1]))
            && !(e = writeReal(record.bbox[2])) && !(e = writeReal(record.bbox[3]))
            && !(e = writeToken("]")) && !(e = writeName("XStep")) && !(e = writeReal(record.xStep))
            && !(e = writeName("YStep")) && !(e = writeReal(record.yStep))
            && !(PdfMatrixIsUnset(matrix) ? PL_OK : (e = writeMatrix(matrix)))) {
            const std::vector<int32_t> filters = documentFilters();
            e = writeStream(capture->content, &filters);
        }
        const PL_ERROR ended = endObject(save);
        if (e || ended)
            return e ? e : ended;
    }

    // The blank record holds a place in the handle numbering shared with shading patterns: after
    // two patterns, this one is handle 3. The details of a tiling pattern are kept under that
    // handle in tilingPatterns.
    colors().patterns.push_back(PdfPatternRec {});
    handle = static_cast<int32_t>(colors().patterns.size());
    PdfOwnPattern entry;
    entry.ref = PdfObjRef { number, 0 };
    // Paint type 2 is PDF's uncoloured tiling pattern: its cell has no colour of its own, so
    // setPattern demands one.
    entry.uncoloured = record.paintType == 2;
    colors().tilingPatterns[handle] = entry;
    if (PdfContentContext* context = currentContext()) {
        context->resources.patterns.push_back(handle);
        context->resources.ownPatterns[handle] = entry;
    }
    return PL_OK;
}

// Gives the same handle to equal requests. The current stream's list is searched first, then all
// patterns, and only a new combination of shading and matrix gets a record and an object number.
// The object itself is left to writePatterns, which writes it if setPattern has selected the
// pattern.
PL_ERROR C_Pdf::createShadingPattern(const PL_Pattern2TD& in, int32_t& handle)
{
    handle = 0;
    PdfPatternRec r;
    r.shading = in.shading;
    r.matrix = patternMatrix(in.hasMatrix != 0, in.matrix, precision);
    PdfShadingRec* shading = nullptr;
    if (PL_ERROR e = getShading(in.shading, shading))
        return e;
    shading->patternUsed = true;
    auto same = [&](const PdfPatternRec& p) {
        return p.shading == r.shading && PdfMatrixEquals(p.matrix, r.matrix);
    };
    PdfContentContext* context = currentContext();
    if (context) {
        for (int32_t listed : context->resources.patterns) {
            PdfPatternRec* known = nullptr;
            if (PL_ERROR e = getPattern(listed, known))
                return e;
            if (same(*known)) {
                handle = listed;
                return PL_OK;
            }
        }
    }
    for (size_t i = 0; i < colors().patterns.size() && handle == 0; ++i) {
        if (same(colors().patterns[i]))
            handle = static_cast<int32_t>(i + 1);
    }
    if (handle == 0) {
        r.ref = PdfObjRef { newObjectNumber(), 0 };
        colors().patterns.push_back(r);
        handle = static_cast<int32_t>(colors().patterns.size());
    }
    if (context)
        context->resources.patterns.push_back(handle);
    return PL_OK;
}

// Selects a pattern for filling (scn) or stroking (SCN). Without an open content stream it returns
// PL_OK before checking handle or operator. The graphics state records the pattern only after the
// writing has succeeded.
PL_ERROR C_Pdf::setPattern(int32_t handle, int32_t op, const PL_ColorTD* colour)
{
    PdfContentContext* context = currentContext();
    if (!context || !context->current())
        return PL_OK;
    if (op != PL_Op_scn && op != PL_Op_SCN)
        return raise(PL_ERR_INVALID_COLOR_MODE);
    const bool fill = op == PL_Op_scn;
    PdfPatternRec* record = nullptr;
    if (PL_ERROR e = getPattern(handle, record))
        return e;
    // The stream names the pattern, so its resources must list it, even if it was created while
    // another stream was current.
    std::vector<int32_t>& listed = context->resources.patterns;
    if (std::find(listed.begin(), listed.end(), handle) == listed.end())
        listed.push_back(handle);
    bool uncoloured = false;
    if (record->shading > 0) {
        // Shading patterns are marked for writePatterns. A tiling pattern is written already, so
        // its use is noted in this stream's resources, with an entry copied there on first
        // selection.
        record->used = true;
    } else {
        auto own = context->resources.ownPatterns.find(handle);
        if (own == context->resources.ownPatterns.end()) {
            auto known = colors().tilingPatterns.find(handle);
            own = context->resources.ownPatterns
                      .emplace(
                          handle, known != colors().tilingPatterns.end() ? known->second : PdfOwnPattern {})
                      .first;
        }
        own->second.used = true;
        uncoloured = own->second.uncoloured;
    }
    if (uncoloured && !colour)
        return raise(PL_ERR_EMPTY_COLOR);

    // "scn" with a pattern name needs a Pattern colour space on its side;
    // one is selected when the stream has another, so that the selection
    // is never written into a space that cannot take it. An uncoloured
    // pattern's space has the colour's space as its base.
    PdfGraphicsState* gs = context->current();
    int32_t space = fill ? gs->fillColorSpace : gs->strokeColorSpace;
    int32_t spaceKind = space;
    // A positive space is a handle and is resolved to the kind of its record; other values are the
    // kind itself.
    if (space > 0 && static_cast<size_t>(space) <= colors().colorSpaces.size())
        spaceKind = colors().colorSpaces[static_cast<size_t>(space) - 1].kind;
    bool spaceWritten = false;
    // A space of 0 or below is not enough even if it is the Pattern kind, because the plain
    // Pattern space names no base for the colour's components.
    if (uncoloured && (space <= 0 || spaceKind != PL_CS_Pattern)) {
        PL_ColorSpaceTD definition;
        std::memset(&definition, 0, sizeof definition);
        definition.kind = PL_CS_Pattern;
        if (colour->kind > 0)
            definition.patternBaseHandle = colour->kind;
        else
            definition.patternBaseKind = colour->kind;
        int32_t patternSpace = 0;
        PL_ERROR e;
        if ((e = loadColorSpace(definition, patternSpace))
            || (e = selectColorSpace(patternSpace, fill ? PL_Op_cs : PL_Op_CS)))
            return e;
        space = patternSpace;
        spaceWritten = true;
    } else if (!uncoloured && spaceKind != PL_CS_Pattern) {
        const char* text = nullptr;
        PL_ERROR e;
        if ((e = enterOperator(fill ? PL_Op_cs : PL_Op_CS, text)) || (e = writeName("Pattern"))
            || (e = writeToken(text)))
            return e;
        space = PL_CS_Pattern;
        spaceWritten = true;
    }
    const int32_t recorded = colors().patternColors.emplace(handle, space).first->second;
    int32_t count = 0;
    if (uncoloured && recorded > 0) {
        if (PL_ERROR e = colorSpaceComponents(recorded, count))
            return e;
    }
    // The values array below has four entries, so the count must not go beyond 4.
    count = std::clamp(count, 0, 4);

    PF_ColorTD wanted;
    if (uncoloured)
        wanted = PF_ColorTD { precision, colour->kind, colour->c1, colour->c2, colour->c3,
            colour->c4 };
    gs = currentGraphicsState();
    int32_t& current = fill ? gs->fillPattern : gs->strokePattern;
    PF_ColorTD& stored = fill ? gs->fillColor : gs->strokeColor;
    // Nothing is written when the stream already has this pattern and, for an uncoloured one, the
    // same colour. After a new colour space this shortcut is closed, because cs and CS reset the
    // current colour.
    if (!spaceWritten && current == handle && (!uncoloured || stored.equals(wanted)))
        return PL_OK;

    const char* text = nullptr;
    if (PL_ERROR e = enterOperator(op, text))
        return e;
    const float values[4] = { wanted.c1, wanted.c2, wanted.c3, wanted.c4 };
    // Components come before the name: three of them with handle 5 give the form 0.5 0 0 /PAT5
    // scn. A coloured pattern writes the name alone.
    for (int32_t i = 0; uncoloured && i < count; ++i) {
        if (PL_ERROR e = writeReal(values[i]))
            return e;
    }
    PL_ERROR e;
    if ((e = writeName("PAT" + std::to_string(handle))) || (e = writeToken(text)))
        return e;
    gs = currentGraphicsState();
    (fill ? gs->fillPattern : gs->strokePattern) = handle;
    (fill ? gs->fillColorSpace : gs->strokeColorSpace) = space;
    if (uncoloured)
        (fill ? gs->fillColor : gs->strokeColor) = wanted;
    return PL_OK;
}

// Records with no shading are tiling patterns, which endTilingPattern has written; a shading
// pattern that was never selected is skipped too. The object number was reserved on creation, so
// it could be referred to before this object exists.
PL_ERROR C_Pdf::writePatterns()
{
    for (const PdfPatternRec& p : colors().patterns) {
        if (p.shading <= 0 || !p.used)
            continue;
        PdfShadingRec* shading = nullptr;
        PL_ERROR e = getShading(p.shading, shading);
        if (e)
            return e;
        PdfWriterState save;
        beginObject(kShadingPatternKind, p.ref.number, save);
        if (!(e = writePrintf("<</Type /Pattern\n/PatternType 2\n")) && !(e = writeName("Shading"))
            && !(e = writeObjectRef(shading->ref.number, shading->ref.generation))
            && !(PdfMatrixIsUnset(p.matrix) ? PL_OK : (e = writeMatrix(p.matrix)))
            && !(e = writeToken(">>")))
            e = writeLineFeed();
        const PL_ERROR ended = endObject(save);
        if (e || ended)
            return e ? e : ended;
    }
    return PL_OK;
}

// The exported functions.

PL_ERROR pl_BgnPattern1(C_Pdf* doc, PL_Pattern1TD* record)
{
    return PdfGuarded(doc, [&] {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        return doc->beginTilingPattern(*record);
    });
}

PL_ERROR pl_BgnPattern1TopDown(C_Pdf* doc, PL_Pattern1TD* record)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->beginTilingPattern(*record))
            return e;
        // Points and matrices of the cell turn y as after a matrix on a
        // top-down page: the cell's y runs down.
        PdfContentContext& context = doc->colors().openPatterns.back()->context;
        context.keepsTopDown = true;
        context.states.front().cmCount = 1;
        return PL_OK;
    });
}

PL_ERROR pl_EndPattern1(C_Pdf* doc, PL_Pattern1TD* record, int& handle)
{
    return PdfGuarded(doc, [&] {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        int32_t h = 0;
        const PL_ERROR e = doc->endTilingPattern(*record, h);
        // endTilingPattern sets h to 0 first, so the caller gets 0 on failure. A null record
        // leaves handle unchanged.
        handle = h;
        return e;
    });
}

PL_ERROR pl_CreatePattern2(C_Pdf* doc, PL_Pattern2TD* record, int& handle)
{
    return PdfGuarded(doc, [&] {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        int32_t h = 0;
        const PL_ERROR e = doc->createShadingPattern(*record, h);
        handle = h;
        return e;
    });
}

PL_ERROR pl_SetPattern(C_Pdf* doc, int handle, PL_OperatorE op, PL_ColorTD* colour)
{
    return PdfGuarded(doc, [&] { return doc->setPattern(handle, op, colour); });
}
