/*
 * Keeps an element's attributes in one growable block of records from the document's arena, and
 * builds lookup, change, namespace resolution and cloning on it. A record holds either raw text,
 * stored in the same arena, or a KwValue; HAS_VALUE in word_ tells which. Loading stores raw text
 * through setAttributeEx, and the first getValue on a record turns it into a value. Records are
 * searched in order by namespace and local name, and both ways of adding one search first, so a
 * pair occurs once; the prefix is only carried along.
 */
#include <KwCommon/KwElement.h>

#include "KwDocumentStore.h"

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwXmlSerializer.h>
#include <KwCommon/KwXmlUtil.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace KwCommonNS {

// ---- attributes ----

KwAttribute::KwAttribute(KwName n, KwName p, KwName l, const KwValue& value)
    : ns(n), prefix(p), localName(l), word_(HAS_VALUE), value_(value)
{
}

// Takes ownership of raw, a text from storeText, with its length word as it stands; the absence of
// HAS_VALUE is what marks the record as raw.
KwAttribute::KwAttribute(KwName n, KwName p, KwName l, const void* raw, uint32_t length)
    : ns(n), prefix(p), localName(l), word_(length), raw_(raw)
{
}

// The copy always holds a value: two records sharing one raw text would both free it. Reading
// through getValue also turns the source record into a value.
KwAttribute::KwAttribute(const KwAttribute& o)
    : ns(o.ns), prefix(o.prefix), localName(o.localName), word_(HAS_VALUE), value_(o.getValue())
{
}

KwAttribute& KwAttribute::operator=(const KwAttribute& o)
{
    if (this != &o) {
        ns = o.ns;
        prefix = o.prefix;
        localName = o.localName;
        setValue(o.getValue());
    }
    return *this;
}

KwAttribute::~KwAttribute()
{
    if (word_ & HAS_VALUE)
        value_.~KwValue();
    else
        dropRaw();
}

// Leaves raw_ and word_ as they were, so the caller must overwrite both or end the record at once,
// or the text would be freed twice. An empty text has a null raw_ and nothing to free.
void KwAttribute::dropRaw() const
{
    // A raw text lies in the arena of the element's document, which finds
    // its store from the text's address; only this record refers to it.
    if (raw_)
        KwDocumentStore::ofArenaAddress(raw_)->freeText(raw_, word_);
}

void KwAttribute::setValue(const KwValue& value)
{
    if (word_ & HAS_VALUE) {
        value_ = value;
        return;
    }
    dropRaw();
    // No KwValue exists here while the record is raw, so one is constructed rather than assigned
    // to.
    new (&value_) KwValue(value);
    word_ = HAS_VALUE;
}

// Changes the record although it is const: the raw text is replaced by a value, and later calls
// return that same value.
const KwValue& KwAttribute::getValue() const
{
    if (!(word_ & HAS_VALUE)) {
        // The text must be copied out before dropRaw gives its memory back to the store.
        UnicodeString text = KwDocumentStore::loadText(raw_, word_);
        dropRaw();
        new (&value_) KwValue(text, KW_UNIT_NONE);
        word_ = HAS_VALUE;
    }
    return value_;
}

// Unlike getValue, leaves a raw record raw, so reading the text costs no conversion.
UnicodeString KwAttribute::getText() const
{
    if (word_ & HAS_VALUE)
        return value_.toString();
    return KwDocumentStore::loadText(raw_, word_);
}

// The records follow the block header, which is as long as their alignment.
struct alignas(KwAttribute) KwElement::Block {
    int32_t count;
    int32_t capacity;
    KwAttribute* items() { return reinterpret_cast<KwAttribute*>(this + 1); }
};

// ---- element ----

size_t KwElement::blockBytes(int32_t capacity)
{
    // Allocation and release must both use this formula with the block's own capacity, because the
    // store picks its free list by the size it is told.
    return sizeof(Block) + size_t(capacity) * sizeof(KwAttribute);
}

KwElement::KwElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : KwNode(owner), ns_(ns), prefix_(prefix), local_(localName)
{
}

KwElement::~KwElement()
{
    // The records' values and texts are freed here, then their block goes
    // back to the arena.
    if (attrs_) {
        KwAttribute* a = attrs_->items();
        for (int32_t i = 0; i < attrs_->count; ++i)
            a[i].~KwAttribute();
        getStore()->deallocate(attrs_, blockBytes(attrs_->capacity));
    }
}

