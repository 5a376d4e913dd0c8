// Drawing and text markup annotations: Text, Stamp, Line, Square, Circle,
// StrikeOut, Highlight, Underline, Ink, Squiggly, PolyLine, Polygon and
// Caret. Their setters keep the caller's data in the entry; the writers
// turn it into the annotation dictionary when the page closes.

#include "C_Pdf.h"
#include "PdfAnnotSetter.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfInteractiveLib.h>

#include <array>

namespace {

// The position is the caller's ending number, and the order matters: writeLineEndings allows 1 to
// 5 for version 4 and 1 to 8 from version 5 on. New names belong at the end, together with a new
// limit there.
constexpr const char* kMarkupLineEndings[] = {"None", "Square", "Circle", "Diamond", "OpenArrow",
    "ClosedArrow", "Butt", "ROpenArrow", "RClosedArrow"};
// Indexed by effect style, so it must have exactly as many names as markupEffectKnown accepts
// styles.
constexpr const char* kMarkupBorderEffects[] = {"S", "C"};

// The lowest PDF version (minor number) of a setter's types.
constexpr int32_t kSquigglyVersion = 4;
constexpr int32_t kPolyAndCaretVersion = 5;

PF_ColorTD markupRgb(int32_t precision, const float* c)
{
    // Reads four floats from c, so the caller's array must hold at least four even though the kind
    // is RGB.
    return PF_ColorTD {precision, kPdfColorRGB, c[0], c[1], c[2], c[3]};
}

At_BorderTD markupBorder(
    int32_t precision, int32_t style, float width, int32_t dashCount, const float* dashes, float phase)
{
    At_BorderTD border;
    border.precision = precision;
    border.style = style;
    border.width = width;
    border.dash.precision = precision;
    // The dash values are copied, so the caller's array is not needed after the call. A null array
    // or a count of zero or less copies nothing.
    if (dashes && dashCount > 0)
        border.dash.values.assign(dashes, dashes + dashCount);
    border.dash.extra = phase;
    return border;
}

// Border effects have two styles; a third has no name to be written as.
bool markupEffectKnown(int32_t style)
{
    return style == 0 || style == 1;
}

} // namespace

PL_ERROR C_Pdf::writeLineEndings(int32_t start, int32_t end)
{
    // Versions below 4 have no line endings here, so the entry is left out silently and is not an
    // error.
    if (document.version < 4)
        return PL_OK;
    const int32_t last = document.version >= 5 ? 8 : 5;
    // Endings the version does not know become 0, which is None. In version 4, start 7 and end 3
    // become 0 and 3, giving /LE [/None /Diamond]; in version 5 the 7 is kept and gives
    // /ROpenArrow. If both end up as 0, nothing is written.
    auto valid = [last](int32_t v) { return v >= 1 && v <= last ? v : 0; };
    start = valid(start);
    end = valid(end);
    if (start == 0 && end == 0)
        return PL_OK;
    PL_ERROR e;
    if ((e = writeName("LE")) || (e = writeToken("[")) || (e = writeName(kMarkupLineEndings[start]))
        || (e = writeName(kMarkupLineEndings[end])))
        return e;
    return writeToken("]", 'r');
}

PL_ERROR C_Pdf::writeInteriorColor(const PF_ColorTD& color)
{
    // A component at 1 leaves the interior colour out.
    if (document.version < 4 || color.kind == 0 || PdfNearlyEqual(color.c1, 1, precision)
        || PdfNearlyEqual(color.c2, 1, precision) || PdfNearlyEqual(color.c3, 1, precision))
        return PL_OK;
    // The colour is written as RGB whatever its stored kind, working on a copy because the
    // parameter is const.
    PF_ColorTD rgb = color;
    rgb.kind = kPdfColorRGB;
    PL_ERROR e = writeName("IC");
    return e ? e : writeColorArray(rgb);
}

