/*
 * Writes the annotation an area asks for into the PDF through the writer's calls. annotate first
 * settles whether there is anything to write: a missing annotation, a type of no kind, PDF/X mode
 * or an unreadable attachment ends it before the writer is touched. After that the order is fixed:
 * begin, common data, the data of the kind, end. The helpers turn property values into the
 * writer's bits, codes and names. Text goes to the writer as raw pointers, so the strings behind
 * them are locals that outlast the calls using them.
 */
#include "PdfAreaAnnots.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <RynPdfOut/PdfInteractiveLib.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace RynRender {

using namespace KwCommonNS;
using icu::UnicodeString;

namespace {

// Information level: the text is laid out, its annotations are not
// written (PDF/X).
constexpr int32_t kAnnotsLeftOutMessage = 0x2BF3;
// Warnings: an attachment without a file, and one whose file cannot be
// read; the annotation is left out, the content stays.
constexpr int32_t kAttachmentEmptyWarning = 16897;
constexpr int32_t kAttachmentUnreadableWarning = 16898;

// Each word has a bit of its own, so a word given twice changes nothing.
constexpr struct {
    const char16_t* word;
    uint32_t bit;
} kAreaAnnotFlagWords[] = {
    {u"invisible", 1}, {u"hidden", 2}, {u"print", 4}, {u"nozoom", 8}, {u"norotate", 16},
    {u"noview", 32}, {u"readonly", 64}, {u"locked", 128}, {u"togglenoview", 256},
};

void pushAreaAnnotError(RynEngine::Formatter* formatter, const RynEngine::Area* area, int32_t code,
    const UnicodeString& text)
{
    // Without a formatter there is nowhere to report, and the message is dropped.
    if (!formatter)
        return;
    const RynEngine::Area::SourcePlace place = area->getSourcePlace();
    formatter->pushError(KwError(code, text, u"RynRender", place.line, place.column));
}

// The face the writer draws free text with: the annotation's family list
// (else the area's own), weight and style, chosen as text fonts are.
UnicodeString areaAnnotFace(const RynEngine::Area* area, const RynEngine::RyAnnotation& annotation)
{
    UnicodeString families = annotation.getAnnotationFontFamily();
    if (families.isEmpty())
        families = area->getFontFamily();
    RynEngine::RySettings* settings = area->getSettings();
    RynFont::RyFontManager* manager = settings ? settings->getFontManager() : nullptr;
    // A weight of 0 or less counts as not given and becomes 400.
    const int weight = annotation.getAnnotationFontWeight() > 0 ? annotation.getAnnotationFontWeight() : 400;
    RynFont::RyFont* font = manager && !families.isEmpty()
        ? manager->selectFont(families, area->getWritingMode(), RynCommon::RyScript(area->getScript()),
              RynCommon::RyLang(area->getLang()), weight, annotation.getAnnotationFontStyle(), KwValue(),
              KwName())
        : nullptr;
    // Reached when there is no font manager, no family or no match. The area's own font may be
    // missing too, and then the returned name is empty.
    if (!font)
        font = area->getFont(false);
    UnicodeString face = font ? font->getFaceName() : UnicodeString();
    // A leading @ is the Windows mark for the vertical form of a face. It is cut off, so "@Foo" is
    // passed on as "Foo".
    if (face.startsWith(u"@"))
        face.remove(0, 1);
    return face;
}

// Gives the writer's style bits; a style not named here, normal included, gives 0.
int32_t areaAnnotFontStyle(KwName style)
{
    if (style == KwName(KN_italic))
        return 0x2;
    if (style == KwName(KN_oblique))
        return 0x100;
    if (style == KwName(KN_backslant))
        return 0x300;
    return 0;
}

// Gives the writer's alignment code. Values other than center, right and end give 0.
int32_t areaAnnotAlignment(KwName align)
{
    if (align == KwName(KN_center))
        return 1;
    if (align == KwName(KN_right) || align == KwName(KN_end))
        return 2;
    return 0;
}

// The local path of an attachment resolved against the area's base URI;
// empty when it names no file that can be read.
UnicodeString areaAttachmentPath(const RynEngine::Area* area, const UnicodeString& text, UnicodeString& shown)
{
    const KwUri base(area->getBaseUri(), KwUri::URISTR_URI);
    const KwUri resolved(base, text, KwUri::URISTR_LINK);
    // Set before the file is tested, because the caller's warning shows this text when the
    // returned path is empty.
    shown = resolved.isFile() ? resolved.getLocalPath() : resolved.toString();
    if (!resolved.isFile())
        return UnicodeString();
    std::string path;
    shown.toUTF8String(path);
    // Opening the file is the test for readability; the stream closes itself on return.
    std::ifstream probe(path, std::ios::binary);
    return probe.good() ? shown : UnicodeString();
}

} // namespace

