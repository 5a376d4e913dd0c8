// Appearance streams of form-field widgets: one Form XObject per widget
// state, captured in the buffer of its state (reused from field to field),
// drawn in the widget's upright box and turned onto the widget by its
// matrix; and the default appearance string (/DA) of a field.

#include "C_Pdf.h"
#include "PdfAnnotations.h"
#include "PdfErrors.h"
#include "PdfAcroFormBuilder.h"
#include "PdfFonts.h"

#include <vector>

namespace {

constexpr int32_t kFieldAppearanceKind = 6;

// The resource name under which the current font stands in context.
std::string fieldFontName(C_Pdf& doc, const PdfContentContext& context)
{
    const PdfGraphicsState* gs = doc.currentGraphicsState();
    if (!gs)
        return {};
    const auto& r = context.resources;
    const int32_t slot = gs->font.selection.horizontalSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= r.fonts.size())
        return {};
    const size_t s = static_cast<size_t>(slot);
    return s < r.fontNames.size() && !r.fontNames[s].empty() ? r.fontNames[s] : "F" + std::to_string(r.fonts[s]);
}

// Adds the fonts of one appearance to the form's resources, once each.
void fieldCollectFonts(PdfStreamResources& into, const PdfStreamResources& from)
{
    for (size_t i = 0; i < from.fonts.size(); ++i) {
        const std::string name = i < from.fontNames.size() ? from.fontNames[i] : std::string();
        bool known = false;
        for (size_t k = 0; k < into.fonts.size() && !known; ++k)
            known = into.fonts[k] == from.fonts[i] && into.fontNames[k] == name;
        if (!known) {
            into.fonts.push_back(from.fonts[i]);
            into.fontNames.push_back(name);
        }
    }
}

// A field whose value a user types or picks: a viewer draws its
// appearance again in the default appearance font, with text that need not
// be in the file yet.
bool fieldTakesInput(const PdfWidgetData& data)
{
    const bool valued = data.fieldType == PL_Field_Text || data.fieldType == PL_Field_ListBox
        || data.fieldType == PL_Field_ComboBox;
    return valued && !(data.fieldFlags & kPdfFfReadOnly);
}

} // namespace

void C_Pdf::keepFieldFont(bool regenerable)
{
    const PdfFontState* fs = currentFontState();
    if (!fs)
        return;
    const int32_t index = fs->selection.horizontalRecord;
    if (index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size())
        return;
    // The field's /DA names the font: /DR holds it also when no appearance
    // shows text in it (an empty field).
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    record.selected = true;
    if (regenerable) {
        markFontInUse(record);
        record.regenerable = record.embedKind == 5 || record.embedKind == 8;
    }
}

PL_ERROR C_Pdf::writeDefaultAppearance(const PF_FontTD& style, bool button)
{
    // A mark drawn as a shape has no font to name: a button's value is no
    // text, so it needs no default appearance.
    if (button && style.name.isEmpty()) {
        annotations().fieldWriting.lastZapf = false;
        return PL_OK;
    }
    // The standard ZapfDingbats font of a button's mark goes by its own
    // name; any other font by the resource name its request resolves to.
    const bool zapf = button && style.name == UnicodeString(u"ZapfDingbats");
    std::string name = zapf ? std::string("ZapfDingbats") : std::string();
    if (!zapf) {
        PdfContentContext context;
        std::string sink;
        const uint32_t saved = flags;
        const uint32_t bits = kPdfFlagForm | kPdfFlagCapture | kPdfFlagAppearance;
        fonts().textRuns.emplace_back();
        enterCapture(context, sink, bits);
        PL_ERROR e = applyFontRequest(style, kPdfTextUnicode, true, true);
        if (!e)
            name = fieldFontName(*this, context);
        leaveCapture(context, sink, bits);
        fonts().textRuns.pop_back();
        flags = saved;
        if (e)
            return e;
    }
    PL_ERROR e;
    if ((e = writeName("DA")) || (e = writeStringValue(defaultAppearance(style, name))) || (e = writeLineFeed()))
        return e;
    if (annotations().firstAppearanceFont.empty())
        annotations().firstAppearanceFont = name;
    annotations().lastAppearanceFont = name;
    annotations().fieldWriting.lastZapf = zapf;
    return PL_OK;
}