PL_ERROR C_Pdf::writeBorderEffect(int32_t style, float intensity)
{
    // Style 0 is the plain border, so it needs no entry. The known-style test also keeps the index
    // into kMarkupBorderEffects within its two names.
    if (document.version < 5 || style == 0 || !markupEffectKnown(style))
        return PL_OK;
    PL_ERROR e;
    if ((e = writeName("BE")) || (e = writeToken("<<")) || (e = writeName("S"))
        || (e = writeName(kMarkupBorderEffects[style])) || (e = writeName("I")) || (e = writeReal(intensity)))
        return e;
    return writeToken(">>");
}

PL_ERROR C_Pdf::writeRectDiff(const PF_RectangleTD& diff)
{
    // A zero box means no difference between the rectangles, so the entry is omitted.
    if (document.version < 5 || PdfIsZeroBox(diff))
        return PL_OK;
    PL_ERROR e = writeName("RD");
    return e ? e : writeAnnotRect(diff);
}

PL_ERROR C_Pdf::writeVertices(const std::vector<float>& vertices)
{
    // An empty list writes no key at all, so the dictionary never gets an empty /Vertices array
    // from here.
    if (document.version < 5 || vertices.empty())
        return PL_OK;
    return writeRealArray("Vertices", vertices);
}

// --- Setters ----------------------------------------------------------------

PL_ERROR pl_Annot_SetText(C_Pdf* doc, PL_AtTextTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Text}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // The markup data is applied first; if that fails, the icon already stored in the entry
        // stays as it was.
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        // A null icon is stored as an empty name, and writeMarkupAnnot then leaves /Name out.
        entry.data = PdfIconAnnotRec {record->icon ? record->icon : ""};
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetStamp(C_Pdf* doc, PL_AtRStampTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Stamp}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        // Stamps share the icon record with Text annotations, so both are written by the same
        // branch of writeMarkupAnnot.
        entry.data = PdfIconAnnotRec {record->name ? record->name : ""};
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetLine(C_Pdf* doc, PL_AtLineTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Line}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        PdfLineAnnotRec line;
        line.x1 = record->x1;
        line.y1 = record->y1;
        line.x2 = record->x2;
        line.y2 = record->y2;
        // Kind 0 means no interior colour, and writeInteriorColor skips it. Any other interiorKind
        // is taken as RGB.
        line.interior = record->interiorKind != 0 ? markupRgb(doc->precision, record->interior)
                                                  : PF_ColorTD {doc->precision, 0, 0, 0, 0, 0};
        line.startEnding = record->startEnding;
        line.endEnding = record->endEnding;
        line.border = markupBorder(doc->precision, record->borderStyle, record->borderWidth,
            record->dashCount, record->dashes, record->dashPhase);
        // The whole record is replaced, so a second call on the same entry overrides the first.
        entry.data = std::move(line);
        return PL_OK;
    });
}

static PL_ERROR markupSetShape(C_Pdf* doc, PL_AtSquareTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Square, PL_Annot_Circle}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // Refused here while the caller can still be told which parameter was wrong; the writer
        // would only drop an unknown style silently.
        if (!markupEffectKnown(record->effectStyle))
            return PdfRefuseAnnotParameter(doc, u"BorderEffect");
        PdfShapeAnnotRec shape;
        shape.interior = record->interiorKind != 0 ? markupRgb(doc->precision, record->interior)
                                                   : PF_ColorTD {doc->precision, 0, 0, 0, 0, 0};
        const float* d = record->rectDiff;
        shape.rectDiff = PF_RectangleTD {doc->precision, d[0], d[1], d[2], d[3]};
        shape.effectStyle = record->effectStyle;
        shape.effectIntensity = record->effectIntensity;
        entry.data = std::move(shape);
        return doc->applyAnnotMarkup(entry, markup);
    });
}

PL_ERROR pl_Annot_SetSquare(C_Pdf* doc, PL_AtSquareTD* record, PL_MarkupDataTD* markup)
{
    return markupSetShape(doc, record, markup);
}

