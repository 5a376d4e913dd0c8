/*
 * Builds a PDF's page labels, named destinations, outline and viewer settings while the pages are
 * drawn. startPage must come before the noteArea calls of its page, because it advances the page
 * count that each recorded place carries. noteArea defines names at once but only collects outline
 * items, as a tree of indices into entries_. finish comes last: it writes the document's bookmark
 * tree, then the collected top-level entries, then the groups, as one outline. By then the places
 * of all noted ids are known, so an item can point to an area drawn after it.
 */
#include "PdfNavigation.h"

#include "PdfLinks.h"

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Properties/RyTraitInterfaces.h>

#include <RynPdfOut/PdfLib.h>
#include <RynPdfOut/PdfNavigationLib.h>
#include <RynPdfOut/PdfOptions.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwParser.h>

#include <unicode/locid.h>

#include <limits>

namespace RynRender {

using namespace KwCommonNS;

namespace {

// Fills a destination's number where no coordinate or zoom is given, since 0 is itself a usable
// coordinate.
constexpr float kUnset = std::numeric_limits<float>::max();
// The engine's information "Unresolved internal-destination", which links
// get too.
constexpr int32_t kUnresolvedDestination = 0x2B89;

// Works on its own copy. The root locale keeps the result the same under every system language;
// Turkish rules, for instance, would turn "I" into a dotless i and break the keyword comparisons.
UnicodeString lower(UnicodeString text)
{
    text.trim();
    return text.toLower(icu::Locale::getRoot());
}

// The label style of a page-number format: 1 decimal, 2 and 3 upper- and
// lower-case Roman, 4 and 5 upper- and lower-case letters; 0 for the
// formats a viewer cannot count in.
int32_t labelStyle(const UnicodeString& format)
{
    if (format == u"1")
        return 1;
    if (format == u"I")
        return 2;
    if (format == u"i")
        return 3;
    if (format == u"A")
        return 4;
    if (format == u"a")
        return 5;
    return 0;
}

// Scales each channel from 0 to 255 down to 0 to 1, so 51 becomes 0.2. A transparent colour gives
// the same record as black.
PL_ColorTD colorOf(KwColor color)
{
    if (color.isTransparent())
        return PL_ColorTD {-100, 0, 0, 0, 0};
    const uint32_t rgb = color.getRGB();
    return PL_ColorTD {-100, float(KwColor::getR(rgb)) / 255, float(KwColor::getG(rgb)) / 255,
        float(KwColor::getB(rgb)) / 255, 0};
}

} // namespace

PdfNavigation::PdfNavigation(std::function<void(int32_t)> check)
    : check_(std::move(check))
{
}

void PdfNavigation::startPage(C_Pdf* doc, const Area* page, bool labels)
{
    // Counted even when no labels are wanted, because the places of ids and outline items use this
    // number too.
    ++page_;
    if (!labels)
        return;
    int32_t style = labelStyle(page->getFormat());
    // Viewers count labels from 1 upwards, so a page number below 1 is written as text like an
    // unsupported format.
    const int32_t number = page->getPageNumber();
    UnicodeString prefix = page->getPageNumberPrefix();
    if (style == 0 || number < 1) {
        // The label is the page's own text, given as a prefix alone.
        style = 0;
        // The call gets own to fill, and what it leaves there goes in front of the text it
        // returns.
        UnicodeString own;
        const UnicodeString text = page->getFormattedPageNumber(own);
        prefix = own + text;
    }
    // Cleaned before the comparison below, so that prefixes differing only in line breaks or outer
    // spaces do not start a new entry.
    prefix.findAndReplace(u"\n", u" ");
    prefix.trim();
    // A new entry where the style, the prefix or the counting changes.
    if (labelStarted_ && style != 0 && style == labelStyle_ && prefix == labelPrefix_
        && number == labelNext_) {
        // The viewer goes on counting from the last entry, so nothing is written for this page.
        // With decimal pages 1, 2, 7, the first writes an entry and sets labelNext_ to 2, the
        // second matches and raises it to 3, and the third differs and writes an entry starting at
        // 7. Labels of style 0 cannot be counted on and get an entry for every page.
        ++labelNext_;
        return;
    }
    labelStarted_ = true;
    labelStyle_ = style;
    labelPrefix_ = prefix;
    labelNext_ = number + 1;
    // The writer's page index starts at 0, one below page_. A text-only label has no number to
    // start from and passes 1.
    check_(pl_PutPageLabelOpt(doc, page_ - 1, PL_PageLabelE(style),
        prefix.getTerminatedBuffer(), style == 0 ? 1 : number));
}

void PdfNavigation::noteArea(
    C_Pdf* doc, const Area* area, float left, float top, float right, float bottom)
{
    // The same place serves both uses below: as the target of the area's id and as the fallback
    // target of its outline item.
    const Place place {page_, left, top};
    if (area->isLinkDestination()) {
        // An id's place is where its first area is drawn.
        const UnicodeString& id = area->getID().toString();
        // emplace reports true only for an id not seen before, so later areas with the same id
        // neither move the place nor define the name twice.
        if (!id.isEmpty() && places_.emplace(id, place).second)
            defineName(doc, id, place, area->getDestinationType(), right, bottom);
    }
    if (area->getOutlineItem())
        noteOutlineItem(area, place);
}

// Turns the view keyword into the writer's destination record and defines id as a name for it.
// right and bottom matter only for "fitr", so a caller with another view may pass 0.
void PdfNavigation::defineName(C_Pdf* doc, const UnicodeString& id, const Place& place,
    const UnicodeString& view, float right, float bottom)
{
    const KwValue parsed = KwParser::parseDestinationType(view);
    UnicodeString keyword;
    float zoom = 0;
    // An array holds a keyword and a zoom, a lone name just the keyword. The zoom is stored as a
    // factor: 150% becomes 1.5.
    if (parsed.isArray()) {
        keyword = parsed.getItem(0).toString();
        zoom = parsed.getItem(1).getRealValue(KW_UNIT_PERCENT) / 100;
    } else if (parsed.isName()) {
        keyword = parsed.toString();
    }
    const float l = place.left, t = place.top;
    // Used when the keyword is empty or unknown: the top of the place with the left edge unset. In
    // each record the first number is the kind of view, and the kind decides what the following
    // numbers mean.
    PL_DestTD dest {1, {kUnset, t, zoom, 0}, place.page};
    if (keyword == u"fit")
        dest = PL_DestTD {2, {0, 0, 0, 0}, place.page};
    else if (keyword == u"fitb")
        dest = PL_DestTD {6, {0, 0, 0, 0}, place.page};
    else if (keyword == u"fith")
        dest = PL_DestTD {3, {t, 0, 0, 0}, place.page};
    else if (keyword == u"fitbh")
        dest = PL_DestTD {7, {t, 0, 0, 0}, place.page};
    else if (keyword == u"fitv")
        dest = PL_DestTD {4, {l, 0, 0, 0}, place.page};
    else if (keyword == u"fitbv")
        dest = PL_DestTD {8, {l, 0, 0, 0}, place.page};
    else if (keyword == u"fitr")
        dest = PL_DestTD {5, {l, bottom, right, t}, place.page};
    else if (keyword == u"xyz")
        dest = PL_DestTD {1, {kUnset, kUnset, zoom, 0}, place.page};
    else if (keyword == u"xyz-left")
        dest = PL_DestTD {1, {l, kUnset, zoom, 0}, place.page};
    else if (keyword == u"xyz-left-top")
        dest = PL_DestTD {1, {l, t, zoom, 0}, place.page};
    const std::string name = utf8(id);
    check_(pl_SetNames(doc, bytes(name), &dest));
    // Remembered so that addItem does not define the same name again.
    named_.insert(id);
}

// Copies the item's properties into an Entry and hangs it under its parent. Items must arrive in
// document order, because the parent is found by following the last child at each level.
void PdfNavigation::noteOutlineItem(const Area* area, const Place& place)
{
    const RynEngine::RyOutlineItem* item = area->getOutlineItem();
    const int32_t level = item->getLevel();
    if (level <= 0)
        return;
    const UnicodeString group = item->getGroup();
    // An ungrouped item below level 1 needs an earlier top-level entry; without this test
    // roots_.back() would be called on an empty vector.
    if (group.isEmpty() && roots_.empty() && level != 1)
        return;
    Entry entry;
    entry.title = item->getTitle();
    entry.open = item->getExpand();
    // Two bits: 1 for italic and 2 for bold, so bold italic gives 3.
    entry.style = (item->getFontStyle() == KwName(KN_italic) ? 1 : 0)
        | (item->getFontWeight() == KwName(KN_bold) ? 2 : 0);
    entry.color = item->getColor();
    entry.newWindow = item->getNewWindow();
    entry.id = item->getInternalDestination().toString();
    // The target is the internal destination, else the external one, else the spot where the
    // item's own area is drawn.
    if (entry.id.isEmpty()) {
        entry.external = item->getExternalDestination();
        entry.action = item->getActionType();
        if (entry.external.isEmpty())
            entry.place = place;
    }

    // The parent: the last entry n - 2 levels below the last top-level one,
    // or n - 1 levels below the group's entry; an entry whose level skips
    // one is dropped.
    size_t parent = 0;
    // After entries of level 1 and 2, an item of level 3 takes one step, from the root to its last
    // child, and becomes a child of the level 2 entry. An item of level 4 would need two steps,
    // finds no children at the second and is dropped.
    int32_t steps = 0;
    if (group.isEmpty()) {
        if (level == 1) {
            // The size before push_back is the index the new entry gets. Indices are kept instead
            // of pointers because entries_ may move its elements as it grows.
            roots_.push_back(entries_.size());
            entries_.push_back(std::move(entry));
            return;
        }
        parent = roots_.back();
        steps = level - 2;
    } else {
        auto found = groupIndex_.find(group);
        if (found == groupIndex_.end()) {
            // The first item of a group creates a head entry titled with the group's name; later
            // items of the group find it through groupIndex_.
            Entry head;
            head.title = group;
            groups_.push_back(entries_.size());
            found = groupIndex_.emplace(group, entries_.size()).first;
            entries_.push_back(std::move(head));
        }
        parent = found->second;
        steps = level - 1;
    }
    for (int32_t i = 0; i < steps; ++i) {
        if (entries_[parent].children.empty())
            return;
        parent = entries_[parent].children.back();
    }
    entries_[parent].children.push_back(entries_.size());
    entries_.push_back(std::move(entry));
}

// Writes one outline item. With first set it opens a new level, otherwise it adds a sibling to the
// current one. An external destination takes precedence over id, and id over place.
void PdfNavigation::addItem(C_Pdf* doc, bool first, const UnicodeString& title, bool open,
    int32_t style, KwColor color, const UnicodeString& id, const UnicodeString& external,
    KwName action, KwName newWindow, const Place* place)
{
    // record keeps a pointer into this copy's buffer, so the copy must outlive the writer calls
    // below.
    UnicodeString titleText(title);
    const PL_OLTitleTD record {titleText.getTerminatedBuffer(), colorOf(color), style};
    if (!external.isEmpty()) {
        PL_FileActionTypeE kind = PL_FileAction_Uri;
        UnicodeString file = external;
        std::string name;
        PL_DestTD dest {2, {0, 0, 0, 0}, 1};
        // Stays null for URIs, launches and named destinations; only a link to a page of another
        // PDF sets it.
        PL_DestTD* target = nullptr;
        if (action == KwName(KN_gotor)) {
            kind = PL_FileAction_GoToR;
            const KwValue params = KwParser::parsePDFOpenParameters(external, false);
            const UnicodeString own = params.getNamedItem(KwName(u"file")).toString();
            if (!own.isEmpty())
                file = own;
            const KwValue& named = params.getNamedItem(KwName(u"nameddest"));
            const KwValue& page = params.getNamedItem(KwName(KN_page));
            // A named destination, else the page given, else the first.
            if (!named.isNull()) {
                name = utf8(named.toString());
            } else {
                if (page.isInteger())
                    dest.page = page.getIntegerValue();
                target = &dest;
            }
        } else if (action == KwName(KN_launch)) {
            kind = PL_FileAction_Launch;
        }
        const std::u16string fileText(file.getBuffer(), static_cast<size_t>(file.length()));
        const unsigned char* nameBytes = name.empty() ? nullptr : bytes(name);
        check_(first ? pl_AddOutlineLevel_Remote(doc, record, kind, fileText.c_str(), nameBytes,
                           target, open, pdfNewWindowOf(newWindow))
                     : pl_AddOutline_Remote(doc, record, kind, fileText.c_str(), nameBytes, target,
                           open, pdfNewWindowOf(newWindow)));
        return;
    }
    std::string name;
    // Receives the place's top and page below; the left edge and the zoom stay unset.
    PL_DestTD dest {1, {kUnset, 0, kUnset, 0}, 0};
    PL_DestTD* target = nullptr;
    if (!id.isEmpty()) {
        const auto found = places_.find(id);
        if (found != places_.end()) {
            // An id with a place but no name yet is defined here. The empty view selects
            // defineName's default, the top of the place.
            if (!named_.count(id))
                defineName(doc, id, found->second, UnicodeString(), 0, 0);
            name = utf8(id);
        } else if (reported_.insert(id).second && formatter_) {
            // The item keeps its place in the outline, without a target.
            formatter_->pushError(KwError(kUnresolvedDestination,
                RynEngine::Formatter::generateErrorMessage(kUnresolvedDestination, id),
                u"RynRender", -1, -1));
        }
    } else if (place && place->page > 0) {
        // Reached only without an id. A place whose page is 0 or less counts as none, and the item
        // is then written without a target.
        dest.numbers[1] = place->top;
        dest.page = place->page;
        target = &dest;
    }
    const unsigned char* nameBytes = name.empty() ? nullptr : bytes(name);
    check_(first ? pl_AddOutlineLevel_Local(doc, record, nameBytes, target, open)
                 : pl_AddOutline_Local(doc, record, nameBytes, target, open));
}

// Follows the next links of a bookmark chain and calls itself for the children. first belongs to
// the caller and is cleared after the first item, so the level is opened only once.
void PdfNavigation::writeBookmarks(C_Pdf* doc, const KwValue& firstItem, bool& first)
{
    for (KwValue item = firstItem; item.isCompound(); item = item.getNamedItem(KwName(KN_kwr_next))) {
        const int32_t style = (item.getNamedItem(KwName(KN_font_style)).isNull() ? 0 : 1)
            | (item.getNamedItem(KwName(KN_font_weight)).isNull() ? 0 : 2);
        const KwValue& color = item.getNamedItem(KwName(KN_color));
        addItem(doc, first, item.getNamedItem(KwName(KN_title)).toString(),
            item.getNamedItem(KwName(KN_starting_state)).getNameValue() == KwName(KN_show), style,
            color.isColor() ? KwColor(color) : KwColor::getTransparent(),
            item.getNamedItem(KwName(KN_internal_destination)).toString(),
            item.getNamedItem(KwName(KN_external_destination)).toString(),
            item.getNamedItem(KwName(KN_kwr_action_type)).getNameValue(), KwName(), nullptr);
        first = false;
        const KwValue& children = item.getNamedItem(KwName(KN_kwr_children));
        if (children.isCompound()) {
            bool childFirst = true;
            // children holds at least one item here, so the nested call has opened a level for the
            // close below to match.
            writeBookmarks(doc, children, childFirst);
            check_(pl_CloseOutlineLevel(doc));
        }
    }
}

void PdfNavigation::writeEntries(C_Pdf* doc, const std::vector<size_t>& chain, bool& first)
{
    for (size_t index : chain) {
        // The reference stays valid through the recursion because nothing is added to entries_
        // while the outline is written.
        const Entry& e = entries_[index];
        addItem(doc, first, e.title, e.open, e.style, e.color, e.id, e.external, e.action,
            e.newWindow, &e.place);
        first = false;
        if (!e.children.empty()) {
            bool childFirst = true;
            writeEntries(doc, e.children, childFirst);
            check_(pl_CloseOutlineLevel(doc));
        }
    }
}

void PdfNavigation::finish(C_Pdf* doc, RynEngine::Formatter* formatter)
{
    // Set before anything is written, because addItem reports unresolved ids through it.
    formatter_ = formatter;
    RynEngine::AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    const Area* root = tree ? tree->getAreaRoot() : nullptr;
    // Shared by the three passes below, so bookmarks, top-level entries and groups become siblings
    // on one level that only the very first item opens.
    bool first = true;
    if (root) {
        const KwValue bookmarks = root->getBookmarkTree();
        if (bookmarks.isCompound())
            writeBookmarks(doc, bookmarks, first);
    }
    // Collected entries are written even without a formatter or area tree; only the bookmarks and
    // viewer settings need the root.
    writeEntries(doc, roots_, first);
    writeEntries(doc, groups_, first);
    if (root)
        viewerSettings(doc, root, !first);
}

void PdfNavigation::viewerSettings(C_Pdf* doc, const Area* root, bool)
{
    const UnicodeString mode = lower(root->getDocumentInfo(KwName(KN_page_mode)).toString());
    // The order must match the writer's enumeration, as the position plus 1 is the value passed:
    // "useoutlines" at index 1 gives 2. An unknown or empty mode matches nothing and leaves the
    // option alone.
    static constexpr const char16_t* kModes[] = {
        u"usenone", u"useoutlines", u"usethumbs", u"fullscreen", u"useoc", u"useattachments"};
    for (int32_t i = 0; i < 6; ++i) {
        if (mode == kModes[i])
            pl_PutPageModeOpt(doc, PL_PageModeE(i + 1));
    }
    const UnicodeString layout = lower(root->getDocumentInfo(KwName(KN_page_layout)).toString());
    // Position plus 1 is the writer's value here too, so "twocolumnleft" at index 2 gives 3.
    static constexpr const char16_t* kLayouts[] = {u"singlepage", u"onecolumn",
        u"twocolumnleft", u"twocolumnright", u"twopageleft", u"twopageright"};
    for (int32_t i = 0; i < 6; ++i) {
        if (layout == kLayouts[i])
            pl_PutPageLayoutOpt(doc, PL_PageLayoutE(i + 1));
    }
    if (lower(root->getDocumentInfo(KwName(KN_display_title)).toString()) == u"true") {
        PL_ViewPrefTD prefs {32, 0, 0, 0, 0, 0, 0};
        check_(pl_PutViewPreferences(doc, &prefs));
    }
    // A base URI in the document information comes first; the root's own is used only if it was
    // specified.
    UnicodeString base = root->getDocumentInfo(KwName(KN_base_uri)).toString();
    if (base.isEmpty() && root->isBaseUriSpecified())
        base = root->getBaseUri();
    if (!base.isEmpty())
        check_(pl_SetBaseUri(doc, base));
}

} // namespace RynRender
