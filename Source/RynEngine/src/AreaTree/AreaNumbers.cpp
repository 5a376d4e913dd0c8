// The numbers an area shows as text (page, column, footnote and line
// numbers in the formats of its page) and the revision and change bars an
// area carries.
#include <RynEngine/AreaTree/Area.h>

#include "AreaTraitNames.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

namespace RynEngine {

namespace {

// A number format of the page: its trait, else the value of its page
// sequence, else the given default.
UnicodeString formatOf(const Area* page, KwNameEnum property, const char16_t* fallback)
{
    KwValue v = page->getTrait(FPName(property));
    if (v.isNull())
        if (const FObject* by = page->getGeneratedBy())
            v = by->getComputedProperty(FPName(property));
    UnicodeString text = v.isString() ? v.getStringValue() : UnicodeString();
    return text.isEmpty() ? UnicodeString(fallback) : text;
}

} // namespace

UnicodeString Area::getFormattedPageNumber(
    UnicodeString* prefix, int32_t* number, PageNumberType type, int32_t value) const
{
    const Area* page = getContainingPage();
    if (!page) {
        if (prefix)
            prefix->remove();
        return UnicodeString();
    }
    int32_t n = 0;
    UnicodeString format;
    switch (type) {
    case PNT_GIVEN_NUMBER:
        n = value;
        format = page->getFormat();
        break;
    case PNT_COLUMN:
    case PNT_COLUMN_PLACEHOLDER:
        n = getPageNumber(type);
        // Columns are lettered unless the document says otherwise.
        format = u"A";
        break;
    case PNT_LINE:
        n = value;
        format = u"1";
        break;
    case PNT_FOOTNOTE:
        n = getPageNumber(type);
        format = formatOf(page, KN_kwr_footnote_number_format, u"1");
        break;
    default:
        n = getPageNumber(type);
        if (type != PNT_INTERIM) {
            // Counting from a given page: that page shows 1, pages before
            // it 0; a negative value counts on past the number.
            if (value > 0)
                n = std::max(n - value + 1, 0);
            else if (value < 0)
                n = n - value;
        }
        format = page->getFormat();
        break;
    }
    if (format.isEmpty())
        format = u"1";
    const UnicodeString separator = page->getTrait(FPName(KN_grouping_separator)).getStringValue();
    const KwValue size = page->getTrait(FPName(KN_grouping_size));
    const int32_t groupingSize = size.isNumeric() ? size.getIntegerValue() : 0;
    const KwValue letter = page->getTrait(FPName(KN_letter_value));
    const KwName letterValue = letter.isName() ? letter.getNameValue() : KwName(KN_auto);
    if (prefix)
        *prefix = page->getPageNumberPrefix();
    if (number)
        *number = n;
    return KwUtil::formatNumber(n, format, separator, groupingSize, KwLang(), letterValue);
}

void Area::findRevisionBar(std::set<RevisionBarInfo>& bars) const
{
    const KwName style = traitOf(this, KwName(KN_kwr_revision_bar_style)).getNameValue();
    const KwLength width(traitOf(this, KwName(KN_kwr_revision_bar_width)));
    if (isRevisionBarAvailable(style, width))
        bars.insert(RevisionBarInfo(*this));
    static const KwName next("next");
    for (KwValue link = getTrait(FPName(KN_change_bar)); !link.isNull();
         link = link.getNamedItem(next)) {
        if (!link.getNamedItem(KwName(KN_change_bar_class)).isNull()
            && !link.getNamedItem(KwName(KN_change_bar_class)).getNameValue().isEmpty())
            bars.insert(RevisionBarInfo(link));
    }
    for (KwNode* n = getFirstChild(); n && n->isArea(); n = n->getNextSibling())
        static_cast<const Area*>(n)->findRevisionBar(bars);
}

} // namespace RynEngine