PL_ERROR pl_Annot_SetCirle(C_Pdf* doc, PL_AtCircleTD* record, PL_MarkupDataTD* markup)
{
    // Circles carry the same data as squares, so both go through one setter, and the annotation's
    // own type tells them apart.
    return markupSetShape(doc, record, markup);
}

// Quadrilaterals are appended to those the entry holds already.
static PL_ERROR markupSetQuads(C_Pdf* doc, int32_t type, const PL_AtHighLTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {type}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        // The record is created only when the entry does not hold one yet, which is what lets
        // repeated calls add to it. Without this step std::get would throw on another alternative.
        if (!std::holds_alternative<PdfTextMarkupRec>(entry.data))
            entry.data = PdfTextMarkupRec {};
        auto& quads = std::get<PdfTextMarkupRec>(entry.data).quads;
        // Each quadrilateral is eight floats, so a count of 2 appends 16 values. Widening the
        // count before multiplying keeps the product out of int range limits.
        if (record->quads && record->count > 0)
            quads.insert(quads.end(), record->quads, record->quads + static_cast<size_t>(record->count) * 8);
        return PL_OK;
    });
}

PL_ERROR pl_Annot_SetHighlight(C_Pdf* doc, PL_AtHighLTD* record, PL_MarkupDataTD* markup)
{
    return markupSetQuads(doc, PL_Annot_Highlight, record, markup);
}

PL_ERROR pl_Annot_SetStrike(C_Pdf* doc, PL_AtStrikeTD* record, PL_MarkupDataTD* markup)
{
    return markupSetQuads(doc, PL_Annot_StrikeOut, record, markup);
}

PL_ERROR pl_Annot_SetUnderline(C_Pdf* doc, PL_AtUnderLTD* record, PL_MarkupDataTD* markup)
{
    return markupSetQuads(doc, PL_Annot_Underline, record, markup);
}

PL_ERROR pl_Annot_SetSquiggly(C_Pdf* doc, PL_AtSquigglyTD* record, PL_MarkupDataTD* markup)
{
    // On an older version the call succeeds and changes nothing, and the record is not even
    // checked for null. The doc test comes first because the version is read through the pointer.
    if (doc && doc->document.version < kSquigglyVersion)
        return PL_OK;
    return markupSetQuads(doc, PL_Annot_Squiggly, record, markup);
}

PL_ERROR pl_Annot_SetInk(C_Pdf* doc, PL_AtInkTD* record, PL_MarkupDataTD* markup)
{
    return PdfAnnotSetterFor(doc, {PL_Annot_Ink}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        if (PL_ERROR e = doc->applyAnnotMarkup(entry, markup))
            return e;
        if (!std::holds_alternative<PdfInkAnnotRec>(entry.data))
            entry.data = PdfInkAnnotRec {};
        auto& paths = std::get<PdfInkAnnotRec>(entry.data).paths;
        // Null paths or a count of zero or less end the loop at once, so no path is added.
        for (int32_t i = 0; record->paths && i < record->count; ++i) {
            const PL_InkPathTD& path = record->paths[i];
            std::vector<float> points;
            if (path.points && path.count > 0)
                points.assign(path.points, path.points + static_cast<size_t>(path.count) * 2);
            // A path without points is still added as an empty one, so the stored paths keep the
            // number and order the caller gave. Paths from earlier calls stay in front of them.
            paths.push_back(std::move(points));
        }
        // Runs after all paths are stored, so the appearance is built from the complete entry,
        // including paths from earlier calls. writeMarkupAnnot refers to it when ink->appearance
        // is not zero.
        return doc->buildInkAppearance(entry);
    });
}

