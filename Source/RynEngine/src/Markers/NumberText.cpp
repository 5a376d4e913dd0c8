// The shared steps of the number-showing objects: the parts and origin of a
// page number, the cited area of an id, and laying a number text out with
// its folio prefix and suffix and its letter spacing.
#include "Bidi/Bidi.h"
#include "Markers/PageNumberText.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/RySpace.h>

#include "Graphics/GraphicArea.h"

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

namespace PageNumberText {

namespace {

// 0.001 mm in points: below this a letter spacing counts as none.
constexpr float kAlmostZero = 0.001f * 72.0f / 25.4f;

} // namespace

bool isTrue(const FObject* fo, KwNameEnum property)
{
    return fo->getComputedProperty(FPName(property)).isTrue();
}

KwName idOf(const FObject* fo, KwNameEnum property)
{
    // The name of the id's text, as the id tables file it (a name read
    // from the document may be one of its own scope).
    const KwValue v = fo->getComputedProperty(FPName(property));
    const UnicodeString text = v.isString() ? v.getStringValue()
        : v.isName()                        ? KwName(v.getNameValue()).toString()
                                            : UnicodeString();
    return text.isEmpty() ? KwName() : KwName(text);
}

int32_t partsOf(const FObject* fo, const Area* columnSource)
{
    const KwValue type = fo->getComputedProperty(FPName(KN_kwr_number_type));
    int32_t parts = type.isName() ? Area::getNumberType(type.getNameValue()) : kPagePart;
    if ((parts & kColumnPart) && (!columnSource || columnSource->getColumnCount() <= 1))
        parts &= ~kColumnPart;
    return parts;
}

Area* citedArea(const FContext* context, KwName id)
{
    if (!context || id.isEmpty())
        return nullptr;
    Area* area = context->getAreaById(id);
    if (area && kw_cast<AreaRoot>(area)) {
        // The root's id stands for the document: its first page.
        KwRCObject* page = area->getAttribute(KwName(KN_page)).getRCObject();
        area = page ? kw_cast<Area>(page) : area->getFirstChildArea();
    }
    // A split area's entry follows its continuation; the id names where
    // the element starts, so its first part on a page is cited.
    if (area)
        for (Area* part = area->getFirstContinued(); part && part != area; part = part->getNextContinued())
            if (part->getContainingPage()) {
                area = part;
                break;
            }
    return area && area->getContainingPage() ? area : nullptr;
}

bool originOf(const FObject* fo, const FContext* context, bool absolute, int32_t* origin)
{
    *origin = 0;
    const KwName id = idOf(fo, KN_kwr_origin_id);
    if (id.isEmpty())
        return true;
    const Area* area = citedArea(context, id);
    if (!area)
        return false;
    *origin = area->getPageNumber(absolute ? Area::PNT_ABS_PAGE : Area::PNT_PAGE);
    return true;
}

UnicodeString numberOf(
    const FObject* fo, const Area* area, int32_t parts, int32_t origin, UnicodeString* prefix)
{
    UnicodeString text;
    if (prefix)
        prefix->remove();
    if (parts & kPagePart) {
        const bool absolute = isTrue(fo, KN_kwr_absolute_page_number);
        UnicodeString pagePrefix;
        text = area->getFormattedPageNumber(&pagePrefix, nullptr,
            absolute ? Area::PNT_ABS_PAGE : Area::PNT_PAGE, origin);
        fo->transformText(text);
        if (prefix && !pagePrefix.isBogus() && !isTrue(fo, KN_kwr_suppress_prefix))
            *prefix = pagePrefix;
    }
    if (parts & kColumnPart) {
        UnicodeString column = area->getFormattedPageNumber(nullptr, nullptr, Area::PNT_COLUMN, 0);
        fo->transformText(column);
        text += column;
    }
    return text;
}

UnicodeString scalingValueOf(const FObject* fo, const Area* viewport)
{
    const auto* graphic = kw_cast<GraphicViewportArea>(const_cast<Area*>(viewport));
    if (!graphic)
        return UnicodeString();
    const KwValue option = fo->getComputedProperty(FPName(KN_scale_option));
    const bool height = option.isName() && option.getNameValue() == KN_height;
    const float scale = height ? graphic->getScaleY() : graphic->getScaleX();
    // The intrinsic scale as a fraction (100% = 1); none or 0 is 1.
    const KwValue intrinsic = fo->getComputedProperty(FPName(KN_intrinsic_scale_value));
    float base = intrinsic.isPercentage() ? intrinsic.getRealValue() / 100.0f
        : intrinsic.isNumeric()           ? intrinsic.getRealValue()
                                          : 1.0f;
    if (!std::isfinite(base) || base == 0.0f)
        base = 1.0f;
    double value = std::round(double(scale) / double(base) * 100.0);
    if (!std::isfinite(value))
        value = 100;
    value = std::clamp(value, -1e12, 1e12);
    const KwValue format = fo->getComputedProperty(FPName(KN_format));
    const KwValue separator = fo->getComputedProperty(FPName(KN_grouping_separator));
    const KwValue size = fo->getComputedProperty(FPName(KN_grouping_size));
    const KwValue letter = fo->getComputedProperty(FPName(KN_letter_value));
    UnicodeString text = KwUtil::formatNumber(int64_t(value),
        format.isNull() || format.getStringValue().isEmpty() ? UnicodeString(u"1") : format.getStringValue(),
        separator.isNull() ? UnicodeString() : separator.getStringValue(),
        size.isNumeric() ? size.getIntegerValue() : 0, KwLang(),
        letter.isName() ? letter.getNameValue() : KwName(KN_auto));
    fo->transformText(text);
    return text;
}

KwLength letterSpacingOf(const FObject* fo)
{
    const KwValue v = fo->getComputedProperty(FPName(KN_letter_spacing));
    if (v.isNull() || v.isName() || v.isString())
        return KwLength(0);
    const KwLength length = v.isLength() ? v.getLengthValue() : RySpace(v, RySpace::SSType(0)).getOptimum();
    if (length.isAuto() || std::fabs(length.getValue()) < kAlmostZero)
        return KwLength(0);
    return length;
}

bool dropDuplicateCitation(FContext* context, const UnicodeString& text)
{
    LineArea* line = context->getCurrentLineArea();
    if (!line)
        return false;
    // The last area of the line generated by a citation, walking back
    // through the areas laid out before this one.
    Area* previous = nullptr;
    for (KwNode* n = line->getLastChild(); n && n != line;) {
        auto* a = kw_cast<Area>(n);
        const FObject* by = a ? a->getGeneratedBy() : nullptr;
        if (a && by && by->getFOName() == KwName(KN_page_number_citation) && !kw_cast<TextArea>(a)) {
            previous = a;
            break;
        }
        if (KwNode* last = n->getLastChild(); last && a && !kw_cast<TextArea>(a)) {
            n = last;
            continue;
        }
        while (n != line && !n->getPreviousSibling())
            n = n->getParentNode();
        if (n == line)
            break;
        n = n->getPreviousSibling();
    }
    if (!previous || previous->getActualText() != text)
        return false;
    // Areas opened after the earlier citation (an inline or a link that
    // holds only this one) are closed and go with the separators; those
    // holding both citations stay open for the rest of their content.
    auto holds = [](const Area* outer, const Area* inner) {
        for (const Area* p = inner; p; p = p->getParentArea())
            if (p == outer)
                return true;
        return false;
    };
    for (Area* current = context->getCurrentArea();
         current && current != line && holds(line, current) && !holds(current, previous);
         current = context->getCurrentArea())
        context->popArea();
    // The separators after it, up to the areas still open.
    for (Area* level = previous; level && level != line; level = level->getParentArea()) {
        for (Area* a = level->getNextSiblingArea(); a;) {
            Area* next = a->getNextSiblingArea();
            const bool open = !a->isFinished();
            if (!open)
                level->getParentArea()->removeChild(a);
            a = next;
        }
    }
    line->restackContinuation();
    return true;
}

bool hasFinishedFormatting(const FObject* fo)
{
    return fo->getFlag(FOFlag::FORMATTED) && !fo->getFlag(FOFlag::FORMATTING);
}

bool hasIdFinished(const Area* last, KwName id)
{
    // The last area may be made by content inside the element (its static
    // content, a block), which finishes long before the element does.
    for (const KwNode* n = last ? last->getGeneratedBy() : nullptr; n && n->isFO(); n = n->getParentNode()) {
        const auto* fo = static_cast<const FObject*>(n);
        if (fo->hasExplicitProperty(FPName(KN_id)) && idOf(fo, KN_id) == id)
            return hasFinishedFormatting(fo);
    }
    return false;
}

} // namespace PageNumberText

