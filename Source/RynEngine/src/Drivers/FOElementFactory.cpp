// The element factory of the FO tree: every element of the XSL-FO and
// extension namespaces becomes an object of its class, found in the element
// table. It names every element class, so it lives with the drivers and the
// FO tree's own file includes no feature's header.
#include <RynEngine/FOTree/FOTree.h>

#include "FOTree/FOFormatterLink.h"
#include "FOTree/UnbuiltFeatures.h"
#include "Graphics/FOExternalGraphic.h"
#include "Graphics/FOInstreamForeignObject.h"

#include "Bidi/FOBidiOverride.h"
#include "DocumentSetup/DocumentSetupElements.h"
#include "FOTree/FOBlockElements.h"
#include "FOTree/FOCharacter.h"
#include "FOTree/FOChangeBarElements.h"
#include "Index/FOIndexElements.h"
#include "FOTree/FOLinkElements.h"
#include "FOTree/FOMultiElements.h"
#include "FOTree/FOWrapperElements.h"
#include <RynEngine/FOTree/FOFrameElements.h>
#include "FOTree/FOInlineElements.h"
#include "FOTree/FOPlaceholders.h"
#include "FOTree/FORegionElements.h"
#include "FOTree/FOInitialPropertySet.h"
#include "FOTree/FOTitle.h"
#include "FOTree/KWRODocumentInfo.h"
#include "Floats/FOFloat.h"
#include "Footnotes/FOFootnote.h"
#include "Forms/FormElements.h"
#include "Footnotes/FOFootnoteBody.h"
#include "LineLayout/FOLeader.h"
#include "Lists/FOListElements.h"
#include "Markers/FOMarker.h"
#include "Markers/FORetrieveMarker.h"
#include "Tables/FOTableElements.h"
#include "Markers/PageNumberElements.h"
#include "FOTree/FOPageSequence.h"
#include "Ruby/RubyElements.h"
#include <RynEngine/FOTree/TextFO.h>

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
    // False for a class that is still a placeholder.
    bool built;
};

constexpr Entry foEntries[] = {
#define FO_ELEMENT(cls, name, id, inl, built) { name, &make<cls>, built != 0 },
#include "FOTree/FOElementTable.def"
};

constexpr Entry kwrEntries[] = {
#define KWR_ELEMENT(cls, name, id, inl) { name, &make<cls>, false },
#define KWR_BUILT_ELEMENT(cls, name, id, inl) { name, &make<cls>, true },
#include "FOTree/FOElementTable.def"
};

template <size_t N> const Entry* find(const Entry (&entries)[N], KwName name)
{
    // The vocabularies are small; a linear search over ids costs less than
    // the element it makes.
    for (const Entry& e : entries) {
        if (e.name == name.getID())
            return &e;
    }
    return nullptr;
}

UnbuiltNote unbuiltNoteOf(const Entry& entry, KwName localName)
{
    return entry.built ? UnbuiltFeatures::ofElement(localName) : UnbuiltFeatures::ofPlaceholder(localName);
}

} // namespace

KwPtr<KwElement> FOTree::createElementNS(KwName ns, KwName qname, KwName localName)
{
    // Elements of the document: the parser asks for them, so a feature
    // not built yet is reported where it first occurs.
    if (ns == KN_ns_xslfo || ns == KN_ns_extension) {
        const Entry* entry = ns == KN_ns_xslfo ? find(foEntries, localName) : find(kwrEntries, localName);
        if (entry) {
            if (const UnbuiltNote note = unbuiltNoteOf(*entry, localName))
                reportUnbuilt(note.feature ? UnicodeString(note.feature)
                                           : (ns == KN_ns_xslfo ? UnicodeString(u"fo:") + localName.toString()
                                                                : qname.toString()),
                    note.outcome);
            return KwPtr<KwElement>(entry->maker(this));
        }
    }
    return makeElement(ns, qname, localName);
}

KwPtr<KwElement> FOTree::makeElement(KwName ns, KwName qname, KwName localName)
{
    if (ns == KN_ns_xslfo) {
        if (const Entry* e = find(foEntries, localName))
            return KwPtr<KwElement>(e->maker(this));
        issueError(KwError(10753,
            FOFormatterLink::message(
                10753, localName.toString(), UnicodeString(), UnicodeString())));
        return nullptr;
    }
    if (ns == KN_ns_extension) {
        if (const Entry* e = find(kwrEntries, localName))
            return KwPtr<KwElement>(e->maker(this));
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
    // The engine's own elements are no use of a feature by the document.
    return KwPtr<FObject>(makeElement(KwName::fromRaw(KN_ns_xslfo), localName, localName));
}

KwPtr<FObject> FOTree::createBidiOverride()
{
    return createFOElement(KwName::fromRaw(KN_bidi_override));
}

} // namespace RynEngine