PL_ERROR C_Pdf::buildFieldAppearance(const PdfWidgetData& data, const PdfFieldFace& face)
{
    // The builder records 3206 with the failure's text itself.
    switch (data.fieldType) {
    case PL_Field_Text:
        return PDFAcroForm::buildAppearance(
            *this, data, PDFAcroForm::TextLook { face.state, face.alignment, face.text ? *face.text : UnicodeString() });
    case PL_Field_ListBox:
    case PL_Field_ComboBox:
        return PDFAcroForm::buildAppearance(*this, data,
            PDFAcroForm::ChoiceLook { face.state, face.items ? *face.items : std::vector<PF_ItemTD>() });
    case PL_Field_RadioButton:
    case PL_Field_CheckBox:
        return PDFAcroForm::buildAppearance(*this, data, PDFAcroForm::ButtonLook { face.state, face.buttonStyle });
    case PL_Field_PushButton:
        return PDFAcroForm::buildAppearance(*this, data,
            PDFAcroForm::PushButtonLook { face.state, face.text ? *face.text : UnicodeString(),
                static_cast<int32_t>(face.icon), face.iconFit, face.textPosition });
    default:
        return PL_OK;
    }
}

PL_ERROR C_Pdf::writeFieldAppearance(int32_t number, const PdfWidgetData& data, const PdfFieldFace& face)
{
    PdfWriterState save;
    beginObject(kFieldAppearanceKind, number, save);

    // The drawing: into the state's buffer, with a content context of its
    // own (its resources are the appearance's), in a text run of its own;
    // the output flags are put back as they were.
    std::string& buffer = annotations().fieldWriting.captures[static_cast<size_t>(face.state) % 6];
    buffer.clear();
    PdfContentContext context;
    const uint32_t saved = flags;
    const uint32_t bits = kPdfFlagForm | kPdfFlagCapture | kPdfFlagAppearance
        | (annotations().fieldWriting.lastZapf ? static_cast<uint32_t>(kPdfFlagSymbolFont) : 0u);
    fonts().textRuns.emplace_back();
    enterCapture(context, buffer, bits);
    PL_ERROR e = saveGraphicsState();
    // A mark drawn as a shape uses no font.
    const bool shapeMark = data.font.name.isEmpty()
        && (data.fieldType == PL_Field_CheckBox || data.fieldType == PL_Field_RadioButton);
    if (!e && !shapeMark)
        e = applyFontRequest(data.font, kPdfTextUnicode, true, true);
    if (!e && !shapeMark)
        keepFieldFont(embedsEveryFont() && fieldTakesInput(data));
    if (!e) {
        annotations().fieldWriting.formUsed = true;
        // The mark font stands under the name /DA gave it.
        if (annotations().fieldWriting.lastZapf) {
            if (const PdfGraphicsState* gs = currentGraphicsState()) {
                const int32_t slot = gs->font.selection.horizontalSlot;
                auto& r = context.resources;
                if (slot >= 0 && static_cast<size_t>(slot) < r.fonts.size()) {
                    r.fontNames.resize(r.fonts.size());
                    r.fontNames[static_cast<size_t>(slot)] = "ZapfDingbats";
                }
            }
        }
        e = buildFieldAppearance(data, face);
    }
    if (!e)
        e = flushPendingText(true);
    if (!e && context.state == kPdfContentText) {
        e = writeTextBoundary(false);
        context.state = kPdfContentPage;
    }
    if (!e)
        e = restoreGraphicsState();
    leaveCapture(context, buffer, bits);
    fonts().textRuns.pop_back();
    flags = saved;

    if (!e) {
        fieldCollectFonts(annotations().fieldWriting.formFonts, context.resources);
        const std::vector<int32_t> filters = documentFilters();
        if (!(e = writeToken("<<")) && !(e = writeRaw("/Type /XObject /Subtype /Form /BBox"))
            && !(e = writeAnnotRect(data.box)) && !(e = writeRaw("/FormType 1")) && !(e = writeMatrix(data.matrix))
            && !(e = writeName("Resources")) && !(e = writeResourceDict(context.resources)))
            e = writeStream(buffer, &filters);
    }
    const PL_ERROR ended = endObject(save);
    return e ? e : ended;
}
