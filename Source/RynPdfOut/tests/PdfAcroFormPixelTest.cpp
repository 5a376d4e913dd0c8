// Field appearances as a viewer shows them: each kind and state built into
// a form of its own and placed on a page, rendered by pdftoppm. Check
// marks use the standard ZapfDingbats font, which poppler draws with the
// URW base fonts.

#include "PdfAcroFormDoc.h"
#include "PdfFileStructure.h"
#include "PdfPixelCheck.h"

#include <gtest/gtest.h>

namespace PDFAcroForm {
using PdfPixels::Rgb;

namespace {

// Whether any pixel of the page rectangle (points, y from the bottom) is
// darker than mid-gray.
bool pixelAnyDark(const PpmImage& image, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgb c = PdfPixels::at(image, x, y);
            if (c[0] + c[1] + c[2] < 3 * 128)
                return true;
        }
    }
    return false;
}

PdfWidgetData pixelWidget(int32_t type, float w, float h, int32_t border, float width, PF_ColorTD background,
    PF_ColorTD borderColor, PF_FontTD font)
{
    PdfWidgetData data;
    data.fieldType = type;
    data.box = { 5, 0, 0, w, h };
    data.border.style = border;
    data.border.width = width;
    data.borderWidth = width;
    data.look.background = background;
    data.look.borderColor = borderColor;
    data.font = font;
    return data;
}

// Builds one appearance into a form and places it with its corner at x, y.
template <class Look>
void pixelPlace(C_Pdf* doc, float x, float y, const PdfWidgetData& data, const Look& look, bool symbols = false)
{
    ASSERT_EQ(pl_BgnForm(doc, PL_RectangleTD { 0, 0, data.box.x2, data.box.y2 }), 0);
    if (symbols)
        doc->flags |= kPdfFlagSymbolFont;
    ASSERT_EQ(doc->applyFontRequest(data.font, 0, true, false), 0);
    ASSERT_EQ(buildAppearance(*doc, data, look), 0) << utf8(icu::UnicodeString(pl_GetErrorMessage(doc)));
    doc->flags &= ~static_cast<uint32_t>(kPdfFlagSymbolFont);
    int number = 0;
    ASSERT_EQ(pl_EndForm(doc, number), 0);
    ASSERT_EQ(pl_PutForm(doc, number, x, y, data.box.x2, data.box.y2), 0);
}

} // namespace

