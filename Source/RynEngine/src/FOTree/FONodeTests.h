#pragma once

#include <RynEngine/FOTree/FObject.h>

// Small tests on nodes of the FO tree that the element classes share.

namespace RynEngine {

// The element name of a formatting object (ids only); empty for others.
inline KwNameEnum foNameOf(const KwNode* n)
{
    return n && n->isFO() ? static_cast<KwNameEnum>(n->getFOName()) : KN__empty;
}

// An XSL-FO element (not an extension element) of the name.
inline bool isFONamed(const KwNode* n, KwNameEnum name)
{
    return n && n->isFO() && !n->isKWRO() && foNameOf(n) == name;
}

// An fo:marker (or another element that says it is one).
inline bool isMarkerNode(const KwNode* n)
{
    const FObject* fo = n && n->isFO() ? static_cast<const FObject*>(n) : nullptr;
    return fo && fo->isMarker();
}

// An element whose class is still a placeholder: it cannot yet say whether
// it is neutral, so content models take it as it comes.
bool isUnbuiltElement(const KwNode* n);

// Closes the formatting context's current area once when the object
// generated it (the finishing step of elements that open one inline area).
void closeGeneratedArea(const FObject* fo);

// A computed value read as text: a name's text, a string's content, else
// the value's text form.
UnicodeString valueText(const KwValue& value);

inline FObject* asFO(KwNode* n)
{
    return n && n->isFO() ? static_cast<FObject*>(n) : nullptr;
}

} // namespace RynEngine
