#pragma once

// The appearance builder of form-field widgets: draws one appearance (one
// widget state) of a text field, check box, radio button, list or combo
// box or push button into the current content context. The caller has
// opened that context (an appearance stream being captured, or any form or
// page) and made the widget's font current; everything drawn here becomes
// its content: the background and border, a push button's icon and
// caption, and the field's text or mark. Points are those of the widget's
// box, y up: in a top-down document the capture must carry the form flag
// (as forms and free-text appearances do), or text positions are turned.
// Check marks are characters of the standard ZapfDingbats font: the
// caller draws check boxes and radio buttons in the symbol-font mode.

#include "PdfFormFields.h"

#include <RynPdfOut/PdfTypes.h>

#include <memory>
#include <vector>

class C_Pdf;

namespace PDFAcroForm {

class CPropertyMap;

// The result of a failed build: the exception's text is the message.
constexpr PL_ERROR kAppearanceBuildError = 3206;

// What one appearance adds to the widget's record, by field kind.
struct TextLook {
    PF_AP_State state = 0;
    int32_t alignment = 0; // PL_FTAlignmentE
    UnicodeString value; // the shown value, formatted
};

// Check boxes and radio buttons.
struct ButtonLook {
    PF_AP_State state = 0;
    int32_t style = 0; // PL_ButtonStyleE
};

// List and combo boxes.
struct ChoiceLook {
    PF_AP_State state = 0;
    std::vector<PF_ItemTD> items; // in display order, with their selection
};

struct PushButtonLook {
    PF_AP_State state = 0;
    UnicodeString caption;
    int32_t formNumber = 0; // the icon form; 0 none
    PF_IconFitTD iconFit = PdfWidgetLook::defaultIconFit();
    int32_t textPosition = 0; // PL_IconTextPosE
};

// One build: the widget's properties as typed values by key, drawn by
// build(). The document must outlive the builder.
class CAppearance {
public:
    CAppearance(C_Pdf& doc, const PdfWidgetData& data, const TextLook& look);
    CAppearance(C_Pdf& doc, const PdfWidgetData& data, const ButtonLook& look);
    CAppearance(C_Pdf& doc, const PdfWidgetData& data, const ChoiceLook& look);
    CAppearance(C_Pdf& doc, const PdfWidgetData& data, const PushButtonLook& look);
    // A builder over a property map filled by the caller (any keys, any
    // value types: readers fall back to their defaults).
    CAppearance(C_Pdf& doc, std::unique_ptr<CPropertyMap> properties);
    ~CAppearance();
    CAppearance(const CAppearance&) = delete;
    CAppearance& operator=(const CAppearance&) = delete;

    // The properties the build will read; a caller may change them first.
    CPropertyMap& properties() { return *map_; }

    // Draws the appearance. Throws BasicException when a drawing operation
    // fails, when the caption position or border subtype is not one this
    // builder knows, and the standard exceptions of allocation; what was
    // written before stays in the content.
    void build();

private:
    C_Pdf& doc_;
    std::unique_ptr<CPropertyMap> map_;
};

// One build that throws nothing: 0, or 3206 with the exception's text
// recorded as the document's last message and error.
PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const TextLook& look);
PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const ButtonLook& look);
PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const ChoiceLook& look);
PL_ERROR buildAppearance(C_Pdf& doc, const PdfWidgetData& data, const PushButtonLook& look);
PL_ERROR buildAppearance(C_Pdf& doc, std::unique_ptr<CPropertyMap> properties);

} // namespace PDFAcroForm