TEST(PdfAcroFormPixelTest, FieldKindsAndStatesOnAPage)
{
    const PF_ColorTD white { 5, kPdfColorRGB, 1, 1, 1, 0 }, black { 5, kPdfColorRGB, 0, 0, 0, 0 };
    const PF_ColorTD yellow { 5, kPdfColorRGB, 1, 1, 0.6f, 0 }, blue { 5, kPdfColorRGB, 0, 0, 1, 0 };
    const PF_ColorTD light { 5, kPdfColorRGB, 0.9f, 0.9f, 0.9f, 0 };
    const PF_ColorTD lavender { 5, kPdfColorRGB, 0.8f, 0.8f, 1, 0 };
    const PF_FontTD text = acroFormFont(u"DejaVu Sans", 12);
    const PF_FontTD marks = acroFormFont(u"ZapfDingbats", 14);
    const PF_FontTD redMarks = acroFormFont(u"ZapfDingbats", 14, { kPdfColorRGB, 1, 0, 0, 0 });
    PpmImage image;
    std::string pdf;
    DRAW_OR_SKIP("acroform-fields", image, [&](C_Pdf* doc) {
        // A text field with a beveled border of width 3 at (5, 170).
        pixelPlace(doc, 5, 170, pixelWidget(PL_Field_Text, 90, 28, 2, 3, yellow, black, text),
            TextLook { 0, PL_FTAlign_Left, u"Hello" });
        // A check box, inset, down off, at (105, 170).
        pixelPlace(doc, 105, 170, pixelWidget(PL_Field_CheckBox, 24, 24, 3, 3, light, blue, marks),
            ButtonLook { kDownOff, 1 }, true);
        // Check boxes with a check mark, on and off, at (140, 170) and (170, 170).
        pixelPlace(doc, 140, 170, pixelWidget(PL_Field_CheckBox, 24, 24, 0, 1, white, black, marks),
            ButtonLook { kNormalOn, 1 }, true);
        pixelPlace(doc, 170, 170, pixelWidget(PL_Field_CheckBox, 24, 24, 0, 1, white, black, marks),
            ButtonLook { kNormalOff, 1 }, true);
        // Circle radio buttons, on and off, at (5, 135) and (35, 135).
        pixelPlace(doc, 5, 135, pixelWidget(PL_Field_RadioButton, 24, 24, 0, 1, white, black, redMarks),
            ButtonLook { kNormalOn, 2 }, true);
        pixelPlace(doc, 35, 135, pixelWidget(PL_Field_RadioButton, 24, 24, 0, 1, white, black, redMarks),
            ButtonLook { kNormalOff, 2 }, true);
        // A list box of ten items with the eighth selected, at (5, 75).
        ItemList items;
        for (int i = 1; i <= 10; ++i) {
            PF_ItemTD item;
            item.displayText = UnicodeString(u"Row ") + UnicodeString(std::to_string(i).c_str(), "");
            item.selected = i == 8;
            items.push_back(item);
        }
        pixelPlace(doc, 5, 75, pixelWidget(PL_Field_ListBox, 90, 50, 0, 1, white, black, text),
            ChoiceLook { 0, items });
        // A push button with a green icon and its caption on the right, at (95, 75).
        ASSERT_EQ(pl_BgnForm(doc, PL_RectangleTD { 0, 0, 20, 20 }), 0);
        pl_SetColor(doc, PL_Op_rg, 0, 0.8f, 0, 0);
        pl_Rect(doc, 0, 0, 20, 20);
        pl_Paint(doc, PL_Op_f, 0);
        int icon = 0;
        ASSERT_EQ(pl_EndForm(doc, icon), 0);
        PushButtonLook button;
        button.caption = u"Go";
        button.formNumber = icon;
        button.textPosition = PL_IconText_Right;
        pixelPlace(doc, 95, 75, pixelWidget(PL_Field_PushButton, 100, 40, 0, 1, white, black, text), button);
        // A combo box showing its selected item on the left, at (5, 40).
        items[7].displayText = u"Left";
        pixelPlace(doc, 5, 40, pixelWidget(PL_Field_ComboBox, 90, 20, 0, 1, white, black, text),
            ChoiceLook { 0, items });
        // A push button pressed: its background darker, at (105, 40).
        PushButtonLook pressed;
        pressed.state = kDownOn;
        pressed.caption = u"Push";
        pixelPlace(doc, 105, 40, pixelWidget(PL_Field_PushButton, 60, 20, 0, 1, lavender, black, text), pressed);
        pdf = doc->fileStructure().pendingObjects.empty() ? "" : doc->fileStructure().pendingObjects.front().text;
    });

    // Text field: the upper-left band white, the lower-right band the
    // background darkened, the outline black, the value on the left.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 4, 182, PdfPixels::kWhite));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 85, 182, { 191, 191, 89 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 1, 182, PdfPixels::kBlack));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 70, 182, { 255, 255, 153 })) << "the background";
    EXPECT_TRUE(pixelAnyDark(image, 5 + 12, 177, 5 + 45, 190)) << "the value";
    // Inset check box pressed: black upper-left, white lower-right, blue
    // outline, the background darkened; off, so no mark.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 105 + 4, 182, PdfPixels::kBlack));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 105 + 19, 182, PdfPixels::kWhite));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 105 + 1, 182, { 0, 0, 255 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 105 + 12, 182, { 166, 166, 166 }));
    // The check mark is drawn on, not off.
    EXPECT_TRUE(pixelAnyDark(image, 140 + 4, 174, 140 + 19, 189)) << "the check mark";
    EXPECT_FALSE(pixelAnyDark(image, 170 + 3, 173, 170 + 20, 190)) << "no mark when off";
    // Radio buttons: a red dot in the middle when on only; the ring black.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 12, 135 + 12, { 255, 0, 0 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 35 + 12, 135 + 12, PdfPixels::kWhite));
    EXPECT_TRUE(pixelAnyDark(image, 35 + 11, 135 + 22, 35 + 13, 135 + 23)) << "the ring";
    // List box: the second row shown (the eighth item) highlighted, the
    // first not.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 80, 75 + 31, { 10, 36, 106 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 5 + 80, 75 + 43, PdfPixels::kWhite));
    EXPECT_TRUE(pixelAnyDark(image, 5 + 2, 75 + 38, 5 + 40, 75 + 47)) << "the first row's text";
    // Push button: the icon fills the bounds left of the caption.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 95 + 20, 75 + 20, { 0, 204, 0 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 95 + 70, 75 + 20, { 0, 204, 0 }));
    EXPECT_TRUE(pixelAnyDark(image, 95 + 82, 75 + 12, 95 + 98, 75 + 28)) << "the caption";
    // Combo box: the item on the left, nothing on the right.
    EXPECT_TRUE(pixelAnyDark(image, 5 + 2, 43, 5 + 30, 56));
    EXPECT_FALSE(pixelAnyDark(image, 5 + 50, 43, 5 + 87, 56));
    // The pressed button's background is 0.25 darker.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 105 + 4, 40 + 4, { 140, 140, 191 }));
    EXPECT_NE(pdf.find("/Fm"), std::string::npos);
}

} // namespace PDFAcroForm
