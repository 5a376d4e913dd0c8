#pragma once

// The interactive form fields of a PDF: every form-field area becomes a
// field whose widget covers the area's border rectangle, with the type,
// name, value, options, check style, value format, captions, icons, limits
// and switches of its form-field properties, and the area's border,
// background, font, colour and text alignment as the widget's look.
// Radio buttons of one name form a radio group, same-named fields of one
// form a group. Submit and reset links inside a form get SubmitForm and
// ResetForm actions. Keeps the groups of the document between pages.

#include "PdfLinks.h"

#include <RynEngine/AreaTree/Area.h>

#include <RynPdfOut/PdfTypes.h>

#include <KwCommon/KwColor.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

class C_Pdf;

namespace RynEngine {
class Formatter;
}

namespace RynRender {

// A widget rectangle in the writer's space: points, y up; the turn of its
// frame on the page, in degrees counterclockwise (0, 90, 180 or 270).
struct PdfFieldRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t turn = 0;
};

// The field kinds of the form-field-type property.
enum class PdfAreaFieldKind { Text, Button, CheckBox, Radio, ListBox, ComboBox, Signature };

PdfAreaFieldKind pdfAreaFieldKindOf(const icu::UnicodeString& type);

// The options of an option-list text: one per line, "value TAB text" or
// "text" (the text is then the value too); empty lines are skipped.
struct PdfAreaFieldOption {
    icu::UnicodeString value;
    icu::UnicodeString text;
};
std::vector<PdfAreaFieldOption> pdfAreaFieldOptionsOf(const icu::UnicodeString& list);

// The nine format words of a value format and its parameters: the kind
// from the value-format keyword (number 1, percentage 2, date 3, time 4),
// the first words from the blank- or comma-separated integers of the
// format text (number: separator style, decimals, negative style,
// currency index, currency before; percentage: separator style,
// decimals; date and time: the format number).
void pdfAreaFieldFormatOf(const icu::UnicodeString& kind, const icu::UnicodeString& text, int32_t (&words)[9]);

class PdfAreaFields {
public:
    // check turns a failed writer call into the layer's error.
    explicit PdfAreaFields(std::function<void(int32_t)> check);

    // PDF/X: a printed page carries no field, so fields are drawn as their
    // content, with one information message naming the first one's element.
    void leaveOutFields() { leftOut_ = true; }

    // Services of the device: the writer's record of a colour, and the
    // form number of a button face graphic drawn into a form (0: none) by
    // its property.
    using ColorOf = std::function<PL_ColorTD(const KwCommonNS::KwColor&)>;
    using IconOf = std::function<unsigned(const RynEngine::Area*, int32_t property)>;

    // The field of a form-field area on the page being written, its widget
    // over rect. False when the area is to be drawn as plain content (a
    // signature field, not built: one message for the document).
    bool field(C_Pdf* doc, const RynEngine::Area* area, const PdfFieldRect& rect, RynEngine::Formatter* formatter,
        const ColorOf& color, const IconOf& icon);

    // The action of a link whose action type is submit or reset inside a
    // form, made once per link area (0: none; the link is then an ordinary
    // one).
    unsigned formAction(C_Pdf* doc, const RynEngine::Area* link);

private:
    unsigned groupFor(C_Pdf* doc, const RynEngine::Area* area, const icu::UnicodeString& name, int32_t type);

    std::function<void(int32_t)> check_;
    // Groups by form element (null outside forms), name and field type.
    std::map<std::tuple<uintptr_t, icu::UnicodeString, int32_t>, unsigned> groups_;
    bool signatureReported_ = false;
    bool leftOut_ = false;
    bool leftOutReported_ = false;
};

} // namespace RynRender
