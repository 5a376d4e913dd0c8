#include <RynEngine/FOTree/FObject.h>

#include "FOFormatterLink.h"
#include "FOHotValues.h"
#include "FODrawingCheck.h"
#include "FOLimits.h"

#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Properties/FPEvaluator.h"
#include "FOTree/TableRecords.h"

#include <KwCommon/KwLength.h>
#include <KwCommon/KwNameScope.h>

#include <array>
#include <memory>
#include <vector>

namespace RynEngine {

namespace {

bool isPlainNumber(const KwValue& v)
{
    return v.isNumber();
}

bool isNormal(const KwValue& v)
{
    return v.isName() && v.getNameValue() == KN_normal;
}

// The eight border widths and eight paddings that answer zero while an
// element specifies no border and no padding.
bool isZeroWhenUnspecified(KwNameEnum n)
{
    switch (n) {
    case KN_border_before_width:
    case KN_border_after_width:
    case KN_border_start_width:
    case KN_border_end_width:
    case KN_border_top_width:
    case KN_border_bottom_width:
    case KN_border_left_width:
    case KN_border_right_width:
    case KN_padding_before:
    case KN_padding_after:
    case KN_padding_start:
    case KN_padding_end:
    case KN_padding_top:
    case KN_padding_bottom:
    case KN_padding_left:
    case KN_padding_right:
        return true;
    default:
        return false;
    }
}

// Page masters and their regions are never formatted, yet every page asks
// them (a region body's column count for each column query). Their answers
// for properties that are not inherited depend on their own values only, so
// they are kept for good; there are as many of these objects as the
// document declares, however many pages it has.
bool keepsOwnAnswersAlways(const FObject* o, FPName name)
{
    if (name.isInheritable())
        return false;
    switch (static_cast<KwNameEnum>(o->getFOName())) {
    case KN_simple_page_master:
    case KN_region_body:
    case KN_region_before:
    case KN_region_after:
    case KN_region_start:
    case KN_region_end:
        return true;
    default:
        return false;
    }
}

bool generatesDirectionFromWritingMode(const FObject* parent)
{
    KwName n = parent->getFOName();
    return n == KN_footnote_body || n == KN_page_sequence || n == KN_root
        || parent->isReferenceAreaGenerator();
}

// Locks taken along an inheritance chain, released in reverse order.
class HeldLocks {
public:
    HeldLocks() = default;
    HeldLocks(const HeldLocks&) = delete;
    HeldLocks& operator=(const HeldLocks&) = delete;
    ~HeldLocks()
    {
        for (size_t i = count_; i-- > 0;)
            at(i)->getInheritedLock().unlock();
    }
    void take(const FObject* o)
    {
        o->getInheritedLock().lock();
        if (count_ < inline_.size())
            inline_[count_] = o;
        else
            spill_.push_back(o);
        ++count_;
    }
    size_t size() const { return count_; }
    const FObject* at(size_t i) const
    {
        return i < inline_.size() ? inline_[i] : spill_[i - inline_.size()];
    }

private:
    // Filled up to count_; left uninitialised beyond, as the lookup is hot.
    std::array<const FObject*, FOLimits::INLINE_INHERITANCE_CHAIN> inline_;
    std::vector<const FObject*> spill_;
    size_t count_ = 0;
};

} // namespace

// One step of the inheritance walk: the value, or the ancestor that gives it.
struct InheritStep {
    bool done = false;
    KwValue value;
    const FObject* parent = nullptr;
    const Area* area = nullptr;
};

// The lookup of the property store, kept apart from the class so that the
// steps it shares stay private.
class FOPropertyLookup {
public:
    static KwValue resolveFound(
        const FObject* o, FPName name, KwValue v, const Area* area, const FObject* fontSource);
    static KwValue lineHeight(const FObject* o, KwValue v, const FObject* fontSource);
    static KwValue explicitValue(const FObject* o, FPName name);
    // The specified value given the explicit one (null when none): that
    // value, else the inherited or the initial one.
    static KwValue specifiedFrom(const FObject* o, FPName name, const KwValue& given,
        const Area* area, const FObject* fontSource);
    static KwValue computed(
        const FObject* o, FPName name, const Area* area, const FObject* fontSource);
    static InheritStep inheritStep(const FObject* o, FPName name, const Area* area);
    static KwValue stored(
        const FObject* o, FPName name, const Area* area, const FObject* fontSource);
    static void fill(const FObject* o, KwName local, const KwValue& v)
    {
        if (o->inherited_)
            o->inherited_->set(local, v);
    }
    static const KwValue* cached(const FObject* o, KwName local)
    {
        return o->inherited_ ? o->inherited_->find(local) : nullptr;
    }
    static FOInheritedCache::WalkEnd* walkEnd(const FObject* o, KwName local)
    {
        return o->inherited_ ? o->inherited_->walkEnd(local) : nullptr;
    }
};

KwValue FObject::readComputed(KwName local, bool* present) const
{
    KwMutex hold(computedLock_);
    if (present)
        *present = computed_ && computed_->has(local);
    return computed_ ? computed_->get(local) : KwValue();
}

void FObject::setPropertyValue(FPName name, const KwValue& value) const
{
    KwMutex hold(computedLock_);
    noteOwnValueChange();
    if (!computed_)
        computed_ = makeKw<KwNamedValueMap>();
    computed_->set(name.getLocalName(), value);
}

bool FObject::hasPropertyValue(FPName name) const
{
    return !readComputed(name.getLocalName()).isNull();
}

void FObject::setSpecifiedValue(FPName name, const KwValue& value)
{
    if (value.isNull())
        return;
    if (!specified_)
        specified_ = makeKw<KwNamedValueMap>();
    specified_->set(name.getLocalName(), value);
}

KwValue FObject::getComputedProperty(FPName name, const Area* area) const
{
    return getComputedPropertyFor(name, area, this);
}

KwValue FOPropertyLookup::lineHeight(const FObject* o, KwValue v, const FObject* fontSource)
{
    if (isNormal(v))
        return KwValue(FOFormatterLink::normalLineHeight(o->getFormatter()), KW_UNIT_NUMBER);
    if (isPlainNumber(v)) {
        KwLength size = fontSource ? fontSource->getFontSize() : o->getFontSize();
        return KwValue(KwLength::fromPoints(size.getValue() * v.getRealValue()));
    }
    return v;
}

KwValue FOPropertyLookup::resolveFound(
    const FObject* o, FPName name, KwValue v, const Area* area, const FObject* fontSource)
{
    KwName local = name.getLocalName();
    bool resolved = false;
    if (v.isCompound()) {
        KwNamedValueMap* items = v.getNamedValueMap();
        bool lh = local == KN_line_height;
        bool needsCopy = lh;
        for (int32_t i = 0; !needsCopy && i < items->size(); ++i)
            needsCopy = items->getValue(i).isPercentage();
        if (needsCopy) {
            KwValue copy(makeKw<KwNamedValueMap>(*items).get());
            KwNamedValueMap* c = copy.getNamedValueMap();
            for (int32_t i = 0; i < c->size(); ++i) {
                KwName item = c->getName(i);
                KwValue comp = c->getValue(i);
                if (comp.isPercentage()) {
                    KwValue base = o->getPercentageBase(name, area);
                    if (!base.isNull()) {
                        c->set(item, comp * base);
                        resolved = true;
                    }
                } else if (lh
                    && (item.isEmpty() || item == KN_minimum || item == KN_optimum
                        || item == KN_maximum)) {
                    c->set(item, lineHeight(o, comp, fontSource));
                }
            }
            v = copy;
        }
    } else if (v.isPercentage()) {
        KwValue base = o->getPercentageBase(name, area);
        if (!base.isNull()) {
            v = v * base;
            resolved = true;
        }
    }
    // A formatting context in a nested pass would keep the progression
    // dimensions and the shorthand members from being stored; there is no
    // nested pass without a context.
    if (resolved)
        o->setPropertyValue(name, v);
    if (local == KN_line_height)
        v = lineHeight(o, v, fontSource);
    return v;
}

KwValue FOPropertyLookup::explicitValue(const FObject* o, FPName name)
{
    // Under the computed-value lock, so that a generated id is made once
    // however many threads ask.
    KwMutex hold(o->computedLock_);
    KwValue v = o->getExplicitProperty(name);
    if (!v.isNull() || name.getLocalName() != KN_id)
        return v;
    KwDocument* doc = o->getOwnerDocument();
    KwNameScope::Use scope(doc ? doc->getNameScope() : nullptr);
    KwValue id(KwName::generateID(UnicodeString::fromUTF8(o->getTypeName())));
    const_cast<FObject*>(o)->setExplicitProperty(name, id);
    return id;
}

KwValue FObject::getComputedPropertyFor(
    FPName name, const Area* area, const FObject* fontSource) const
{
    assertNotDrawing();
    if (name.isUndefined())
        return KwValue();
    // While the object is being formatted, the answers of often-asked
    // properties are kept (see FOHotValues for which and why that is safe).
    int32_t slot = -1;
    if (!name.hasStoredPrefix()) {
        slot = FOHotValues::slotOf(name);
        if (slot >= 0 && fontSource != this && name.getLocalName() == KN_line_height)
            slot = -1;
    }
    if (slot < 0)
        return FOPropertyLookup::computed(this, name, area, fontSource);
    // The look-up itself runs without the computed-value lock held: it
    // takes the inherited-value lock of this object and its ancestors,
    // which others hold while they take the computed-value lock.
    uint32_t epoch = 0;
    bool keep = false;
    {
        KwMutex hold(computedLock_);
        if (!hot_ && keepsOwnAnswersAlways(this, name)) {
            hot_ = std::make_unique<FOHotValues>();
            hot_->ownOnly = true;
        }
        if (hot_ && !(hot_->ownOnly && name.isInheritable())) {
            epoch = propertyEpoch_.load(std::memory_order_acquire);
            if (const KwValue* kept = hot_->find(slot, epoch))
                return *kept;
            keep = true;
        }
    }
    KwValue v = FOPropertyLookup::computed(this, name, area, fontSource);
    if (keep && !v.isNull()) {
        KwMutex hold(computedLock_);
        if (hot_)
            hot_->store(slot, epoch, propertyEpoch_.load(std::memory_order_acquire), v);
    }
    return v;
}

KwValue FOPropertyLookup::computed(
    const FObject* o, FPName name, const Area* area, const FObject* fontSource)
{
    KwName local = name.getLocalName();
    const bool zeroUnlessSet = name.getGroupId() == FP_GROUP_BORDER_PADDING_BACKGROUND
        && !o->getFlag(FOFlag::BORDER | FOFlag::PADDING)
        && isZeroWhenUnspecified(static_cast<KwNameEnum>(local));
    // The computed value and, where the answer may come from it, the
    // explicit one, under one hold of the computed-value lock (the lock is
    // re-entrant, so explicitValue's own hold costs nothing here).
    bool present = false;
    KwValue v;
    KwValue given;
    {
        KwMutex hold(o->computedLock_);
        if (o->computed_) {
            v = o->computed_->get(local);
            present = !v.isNull() || o->computed_->has(local);
        }
        if (v.isNull() && !present && local != KN_writing_mode && !zeroUnlessSet)
            given = explicitValue(o, name);
    }
    if (!v.isNull())
        return resolveFound(o, name, v, area, fontSource);
    if (present)
        return v; // checked and found invalid
    switch (static_cast<KwNameEnum>(local)) {
    case KN_line_height:
        return lineHeight(o, specifiedFrom(o, name, given, area, fontSource), fontSource)
            .normalizeUnit();
    case KN_writing_mode:
        return KwValue(o->getWritingMode().getName());
    default:
        break;
    }
    if (zeroUnlessSet)
        return KwValue(KwLength(0));
    return specifiedFrom(o, name, given, area, fontSource).normalizeUnit();
}

KwValue FOPropertyLookup::specifiedFrom(const FObject* o, FPName name, const KwValue& given,
    const Area* area, const FObject* fontSource)
{
    if (!given.isNull())
        return given;
    if (name.isInheritable())
        return o->getStoredPropertyValue(name, area, fontSource);
    return o->getDefaultPropertyValue(name);
}

KwValue FObject::getSpecifiedPropertyValue(
    FPName name, const Area* area, const FObject* fontSource) const
{
    return FOPropertyLookup::specifiedFrom(
        this, name, FOPropertyLookup::explicitValue(this, name), area, fontSource);
}

InheritStep FOPropertyLookup::inheritStep(const FObject* o, FPName name, const Area* area)
{
    InheritStep s;
    if (!name.isInheritable()) {
        s.done = true;
        s.value = o->getParentPropertyValue(name);
        return s;
    }
    const FObject* parent = kw_cast<FObject>(o->getParentNodeFast());
    // Marker-like content inherits from the element that governs it where
    // it is laid out.
    if (parent && parent->isMarkerLikeElement())
        parent = parent->findCurrentArea(area);
    if (!parent) {
        s.done = true;
        s.value = o->getDefaultPropertyValue(name);
        return s;
    }
    KwName local = name.getLocalName();
    if (local == KN_direction && generatesDirectionFromWritingMode(parent)) {
        FPName wm(KN_writing_mode);
        KwValue mode = parent->getFOName() == KN_page_sequence
            ? o->getStoredPropertyValue(wm, area, o)
            : parent->getComputedProperty(wm, area);
        s.done = true;
        s.value = KwValue(KwWritingMode(mode.getNameValue()).getDirectionName());
        return s;
    }
    if ((local == KN_start_indent || local == KN_end_indent)
        && parent->getFOName() == KN_simple_page_master) {
        s.done = true;
        s.value = KwValue(KwLength(0));
        return s;
    }
    s.parent = parent;
    s.area = area;
    return s;
}

// The inherited value through the caches of the chain of ancestors. The
// walk iterates: each ancestor whose computed, explicit or cached value is
// missing hands the question to its own parent. The inherited-value lock of
// every element passed is held until the answer is known and the caches
// along the way are filled. Answers that depend on the asker are not kept;
// for them each element passed keeps where the walk ended, so that the next
// walk from below goes there at once instead of passing every ancestor
// again.
KwValue FOPropertyLookup::stored(
    const FObject* o, FPName name, const Area* area, const FObject* fontSource)
{
    KwName local = name.getLocalName();
    bool cacheable = local != KN_leader_length && local != KN_line_height;
    HeldLocks held;
    size_t hit = SIZE_MAX;
    KwValue result;
    const FObject* cur = o;
    const Area* curArea = area;
    // Where this walk ended; kept only when every step went to the parent
    // node with the same area (marker content inherits elsewhere).
    FOInheritedCache::WalkEnd end;
    bool alongParents = true;
    for (;;) {
        held.take(cur);
        if (const KwValue* c = cached(cur, local)) {
            result = *c;
            hit = held.size() - 1;
            break;
        }
        const FObject* p = nullptr;
        if (!cacheable) {
            const FOInheritedCache::WalkEnd* known = walkEnd(cur, local);
            if (known && known->known && !known->holder) {
                result = known->top;
                end = *known;
                break;
            }
            if (known && known->known)
                p = known->holder;
        }
        if (!p) {
            InheritStep s = inheritStep(cur, name, curArea);
            if (s.done) {
                result = s.value;
                end.known = true;
                end.top = s.value;
                break;
            }
            p = s.parent;
            if (p != cur->getParentNodeFast() || s.area != curArea)
                alongParents = false;
            curArea = s.area;
        }
        // The parent's own lookup, up to the point where it would inherit:
        // its computed value, else its explicit one, read under one hold of
        // its computed-value lock.
        KwValue v;
        KwValue specified;
        bool invalid = false;
        {
            KwMutex hold(p->computedLock_);
            if (p->computed_) {
                const KwValue& c = p->computed_->get(local);
                if (!c.isNull())
                    v = c;
                else
                    invalid = p->computed_->has(local);
            }
            if (v.isNull() && !invalid && local != KN_writing_mode) {
                FPName n = name;
                n.fixPrefix(p);
                const KwValue& e = p->getAttributeNS(n.getNamespaceUri(), local);
                if (!e.isNull())
                    specified = e;
            }
        }
        if (!v.isNull() || invalid || !specified.isNull()) {
            end.known = true;
            end.holder = p;
        }
        if (!v.isNull()) {
            result = resolveFound(p, name, v, curArea, fontSource);
            break;
        }
        if (invalid)
            break; // the parent's value was found invalid
        if (local == KN_writing_mode) {
            result = KwValue(p->getWritingMode().getName());
            break;
        }
        if (!specified.isNull()) {
            result = local == KN_line_height ? lineHeight(p, specified, fontSource) : specified;
            break;
        }
        cur = p;
    }
    if (hit == SIZE_MAX || hit > 0)
        result = result.normalizeUnit();
    if (cacheable && !result.isNull()) {
        for (size_t i = 0; i < held.size(); ++i) {
            if (i != hit)
                fill(held.at(i), local, result);
        }
    } else if (!cacheable && end.known && alongParents) {
        for (size_t i = 0; i < held.size(); ++i) {
            if (FOInheritedCache::WalkEnd* kept = walkEnd(held.at(i), local))
                *kept = end;
        }
    }
    return result;
}

KwValue FObject::getStoredPropertyValue(
    FPName name, const Area* area, const FObject* fontSource) const
{
    if (name.isUndefined() || name.isNonPropertyBasedTrait())
        return KwValue();
    return FOPropertyLookup::stored(this, name, area, fontSource ? fontSource : this);
}

KwValue FObject::getInheritedPropertyValue(
    FPName name, const Area* area, const FObject* fontSource) const
{
    InheritStep s = FOPropertyLookup::inheritStep(this, name, area);
    if (s.done)
        return s.value;
    return s.parent->getComputedPropertyFor(name, s.area, fontSource ? fontSource : this);
}

void FObject::warnUnspecifiedProperty(FPName name) const
{
    Formatter* formatter = getFormatter();
    if (!FOFormatterLink::warnUnspecifiedProperty(formatter))
        return;
    if (!FOFormatterLink::firstWarning(formatter, name.getLocalName()))
        return;
    // Reported by the object the formatting loop stands on; without a
    // formatting context, by this one.
    reportError(11147, name.getQName().toString());
}

UnicodeString FObject::getContentText(bool deep) const
{
    if (!deep)
        return getInnerText();
    UnicodeString out;
    // In document order, leaving out ruby annotations.
    for (const KwNode* n = getFirstChild(); n;) {
        bool descend = false;
        if (n->isText())
            out += n->getNodeValue();
        else if (n->isFO() && n->getFOName() != KN_ruby_text)
            descend = true;
        n = n->getNextInSubtree(this, descend);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The element's side of the property-value functions.

namespace {

bool answersNothing(FPName name)
{
    return name.isUndefined() || name.isNonPropertyBasedTrait();
}

} // namespace

KwValue FObject::getParentPropertyValue(FPName name) const
{
    if (answersNothing(name))
        return KwValue();
    const FObject* parent = kw_cast<FObject>(getParentNodeFast());
    if (parent && parent->isMarkerLikeElement())
        parent = parent->findCurrentArea(nullptr);
    return parent ? parent->getComputedProperty(name) : getDefaultPropertyValue(name);
}

KwValue FObject::getNearestSpecifiedValue(FPName name) const
{
    if (answersNothing(name))
        return KwValue();
    for (KwNode* p = getParentNodeFast(); p && p->isFO(); p = p->getParentNodeFast()) {
        const FObject* o = kw_cast<FObject>(p);
        if (o && o->hasExplicitProperty(name))
            return o->getComputedProperty(name);
    }
    return getDefaultPropertyValue(name);
}

KwValue FObject::getColumnPropertyValue(FPName name) const
{
    if (answersNothing(name))
        return KwValue();
    if (const FObject* column = getTableColumnForCell())
        return column->getComputedProperty(name);
    return getDefaultPropertyValue(name);
}

// Pagination names no formatting object outside a formatting run.
KwValue FObject::getPageMasterRegionValue(FPName name) const
{
    if (answersNothing(name))
        return KwValue();
    return getStoredPropertyValue(name);
}

KwValue FObject::getMergedPropertyValue(FPName name) const
{
    if (answersNothing(name))
        return KwValue();
    const FObject* multi = getAncestorFO(KwName::fromRaw(KN_multi_properties));
    return multi ? multi->getComputedProperty(name) : KwValue();
}

// A proportional column asks its table: 0 until the table's columns are
// resolved (the factor is counted for the unit), then the factor times the
// unit.
KwValue FObject::getProportionalColumnWidth(FPName name, const KwValue& number) const
{
    if (getFOName() != KN_table_column || name.getLocalName() != KN_column_width || !number.isNumber())
        return KwValue();
    auto* parent = kw_cast<FObject>(getParentNodeFast());
    TableImpl* table = parent ? parent->getTableImpl() : nullptr;
    if (!table)
        return KwValue();
    return KwValue(table->getProportionalColumnWidth(number.getRealValue()));
}

} // namespace RynEngine