PdfAreaAnnotKind pdfAreaAnnotKindOf(const UnicodeString& type)
{
    // toLower and trim change the string in place, so they work on a copy. " Free-Text " is
    // compared as "free-text".
    UnicodeString t(type);
    t.toLower();
    t.trim();
    if (t == u"text")
        return PdfAreaAnnotKind::Text;
    if (t == u"free-text")
        return PdfAreaAnnotKind::FreeText;
    if (t == u"stamp")
        return PdfAreaAnnotKind::Stamp;
    if (t == u"file-attachment")
        return PdfAreaAnnotKind::FileAttachment;
    return PdfAreaAnnotKind::None;
}

uint32_t pdfAreaAnnotFlagsOf(const UnicodeString& flags)
{
    UnicodeString text(flags);
    text.toLower();
    uint32_t bits = 0;
    int32_t at = 0;
    // Splits at single blanks. "print  locked" yields "print", an empty word that matches no row,
    // and "locked", so the result is 4 | 128 = 132.
    while (at < text.length()) {
        int32_t end = text.indexOf(u' ', at);
        if (end < 0)
            end = text.length();
        const UnicodeString word = text.tempSubStringBetween(at, end);
        for (const auto& row : kAreaAnnotFlagWords) {
            if (word == row.word)
                bits |= row.bit;
        }
        // Steps over the blank. After the last word this is length + 1, which ends the loop.
        at = end + 1;
    }
    return bits;
}

PdfAreaAnnots::PdfAreaAnnots(std::function<void(int32_t)> check)
    : check_(std::move(check))
{
}

