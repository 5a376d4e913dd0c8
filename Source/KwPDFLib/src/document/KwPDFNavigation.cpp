// Destinations, the document outline, the viewer preferences and the
// appearance characteristics of widgets, read into the public classes.

#include "document/KwPDFImpl.h"

#include "document/KwPDFNavigationRecords.h"
#include "object/KwPDFDecimal.h"
#include "object/KwPDFMessageText.h"
#include "object/KwPDFObjectImpl.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>
#include <KwPDFLib/KwPDFViewerPreferences.h>

#include <cmath>
#include <deque>
#include <initializer_list>
#include <limits>
#include <set>
#include <utility>

namespace KwPDFNS {

using KwCommonNS::kw_cast;
using KwCommonNS::KwPtr;

// The classes.

KwPDFDestination::KwPDFDestination(KwPDFDestinationImpl* impl)
    : impl_(impl)
{
}

KwPDFDestination::~KwPDFDestination() = default;

// The constructor creates the matching implementation type, and the static_casts in the getters
// depend on that pairing.
KwPDFExplicitDestination::KwPDFExplicitDestination()
    : KwPDFDestination(new KwPDFExplicitDestinationImpl)
{
}

KwPDFName KwPDFExplicitDestination::getType() const
{
    return static_cast<KwPDFExplicitDestinationImpl*>(impl_.get())->type;
}

const float* KwPDFExplicitDestination::getCoord() const
{
    // Points into the destination's own vector, so it lives no longer than the destination. Use it
    // with getCoordCount; a coordinate that wasn't a number is NaN and has to be tested with
    // isnan, as NaN equals nothing.
    return static_cast<KwPDFExplicitDestinationImpl*>(impl_.get())->coordinates.data();
}

int KwPDFExplicitDestination::getCoordCount() const
{
    return static_cast<int>(static_cast<KwPDFExplicitDestinationImpl*>(impl_.get())->coordinates.size());
}

// Page numbers start at 1, and 0 means not known yet. A destination that names a page object gets
// its number at the first call with a document, and keeps it. If the lookup gives 0, the next call
// tries again.
int KwPDFExplicitDestination::getPageNumber(KwPDFImpl* document)
{
    auto* impl = static_cast<KwPDFExplicitDestinationImpl*>(impl_.get());
    if (impl->pageNumber == 0 && impl->pageObject && document)
        impl->pageNumber = document->getPageNumber(static_cast<int32_t>(impl->pageObject->getObjectId().getObjectNumber()));
    return impl->pageNumber;
}

KwPDFNamedDestination::KwPDFNamedDestination(const icu::UnicodeString& name)
    : KwPDFDestination(new KwPDFNamedDestinationImpl)
{
    static_cast<KwPDFNamedDestinationImpl*>(impl_.get())->name = name;
}

icu::UnicodeString KwPDFNamedDestination::getName() const
{
    return static_cast<KwPDFNamedDestinationImpl*>(impl_.get())->name;
}

KwPDFAction::KwPDFAction(KwPDFActionImpl* impl)
    : impl_(impl)
{
}

KwPDFAction::~KwPDFAction() = default;

KwPDFActionGoTo::KwPDFActionGoTo(bool)
    : KwPDFAction(new KwPDFActionGoToImpl)
{
}

KwPDFName KwPDFActionGoTo::getActionType() const
{
    return KwPDFName(KPN_GoTo);
}

KwPDFDestination* KwPDFActionGoTo::getDestination() const
{
    // The action keeps ownership; the pointer is for use while the action lives.
    return static_cast<KwPDFActionGoToImpl*>(impl_.get())->destination.get();
}

KwPDFOutlineItem::KwPDFOutlineItem()
    : record_(std::make_unique<KwPDFOutlineItemRecord>())
{
}

KwPDFOutlineItem::~KwPDFOutlineItem() = default;

// The links between items are plain pointers. The outline's record owns the items, so they are
// good while the outline exists. Counted references here would form cycles between parent and
// child and keep the items from being freed.
KwPDFOutlineItem* KwPDFOutlineItem::getParentItem() const { return record_->parent; }
KwPDFOutlineItem* KwPDFOutlineItem::getPrevItem() const { return record_->previous; }
KwPDFOutlineItem* KwPDFOutlineItem::getNextItem() const { return record_->next; }
KwPDFOutlineItem* KwPDFOutlineItem::getFirstChildItem() const { return record_->firstChild; }
KwPDFOutlineItem* KwPDFOutlineItem::getLastChildItem() const { return record_->lastChild; }
int KwPDFOutlineItem::getChildItemCount() const { return record_->childCount; }
const KwPDFTextString& KwPDFOutlineItem::getTitle() const { return record_->title; }
KwPDFAction* KwPDFOutlineItem::getAction() const { return record_->action.get(); }
KwCommonNS::KwColor KwPDFOutlineItem::getColorValue() const { return record_->color; }
uint32_t KwPDFOutlineItem::getFlags() const { return record_->flags; }

KwPDFDocumentOutline::KwPDFDocumentOutline()
    : record_(std::make_unique<KwPDFDocumentOutlineRecord>())
{
}

KwPDFDocumentOutline::~KwPDFDocumentOutline() = default;

KwPDFOutlineItem* KwPDFDocumentOutline::getTopItem() const
{
    // This is the item made for the /Outlines dictionary itself. The first visible entry is its
    // first child.
    return record_->top;
}

KwPDFViewerPreferences::KwPDFViewerPreferences()
    : record_(std::make_unique<KwPDFViewerPreferencesRecord>())
{
}

KwPDFViewerPreferences::~KwPDFViewerPreferences() = default;

KwPDFName KwPDFViewerPreferences::getDirection() const
{
    return record_->direction;
}

KwPDFIconFit::KwPDFIconFit()
    : record_(std::make_unique<KwPDFIconFitRecord>())
{
}

// Copies the record, not the pointer to it, so changing one object leaves the other as it was.
KwPDFIconFit::KwPDFIconFit(const KwPDFIconFit& other)
    : record_(std::make_unique<KwPDFIconFitRecord>(*other.record_))
{
}

// Overwrites the values in the record already held, so references to that record stay good.
KwPDFIconFit& KwPDFIconFit::operator=(const KwPDFIconFit& other)
{
    *record_ = *other.record_;
    return *this;
}

KwPDFIconFit::~KwPDFIconFit() = default;

KwPDFName KwPDFIconFit::getScaleWhen() const { return record_->scaleWhen; }
KwPDFName KwPDFIconFit::getScaleType() const { return record_->scaleType; }
// There are two shares, and another index gives 0 instead of reading past the array.
float KwPDFIconFit::getLeftover(int i) const { return i == 0 || i == 1 ? record_->leftover[i] : 0; }
bool KwPDFIconFit::getFitBounds() const { return record_->fitBounds; }

KwPDFAppearanceCharacteristics::KwPDFAppearanceCharacteristics()
    : record_(std::make_unique<KwPDFAppearanceRecord>())
{
}

KwPDFAppearanceCharacteristics::~KwPDFAppearanceCharacteristics() = default;

// The readers.

namespace {

// Accepts the eight ways of fitting a page that a destination array may name; readDestination
// refuses an array with another name.
bool isFitType(KwPDFName type)
{
    for (KwPDFNameEnum fit : { KPN_Fit, KPN_FitB, KPN_FitBH, KPN_FitBV, KPN_FitH, KPN_FitR, KPN_FitV, KPN_XYZ })
        if (type == KwPDFName(fit))
            return true;
    return false;
}

// A missing value or one that isn't a string gives an empty text, so callers need no check of
// their own.
KwPDFTextString textOf(const KwPDFObjectPtr& value)
{
    KwPDFTextString text;
    if (value && value->isString())
        text.setData(value->getString());
    return text;
}

// Leaves the colour at its present value unless the entry is an array.
void colorOf(const KwPDFObjectPtr& value, KwCommonNS::KwColor& color)
{
    if (auto* array = kw_cast<KwPDFObjectArray>(value.get()))
        array->getColor(color);
}

} // namespace

// Reads an array as an explicit destination and a name or string as a named one; other values give
// an empty pointer. [3 /Fit] becomes page 4 with no coordinates. An array of a page reference,
// /XYZ, 0, 792 and null becomes type XYZ with the coordinates 0, 792 and NaN.
KwPtr<KwPDFDestination> KwPDFImpl::readDestination(const KwPDFObjectPtr& given)
{
    KwPDFObjectPtr value = resolve(given);
    if (!value || value->isNull())
        return KwPtr<KwPDFDestination>();
    if (auto* array = kw_cast<KwPDFObjectArray>(value.get())) {
        if (array->size() == 0)
            return KwPtr<KwPDFDestination>();
        KwPtr<KwPDFExplicitDestination> destination(new KwPDFExplicitDestination);
        auto* impl = static_cast<KwPDFExplicitDestinationImpl*>(destination->getImpl());
        KwPDFObjectPtr page = resolve(array->getElement(0));
        if (auto* dictionary = kw_cast<KwPDFObjectDictionary>(page.get())) {
            // A dictionary has to be a page. Otherwise getPageNumber would later look for the page
            // number of some unrelated object.
            KwPDFObjectPtr type = lookupResolved(dictionary, KPN_Type);
            if (!type || type->getPDFName() != KwPDFName(KPN_Page)) {
                reportWithTexts(PDFW_InvalidDictionaryEntry, dictionary->getOffset(), nameText(KPN_Type),
                    nameText(KPN_Page));
                return KwPtr<KwPDFDestination>();
            }
            // Just the object is kept here; finding its number is left to getPageNumber, so
            // reading a destination needs no page lookup.
            impl->pageObject = page;
        } else if (page && page->isInteger()) {
            // The file counts pages from 0, the class from 1. The added 1 also keeps the first
            // page apart from 0, which means unknown.
            impl->pageNumber = page->getInteger() + 1;
        } else if (!page || !page->isNull()) {
            // A null page is let through and leaves the number at 0, while a missing element or
            // another type of object makes the destination unusable.
            return KwPtr<KwPDFDestination>();
        }
        KwPDFObjectPtr type = resolve(array->getElement(1));
        if (!type || !type->isName() || !isFitType(type->getPDFName()))
            return KwPtr<KwPDFDestination>();
        impl->type = type->getPDFName();
        for (int i = 2; i < array->size(); ++i) {
            // A value that isn't a number still takes its slot as NaN. Leaving it out would shift
            // the later ones, and a zoom could be taken for a top position.
            KwPDFObjectPtr number = resolve(array->getElement(i));
            impl->coordinates.push_back(number && number->isNumber() ? number->getNumber()
                                                                     : std::numeric_limits<float>::quiet_NaN());
        }
        return destination;
    }
    // The name is not looked up here; resolveDestination does that when the target is needed.
    if (value->isName() || value->isString())
        return KwPtr<KwPDFDestination>(new KwPDFNamedDestination(value->getKwString()));
    return KwPtr<KwPDFDestination>();
}

// Builds the items of the outline and the links between them. The root's links start the queue,
// reading an item may add more, and a last pass removes links to items that failed. Without an
// /Outlines dictionary the result is an empty pointer.
KwPtr<KwPDFDocumentOutline> KwPDFImpl::readDocumentOutline(const KwPDFObjectDictionary* catalog)
{
    KwPDFObjectPtr value = lookupResolved(catalog, KPN_Outlines);
    auto* outlines = kw_cast<KwPDFObjectDictionary>(value.get());
    if (!outlines)
        return KwPtr<KwPDFDocumentOutline>();
    KwPtr<KwPDFDocumentOutline> outline(new KwPDFDocumentOutline);
    KwPDFDocumentOutlineRecord& record = outline->record();
    KwPtr<KwPDFOutlineItem> root(new KwPDFOutlineItem);
    // The root is registered under the identity of the /Outlines dictionary, so a /Parent link
    // back to it finds this item and doesn't make a second one. It isn't queued; its count and
    // links are set below.
    record.items.emplace(outlines->getIdentityKey(), root);
    record.top = root.get();
    KwPDFObjectPtr type = lookupResolved(outlines, KPN_Type);
    // A wrong /Type is reported, but the outline is read all the same.
    if (type && (!type->isName() || type->getPDFName() != KwPDFName(KPN_Outlines)))
        reportWithTexts(PDFW_InvalidDictionaryEntry, outlines->getOffset(), nameText(KPN_Type), nameText(KPN_Outlines));

    // Items are made when a link first reaches them and read from a queue,
    // so a long /Next chain costs no stack and a cycle ends at an item
    // already made.
    std::deque<std::pair<KwPDFOutlineItem*, KwPtr<KwPDFObjectDictionary>>> queue;
    std::set<KwPDFOutlineItem*> failed;
    bool capReported = false;
    // Gives the item for a linked dictionary, making and queueing it at the first meeting. Links
    // that aren't dictionaries, and new items past the cap, give null. Since each dictionary has
    // one item, links from different places agree on the pointer.
    auto itemFor = [&](const KwPDFObjectPtr& link) -> KwPDFOutlineItem* {
        KwPtr<KwPDFObjectDictionary> dictionary(kw_cast<KwPDFObjectDictionary>(link.get()));
        if (!dictionary)
            return nullptr;
        auto found = record.items.find(dictionary->getIdentityKey());
        if (found != record.items.end())
            return found->second.get();
        // The count includes the root. With a cap of 3, items are added at sizes 1, 2 and 3 and
        // refused at 4, which makes three items besides the root. Links to items already made
        // still work after that.
        if (record.items.size() > Limits::kMaxOutlineItems) {
            if (!capReported)
                reportWithTexts(PDFW_OutlineItemsCapped, dictionary->getOffset(), decimalText(Limits::kMaxOutlineItems),
                    UnicodeString());
            capReported = true;
            return nullptr;
        }
        KwPtr<KwPDFOutlineItem> item(new KwPDFOutlineItem);
        record.items.emplace(dictionary->getIdentityKey(), item);
        // The record now owns the item, so the queue can carry a plain pointer to it. The
        // dictionary is held by a counted reference because it is still to be read.
        queue.emplace_back(item.get(), dictionary);
        return item.get();
    };
    KwPDFOutlineItemRecord& top = root->record();
    if (KwPDFObjectPtr count = lookupResolved(outlines, KPN_Count); count && count->isInteger())
        top.childCount = count->getInteger();
    // From here the queue can hold work: these two links are the way into the rest of the items.
    top.firstChild = itemFor(lookupResolved(outlines, KPN_First));
    top.lastChild = itemFor(lookupResolved(outlines, KPN_Last));
    while (!queue.empty()) {
        // Moved into locals first, because pop_front destroys the element.
        auto [item, dictionary] = std::move(queue.front());
        queue.pop_front();
        KwPDFOutlineItemRecord& r = item->record();
        const KwPDFObjectDictionary* d = dictionary.get();
        // Each item has its own try block, so a damaged one doesn't cost the rest of the outline.
        // Items it had already linked to stay in the queue.
        try {
            r.parent = itemFor(lookupResolved(d, KPN_Parent));
            r.previous = itemFor(lookupResolved(d, KPN_Prev));
            r.next = itemFor(lookupResolved(d, KPN_Next));
            r.firstChild = itemFor(lookupResolved(d, KPN_First));
            r.lastChild = itemFor(lookupResolved(d, KPN_Last));
            r.title = textOf(lookupResolved(d, KPN_Title));
            if (KwPDFObjectPtr count = lookupResolved(d, KPN_Count); count && count->isInteger())
                r.childCount = count->getInteger();
            if (auto* action = kw_cast<KwPDFObjectDictionary>(lookupResolved(d, KPN_A).get()))
                r.action = readAction(action);
            // Read after /A, so a /Dest entry replaces the action. The plain lookup is enough,
            // since readDestination resolves the value itself.
            if (KwPDFObjectPtr target = d->lookup(KwPDFName(KPN_Dest).toKwName())) {
                KwPtr<KwPDFActionGoTo> goTo(new KwPDFActionGoTo(true));
                static_cast<KwPDFActionGoToImpl*>(goTo->getImpl())->destination = readDestination(target);
                r.action = goTo;
            }
            // The value isn't kept. Resolving it still matters for errors: one thrown here marks
            // the item as failed like any other entry.
            lookupResolved(d, KPN_SE);
            colorOf(lookupResolved(d, KPN_C), r.color);
            if (KwPDFObjectPtr flags = lookupResolved(d, KPN_F); flags && flags->isInteger())
                r.flags = static_cast<uint32_t>(flags->getInteger());
        } catch (const KwPDFError& error) {
            // A problem of one item leaves the item out of the links; what
            // is still an error ends the reading.
            reportAsWarning(error);
            failed.insert(item);
        }
    }
    // This has to wait until the queue is empty, as an item can be linked to both before and after
    // it fails. Failed items stay in the record but nothing points to them any more. The root is
    // covered too, being one of the items.
    if (!failed.empty()) {
        for (auto& [key, item] : record.items) {
            KwPDFOutlineItemRecord& r = item->record();
            for (KwPDFOutlineItem** link : { &r.parent, &r.previous, &r.next, &r.firstChild, &r.lastChild })
                if (failed.count(*link))
                    *link = nullptr;
        }
    }
    return outline;
}

// Each table pairs a key with the field it fills. An entry that is missing or has the wrong type
// leaves the field's default, without a report. To add a preference, extend the table that fits
// its type.
KwPtr<KwPDFViewerPreferences> KwPDFImpl::readViewerPreferences(const KwPDFObjectDictionary* catalog)
{
    KwPDFObjectPtr value = lookupResolved(catalog, KPN_ViewerPreferences);
    auto* dictionary = kw_cast<KwPDFObjectDictionary>(value.get());
    if (!dictionary)
        return KwPtr<KwPDFViewerPreferences>();
    auto preferences = KwCommonNS::makeKw<KwPDFViewerPreferences>();
    KwPDFViewerPreferencesRecord& r = preferences->record();
    const std::pair<KwPDFNameEnum, bool*> flags[] = { { KPN_HideToolbar, &r.hideToolbar },
        { KPN_HideMenubar, &r.hideMenubar }, { KPN_HideWindowUI, &r.hideWindowUI }, { KPN_FitWindow, &r.fitWindow },
        { KPN_CenterWindow, &r.centerWindow }, { KPN_DisplayDocTitle, &r.displayDocTitle } };
    for (const auto& [key, field] : flags)
        if (KwPDFObjectPtr entry = lookupResolved(dictionary, key); entry && entry->isBoolean())
            *field = entry->isTrue();
    const std::pair<KwPDFNameEnum, KwPDFName*> names[] = { { KPN_NonFullScreenPageMode, &r.nonFullScreenPageMode },
        { KPN_Direction, &r.direction }, { KPN_ViewArea, &r.viewArea }, { KPN_ViewClip, &r.viewClip },
        { KPN_PrintArea, &r.printArea }, { KPN_PrintClip, &r.printClip }, { KPN_PrintScaling, &r.printScaling },
        { KPN_Duplex, &r.duplex } };
    for (const auto& [key, field] : names)
        if (KwPDFObjectPtr entry = lookupResolved(dictionary, key); entry && entry->isName())
            *field = entry->getPDFName();
    return preferences;
}

// Gives back an object even for a null dictionary, holding the defaults, so callers needn't test
// for an empty pointer as they must with readViewerPreferences.
KwPtr<KwPDFAppearanceCharacteristics> KwPDFImpl::readAppearanceCharacteristics(
    const KwPDFObjectDictionary* characteristics)
{
    KwPtr<KwPDFAppearanceCharacteristics> result(new KwPDFAppearanceCharacteristics);
    KwPDFAppearanceRecord& r = result->record();
    if (!characteristics)
        return result;
    // The value is stored as it stands; it isn't checked to be a multiple of 90.
    if (KwPDFObjectPtr rotation = lookupResolved(characteristics, KPN_R); rotation && rotation->isInteger())
        r.rotation = rotation->getInteger();
    colorOf(lookupResolved(characteristics, KPN_BC), r.borderColor);
    colorOf(lookupResolved(characteristics, KPN_BG), r.backgroundColor);
    r.normalCaption = textOf(lookupResolved(characteristics, KPN_CA));
    r.rolloverCaption = textOf(lookupResolved(characteristics, KPN_RC));
    r.downCaption = textOf(lookupResolved(characteristics, KPN_AC));
    const std::pair<KwPDFNameEnum, KwPtr<KwPDFObjectImpl>*> icons[] = { { KPN_I, &r.normalIcon },
        { KPN_RI, &r.rolloverIcon }, { KPN_IX, &r.downIcon } };
    for (const auto& [key, field] : icons) {
        KwPDFObjectPtr icon = lookupResolved(characteristics, key);
        if (auto* stream = kw_cast<KwPDFObjectStream>(icon.get())) {
            // Decoded before the field is set, so an error thrown by bad data leaves no icon
            // behind. The result is dropped, and the field holds the stream object itself.
            stream->decode(*this, nullptr);
            *field = icon;
        }
    }
    // The fit record inside r is filled in place, so entries the dictionary lacks keep their
    // defaults.
    if (auto* fit = kw_cast<KwPDFObjectDictionary>(lookupResolved(characteristics, KPN_IF).get()))
        readIconFit(fit, r.iconFit);
    if (KwPDFObjectPtr position = lookupResolved(characteristics, KPN_TP); position && position->isInteger())
        r.textPosition = position->getInteger();
    return result;
}

void KwPDFImpl::readIconFit(const KwPDFObjectDictionary* fit, KwPDFIconFit& into)
{
    KwPDFIconFitRecord& r = into.record();
    if (KwPDFObjectPtr when = lookupResolved(fit, KPN_SW); when && when->isName())
        r.scaleWhen = when->getPDFName();
    if (KwPDFObjectPtr type = lookupResolved(fit, KPN_S); type && type->isName())
        r.scaleType = type->getPDFName();
    if (auto* shares = kw_cast<KwPDFObjectArray>(lookupResolved(fit, KPN_A).get())) {
        // Bounded by the two slots of leftover as well as by the array. With [0.2] the first share
        // is set and the second keeps its default; extra elements are ignored.
        for (int i = 0; i < 2 && i < shares->size(); ++i) {
            KwPDFObjectPtr share = resolve(shares->getElement(i));
            if (share && share->isNumber())
                r.leftover[i] = share->getNumber();
        }
    }
    if (KwPDFObjectPtr bounds = lookupResolved(fit, KPN_FB); bounds && bounds->isBoolean())
        r.fitBounds = bounds->isTrue();
}

KwPtr<KwPDFAction> KwPDFImpl::readAction(const KwPDFObjectDictionary*)
{
    // exchange sets the flag and returns its old value in one step, so the notice goes out once
    // for the document, however many actions it holds.
    if (!actionsReported_.exchange(true))
        reportNotImplemented("actions");
    return KwPtr<KwPDFAction>();
}

} // namespace KwPDFNS
