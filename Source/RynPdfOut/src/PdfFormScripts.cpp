// The viewer scripts that keep a field's value format while the user
// types (keystroke, /K) and when the value is shown (format, /F), and the
// formatting of the value the field's appearance shows.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfAcroFormFormat.h"
#include "PdfFormFields.h"
#include "PdfFormScripts.h"
#include "PdfConformance.h"

#include <RynPdfOut/PdfInteractiveLib.h>

namespace {

// Raised by addFormatScripts for a kind outside 1 to 5; kind 0 means no format and passes without
// error.
constexpr PL_ERROR kFieldInvalidFormat = 3204;
constexpr int32_t kTriggerKeystroke = 6;
constexpr int32_t kTriggerFormat = 7;

// The arguments go in exactly as given, so the caller joins and quotes them. With the semicolon,
// AFPercent_Keystroke and "2, 0" become AFPercent_Keystroke(2, 0);
UnicodeString scriptCall(const char16_t* function, const UnicodeString& arguments, bool semicolon)
{
    UnicodeString script(function);
    script.append(u'(').append(arguments).append(semicolon ? u");" : u")");
    return script;
}

UnicodeString scriptNumber(int32_t n)
{
    return UnicodeString::fromUTF8(std::to_string(n));
}

} // namespace

// The kind in f[8] picks the viewer function. Both outputs are set together or, when the result is
// false, left as they were.
bool PdfFormatScripts(const std::array<int32_t, 9>& f, UnicodeString& keystroke, UnicodeString& format)
{
    const UnicodeString sep(u", ");
    // Keeps the low 16 bits as a signed number: 65537 becomes 1, and 65535 becomes -1.
    const int16_t d = static_cast<int16_t>(static_cast<uint32_t>(f[0]) & 0xFFFFu);
    switch (f[8]) {
    case 1: {
        // The call takes f[2] before f[1], so f[1] = 0 and f[2] = 2 start the list with "2, 0".
        // The order must stay, because the viewer reads these arguments by position.
        UnicodeString args = scriptNumber(f[2]);
        args.append(sep).append(scriptNumber(f[1])).append(sep).append(scriptNumber(f[3]));
        args.append(sep).append(scriptNumber(f[4])).append(sep);
        args.append(u'"').append(PDFAcroForm::currencyScript(f[4])).append(u'"').append(sep);
        // Just the low byte decides: 1 gives true, 256 gives false.
        args.append((f[5] & 0xFF) != 0 ? u"true" : u"false");
        keystroke = scriptCall(u"AFNumber_Keystroke", args, true);
        format = scriptCall(u"AFNumber_Format", args, true);
        return true;
    }
    case 2: {
        UnicodeString args = scriptNumber(f[2]);
        args.append(sep).append(scriptNumber(f[1]));
        keystroke = scriptCall(u"AFPercent_Keystroke", args, true);
        format = keystroke;
        return true;
    }
    case 3:
        keystroke = scriptCall(u"AFDate_KeystrokeEx", scriptNumber(d), false);
        format = scriptCall(u"AFDate_FormatEx", scriptNumber(d), false);
        return true;
    case 4:
        keystroke = scriptCall(u"AFTime_Keystroke", scriptNumber(d), false);
        format = scriptCall(u"AFTime_Format", scriptNumber(d), false);
        return true;
    case 5:
        keystroke = scriptCall(u"AFSpecial_Keystroke", scriptNumber(d), false);
        format = scriptCall(u"AFSpecial_Format", scriptNumber(d), false);
        return true;
    default:
        return false;
    }
}

// Works on the value in place; a kind without a case here leaves it unchanged.
void PdfFormatShownValue(const std::array<int32_t, 9>& f, UnicodeString& value)
{
    switch (f[8]) {
    case 1:
        PDFAcroForm::formatNumberValue(value, f[2], f[1], f[3], f[4]);
        break;
    case 2:
        PDFAcroForm::formatPercentValue(value, f[2], f[1]);
        break;
    case 3:
        PDFAcroForm::formatDateValue(value, f[0]);
        break;
    case 4:
        PDFAcroForm::formatTimeValue(value, f[0]);
        break;
    case 5: {
        // One character outside 0 to 9 ends the function, so "555-1234" stays as it is. An empty
        // value passes the loop.
        for (int32_t i = 0; i < value.length(); ++i)
            if (value.charAt(i) < u'0' || value.charAt(i) > u'9')
                return;
        PDFAcroForm::formatSpecialValue(value, f[0]);
        break;
    }
    default:
        break;
    }
}

PL_ERROR C_Pdf::addFormatScripts(C_WCommData& field)
{
    // PDF/X does not allow JavaScript actions. Returning here also leaves the shown value
    // unformatted.
    if (conformance().pdfxMode != 0)
        return PL_OK;
    if (field.fieldType != PL_Field_Text && field.fieldType != PL_Field_ComboBox)
        return PL_OK;
    if (field.format[8] == 0)
        return PL_OK;
    UnicodeString scripts[2];
    if (!PdfFormatScripts(field.format, scripts[0], scripts[1]))
        return raise(kFieldInvalidFormat);
    // Paired by index with scripts: entry 0 is the keystroke script, entry 1 the format script.
    const int32_t triggers[2] = { kTriggerKeystroke, kTriggerFormat };
    for (int i = 0; i < 2; ++i) {
        // The record borrows the buffer of scripts[i], which therefore has to outlive the call.
        const PL_ActionJspTD record { scripts[i].getTerminatedBuffer() };
        unsigned int handle = 0;
        if (PL_ERROR e = pl_Action_CreateJavaScript(this, record, handle))
            return e;
        field.additionalActions[triggers[i]] = handle;
        if (PL_ERROR e = useAction(handle))
            return e;
    }
    // Reached after both actions are in place; an error before this leaves the value as it was. A
    // field may have no value text, hence the null test.
    if (UnicodeString* shown = field.valueText())
        PdfFormatShownValue(field.format, *shown);
    return PL_OK;
}
