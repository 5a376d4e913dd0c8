// The format steps of fo:page-number, fo:page-number-citation(-last),
// fo:scaling-value-citation and the footnote-number extension elements.
#include "Markers/PageNumberElements.h"

#include "FOTree/FONodeTests.h"
#include "Graphics/GraphicArea.h"
#include "Markers/PageNumberText.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwUtil.h>

#include <cmath>

namespace RynEngine {

using namespace PageNumberText;

namespace {

constexpr KwNameEnum kGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_FONT),
    KwNameEnum(FP_GROUP_MARGIN_INLINE), KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

// The list has no trailing comma, so each array below writes its own comma after the macro and
// adds the properties that only its element reads.
#define RYN_NUMBER_INLINE_PROPS                                                                    \
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift, KN_dominant_baseline, KN_id,    \
        KN_keep_with_next, KN_keep_with_previous, KN_letter_spacing, KN_line_height,                \
        KN_text_altitude, KN_text_decoration, KN_text_depth, KN_text_shadow, KN_text_transform,    \
        KN_visibility, KN_word_spacing, KN_wrap_option, KN_color, KN_direction

constexpr KwNameEnum kPageNumberProps[] = {
    RYN_NUMBER_INLINE_PROPS, KN_score_spaces, KN_kwr_suppress_prefix, KN_kwr_suppress_folio_suffix,
    KN_kwr_number_type, KN_kwr_origin_id, KN_kwr_absolute_page_number,
};

constexpr KwNameEnum kCitationProps[] = {
    RYN_NUMBER_INLINE_PROPS, KN_score_spaces, KN_kwr_suppress_prefix, KN_kwr_suppress_folio_suffix,
    KN_kwr_number_type, KN_kwr_origin_id, KN_kwr_absolute_page_number, KN_ref_id,
    KN_kwr_suppress_duplicate_citation, KN_kwr_placeholder_page_number, KN_kwr_placeholder_prefix,
};

// Unlike kCitationProps this has no kwr:suppress-duplicate-citation, which formatCitation reads
// only for the plain form, and it adds page-citation-strategy.
constexpr KwNameEnum kCitationLastProps[] = {
    RYN_NUMBER_INLINE_PROPS, KN_score_spaces, KN_kwr_suppress_prefix, KN_kwr_suppress_folio_suffix,
    KN_kwr_number_type, KN_kwr_origin_id, KN_kwr_absolute_page_number, KN_ref_id,
    KN_kwr_placeholder_page_number, KN_kwr_placeholder_prefix, KN_page_citation_strategy,
};

constexpr KwNameEnum kFootnoteNumberProps[] = {
    RYN_NUMBER_INLINE_PROPS, KN_ref_id, KN_kwr_number_type, KN_kwr_origin_id,
    KN_kwr_absolute_page_number,
};

constexpr KwNameEnum kScalingProps[] = {
    RYN_NUMBER_INLINE_PROPS, KN_score_spaces, KN_country, KN_format, KN_grouping_separator,
    KN_grouping_size, KN_intrinsic_scale_value, KN_language, KN_letter_value, KN_ref_id,
    KN_scale_option,
};

#undef RYN_NUMBER_INLINE_PROPS

// Stands in the element's text for a number that only layout can supply.
constexpr UChar kObjectReplacement = 0xFFFC;

// Opens the unbreakable inline area that holds a number.
Area* openNumberArea(FObject* fo, FContext* context)
{
    // The local reference ends with this function and the pointer returned owns nothing, so
    // callers rely on the area tree or the context to keep the area alive.
    KwPtr<Area> area = fo->createArea(KwName(KN_InlineArea), context->getCurrentArea());
    if (!area)
        return nullptr;
    area->setFlag(AreaFlag::KEEP_TOGETHER, true);
    // From here on, text the caller formats goes into this area. Each caller that gets a non-null
    // area has to pair the call with closeNumberArea, or later content would land in the number's
    // area as well.
    context->pushArea(area.get());
    return area.get();
}

void closeNumberArea(FContext* context, Area* area)
{
    // Pops only while the number's area is still on top. If formatting left another area current,
    // popping would take away one that this code did not push.
    if (context->getCurrentArea() == area)
        context->popArea();
}

bool inStaticContent(const FContext* context)
{
    const FObject* flow = context->getCurrentFlow();
    // Without a current flow the answer is false, so the number is treated as flow content and
    // registered for later resolution.
    return flow && flow->getFOName() == KwName(KN_static_content);
}

// Registration is skipped while content is only measured.
void registerLate(FContext* context, Area* area)
{
    // A null area is accepted, so callers can pass on the result of text formatting without
    // checking it first.
    if (area && !context->isTrialPass())
        context->addUnresolvedArea(area);
}

// The texts of a citation not resolved yet: the interim text shown ("0" in
// the page's numbering) and the wider placeholder it is laid out with.
struct Placeholder {
    UnicodeString prefix;
    UnicodeString interim;
    UnicodeString layout;
};

Placeholder placeholderOf(const FObject* fo, const Area* page, int32_t parts)
{
    Placeholder p;
    // Without a page all three texts stay empty, and the citation is formatted with an empty
    // number.
    if (!page)
        return p;
    UnicodeString pagePrefix = page->getPageNumberPrefix();
    if (parts & kPagePart) {
        p.interim = page->getFormattedPageNumber(nullptr, nullptr, Area::PNT_INTERIM, 0);
        const KwValue given = fo->getComputedProperty(FPName(KN_kwr_placeholder_page_number));
        bool numeric = false;
        int32_t n = 0;
        // A placeholder page number may come as a number or as a string holding one; any other
        // value leaves numeric false and falls back to the page's own wide form.
        if (given.isNumeric()) {
            numeric = true;
            n = given.getIntegerValue();
        } else if (given.isString()) {
            const UnicodeString text = given.getStringValue();
            UErrorCode status = U_ZERO_ERROR;
            (void)status;
            const std::string utf8 = [&] { std::string s; text.toUTF8String(s); return s; }();
            char* end = nullptr;
            const long v = std::strtol(utf8.c_str(), &end, 10);
            // The whole string must be a number: "123" ends the parse at the terminator and gives
            // 123, while "12a" stops at the "a" and is refused. The empty string needs its own
            // test, because there the parse also ends at the terminator.
            numeric = !utf8.empty() && end && *end == '\0';
            n = int32_t(v);
        }
        p.layout = numeric ? page->getFormattedPageNumber(nullptr, nullptr, Area::PNT_GIVEN_NUMBER, n)
                           : page->getFormattedPageNumber(nullptr, nullptr, Area::PNT_PAGE_PLUS_500, 0);
        // Transformed before the column part is added, so text-transform affects only the page
        // part here.
        fo->transformText(p.interim);
        fo->transformText(p.layout);
    }
    if (parts & kColumnPart) {
        const UnicodeString column
            = page->getFormattedPageNumber(nullptr, nullptr, Area::PNT_COLUMN_PLACEHOLDER, 0);
        // The same column text goes to both strings, so they can differ only in the page part. A
        // citation that shows just the column has equal texts, and showInterim then leaves the
        // number as it was laid out.
        p.interim += column;
        p.layout += column;
    }
    // Without a prefix of the page, "." keeps a little room: the page the
    // citation resolves to may have one.
    const KwValue placeholderPrefix = fo->getComputedProperty(FPName(KN_kwr_placeholder_prefix));
    // A prefix given on the element wins over the page's own; an empty string counts as not given.
    if (placeholderPrefix.isString() && !placeholderPrefix.getStringValue().isEmpty())
        p.prefix = placeholderPrefix.getStringValue();
    else if (pagePrefix.isBogus() || pagePrefix.isEmpty())
        p.prefix = UnicodeString(u'.');
    else
        p.prefix = pagePrefix;
    return p;
}

// An unresolved citation shows its interim text; its prefix area shows a
// single space (a joiner after a no-break space) until resolved.
void showInterim(TextArea* number, const Placeholder& p, bool prefixed)
{
    if (!number)
        return;
    // The swap comes after the number has been laid out with the wider text, so the line was
    // filled with room for the number that will replace it.
    if (p.interim != p.layout)
        number->setText(p.interim);
    if (!prefixed)
        return;
    // The prefix has no pointer of its own and is found as the area just before the number.
    // Comparing the generating objects keeps ordinary text in front of the citation from being
    // overwritten when no prefix area was made.
    auto* prefixArea = kw_cast<TextArea>(number->getPreviousSiblingArea());
    if (!prefixArea || prefixArea->getGeneratedBy() != number->getGeneratedBy())
        return;
    const UnicodeString before = prefixArea->getText();
    // An empty prefix gives 0 here and so ends up as a plain space.
    const UChar last = before.isEmpty() ? 0 : before.charAt(before.length() - 1);
    prefixArea->setText(UnicodeString(last == 0x00A0 || last == 0x200D ? UChar(0x200D) : UChar(0x20)));
}

// Citation step shared by fo:page-number-citation and its -last form.
void formatCitation(FObject* fo, bool last)
{
    FContext* context = fo->getFContext();
    if (!context || !context->getCurrentArea())
        return;
    const KwValue refValue = fo->getRequiredProperty(FPName(KN_ref_id));
    const KwName id = idOf(fo, KN_ref_id);
    Area* page = context->getCurrentPage();
    // The -last form looks up no area here, so resolved below is false for it and it takes the
    // placeholder path even when the cited element already stands on a page.
    Area* cited = last ? nullptr : citedArea(context, id);
    const bool absolute = isTrue(fo, KN_kwr_absolute_page_number);
    int32_t origin = 0;
    // An origin that is named but not laid out yet keeps the citation unresolved, even when the
    // cited area is known, since the relative number cannot be worked out.
    const bool originKnown = originOf(fo, context, absolute, &origin);
    // Whether a column part is shown depends on the columns of the cited page; until that is
    // known, the citation's own page decides.
    const int32_t parts = partsOf(fo, cited ? cited : page);

    UnicodeString prefix;
    UnicodeString text;
    Placeholder placeholder;
    const bool resolved = !id.isEmpty() && cited && originKnown;
    if (id.isEmpty()) {
        // With no id there is nothing to resolve later: one space is laid out and the function
        // returns before any registration.
        text = UnicodeString(u' ');
    } else if (resolved) {
        text = numberOf(fo, cited, parts, origin, &prefix);
    } else {
        placeholder = placeholderOf(fo, page, parts);
        if (!last || !isTrue(fo, KN_kwr_suppress_prefix))
            prefix = placeholder.prefix;
        text = placeholder.layout;
    }
    (void)refValue;

    // Only a final text can be compared, hence the test for resolved; a prefix "A-" and number
    // "12" are compared as "A-12". This must run before openNumberArea, because a dropped citation
    // may leave no area behind.
    if (resolved && !last && isTrue(fo, KN_kwr_suppress_duplicate_citation)
        && dropDuplicateCitation(context, prefix + text))
        return;

    Area* area = openNumberArea(fo, context);
    if (!area)
        return;
    TextArea* number = fo->formatNumberText(prefix, text, last ? nullptr : cited);
    // Closed before number is tested for null, so the area is popped on the failing path too.
    closeNumberArea(context, area);

    // A trial pass ends here, so an unresolved citation keeps its wide layout text while it is
    // being measured.
    if (id.isEmpty() || context->isTrialPass() || !number)
        return;
    if (resolved) {
        // A page before the current one is final; a later one may still
        // move, and so may a column of this page.
        const Area* citedPage = cited->getContainingPage();
        // Cited from page 5, an area on page 3 is earlier; one on page 5 or page 7 is not, and its
        // number is registered to be checked again.
        const bool earlier = citedPage && page && citedPage != page
            && citedPage->getAbsPageNumber() < page->getAbsPageNumber();
        const bool otherColumn = (parts & kColumnPart)
            && cited->getColumnNumber() != number->getColumnNumber();
        Formatter* formatter = fo->getFormatter();
        const bool secondPass = formatter && formatter->getTwoPassState() == 2;
        // An earlier page settles the page part but not a differing column: a citation showing
        // columns that stands in column 2 and cites column 1 of an earlier page is still
        // registered. In the second pass the resolved number is taken as it is.
        if ((earlier && !otherColumn) || secondPass)
            return;
        registerLate(context, number);
        return;
    }
    registerLate(context, number);
    showInterim(number, placeholder, !prefix.isEmpty());
}

} // namespace

