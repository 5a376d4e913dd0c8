// The entries every annotation dictionary starts with, the markup entries
// and pop-ups of markup annotations, and Popup annotations.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfTolerance.h"

namespace {

// Indexed by annotation type, 0 to 18: 0 is Link, 3 Movie, 14 Popup. The numeric type tests in
// writeAnnotHead rely on this order.
constexpr const char* kSubtypes[] = {"Link", "Text", "Sound", "Movie", "Stamp", "Line", "Square",
    "Circle", "StrikeOut", "Highlight", "Underline", "Ink", "FileAttachment", "FreeText", "Popup",
    "Squiggly", "PolyLine", "Polygon", "Caret"};
// Indexed by border style: 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underlined.
constexpr const char* kBorderStyles = "SDBIU";
// Entry 0 only fills the place, as /H is written for highlights 1 to 3 alone.
constexpr const char* kHighlights[] = {"", "N", "O", "P"};
constexpr int32_t kPopupKind = 1210;

// The dash lengths of a border as an array; the phase is not written.
PL_ERROR writeDashArray(C_Pdf& doc, const PdfFloatVec& dash)
{
    PL_ERROR e = doc.writeToken("[");
    for (float v : dash.values) {
        if (!e)
            e = doc.writeReal(v);
    }
    return e ? e : doc.writeToken("]");
}

} // namespace

PL_ERROR C_Pdf::writeAnnotRect(const PF_RectangleTD& rect)
{
    // The corners go out in stored order; they are not sorted into lower left and upper right.
    PL_ERROR e = writeToken("[");
    for (float v : {rect.x1, rect.y1, rect.x2, rect.y2}) {
        if (!e)
            e = writeReal(v);
    }
    return e ? e : writeToken("]");
}

// Opens the dictionary and leaves it open: the caller adds the entries of its type and the closing
// ">>", as writePopupAnnot does. The annotation's object must already have been begun.
PL_ERROR C_Pdf::writeAnnotHead(const PdfAnnotEntry& entry)
{
    const PdfWidgetRec& common = entry.common;
    // A type outside the table becomes 1 (Text), which keeps the index into kSubtypes in range;
    // the tests below use the replaced value.
    const int32_t type = entry.type >= 0 && entry.type <= 18 ? entry.type : 1;
    PL_ERROR e;
    if ((e = writeRaw("<<\n/Type /Annot\n")) || (e = writePrintf("/Subtype /%s\n", kSubtypes[type]))
        || (e = writeName("Rect")) || (e = writeAnnotRect(common.rect)))
        return e;
    if (common.color.kind != 0) {
        PF_ColorTD rgb = common.color;
        rgb.kind = kPdfColorRGB;
        if ((e = writeName("C")) || (e = writeColorArray(rgb)))
            return e;
    }
    // PDF 1.3 has no contents for links and movies.
    if (!((type == 0 || type == 3) && document.version <= 3)
        && (e = writeTextString(common.contents, "Contents", 'r')))
        return e;
    if ((e = writeName("M")) || (e = writeStringValue(common.date)) || (e = writeLineFeed()))
        return e;
    if (common.flags != 0 && (e = writePrintf("/F %d\n", static_cast<int32_t>(common.flags))))
        return e;
    if (common.highlight >= 1 && common.highlight <= 3
        && ((e = writeName("H")) || (e = writeName(kHighlights[common.highlight])) || (e = writeLineFeed())))
        return e;
    // PolyLine, Polygon and Caret (16 to 18) get no border entries here.
    if (type < 16 || type > 18) {
        const At_BorderTD& border = common.border;
        if ((e = writeBorderStyle(border)))
            return e;
        // A width within tolerance of 1 takes the fixed text. Otherwise the array is built up:
        // width 2.5 with dashes 3 and 2 gives 0 0 2.5 [3 2].
        if (PdfNearlyEqual(border.width, 1, border.precision)) {
            if ((e = writeRaw("/Border[ 0 0 1 ]\n")))
                return e;
        } else if ((e = writeRaw("/Border [0 0")) || (e = writeReal(border.width))
            || (!border.dash.values.empty() && (e = writeDashArray(*this, border.dash)))
            || (e = writeRaw("]\n"))) {
            return e;
        }
    }
    // Key 0 is valid, and -1 stands for no key.
    if (document.tagged && entry.structParent >= 0
        && ((e = writeName("StructParent")) || (e = writeInt(entry.structParent))))
        return e;
    return PL_OK;
}

