// fo:basic-link, fo:bookmark-tree, fo:bookmark and fo:bookmark-title.
#include "FOTree/FOLinkElements.h"
#include "FONodeTests.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwParser.h>

namespace RynEngine {

namespace {

constexpr KwNameEnum linkGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY), KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND), KwNameEnum(FP_GROUP_MARGIN_INLINE),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum linkProps[] = {
    KN_alignment_adjust, KN_alignment_baseline, KN_baseline_shift,
    KN_destination_placement_offset, KN_dominant_baseline, KN_external_destination, KN_id,
    KN_indicate_destination, KN_internal_destination, KN_keep_together, KN_keep_with_next,
    KN_keep_with_previous, KN_line_height, KN_show_destination, KN_target_processing_context,
    KN_target_presentation_context, KN_target_stylesheet,
};

// Shared by fo:bookmark and fo:bookmark-title.
constexpr KwNameEnum accessibility[] = { KwNameEnum(FP_GROUP_ACCESSIBILITY) };
constexpr KwNameEnum bookmarkProps[] = {
    KN_external_destination, KN_internal_destination, KN_starting_state,
};
constexpr KwNameEnum titleProps[] = { KN_font_style, KN_font_weight };

// Goes through the value's text form, so the property need not be stored as a name. Empty text
// gives a default KwName.
KwName computedName(const FObject* fo, KwNameEnum property)
{
    const UnicodeString text = valueText(fo->getComputedProperty(FPName(property)));
    return text.isEmpty() ? KwName() : KwName(text);
}

} // namespace

// --- fo:basic-link -----------------------------------------------------------------

FOBasicLink::~FOBasicLink() = default;

KwNameList FOBasicLink::getPropertyGroups() const
{
    return KwNameList(linkGroups);
}

KwNameList FOBasicLink::getSpecificProperties() const
{
    return KwNameList(linkProps);
}

// Markers are accepted only as the first child or directly after another marker, so marker,
// marker, inline passes and inline, marker does not.
bool FOBasicLink::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isMarkerNode(child))
        return !previous || isMarkerNode(previous);
    return child->isInline() || child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

void FOBasicLink::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    KwPtr<Area> area = createArea(KwName(KN_InlineArea), ctx->getCurrentArea());
    if (!area)
        return;
    // The area is pushed before the trial check below, so a trial pass lays out the link's content
    // inside an inline area just as the real pass does.
    ctx->pushArea(area.get());
    // A trial layout is laid out again for real: it registers nothing.
    if (ctx->isTrialPass())
        return;
    const UnicodeString target = valueText(getComputedProperty(FPName(KN_internal_destination)));
    const KwValue destination = KwParser::parseInternalDestination(target, 1);
    // The parsed destination is a set of named items, and only a non-empty name under nameddest is
    // registered with the context. A link with just an external destination leaves the target text
    // without such a name and registers nothing.
    const KwValue& id = destination.getNamedItem(KwName(u"nameddest"));
    Formatter* formatter = getFormatter();
    // The second pass of two-pass formatting checks the same links again.
    if (id.isName() && !KwName(id.getNameValue()).isEmpty() && formatter
        && formatter->getTwoPassState() != 2)
        ctx->addInternalDestination(KwName(id.getNameValue()));
    // Set whether or not a named destination was registered, so links to external destinations are
    // marked too. Areas of a trial pass never get here.
    area->setFlag(AreaFlag::LINK, true);
}

// Counterpart of the push in format.
void FOBasicLink::finishFormat()
{
    closeGeneratedArea(this);
}

// --- fo:bookmark-tree --------------------------------------------------------------

FOBookmarkTree::~FOBookmarkTree() = default;

KwNameList FOBookmarkTree::getSpecificProperties() const
{
    return KwNameList();
}

// The previous sibling does not matter, since bookmarks are the one kind of child and may repeat.
bool FOBookmarkTree::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)previous;
    return isFONamed(child, KN_bookmark);
}

// --- fo:bookmark -------------------------------------------------------------------

FOBookmark::~FOBookmark() = default;

KwNameList FOBookmark::getPropertyGroups() const
{
    return KwNameList(accessibility);
}

KwNameList FOBookmark::getSpecificProperties() const
{
    return KwNameList(bookmarkProps);
}

// The order is one title, then nested bookmarks. Title, bookmark, bookmark passes; a second title
// fails because it has a previous sibling.
bool FOBookmark::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isFONamed(child, KN_bookmark_title))
        return !previous;
    if (isFONamed(child, KN_bookmark))
        return isFONamed(previous, KN_bookmark_title) || isFONamed(previous, KN_bookmark);
    return false;
}

// The depth stays raised until finishFormat, so the title and nested bookmarks formatted in
// between see it. Counting from 0, a title in a bookmark inside another bookmark reads 2.
void FOBookmark::format()
{
    if (FContext* ctx = getFContext())
        ctx->addBookmarkDepth(1);
}

// Must undo exactly what format added, or the following sibling would be recorded at the wrong
// level.
void FOBookmark::finishFormat()
{
    if (FContext* ctx = getFContext())
        ctx->addBookmarkDepth(-1);
}

// --- fo:bookmark-title -------------------------------------------------------------

FOBookmarkTitle::~FOBookmarkTitle() = default;

KwNameList FOBookmarkTitle::getPropertyGroups() const
{
    return KwNameList(accessibility);
}

KwNameList FOBookmarkTitle::getSpecificProperties() const
{
    return KwNameList(titleProps);
}

bool FOBookmarkTitle::isValidChild(KwNode*, KwNode*) const
{
    return false;
}

// Records the whole bookmark entry, not just its title: destinations, action type and starting
// state are read from the parent bookmark, while style, weight and colour come from the title
// itself. No area is created; the entry is attached to the current one.
void FOBookmarkTitle::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    const FObject* bookmark = kw_cast<FObject>(getParentNode());
    Area* area = ctx->getCurrentArea();
    // Without a parent object or a current area no entry is recorded, but the context is still
    // moved past the title's content below.
    if (bookmark && area) {
        UnicodeString title = getContentText(true);
        // Line feeds become spaces before trimming, so a title typed over several lines forms one:
        // a line feed, "Part", a line feed, "One" and a final line feed give "Part One".
        title.findAndReplace(UnicodeString(char16_t(0x000A)), UnicodeString(char16_t(0x0020)));
        title.trim();
        area->setBookmarkTree(ctx->getBookmarkDepth(), title,
            valueText(bookmark->getComputedProperty(FPName(KN_internal_destination))),
            valueText(bookmark->getComputedProperty(FPName(KN_external_destination))),
            computedName(bookmark, KN_kwr_action_type), computedName(bookmark, KN_starting_state),
            computedName(this, KN_font_style),
            getComputedProperty(FPName(KN_font_weight)).getIntegerValue(),
            KwColor(getComputedProperty(FPName(KN_color))));
    }
    // The title's text is the entry's, not the page's.
    ctx->previousNodeFrom(this, true);
}

} // namespace RynEngine
