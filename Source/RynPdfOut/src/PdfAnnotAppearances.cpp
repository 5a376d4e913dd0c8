// Generated appearances of annotations: the number text of appearance
// content, the stroked drawing of Ink annotations, and the writing of
// appearance forms (registered forms once, at the first page or document
// close after a dictionary used them).

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfErrors.h"
#include "PdfImages.h"
#include "PdfTolerance.h"


namespace {

// Appearance forms are streams: written directly.
constexpr int32_t kAppearanceFormKind = 2;
constexpr int32_t kAppearanceInkType = 11;

} // namespace

void PdfFormatReal(std::string& out, float x, int32_t precision, bool blank)
{
    char buffer[64];
    std::string_view text = PdfRealText(x, precision, buffer);
    if (text.empty())
        text = "0";
    out += text;
    if (blank)
        out += ' ';
}

void PdfAppendColorOp(std::string& out, const PF_ColorTD& color, bool stroke, int32_t precision)
{
    // Each colour in its own space: a CMYK colour written as its first
    // three components with "rg" would show as another colour.
    if (color.kind == kPdfColorGray) {
        PdfFormatReal(out, color.c1, precision);
        out += stroke ? "G " : "g ";
    } else if (color.kind == kPdfColorCMYK) {
        for (float c : {color.c1, color.c2, color.c3, color.c4})
            PdfFormatReal(out, c, precision);
        out += stroke ? "K " : "k ";
    } else {
        const bool none = color.kind == 0;
        for (float c : {color.c1, color.c2, color.c3})
            PdfFormatReal(out, none ? 0.0f : c, precision);
        out += stroke ? "RG " : "rg ";
    }
}

void PdfAppendCurve(std::string& out, const float (&v)[6], int32_t precision)
{
    for (float x : v)
        PdfFormatReal(out, x, precision);
    out += "c\n";
}

void PdfAppendRect(std::string& out, float x, float y, float w, float h, int32_t precision)
{
    for (float v : {x, y, w, h})
        PdfFormatReal(out, v, precision);
    out += "re\n";
}

PL_ERROR C_Pdf::buildInkAppearance(PdfAnnotEntry& entry)
{
    auto& ink = std::get<PdfInkAnnotRec>(entry.data);
    const PdfWidgetRec& common = entry.common;
    PdfAppearanceRec form;
    form.box = common.rect;
    form.box.precision = common.rect.precision;
    form.matrix.precision = common.rect.precision;
    form.matrix.e = 0.0f - common.rect.x1;
    form.matrix.f = 0.0f - common.rect.y1;
    form.type = kAppearanceInkType;
    PdfAppendColorOp(form.content, common.color, true, precision);
    form.content += "1 J\n";
    for (const std::vector<float>& path : ink.paths) {
        for (size_t i = 0; i + 1 < path.size(); i += 2) {
            PdfFormatReal(form.content, path[i], precision);
            PdfFormatReal(form.content, path[i + 1], precision);
            form.content += i == 0 ? "m\n" : "l\n";
        }
        form.content += "S\n";
    }
    // Appearance forms take the next number of the document's forms.
    const int32_t number = ++xobjects().formCount;
    PdfFormRef ref;
    ref.ref = PdfObjRef {newObjectNumber(), 0};
    ref.precision = form.box.precision;
    ref.box[0] = form.box.x1;
    ref.box[1] = form.box.y1;
    ref.box[2] = form.box.x2;
    ref.box[3] = form.box.y2;
    registerForm(ref, number, true);
    annotations().annotAppearances[number] = std::move(form);
    ink.appearance = number;
    return PL_OK;
}

PL_ERROR C_Pdf::writeAnnotAppearances()
{
    for (auto it = annotations().annotAppearances.begin(); it != annotations().annotAppearances.end();) {
        const auto registered = xobjects().forms.find(it->first);
        if (registered == xobjects().forms.end() || !registered->second.used) {
            ++it;
            continue;
        }
        PdfWriterState save;
        beginObject(kAppearanceFormKind, registered->second.ref.number, save);
        const PL_ERROR e = writeAppearanceForm(it->second, nullptr);
        const PL_ERROR ended = endObject(save);
        if (e || ended)
            return e ? e : ended;
        // Written once; its content is not needed again.
        it = annotations().annotAppearances.erase(it);
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writeAppearanceForm(const PdfAppearanceRec& form, const PdfStreamResources* resources)
{
    PL_ERROR e;
    if ((e = writeToken("<<")) || (e = writeRaw("/Type /XObject /Subtype /Form /BBox"))
        || (e = writeAnnotRect(form.box)) || (e = writeRaw("/FormType 1")))
        return e;
    // a to d with six decimals, e and f in the document precision.
    CmTD matrix = form.matrix;
    matrix.precision = 1;
    if ((e = writeMatrix(matrix)))
        return e;
    if (resources && ((e = writeName("Resources")) || (e = writeResourceDict(*resources))))
        return e;
    const std::vector<int32_t> filters = documentFilters();
    return writeStream(form.content, &filters);
}