PL_ERROR pl_Annot_SetPolyLine(C_Pdf* doc, PL_AtPolyLineTD* record, PL_MarkupDataTD* markup)
{
    // Below version 5 the call is accepted without effect, so callers can use the same sequence
    // for every version.
    if (doc && doc->document.version < kPolyAndCaretVersion)
        return PL_OK;
    return PdfAnnotSetterFor(doc, {PL_Annot_PolyLine}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PdfPolyAnnotRec poly;
        // A vertex is two floats: a count of 3 copies 6 values. With null vertices or no count the
        // list stays empty and writeVertices omits it.
        if (record->vertices && record->count > 0)
            poly.vertices.assign(record->vertices, record->vertices + static_cast<size_t>(record->count) * 2);
        poly.startEnding = record->startEnding;
        poly.endEnding = record->endEnding;
        poly.border = markupBorder(doc->precision, record->borderStyle, record->borderWidth,
            record->dashCount, record->dashes, record->dashPhase);
        // This record is always given an RGB interior, since no interiorKind is consulted as it is
        // for lines and squares.
        poly.interior = markupRgb(doc->precision, record->interior);
        entry.data = std::move(poly);
        return doc->applyAnnotMarkup(entry, markup);
    });
}

PL_ERROR pl_Annot_SetPolygon(C_Pdf* doc, PL_AtPolygonTD* record, PL_MarkupDataTD* markup)
{
    if (doc && doc->document.version < kPolyAndCaretVersion)
        return PL_OK;
    return PdfAnnotSetterFor(doc, {PL_Annot_Polygon}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // Checked before the record is built, so a refused effect leaves the entry's data
        // unchanged.
        if (!markupEffectKnown(record->effectStyle))
            return PdfRefuseAnnotParameter(doc, u"BorderEffect");
        PdfPolyAnnotRec poly;
        if (record->vertices && record->count > 0)
            poly.vertices.assign(record->vertices, record->vertices + static_cast<size_t>(record->count) * 2);
        poly.border = markupBorder(doc->precision, record->borderStyle, record->borderWidth,
            record->dashCount, record->dashes, record->dashPhase);
        poly.interior = markupRgb(doc->precision, record->interior);
        // A polygon stores an effect where a polyline stores line endings. Both use the same
        // record, and the writer picks the fields by entry.type.
        poly.effectStyle = record->effectStyle;
        poly.effectIntensity = record->effectIntensity;
        entry.data = std::move(poly);
        return doc->applyAnnotMarkup(entry, markup);
    });
}

PL_ERROR pl_Annot_SetCaret(C_Pdf* doc, PL_AtCaretTD* record, PL_MarkupDataTD* markup)
{
    if (doc && doc->document.version < kPolyAndCaretVersion)
        return PL_OK;
    return PdfAnnotSetterFor(doc, {PL_Annot_Caret}, [&](PdfAnnotEntry& entry) -> PL_ERROR {
        if (!record)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        // Only 0 and 1 have a meaning to the writer: 1 is written as /Sy /P and 0 writes no entry.
        if (record->symbol != 0 && record->symbol != 1)
            return PdfRefuseAnnotParameter(doc, u"CaretSymbol");
        PdfCaretAnnotRec caret;
        const float* d = record->rectDiff;
        caret.rectDiff = PF_RectangleTD {doc->precision, d[0], d[1], d[2], d[3]};
        caret.symbol = record->symbol;
        entry.data = std::move(caret);
        return doc->applyAnnotMarkup(entry, markup);
    });
}

// --- Dictionaries -----------------------------------------------------------