KwAttribute* KwElement::begin() const
{
    return attrs_ ? attrs_->items() : nullptr;
}

int32_t KwElement::getAttributeCount() const
{
    return attrs_ ? attrs_->count : 0;
}

const KwAttribute& KwElement::getAttributeAt(int32_t index) const
{
    // Without a block the count is 0, so every index throws here before begin() could be null.
    if (index < 0 || index >= getAttributeCount())
        throw std::out_of_range("KwElement::getAttributeAt");
    return begin()[index];
}

namespace {

// A hint used up by the next first block made on this thread. The loader resets it to 0 after each
// start tag, in case the element never made a block.
thread_local int32_t tExpectedAttributes = 0;

} // namespace

void KwElement::expectAttributes(int32_t n)
{
    tExpectedAttributes = n;
}

// Makes room for n more records without changing the count. It may replace attrs_, so pointers
// from begin() or find() must be fetched again afterwards.
void KwElement::reserveAttributes(int32_t n)
{
    int32_t count = getAttributeCount();
    if (n <= 0 || (attrs_ && attrs_->capacity - count >= n))
        return;
    // The first records: as many as the loader announced; later, doubling
    // as attributes are added one by one. The old records move; their old
    // block goes back to the arena.
    int32_t capacity = count + n;
    // With 3 attributes announced, the first call gets max(1, 3) = 3 and the next two find room. A
    // fourth gets max(4, 6) = 6.
    if (attrs_)
        capacity = std::max(capacity, count * 2);
    else
        capacity = std::max(capacity, std::exchange(tExpectedAttributes, 0));
    KwDocumentStore* store = getStore();
    void* mem = store->allocate(blockBytes(capacity), alignof(Block));
    Block* block = static_cast<Block*>(mem);
    block->count = count;
    block->capacity = capacity;
    if (attrs_) {
        KwAttribute* from = attrs_->items();
        // Records are moved bitwise: a raw record is a pointer and a length,
        // a value record a KwValue, which has no address-bound state.
        std::memcpy(static_cast<void*>(block->items()), static_cast<const void*>(from),
                    size_t(count) * sizeof(KwAttribute));
        // No destructors run on the old records: their values and texts now belong to the copies
        // in the new block.
        store->deallocate(attrs_, blockBytes(attrs_->capacity));
    }
    attrs_ = block;
}

UnicodeString KwElement::getNodeName() const
{
    if (prefix_.isEmpty())
        return local_.toString();
    return prefix_.toString() + u":" + local_.toString();
}

// Compares prefixes nowhere, so a:x and b:x match when both prefixes stand for the same namespace.
// The result is null when nothing matches.
KwAttribute* KwElement::find(KwName ns, KwName localName)
{
    KwAttribute* a = begin();
    for (int32_t i = 0, n = getAttributeCount(); i < n; ++i) {
        if (a[i].localName == localName && a[i].ns == ns)
            return &a[i];
    }
    return nullptr;
}

const KwAttribute* KwElement::find(KwName ns, KwName localName) const
{
    return const_cast<KwElement*>(this)->find(ns, localName);
}

const KwValue& KwElement::getAttribute(KwName name) const
{
    return getAttributeNS(KwName(), name);
}

void KwElement::setAttribute(KwName name, const KwValue& value)
{
    setAttributeNS(KwName(), KwName(), name, value);
}

bool KwElement::hasAttribute(KwName name) const
{
    return find(KwName(), name) != nullptr;
}

void KwElement::removeAttribute(KwName name)
{
    removeAttributeNS(KwName(), name);
}

KwName KwElement::internalNamespace()
{
    static const KwName ns(u"urn:x-kw-internal:kept");
    return ns;
}

const KwValue& KwElement::getAttributeNS(KwName ns, KwName localName) const
{
    // The reference returned for a found attribute points into its record, so it must not be kept
    // across adding or removing attributes.
    const KwAttribute* a = find(ns, localName);
    return a ? a->getValue() : KwValue::NULL_VALUE;
}

void KwElement::setAttributeNS(KwName ns, KwName localName, const KwValue& value)
{
    // Without a prefix from the caller, an existing attribute keeps the one it has and a new one
    // gets none.
    KwAttribute* a = find(ns, localName);
    setAttributeNS(ns, a ? a->prefix : KwName(), localName, value);
}

