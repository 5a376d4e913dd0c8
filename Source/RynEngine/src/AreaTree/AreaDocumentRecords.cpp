/*
 * Reads and writes the records an area tree carries about its document: document information,
 * bookmarks, output volume data and base URIs. Values pass through traitOf and setTraitOf, which
 * pick the trait or the attribute store by name. Bookmarks and volume data sit on the area root,
 * so that any area of a tree reaches the same record, while document information is stored on the
 * area it is set on and searched for upwards. Setters fetch the record, change it and store it
 * back.
 */
#include <RynEngine/AreaTree/Area.h>

#include "AreaTraitNames.h"

#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwUri.h>

namespace RynEngine {

// A name that FPName does not know is kept as a plain attribute. Reading and writing must make the
// same choice, or a stored value would not be found again.
KwValue traitOf(const Area* area, KwName name)
{
    FPName trait(name);
    return trait.isUndefined() ? area->getAttribute(name) : area->getTrait(trait);
}

void setTraitOf(Area* area, KwName name, const KwValue& value)
{
    FPName trait(name);
    if (trait.isUndefined())
        area->setAttribute(name, value);
    else
        area->setTrait(trait, value);
}

// Document records live on the area root; an area outside a tree keeps
// them itself.
namespace {

Area* recordHolder(const Area* area)
{
    Area* root = area->getAreaRoot();
    return root ? root : const_cast<Area*>(area);
}

// A copy of a compound value (compounds are shared by their holders, so a
// stored record is never changed in place), or a new one.
KwValue copyCompound(const KwValue& value)
{
    KwValue copy = KwValue::makeCompound();
    if (const KwNamedValueMap* map = value.getNamedValueMap()) {
        for (int32_t i = 0; i < map->size(); ++i)
            copy.setNamedItem(map->getName(i), map->getValue(i));
    }
    return copy;
}

// The last item of a chain of bookmark items linked by their next member.
KwValue lastItem(KwValue item)
{
    // The returned value shares its compound with the chain, so a member set on it shows up in the
    // stored tree.
    for (;;) {
        const KwValue& next = item.getNamedItem(KwName(KN_kwr_next));
        if (!next.isCompound())
            return item;
        item = next;
    }
}

} // namespace

// The search is per key: an ancestor whose record lacks the key is passed over, and the nearest
// one that has it wins.
KwValue Area::getDocumentInfo(KwName key) const
{
    for (const Area* a = this; a; a = a->getParentArea()) {
        KwValue info = traitOf(a, KwName(KN_kwr_document_information));
        const KwValue& value = info.getNamedItem(key);
        if (!value.isNull())
            return value;
    }
    return KwValue();
}

// An empty value removes the key; if the key was not there, nothing is stored and the area gets no
// empty record.
void Area::setDocumentInfo(KwName key, const KwValue& value)
{
    KwValue info = copyCompound(traitOf(this, KwName(KN_kwr_document_information)));
    if (value.isEmpty()) {
        KwNamedValueMap* map = info.getNamedValueMap();
        if (!map || !map->remove(key))
            return;
    } else {
        info.setNamedItem(key, value);
    }
    setTraitOf(this, KwName(KN_kwr_document_information), info);
}

KwValue Area::getBookmarkTree() const
{
    return traitOf(recordHolder(this), KwName(KN_bookmark_tree));
}

// Appends one item to the tree; calls must come in document order, because the place is found from
// the level and the last items so far. Levels start at 1.
void Area::setBookmarkTree(int32_t level, const UnicodeString& title,
                           const UnicodeString& internalDestination,
                           const UnicodeString& externalDestination, KwName actionType,
                           KwName startingState, KwName fontStyle, int32_t fontWeight,
                           KwColor color)
{
    if (level < 1)
        return;
    KwValue item = KwValue::makeCompound();
    item.setNamedItem(KwName(KN_title), KwValue(title, KW_UNIT_TEXT));
    // An internal destination wins over an external one, and the action type is kept only along
    // with an external one.
    if (!internalDestination.isEmpty()) {
        item.setNamedItem(KwName(KN_internal_destination),
                          KwValue(internalDestination, KW_UNIT_TEXT));
    } else if (!externalDestination.isEmpty()) {
        KwUri uri(externalDestination, KwUri::URISTR_URI);
        // The scheme is compared without regard to case, and a file URI is stored as its local
        // path.
        UnicodeString target = uri.getScheme().caseCompare(u"file", 0) == 0
                                   ? uri.getLocalPath()
                                   : externalDestination;
        item.setNamedItem(KwName(KN_external_destination), KwValue(target, KW_UNIT_TEXT));
        if (actionType == KN_gotor || actionType == KN_launch || actionType == KN_uri)
            item.setNamedItem(KwName(KN_kwr_action_type), KwValue(actionType));
    }
    item.setNamedItem(KwName(KN_starting_state), KwValue(startingState));
    if (fontStyle == KN_italic)
        item.setNamedItem(KwName(KN_font_style), KwValue(KN_italic));
    // Weights reduce to bold or nothing: 600 is stored as bold, 500 leaves the member out.
    if (fontWeight >= 600)
        item.setNamedItem(KwName(KN_font_weight), KwValue(KN_bold));
    if (!color.isTransparent())
        item.setNamedItem(KwName(KN_color), KwValue(color));

    Area* holder = recordHolder(this);
    KwValue first = traitOf(holder, KwName(KN_bookmark_tree));
    if (!first.isCompound()) {
        // The document's first item must be a top-level one.
        if (level == 1)
            setTraitOf(holder, KwName(KN_bookmark_tree), item);
        return;
    }
    if (level == 1) {
        lastItem(first).setNamedItem(KwName(KN_kwr_next), item);
    } else {
        // Items come in document order, so the parent is the last item of
        // each level down to the one above; a level that skips one has no
        // parent and is dropped.
        KwValue parent = lastItem(first);
        // Level 2 skips the loop and goes under the last top-level item. Level 3 steps once, to
        // that item's last child. Level 4 straight after level 2 finds no children at depth 3 and
        // is dropped.
        for (int32_t depth = 2; depth < level; ++depth) {
            KwValue children = parent.getNamedItem(KwName(KN_kwr_children));
            if (!children.isCompound())
                return;
            parent = lastItem(children);
        }
        // The first child is held by the parent itself; later ones are chained to their sibling
        // before them.
        KwValue children = parent.getNamedItem(KwName(KN_kwr_children));
        if (children.isCompound())
            lastItem(children).setNamedItem(KwName(KN_kwr_next), item);
        else
            parent.setNamedItem(KwName(KN_kwr_children), item);
    }
    setTraitOf(holder, KwName(KN_bookmark_tree), first);
}

// An empty name asks for the whole record.
KwValue Area::getOutputVolumeInfo(KwName name) const
{
    KwValue info = traitOf(recordHolder(this), KwName(KN_kwr_output_volume_info));
    if (!info.isCompound())
        return KwValue();
    return name.isEmpty() ? info : info.getNamedItem(name);
}

void Area::setOutputVolumeInfo(KwName name, const KwValue& value)
{
    Area* holder = recordHolder(this);
    // Changing a copy leaves values handed out earlier by getOutputVolumeInfo as they were.
    KwValue info = copyCompound(traitOf(holder, KwName(KN_kwr_output_volume_info)));
    info.setNamedItem(name, value);
    setTraitOf(holder, KwName(KN_kwr_output_volume_info), info);
}

UnicodeString Area::getDestinationType() const
{
    KwValue v = traitOf(this, KwName(KN_kwr_destination_type));
    return v.isNull() ? UnicodeString() : v.getStringValue();
}

// Looks at this area's own attribute alone, whereas getBaseUri also climbs to the parents and the
// generating objects.
bool Area::isBaseUriSpecified() const
{
    return !getAttribute(KwName(KN_base_uri)).isEmpty();
}

// The nearest base URI of an area's own, else that of the nearest
// generating object, else the document's.
UnicodeString Area::getBaseUri() const
{
    for (const Area* a = this; a; a = a->getParentArea()) {
        const KwValue& own = a->getAttribute(KwName(KN_base_uri));
        if (!own.isEmpty())
            return own.getStringValue();
        if (UnicodeString kept; a->keptBaseUri(kept))
            return kept;
        if (a->getGeneratedBy())
            return a->getGeneratedBy()->getBaseUri();
    }
    KwDocument* doc = getOwnerDocument();
    return doc ? doc->getBaseUri() : UnicodeString();
}

} // namespace RynEngine