// --- Shared answers ------------------------------------------------------------------

#define RYN_NUMBER_ELEMENT_COMMON(cls, props)                                                      \
    cls::~cls() = default;                                                                         \
    KwNameList cls::getPropertyGroups() const { return KwNameList(kGroups); }                      \
    KwNameList cls::getSpecificProperties() const { return KwNameList(props); }

// Kept apart from the common macro because FOScalingValueCitation uses only that one and declares
// no getText.
#define RYN_NUMBER_ELEMENT_TEXT(cls)                                                               \
    UnicodeString cls::getText() const { return UnicodeString(kObjectReplacement); }

RYN_NUMBER_ELEMENT_COMMON(FOPageNumber, kPageNumberProps)
RYN_NUMBER_ELEMENT_TEXT(FOPageNumber)
RYN_NUMBER_ELEMENT_COMMON(FOPageNumberCitation, kCitationProps)
RYN_NUMBER_ELEMENT_TEXT(FOPageNumberCitation)
RYN_NUMBER_ELEMENT_COMMON(FOPageNumberCitationLast, kCitationLastProps)
RYN_NUMBER_ELEMENT_TEXT(FOPageNumberCitationLast)
RYN_NUMBER_ELEMENT_COMMON(FOScalingValueCitation, kScalingProps)
RYN_NUMBER_ELEMENT_COMMON(KWROFootnoteNumber, kFootnoteNumberProps)
RYN_NUMBER_ELEMENT_TEXT(KWROFootnoteNumber)
RYN_NUMBER_ELEMENT_COMMON(KWROFootnoteNumberCitation, kFootnoteNumberProps)
RYN_NUMBER_ELEMENT_TEXT(KWROFootnoteNumberCitation)