PL_ERROR C_Pdf::writeMarkupAnnot(PdfAnnotEntry& entry)
{
    // The head leaves the annotation dictionary open, and the last line of this method closes it.
    // No object is begun or ended here, so the caller must have begun one.
    PL_ERROR e = writeAnnotHead(entry);
    if (e)
        return e;
    const PdfAnnotTypeData& data = entry.data;
    // The branch follows the record held in entry.data, not entry.type, so types sharing a record
    // share a branch. An entry holding none of these records gets only the head and the common
    // markup entries.
    if (const auto* icon = std::get_if<PdfIconAnnotRec>(&data)) {
        if (!icon->name.empty() && ((e = writeName("Name")) || (e = writeName(icon->name))))
            return e;
    } else if (const auto* line = std::get_if<PdfLineAnnotRec>(&data)) {
        if ((e = writeRealArrayLine("L", {line->x1, line->y1, line->x2, line->y2}))
            || (e = writeLineEndings(line->startEnding, line->endEnding))
            || (e = writeInteriorColor(line->interior)))
            return e;
    } else if (const auto* shape = std::get_if<PdfShapeAnnotRec>(&data)) {
        if ((e = writeInteriorColor(shape->interior))
            || (e = writeBorderEffect(shape->effectStyle, shape->effectIntensity))
            || (e = writeRectDiff(shape->rectDiff)))
            return e;
    } else if (const auto* markup = std::get_if<PdfTextMarkupRec>(&data)) {
        // Each quadrilateral in the order of its points 4, 3, 1, 2.
        if ((e = writeRaw("/QuadPoints [\n")))
            return e;
        // Stops at the last complete group of eight, so leftover values are never read as part of
        // a quadrilateral.
        for (size_t q = 0; q + 8 <= markup->quads.size(); q += 8) {
            const float* p = &markup->quads[q];
            // The numbers are zero-based points, each an x and y pair. For the eight floats p[0]
            // to p[7] the output order is p[6] p[7], p[4] p[5], p[0] p[1], p[2] p[3].
            for (int point : {3, 2, 0, 1}) {
                if ((e = writeReal(p[2 * point])) || (e = writeReal(p[2 * point + 1])))
                    return e;
            }
        }
        if ((e = writeRaw("]\n")))
            return e;
    } else if (const auto* ink = std::get_if<PdfInkAnnotRec>(&data)) {
        if ((e = writeName("InkList")) || (e = writeToken("[")))
            return e;
        // Each path becomes an array inside the outer one: a path through (0, 0) and (5, 5) is
        // written as 0 0 5 5 in its own brackets, which keeps separate strokes from being joined.
        for (const std::vector<float>& path : ink->paths) {
            if ((e = writeToken("[")))
                return e;
            for (float v : path) {
                if ((e = writeReal(v)))
                    return e;
            }
            if ((e = writeToken("]", 'r')))
                return e;
        }
        if ((e = writeToken("]", 'r')))
            return e;
    } else if (const auto* poly = std::get_if<PdfPolyAnnotRec>(&data)) {
        if ((e = writeInteriorColor(poly->interior)) || (e = writeBorderStyle(poly->border)))
            return e;
        // PolyLine and Polygon hold the same record, so here the type has to decide: line endings
        // belong to the open shape and the border effect to the closed one.
        if (entry.type == PL_Annot_PolyLine) {
            if ((e = writeLineEndings(poly->startEnding, poly->endEnding)))
                return e;
        } else if ((e = writeBorderEffect(poly->effectStyle, poly->effectIntensity))) {
            return e;
        }
        if ((e = writeVertices(poly->vertices)))
            return e;
    } else if (const auto* caret = std::get_if<PdfCaretAnnotRec>(&data)) {
        if ((e = writeRectDiff(caret->rectDiff)))
            return e;
        // The symbol is written only from version 5 on and only for 1; 0 is expressed by leaving
        // /Sy out.
        if (document.version >= 5 && caret->symbol == 1 && ((e = writeName("Sy")) || (e = writeName("P"))))
            return e;
    }
    if (!entry.noMarkup && (e = writeMarkupEntries(entry)))
        return e;
    // The appearance is a form object of its own. useForm supplies its reference, and the /AP
    // dictionary opened here is closed in the same chain, before the annotation's own closing
    // token.
    if (const auto* ink = std::get_if<PdfInkAnnotRec>(&data); ink && ink->appearance != 0) {
        PdfFormRef form;
        if ((e = useForm(ink->appearance, true, form)) || (e = writeRaw("/AP << /N "))
            || (e = writeObjectRef(form.ref.number, form.ref.generation)) || (e = writeToken(">>")))
            return e;
    }
    return writeToken(">>", 'r');
}