void PdfAreaAnnots::annotate(C_Pdf* doc, const RynEngine::Area* area, const PdfLinkRect& rect, bool sized,
    RynEngine::Formatter* formatter, const std::function<PL_ColorTD(const KwColor&)>& textColor)
{
    const RynEngine::RyAnnotation* annotation = area->getAnnotation();
    if (!annotation)
        return;
    const PdfAreaAnnotKind kind = pdfAreaAnnotKindOf(annotation->getAnnotationType());
    if (kind == PdfAreaAnnotKind::None)
        return;
    // Tested after the kind, so an area whose type is none does not set off the PDF/X message.
    if (leftOut_) {
        if (!leftOutReported_) {
            // One flag for the whole object: later annotations are left out silently.
            leftOutReported_ = true;
            const UnicodeString name = area->getSourcePlace().name;
            UnicodeString text(u"PDF/X: annotations are not written, a PDF/X page carries no annotation where "
                               u"it prints (first: ");
            text += name.isEmpty() ? UnicodeString(u"annotation") : name;
            text += u").";
            pushAreaAnnotError(formatter, area, kAnnotsLeftOutMessage, text);
        }
        return;
    }

    // The attached file first: without it there is no annotation.
    std::string attachment;
    if (kind == PdfAreaAnnotKind::FileAttachment) {
        const UnicodeString text = annotation->getAnnotationFileAttachment();
        if (text.isEmpty()) {
            pushAreaAnnotError(formatter, area, kAttachmentEmptyWarning,
                u"A file attachment names no file; the annotation is not written.");
            return;
        }
        // Filled by areaAttachmentPath as the resolved location, which tells the user more in the
        // warning than the text as given.
        UnicodeString shown;
        const UnicodeString path = areaAttachmentPath(area, text, shown);
        if (path.isEmpty()) {
            pushAreaAnnotError(formatter, area, kAttachmentUnreadableWarning,
                u"The attached file cannot be read; the annotation is not written: " + shown);
            return;
        }
        path.toUTF8String(attachment);
    }

    // Indexed by the value of PdfAreaAnnotKind, so both must keep the same order: FreeText is 2
    // and picks the third entry. Entry 0 belongs to None, which has already returned, and only
    // fills the place.
    static constexpr PL_AnnotTypeE kTypes[] = {
        PL_Annot_Text, PL_Annot_Text, PL_Annot_FreeText, PL_Annot_Stamp, PL_Annot_FileAttachment};
    // From here the annotation is open in the writer. The early returns all lie above, so the code
    // below runs on to pl_Annot_End.
    check_(pl_Annot_Bgn(doc, kTypes[static_cast<int>(kind)], 0, 0));

    // No border is drawn around notes; free text takes none either (its
    // frame would be the default of width 1, which the annotation
    // properties do not ask for).
    PL_CommDataTD common = pdfAnnotCommonOf(rect);
    const KwColor color = annotation->getAnnotationColor();
    // The colour and flag bit 1 are set together. For a colour that is invalid, transparent or
    // currentcolor the record stays as pdfAnnotCommonOf made it.
    if (!color.isInvalid() && !color.isTransparent() && !color.isCurrentColor()) {
        const uint32_t rgb = color.getRGB();
        common.flags |= 1;
        // Scales a component from 0..255 to 0..1, so 51 becomes 0.2.
        common.color[0] = static_cast<float>(KwColor::getR(rgb)) / 255.0f;
        common.color[1] = static_cast<float>(KwColor::getG(rgb)) / 255.0f;
        common.color[2] = static_cast<float>(KwColor::getB(rgb)) / 255.0f;
    }
    const UnicodeString contents = annotation->getAnnotationContents();
    // The buffer of a UnicodeString need not end in a zero, while the record takes a bare pointer.
    // The copy supplies the terminator and must live until pl_Annot_SetCommData has run.
    std::u16string contentsText(contents.getBuffer(), static_cast<size_t>(contents.length()));
    common.contents = contentsText.c_str();
    common.annotFlags = pdfAreaAnnotFlagsOf(annotation->getAnnotationFlags());
    check_(pl_Annot_SetCommData(doc, &common));

    const UnicodeString title = annotation->getAnnotationTitle();
    std::u16string titleText(title.getBuffer(), static_cast<size_t>(title.length()));
    // The pop-up takes the annotation's own rectangle. It is declared out here, not inside the
    // condition below, because markup keeps its address until the call in the switch.
    PL_AtPopUpTD popup {rect.left, rect.bottom, rect.right, rect.top, annotation->getAnnotationOpen()};
    PL_MarkupDataTD markup {};
    // An empty title is passed as null, not as an empty string; the icon name is treated the same
    // way below.
    markup.title = titleText.empty() ? nullptr : titleText.c_str();
    // Notes and stamps show their text in a pop-up when they are open or
    // sized.
    const bool popupCapable = kind == PdfAreaAnnotKind::Text || kind == PdfAreaAnnotKind::Stamp;
    if (popupCapable && (annotation->getAnnotationOpen() || sized))
        markup.popup = &popup;
    std::string icon;
    annotation->getAnnotationIconName().toUTF8String(icon);

    switch (kind) {
    case PdfAreaAnnotKind::Text: {
        PL_AtTextTD text {icon.empty() ? nullptr : icon.c_str()};
        check_(pl_Annot_SetText(doc, &text, &markup));
        break;
    }
    case PdfAreaAnnotKind::Stamp: {
        PL_AtRStampTD stamp {icon.empty() ? nullptr : icon.c_str()};
        check_(pl_Annot_SetStamp(doc, &stamp, &markup));
        break;
    }
    case PdfAreaAnnotKind::FileAttachment: {
        PL_AtFAttcTD attach {};
        // attachment was filled before the annotation was begun, and is not empty for this kind.
        attach.file = attachment.c_str();
        attach.icon = icon.empty() ? nullptr : icon.c_str();
        check_(pl_Annot_SetAttFile(doc, &attach, &markup));
        break;
    }
    case PdfAreaAnnotKind::FreeText: {
        PL_AtFTextTD text;
        // Zeroing the record first leaves a zero after the copied units of the face name, of which
        // at most 255 are taken.
        std::memset(&text, 0, sizeof text);
        const UnicodeString face = areaAnnotFace(area, *annotation);
        face.extract(0, std::min<int32_t>(face.length(), 255), text.font.name);
        text.font.style = areaAnnotFontStyle(annotation->getAnnotationFontStyle());
        text.font.weight = annotation->getAnnotationFontWeight() > 0 ? annotation->getAnnotationFontWeight() : 400;
        const KwLength size = annotation->getAnnotationFontSize();
        // An automatic size, or one that is not above 0, gives way to the font size of the area.
        text.font.size = !size.isAuto() && size.getValue() > 0 ? size.getValue() : area->getFontSize().getValue();
        KwColor ink = annotation->getAnnotationTextColor();
        if (ink.isInvalid() || ink.isTransparent() || ink.isCurrentColor())
            ink = KwColor(0.0f);
        // The default appearance string names a device colour only: a spot
        // or profile colour is given as the colour it shows as.
        if (ink.isSeparation() || ink.isICC())
            ink = KwColor(ink.getRGB());
        // The conversion is the caller's, so the ink must already be reduced to a colour the
        // appearance string can name.
        text.font.color = textColor(ink);
        text.alignment = areaAnnotAlignment(annotation->getAnnotationTextAlign());
        check_(pl_Annot_SetFText(doc, &text, &markup));
        break;
    }
    // None returned at the top; the case is here so that the switch names each kind.
    case PdfAreaAnnotKind::None:
        break;
    }
    pl_Annot_End(doc);
}

} // namespace RynRender