#undef RYN_NUMBER_ELEMENT_COMMON
#undef RYN_NUMBER_ELEMENT_TEXT

// --- fo:page-number ----------------------------------------------------------------

void FOPageNumber::format()
{
    FContext* context = getFContext();
    if (!context || !context->getCurrentArea())
        return;
    // Taken from the enclosing area, before the number's own area is opened.
    const int32_t parts = partsOf(this, context->getCurrentArea());
    Area* area = openNumberArea(this, context);
    if (!area)
        return;
    int32_t origin = 0;
    // The answer is ignored on purpose of layout: unlike a citation, a page number is set at once
    // with whatever origin holds, which starts at 0, instead of falling back to a placeholder.
    originOf(this, context, isTrue(this, KN_kwr_absolute_page_number), &origin);
    UnicodeString prefix;
    const UnicodeString text = numberOf(this, area, parts, origin, &prefix);
    TextArea* number = formatNumberText(prefix, text, area);
    closeNumberArea(context, area);
    // Static content is laid out anew for each page: its page number is
    // final, its column number is not.
    if (!inStaticContent(context) || (parts & kColumnPart))
        registerLate(context, number);
}

// --- Citations ---------------------------------------------------------------------------

void FOPageNumberCitation::format()
{
    formatCitation(this, false);
}

