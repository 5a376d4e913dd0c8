/*
 * Stores an element's explicit properties as its attributes and turns attribute text into property
 * values. Text enters through setAttributeEx, which settles the name, parses the value, merges
 * parts of compound properties and stores the result with setExplicitProperty. Writers call
 * noteOwnValueChange before they change anything, while the two explicit-property readers call
 * assertNotDrawing first. finishAttributes works the other way and writes computed values out as
 * attributes.
 */
#include <RynEngine/FOTree/FObject.h>

#include "FOFormatterLink.h"
#include "FODrawingCheck.h"
#include "FOText.h"
#include "UnbuiltFeatures.h"

#include <RynEngine/FOTree/FOTree.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwXmlUtil.h>

namespace RynEngine {

bool FObject::hasExplicitProperty(FPName name) const
{
    assertNotDrawing();
    // The name is a by-value copy, so the caller's stays as it was. All four accessors make the
    // same call, which keeps reads and writes on the same attribute.
    name.fixPrefix(this);
    return hasAttributeNS(name.getNamespaceUri(), name.getLocalName());
}

void FObject::setExplicitProperty(FPName name, const KwValue& value)
{
    noteOwnValueChange();
    name.fixPrefix(this);
    setAttributeNS(name.getNamespaceUri(), name.getPrefix(), name.getLocalName(), value);
}

KwValue FObject::getExplicitProperty(FPName name) const
{
    assertNotDrawing();
    name.fixPrefix(this);
    // An absent attribute reads as the null value.
    return getAttributeNS(name.getNamespaceUri(), name.getLocalName());
}

void FObject::removeProperty(FPName name)
{
    noteOwnValueChange();
    name.fixPrefix(this);
    removeAttributeNS(name.getNamespaceUri(), name.getLocalName());
}

void FObject::setAttributeEx(KwName ns, KwName prefix, KwName localName, const UnicodeString& text)
{
    noteOwnValueChange();
    // Namespace declarations and xml: attributes are kept as they are.
    if (ns == KN_ns_xml || ns == KN_ns_xmlns) {
        setAttributeNS(ns, prefix, localName, KwValue(text, KW_UNIT_TEXT));
        return;
    }
    FPName name(ns, localName);
    // A name unknown as written gets a second try: without a namespace it is looked up in the
    // element's own, and in the extension namespace it is looked up by local name alone. Only when
    // that fails too is it reported and dropped.
    if (name.isUndefined() || name.isNonPropertyBasedTrait()) {
        if (ns.isEmpty()) {
            name = FPName(getNamespaceUri(), localName);
            if (name.isUndefined() || name.isNonPropertyBasedTrait()) {
                reportError(10754, localName.toString());
                return;
            }
        } else if (ns != KN_ns_extension) {
            // Attributes of other vocabularies ride along as text.
            setAttributeNS(ns, prefix, localName, KwValue(text, KW_UNIT_TEXT));
            return;
        } else {
            name = FPName(localName);
            if (name.isUndefined() || name.isNonPropertyBasedTrait()) {
                reportError(10763, KwXmlUtil::makeQName(prefix, localName).toString());
                return;
            }
        }
    }
    // Properties of the XSL-FO namespace are kept like those written
    // without one, so that every lookup finds them in one place.
    if (name.getPrefix() == KN_fo)
        name.setPrefix(KwName());
    // Blank text sets nothing, except where the property takes a character and a space can be the
    // value itself.
    if (!name.takesCharacter() && FOText::isWhiteSpaceOnly(text))
        return;
    if (const UnbuiltNote note = UnbuiltFeatures::ofProperty(name.getLocalName(), text))
        if (FOTree* tree = kw_cast<FOTree>(getOwnerDocument()))
            tree->reportUnbuilt(note.feature, note.outcome);
    KwValue value = name.takesNumeric() ? KwParser::parse(text) : KwParser::parseNonNumeric(text);

    if (localName != name.getLocalName()) {
        // A component of a compound property, as in space-before.optimum.
        KwName component = FPName::getSubPartFromCompoundName(localName);
        if (!name.takesComponent(component)) {
            reportError(10762, localName.toString());
            return;
        }
        KwValue whole = getExplicitProperty(name);
        // With space-before="6pt" stored first, a later space-before.optimum="10pt" makes a
        // compound holding 6pt under the empty name and 10pt under optimum.
        if (!whole.isCompound()) {
            KwValue plain = whole;
            whole = KwValue::makeCompound();
            if (!plain.isNull())
                whole.setNamedItem(KwName(), plain);
        }
        whole.setNamedItem(component, value);
        setExplicitProperty(name, whole);
        return;
    }
    // The reverse order: components already stored are kept, and the plain value joins them under
    // the empty name.
    if (name.takesCompoundValue()) {
        KwValue whole = getExplicitProperty(name);
        if (whole.isCompound()) {
            whole.setNamedItem(KwName(), value);
            setExplicitProperty(name, whole);
            return;
        }
    }
    setExplicitProperty(name, value);
}

void FObject::finishAttributes()
{
    if (!FOFormatterLink::verboseXmlOutput(getFormatter()))
        return;
    // Held for the null test and the whole copy, so that the cache cannot change under the index
    // loop.
    KwMutex hold(computedLock_);
    if (!computed_)
        return;
    for (int32_t i = 0; i < computed_->size(); ++i)
        setAttributeNS(KwName::fromRaw(KN_ns_trait), KwName::fromRaw(KN_trait),
            computed_->getName(i), computed_->getValue(i));
}

} // namespace RynEngine