void KwElement::setAttributeNS(KwName ns, KwName prefix, KwName localName, const KwValue& value)
{
    if (KwAttribute* a = find(ns, localName)) {
        a->prefix = prefix;
        a->setValue(value);
        return;
    }
    reserveAttributes(1);
    new (begin() + attrs_->count) KwAttribute(ns, prefix, localName, value);
    // Counted only once constructed, so the destructor never meets a half-made record.
    ++attrs_->count;
}

bool KwElement::hasAttributeNS(KwName ns, KwName localName) const
{
    return find(ns, localName) != nullptr;
}

void KwElement::removeAttributeNS(KwName ns, KwName localName)
{
    KwAttribute* a = find(ns, localName);
    if (!a)
        return;
    KwAttribute* end = begin() + attrs_->count;
    // Removing index 1 of 5 moves 5 - 1 - 1 = 3 records. The last slot is not destroyed, as its
    // content now lives one place lower; the capacity stays.
    a->~KwAttribute();
    // Later records move up bitwise (see reserveAttributes).
    std::memmove(static_cast<void*>(a), static_cast<const void*>(a + 1),
                 size_t(end - a - 1) * sizeof(KwAttribute));
    --attrs_->count;
}

std::vector<KwValue> KwElement::getAttributeLocal(KwName localName) const
{
    std::vector<KwValue> out;
    const KwAttribute* a = begin();
    for (int32_t i = 0, n = getAttributeCount(); i < n; ++i) {
        if (a[i].localName == localName)
            out.push_back(a[i].getValue());
    }
    return out;
}

void KwElement::setAttributeEx(KwName ns, KwName prefix, KwName localName,
                               const UnicodeString& text)
{
    setRawAttribute(ns, prefix, localName, text);
}

void KwElement::setRawAttribute(KwName ns, KwName prefix, KwName localName,
                                const UnicodeString& text)
{
    uint32_t word = 0;
    // Stored before the record is touched, so a throw here leaves an existing attribute as it was.
    const void* raw = getStore()->storeText(text, word);
    if (KwAttribute* a = find(ns, localName)) {
        a->prefix = prefix;
        if (a->word_ & KwAttribute::HAS_VALUE)
            a->value_.~KwValue();
        else
            a->dropRaw();
        // Overwriting the whole word also clears HAS_VALUE, which makes the record raw again.
        a->word_ = word;
        a->raw_ = raw;
        return;
    }
    reserveAttributes(1);
    new (begin() + attrs_->count) KwAttribute(ns, prefix, localName, raw, word);
    ++attrs_->count;
}

KwName KwElement::lookupNamespaceUri(KwName prefix) const
{
    const KwName xmlns = KwXmlSerializer::getXmlnsNamespace();
    // A default declaration is stored under the local name xmlns, and one for a prefix under that
    // prefix, as the loader writes them.
    const KwName local = prefix.isEmpty() ? KwName(KN_xmlns) : prefix;
    for (const KwNode* n = this; n; n = n->getParentNodeFast()) {
        const KwElement* e = kw_cast<KwElement>(n);
        if (!e)
            continue;
        // The nearest declaration wins, even one with an empty text, which thus hides those
        // further out.
        if (const KwAttribute* a = e->find(xmlns, local))
            return KwName(a->getText());
    }
    // The xml prefix is bound by the namespace standard without a declaration, so it is answered
    // only after the walk found none.
    if (prefix == KwName(KN_xml))
        return KwXmlSerializer::getXmlNamespace();
    return KwName();
}

KwPtr<KwNode> KwElement::cloneNode(bool deep) const
{
    KwDocument* doc = getOwnerDocument();
    if (!doc)
        return nullptr;
    KwPtr<KwElement> copy = doc->createElementNS(ns_, KwXmlUtil::makeQName(prefix_, local_), local_);
    if (!copy)
        return nullptr;
    for (int32_t i = 0, n = getAttributeCount(); i < n; ++i) {
        const KwAttribute& a = begin()[i];
        // Raw attributes are copied as text, so cloning converts neither the source nor the copy
        // to values.
        if (a.isRaw())
            copy->setRawAttribute(a.ns, a.prefix, a.localName, a.getText());
        else
            copy->setAttributeNS(a.ns, a.prefix, a.localName, a.getValue());
    }
    if (deep) {
        for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
            // A child that yields no clone is left out, and its siblings are still copied.
            if (KwPtr<KwNode> cc = c->cloneNode(true))
                copy->appendChild(cc);
        }
    }
    return KwPtr<KwNode>(copy.get());
}

} // namespace KwCommonNS