void FOPageNumberCitationLast::format()
{
    formatCitation(this, true);
}

// --- fo:scaling-value-citation ----------------------------------------------------

void FOScalingValueCitation::format()
{
    FContext* context = getFContext();
    if (!context || !context->getCurrentArea())
        return;
    const KwName id = idOf(this, KN_ref_id);
    Area* found = id.isEmpty() ? nullptr : context->getAreaById(id);
    bool unresolved = false;
    UnicodeString text;
    if (!found) {
        // "100" is shown while no area is found for the id. It also serves when no id is given,
        // but then unresolved stays false and the text is final.
        text = u"100";
        transformText(text);
        unresolved = !id.isEmpty();
    } else if (!kw_cast<GraphicViewportArea>(found)) {
        // The id names something other than a graphic viewport. The text stays empty, becomes a
        // space below, and is not registered.
        reportError(0x2B88, getNodeName(), id.toString());
    } else {
        text = scalingValueOf(this, found);
    }
    if (text.isEmpty())
        text = UnicodeString(u' ');
    Area* area = openNumberArea(this, context);
    if (!area)
        return;
    context->formatText(text, this);
    // Read while the number's area is still at hand; this first child is what gets registered when
    // the graphic has not been laid out yet.
    Area* first = area->getFirstChildArea();
    closeNumberArea(context, area);
    if (unresolved)
        registerLate(context, first);
}

