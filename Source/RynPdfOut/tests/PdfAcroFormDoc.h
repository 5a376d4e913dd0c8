#pragma once

// A document with one open page and a form being captured, for the tests
// of form-field appearances: what the appearance code draws is the form's
// content, read operator by operator.

#include "PdfAcroFormBuilder.h"
#include "PdfAcroFormPainter.h"
#include "PdfAcroFormProperties.h"
#include "PdfFontDoc.h"
#include "PdfImages.h"

#include <string>

struct AcroFormDoc {
    C_Pdf* doc = nullptr;
    std::ostringstream out;
    size_t taken = 0;

    explicit AcroFormDoc(float formWidth = 200, float formHeight = 200)
    {
        pl_Initial(&doc, 4);
        EXPECT_EQ(pl_OpenPdf_Stream(doc, out, PL_CoordBottomUp, 595, 842), 0);
        EXPECT_EQ(pl_CreatePage(doc), 0);
        const float box[4] = { 0, 0, formWidth, formHeight };
        EXPECT_EQ(doc->beginForm(box), 0);
    }
    ~AcroFormDoc() { pl_Finish(&doc); }
    C_Pdf* operator->() { return doc; }

    // Makes a font current, as the field writer does before a build.
    PL_ERROR setFont(const char16_t* family, float size, PL_ColorTD color = { kPdfColorGray, 0, 0, 0, 0 })
    {
        PL_FontTD font = fontRequest(family, 0, 400, size, color);
        return pl_SetFont(doc, &font);
    }
    // Everything in the form's content since the last call, with the text
    // still pending written out.
    std::string take()
    {
        EXPECT_EQ(doc->flushPendingText(true), 0);
        const std::string& all = doc->xobjects().openForms.back()->content;
        std::string part = all.substr(taken);
        taken = all.size();
        return part;
    }
    std::string message() const { return utf8(icu::UnicodeString(pl_GetErrorMessage(doc))); }
};

// A font record as the field writer hands it over.
inline PF_FontTD acroFormFont(
    const char16_t* family, float size, PL_ColorTD color = { kPdfColorGray, 0, 0, 0, 0 })
{
    PF_FontTD font;
    font.assign(fontRequest(family, 0, 400, size, color), 5);
    return font;
}

// A widget record of a box w by h at the origin.
inline PdfWidgetData acroFormWidget(int32_t type, float w, float h, int32_t borderStyle = 0, float borderWidth = 1)
{
    PdfWidgetData data;
    data.fieldType = type;
    data.box = { 5, 0, 0, w, h };
    data.border.style = borderStyle;
    data.border.width = borderWidth;
    data.borderWidth = borderWidth;
    data.look.background = { 5, kPdfColorRGB, 1, 1, 1, 0 };
    data.look.borderColor = { 5, kPdfColorRGB, 0, 0, 0, 0 };
    return data;
}