namespace {

// The first fo:folio-prefix (or suffix) of a page sequence, before its
// flows.
const FObject* folioElement(const Area* cited, KwNameEnum name)
{
    const Area* page = cited ? cited->getContainingPage() : nullptr;
    const FObject* sequence = page ? page->getGeneratedBy() : nullptr;
    if (!sequence || sequence->getFOName() != KwName(KN_page_sequence))
        return nullptr;
    for (const KwNode* n = sequence->getFirstChild(); n; n = n->getNextSibling()) {
        const FObject* fo = kw_cast<FObject>(n);
        if (!fo)
            continue;
        const KwName child = fo->getFOName();
        if (child == KN_flow || child == KN_static_content)
            break;
        if (child == KwName(name))
            return fo;
    }
    return nullptr;
}

// The text of a folio prefix or suffix, laid out as plain text of the
// number's element.
bool formatFolio(FContext* context, FObject* element, const FObject* folio)
{
    if (!folio)
        return false;
    UnicodeString text = folio->getContentText(true);
    if (!text.isEmpty())
        context->formatText(text, element);
    return true;
}

} // namespace

TextArea* FObject::formatNumberText(
    const UnicodeString& prefix, const UnicodeString& number, const Area* cited)
{
    FContext* context = getFContext();
    if (!context || !context->getCurrentArea())
        return nullptr;
    const FObject* folioPrefix = nullptr;
    const FObject* folioSuffix = nullptr;
    if (cited && isPageNumberElement()) {
        if (!PageNumberText::isTrue(this, KN_kwr_suppress_prefix))
            folioPrefix = folioElement(cited, KN_folio_prefix);
        if (!PageNumberText::isTrue(this, KN_kwr_suppress_folio_suffix))
            folioSuffix = folioElement(cited, KN_folio_suffix);
    }
    formatFolio(context, this, folioPrefix);

    // A number in a right-to-left numbering (Hebrew letters) runs right to
    // left; digits keep the direction of the text around them.
    const UChar32 first = number.isEmpty() ? 0 : number.char32At(0);
    const UCharDirection bidi = u_charDirection(first);
    const bool rtl = bidi == U_RIGHT_TO_LEFT || bidi == U_RIGHT_TO_LEFT_ARABIC;
    setExplicitProperty(FPName(KN_direction), KwValue(rtl ? KN_rtl : KN_ltr));
    BidiOverrideImpl embedding;
    const bool embedded = Bidi::openNumberOverride(this, rtl, embedding);

    if (!folioPrefix && !prefix.isEmpty())
        context->formatText(prefix, this);
    if (!number.isEmpty())
        context->formatText(number, this);
    Area* current = context->getCurrentArea();
    TextArea* result = kw_cast<TextArea>(current ? current->getLastChildArea() : nullptr);
    if (embedded)
        Bidi::closeNumberOverride(this, embedding);

    const int32_t characters = number.countChar32();
    const KwLength spacing = PageNumberText::letterSpacingOf(this);
    if (result && characters > 1 && spacing != KwLength(0)) {
        RyLengthRange ipd = result->getIPDimRange();
        ipd += RyLengthRange(spacing * float(characters - 1));
        result->setIPDimRange(ipd);
        result->setFlag2(AreaFlag2::LETTER_SPACED, true);
        // The line booked the number at its measured width.
        if (LineArea* line = context->getCurrentLineArea()) {
            RyLengthRange amount = line->getContentAmount();
            amount += RyLengthRange(spacing * float(characters - 1));
            line->setContentAmount(amount);
        }
    }
    formatFolio(context, this, folioSuffix);
    return result;
}

} // namespace RynEngine