// --- kwr:footnote-number and kwr:footnote-number-citation ---------------------------

void KWROFootnoteNumber::setFootnoteNumber(int32_t n)
{
    footnoteNumberAssigned_ = true;
    // A negative n keeps the number already held: after 4, a call with -1 still leaves 4.
    if (n >= 0)
        footnoteNumber_ = n;
}

// Null means the position is valid; otherwise the direct parent is returned as the offending node.
// The walk goes up through nested objects, so a number in an fo:inline inside the citation's own
// fo:inline is accepted, and it stops at the first node that is not a formatting object.
KwNode* KWROFootnoteNumber::findInvalidParent(KwNode* parent) const
{
    // The footnote's citation: an fo:inline directly in an fo:footnote.
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode()) {
        if (isFONamed(p, KN_inline) && isFONamed(p->getParentNode(), KN_footnote))
            return nullptr;
    }
    return parent;
}

// Works as the check above, but accepts a place at any depth inside an fo:footnote-body that is a
// direct child of an fo:footnote.
KwNode* KWROFootnoteNumberCitation::findInvalidParent(KwNode* parent) const
{
    for (KwNode* p = parent; p && p->isFO(); p = p->getParentNode()) {
        if (isFONamed(p, KN_footnote_body) && isFONamed(p->getParentNode(), KN_footnote))
            return nullptr;
    }
    return parent;
}

void KWROFootnoteNumber::format()
{
    FContext* context = getFContext();
    if (!context || !context->getCurrentArea())
        return;
    Area* area = openNumberArea(this, context);
    if (!area)
        return;
    int32_t n = 0;
    // The area supplies both the formatted text and, through n, the plain number, so it has to be
    // open in the tree before this call.
    UnicodeString text = area->getFormattedPageNumber(nullptr, &n, Area::PNT_FOOTNOTE, 0);
    transformText(text);
    // Measuring must not change the stored number, and once numbers are frozen the one held stays,
    // though the text just formatted is still laid out.
    if (!context->isTrialPass() && !context->isFootnoteNumbersFrozen())
        footnoteNumber_ = n;
    TextArea* number = formatNumberText(UnicodeString(), text, area);
    closeNumberArea(context, area);
    if (!inStaticContent(context))
        registerLate(context, number);
}

void KWROFootnoteNumberCitation::format()
{
    FContext* context = getFContext();
    if (!context || !context->getCurrentArea())
        return;
    getRequiredProperty(FPName(KN_ref_id));
    const KwName id = idOf(this, KN_ref_id);
    Area* found = id.isEmpty() ? nullptr : context->getAreaById(id);
    // Nothing is laid out or registered for an id without an area; there is no placeholder here as
    // there is for page citations.
    if (!found)
        return;
    const FObject* by = found->getGeneratedBy();
    if (!by || by->getFOName() != KwName(KN_kwr_footnote_number)) {
        reportError(0x2B88, getNodeName(), id.toString());
        return;
    }
    // The footnote number's text lies in its inline area's last text.
    UnicodeString text;
    // Follows the last child at each level and stops at the first text area, which may be the
    // found area itself. If the chain ends without one, text stays empty and the citation lays
    // nothing out.
    for (const Area* a = found; a; a = a->getLastChildArea()) {
        if (kw_cast<TextArea>(a)) {
            text = a->getText();
            break;
        }
    }
    if (text.isEmpty())
        return;
    Area* area = openNumberArea(this, context);
    if (!area)
        return;
    // The text is copied as the footnote number shows it, already formatted and transformed there,
    // and is set here with this element's own properties.
    context->formatText(text, this);
    Area* last = area->getLastChildArea();
    closeNumberArea(context, area);
    if (!inStaticContent(context))
        registerLate(context, last);
}

} // namespace RynEngine