PL_ERROR C_Pdf::writeBorderStyle(const At_BorderTD& border)
{
    // A solid border of width 1 is the default; width 0 draws none.
    if (border.style == 0 && PdfNearlyEqual(border.width, 1, border.precision)
        && border.dash.values.empty())
        return PL_OK;
    // No /BS is needed here, because writeAnnotHead still writes the zero width in its /Border
    // array.
    if (PdfNearlyEqual(border.width, 0, border.precision))
        return PL_OK;
    // An unknown style falls back to solid, so the index into kBorderStyles stays in range.
    const int32_t style = border.style >= 0 && border.style <= 4 ? border.style : 0;
    const char letter[2] = {kBorderStyles[style], 0};
    PL_ERROR e;
    if ((e = writeName("BS")) || (e = writeToken("<<")) || (e = writeName("Type"))
        || (e = writeName("Border")) || (e = writeName("S")) || (e = writeName(letter))
        || (e = writeName("W")) || (e = writeReal(border.width)))
        return e;
    if (style == 1 && ((e = writeName("D")) || (e = writeDashArray(*this, border.dash))))
        return e;
    return writeToken(">>", 'r');
}

// Must run while the annotation's own dictionary is open, since it adds entries to it and takes
// the writer's current object as the pop-up's parent.
PL_ERROR C_Pdf::writeMarkupEntries(PdfAnnotEntry& entry)
{
    PdfMarkupRec& markup = entry.markup;
    PL_ERROR e;
    if ((e = writeTextString(markup.title, "T", 'r')))
        return e;
    if (document.version >= 5 && (e = writeTextString(markup.subject, "Subj", 'r')))
        return e;
    // /CA needs all three: bit 0 set, PDF 1.4 or later, and an opacity that differs from 1. An
    // opacity of 0.5 is written, while 1 is the default and left out.
    if ((markup.flags & 1) && document.version >= 4 && !PdfNearlyEqual(markup.opacity, 1, precision)
        && ((e = writeName("CA")) || (e = writeReal(markup.opacity)) || (e = writeLineFeed())))
        return e;
    if (document.version >= 5
        && ((e = writeName("CreationDate")) || (e = writeStringValue(entry.common.date))
            || (e = writeLineFeed())))
        return e;
    if (markup.hasPopup) {
        // Has to be read before writeMarkupPopup begins the pop-up's object, while the writer
        // still stands in the annotation.
        markup.parent = PdfObjRef {fileStructure().writer.objectNumber, fileStructure().writer.generation};
        return writeMarkupPopup(entry);
    }
    return PL_OK;
}

// Writes the pop-up as a separate object in the middle of the parent's dictionary. The parent's
// writer state is kept in save from beginObject to endObject, and after that the /Popup reference
// goes into the parent again.
PL_ERROR C_Pdf::writeMarkupPopup(PdfAnnotEntry& entry)
{
    const PdfMarkupRec& markup = entry.markup;
    // An empty rectangle means no pop-up: neither the object nor the /Popup entry is written, and
    // refs stays as it was.
    if (PdfIsZeroBox(markup.popupRect))
        return PL_OK;
    const int32_t number = newObjectNumber();
    entry.refs.push_back(PdfObjRef {number, 0});
    PdfWriterState save;
    beginObject(kPopupKind, number, save);
    PL_ERROR e;
    // The chain stops at the first error, but endObject below runs either way, so the parent's
    // state is restored before returning.
    if (!((e = writeToken("<<")) || (e = writeName("Type")) || (e = writeName("Annot"))
            || (e = writeName("Subtype")) || (e = writeName("Popup")) || (e = writeName("Rect"))
            || (e = writeAnnotRect(markup.popupRect)) || (e = writeName("Parent"))
            || (e = writeObjectRef(markup.parent.number, markup.parent.generation)))) {
        if (markup.popupOpen && !(e = writeName("Open")))
            e = writeBool(true);
        // The pop-up shows and prints as its parent does.
        if (!e && entry.common.flags != 0 && !(e = writeName("F")))
            e = writeInt(static_cast<int32_t>(entry.common.flags));
        if (!e)
            e = writeToken(">>", 'r');
    }
    const PL_ERROR ended = endObject(save);
    if (e || ended)
        return e ? e : ended;
    PL_ERROR r = writeName("Popup");
    return r ? r : writeObjectRef(number, 0);
}

// Serves a pop-up that is an annotation entry itself, unlike the one writeMarkupPopup derives from
// its parent. /Open is left out when closed, which is its default.
PL_ERROR C_Pdf::writePopupAnnot(const PdfAnnotEntry& entry)
{
    PL_ERROR e = writeAnnotHead(entry);
    if (!e && entry.popup.open && !(e = writeName("Open")))
        e = writeBool(true);
    return e ? e : writeToken(">>", 'r');
}
