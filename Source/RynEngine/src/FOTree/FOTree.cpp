#include <RynEngine/FOTree/FOTree.h>

#include "FOFormatterLink.h"

#include <RynEngine/FOTree/FOBlockElements.h>
#include <RynEngine/FOTree/FOFrameElements.h>
#include <RynEngine/FOTree/FOInlineElements.h>
#include <RynEngine/FOTree/FOPlaceholders.h>
#include <RynEngine/FOTree/FORegionElements.h>
#include <RynEngine/FOTree/FOInitialPropertySet.h>
#include <RynEngine/FOTree/FOTitle.h>
#include <RynEngine/FOTree/KWRODocumentInfo.h>
#include <RynEngine/Footnotes/FOFootnoteBody.h>
#include <RynEngine/Markers/FOMarker.h>
#include <RynEngine/Pagination/FOPageSequence.h>
#include <RynEngine/FOTree/TextFO.h>

#include <KwCommon/KwXmlUtil.h>

namespace RynEngine {

namespace {

using Maker = FObject* (*)(KwDocument*);

template <class T> FObject* make(KwDocument* doc)
{
    return new (doc) T(doc);
}

struct Entry {
    int32_t name;
    Maker maker;
};

constexpr Entry foEntries[] = {
#define FO_ELEMENT(cls, name, id, inl, built) { name, &make<cls> },
#include <RynEngine/FOTree/FOElementTable.def>
};

constexpr Entry kwrEntries[] = {
#define KWR_ELEMENT(cls, name, id, inl) { name, &make<cls> },
#include <RynEngine/FOTree/FOElementTable.def>
};

template <size_t N> Maker find(const Entry (&entries)[N], KwName name)
{
    // The vocabularies are small; a linear search over ids costs less than
    // the element it makes.
    for (const Entry& e : entries) {
        if (e.name == name.getID())
            return e.maker;
    }
    return nullptr;
}

} // namespace

KwPtr<KwElement> FOTree::createElementNS(KwName ns, KwName qname, KwName localName)
{
    if (ns == KN_ns_xslfo) {
        if (Maker m = find(foEntries, localName))
            return KwPtr<KwElement>(m(this));
        issueError(KwError(10753,
            FOFormatterLink::message(
                10753, localName.toString(), UnicodeString(), UnicodeString())));
        return nullptr;
    }
    if (ns == KN_ns_extension) {
        if (Maker m = find(kwrEntries, localName))
            return KwPtr<KwElement>(m(this));
        issueError(KwError(11146,
            FOFormatterLink::message(11146, qname.toString(), UnicodeString(), UnicodeString())));
        return KwPtr<KwElement>(new (this) KWRO_nop(this, localName));
    }
    return KwDocument::createElementNS(ns, qname, localName);
}

KwPtr<KwNode> FOTree::createTextNodeElement(const UnicodeString& text, KwNode* parent)
{
    if (kw_cast<FObject>(parent))
        return KwPtr<KwNode>(new (this) TextFO(this, text));
    return KwDocument::createTextNodeElement(text, parent);
}

KwPtr<FObject> FOTree::createFOElement(KwName localName)
{
    return KwPtr<FObject>(createElementNS(KwName::fromRaw(KN_ns_xslfo), localName, localName));
}

KwPtr<FObject> FOTree::createBidiOverride()
{
    return createFOElement(KwName::fromRaw(KN_bidi_override));
}

void FOTree::issueError(const KwError& error) const
{
    FOFormatterLink::issue(formatter_, error);
}

bool FOTree::registerId(KwName id, const FObject* element)
{
    KwMutex hold(idsLock_);
    auto [it, added] = ids_.emplace(id.getID(), element);
    return added || it->second == element;
}

void FOTree::clearIdRegister()
{
    KwMutex hold(idsLock_);
    ids_.clear();
}

} // namespace RynEngine
