/*
 * Turns a graphic error code and its details into a KwError with a readable message. kMessages
 * holds one row per code, with the fixed text and flags for the parts to add; makeGraphicError
 * finds the row and appends those parts in a fixed order. A new error needs only a new row whose
 * text ends in a way that suits its flags.
 */
#include <RynGraphic/RyGraphicError.h>

#include <KwCommon/KwMessage.h>

namespace RynGraphic {

using namespace KwCommonNS;

namespace {

// How a message is composed: its text, then the detail (after its lead-in
// when the detail is not empty), the extra text, the graphic's name.
struct GraphicMessage {
    // The search key in makeGraphicError, which stops at the first row that has it.
    int32_t code;
    const char16_t* text;
    // Always appends the detail directly, even an empty one, so such texts end in a colon and a
    // space. SecondLine puts a non-empty detail on a new line after the name.
    enum Detail { NoDetail, Always, IfAny, SecondLine } detail;
    // Must be set in every IfAny row, as it is appended without a null test.
    const char16_t* detailLead; // IfAny: before a non-empty detail
    bool extra; // " actually " and the extra text when it is not empty
    bool name; // the name suffix
};

// Texts with the name suffix carry no full stop, because nameSuffix supplies either the name or
// the stop.
constexpr GraphicMessage kMessages[] = {
    { 0x4801, u"Cannot remove temporary file: ", GraphicMessage::Always, nullptr, true, true },
    { 0x480A, u"PDF reading error: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4A01, u"Cannot create temporary file for image.", GraphicMessage::NoDetail, nullptr, false, false },
    { 0x4A02, u"Graphic file name is not specified.", GraphicMessage::NoDetail, nullptr, false, false },
    { 0x4A03, u"Cannot load graphic file", GraphicMessage::SecondLine, nullptr, false, true },
    { 0x4A04, u"Graphic file is not found", GraphicMessage::NoDetail, nullptr, false, true },
    { 0x4A05, u"Graphic file is broken", GraphicMessage::IfAny, u": ", false, true },
    { 0x4A06, u"Unknown or unsupported graphic file format", GraphicMessage::IfAny, u": ", false, true },
    { 0x4A07, u"GIF and TIFF-LZW images cannot be displayed at this version", GraphicMessage::NoDetail,
        nullptr, false, true },
    { 0x4A09, u"MathML parse error: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4A0A, u"Cannot create temporary stream for image.", GraphicMessage::NoDetail, nullptr, false, false },
    { 0x4A0B, u"Cannot load specified chart from", GraphicMessage::NoDetail, nullptr, false, true },
    { 0x4A0E, u"Cannot create Distiller instance.", GraphicMessage::NoDetail, nullptr, false, false },
    { 0x4A0F, u"Cannot create Ghostscript instance.", GraphicMessage::NoDetail, nullptr, false, false },
    { 0x4A10, u"Distiller processing was failed", GraphicMessage::NoDetail, nullptr, false, true },
    { 0x4A11, u"Ghostscript processing was failed", GraphicMessage::NoDetail, nullptr, false, true },
    { 0x4A17, u"PDF reading error: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4B81, u"Graphic file has no EPS preview", GraphicMessage::NoDetail, nullptr, false, true },
    { 0x4B82, u"Conflict media-type: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4B83, u"Unknown media-type: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4B84, u"Unknown content-type: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4B85, u"SVG parse error: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4B86, u"Missing EOI in JPEG", GraphicMessage::NoDetail, nullptr, false, true },
    { 0x4B87, u"Joboptions does not exist: ", GraphicMessage::Always, nullptr, false, false },
    { 0x4B88, u"Joboptions is not a file: ", GraphicMessage::Always, nullptr, false, false },
    { 0x4B8B, u"PDF reading error: ", GraphicMessage::Always, nullptr, false, true },
    { 0x4B8C, u"Unknown MathML element left out with its content: ", GraphicMessage::Always, nullptr, false,
        true },
};

// ': "name"' for a named graphic, a full stop otherwise.
UnicodeString nameSuffix(const UnicodeString& givenName)
{
    if (givenName.isEmpty())
        return UnicodeString(u".");
    // A graphic called a.png adds : "a.png" to the message.
    return KwMessage(UnicodeString(u": \"{0}\""), givenName).getText();
}

} // namespace

KwError makeGraphicError(int32_t code, const UnicodeString& detail, const UnicodeString& extra,
    const UnicodeString& givenName)
{
    // Stays as the message for a code without a row; detail, extra text and name are then left
    // out, but the error still carries the code.
    UnicodeString message(u"RynGraphic Error.");
    for (const GraphicMessage& m : kMessages) {
        if (m.code != code)
            continue;
        message = m.text;
        if (m.detail == GraphicMessage::Always)
            message += detail;
        else if (m.detail == GraphicMessage::IfAny && !detail.isEmpty())
            message.append(m.detailLead).append(detail);
        // Only the 0x4801 row asks for this part, which follows the detail and comes before the
        // name.
        if (m.extra && !extra.isEmpty())
            message.append(u" actually ").append(extra);
        if (m.name)
            message += nameSuffix(givenName);
        // Has to come after the name suffix, so that the first line stays complete: Cannot load
        // graphic file: "a.png", then the detail below it.
        if (m.detail == GraphicMessage::SecondLine && !detail.isEmpty())
            message.append(u"\n").append(detail);
        break;
    }
    return KwError(code, message);
}

} // namespace RynGraphic
