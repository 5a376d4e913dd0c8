// What an area keeps for drawing when its page is finished: the values that
// drawing would otherwise look up in the FO tree, which formatting goes on
// changing and freeing, and which an area read back from a file no longer
// has. The area-tree file writes the same traits, so that a page drawn from
// a file is the page drawn at once.
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwNameEnum.h>

#include <cstdlib>
#include <string>

namespace RynEngine {

namespace {

// Traits of the generating object that drawing reads and that neither the
// area nor the file keeps otherwise: the structure role, alternate text and
// language of tagged PDF, the outline item of an area. The language is
// inherited: kept where the object gives it, an area read from a file takes
// it from the nearest area that has it.
constexpr KwNameEnum kDrawingTraits[] = { KN_role, KN_kwr_alternate_text, KN_language, KN_country,
    KN_kwr_outline_level, KN_kwr_outline_title, KN_kwr_outline_expand, KN_kwr_outline_group };

// A page keeps its number format (other than the initial "1") and label
// prefix, which its page sequence gives: the page labels are made from
// them. (Its language is the area root's, kept there, or its sequence's.)
void keepPageTraits(Area& page)
{
    const KwValue format = page.getTrait(FPName(KN_format));
    if (!format.isNull() && format.toString() != u"1" && !page.hasAttribute(KwName(KN_format)))
        page.setAttribute(KwName(KN_format), format);
    const KwValue prefix = page.getTrait(FPName(KN_kwr_page_label_prefix));
    if (!prefix.isNull() && !page.hasAttribute(KwName(KN_kwr_page_label_prefix)))
        page.setAttribute(KwName(KN_kwr_page_label_prefix), prefix);
}

// What tagged PDF reads of the generating object and a file has no other
// way to give: the element's local name and where it starts (which tells
// the areas of one element from those of another).
KwName generatingElementName()
{
    static const KwName name(u"generating-element");
    return name;
}

KwName generatingPlaceName()
{
    static const KwName name(u"generating-place");
    return name;
}

bool makesTaggedPdf(const Area& area)
{
    RySettings* settings = area.getSettings();
    const PDFSettings* pdf = settings ? settings->getPDFSettings() : nullptr;
    return pdf && pdf->isTaggedPDF(false);
}

// A destination's id and view. Asked of an area without one, the element
// generates an id into the FO tree's name scope: done here, not on the
// drawing thread.
void keepDestination(Area& area)
{
    if (!area.hasAttribute(KwName(KN_id))) {
        const KwName id = area.getID();
        if (!id.isEmpty())
            area.setAttribute(KwName(KN_id), KwValue(id));
    }
    if (!area.hasAttribute(KwName(KN_kwr_destination_type))) {
        const UnicodeString view = area.getDestinationType();
        if (!view.isEmpty())
            area.setAttribute(KwName(KN_kwr_destination_type), KwValue(view, KW_UNIT_TEXT));
    }
}

} // namespace

void Area::writeGeneratingElement()
{
    if (!generatedBy_ || isLoaded() || !makesTaggedPdf(*this))
        return;
    setAttribute(generatingElementName(), KwValue(generatedBy_->getLocalName().toString(), KW_UNIT_TEXT));
    const int32_t line = generatedBy_->getSourceLineNumber();
    const int32_t column = generatedBy_->getSourceColumnNumber();
    if (line >= 0 && column >= 0) {
        UnicodeString place;
        place += UnicodeString::fromUTF8(std::to_string(line));
        place += u':';
        place += UnicodeString::fromUTF8(std::to_string(column));
        setAttribute(generatingPlaceName(), KwValue(place, KW_UNIT_TEXT));
    }
}

KwName Area::getFOLocalName() const
{
    if (generatedBy_)
        return generatedBy_->getLocalName();
    if (!isLoaded())
        return KwName();
    const KwValue& kept = getAttribute(generatingElementName());
    return kept.isNull() ? KwName() : KwName(kept.toString());
}

uintptr_t Area::getObjectKey() const
{
    if (generatedBy_)
        return reinterpret_cast<uintptr_t>(generatedBy_);
    if (!isLoaded())
        return 0;
    // Line and column of the element's start: one element each.
    const KwValue& kept = getAttribute(generatingPlaceName());
    if (kept.isNull())
        return 0;
    std::string text;
    kept.toString().toUTF8String(text);
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return 0;
    const uint64_t line = std::strtoull(text.c_str(), nullptr, 10);
    const uint64_t column = std::strtoull(text.c_str() + colon + 1, nullptr, 10);
    return static_cast<uintptr_t>(((line << 24) | (column & 0xFFFFFF)) + 1);
}

void Area::keepGeneratedTrait(FPName name)
{
    const KwName local = name.getLocalName();
    if (!generatedBy_ || isLoaded() || hasAttribute(local) || !generatedBy_->hasExplicitProperty(name))
        return;
    const KwValue value = getFOTrait(name);
    if (!value.isNull())
        setAttribute(local, value);
}

void Area::keepDrawingTraits()
{
    if (!generatedBy_ || isLoaded() || isLineArea() || isText() || isGlyphArea())
        return;
    for (KwNameEnum name : kDrawingTraits)
        keepGeneratedTrait(FPName(name));
    if (kw_cast<PageViewportArea>(this))
        keepPageTraits(*this);
}

void Area::keepForDrawing()
{
    if (isLoaded())
        return;
    if (generatedBy_ && getSourceLineNumber() < 0) {
        setSourceLineNumber(generatedBy_->getSourceLineNumber());
        setSourceColumnNumber(generatedBy_->getSourceColumnNumber());
    }
    keepDrawingTraits();
    if (isLinkDestination())
        keepDestination(*this);
    setFlag2(AreaFlag2::DRAWING_TAGGED, generatedBy_ && makesTaggedPdf(*this));
    keepDrawingValues();
}

Area::SourcePlace Area::getSourcePlace() const
{
    SourcePlace place;
    place.line = getSourceLineNumber();
    place.column = getSourceColumnNumber();
    if (generatedBy_) {
        place.name = generatedBy_->getNodeName();
        if (place.line < 0) {
            place.line = generatedBy_->getSourceLineNumber();
            place.column = generatedBy_->getSourceColumnNumber();
        }
    }
    return place;
}

} // namespace RynEngine
