/*
 * Gives elements of a MathML tree their shared behaviour: reaching the owning document's services,
 * moving laid-out boxes, querying children, rewriting the tree and keeping border data. Queries
 * are built on isArgument, and the offset methods walk the arguments recursively so that area_ and
 * draw_ shift together through a whole subtree. Walks that go up through getParentElement end at
 * the math element. A missing document or service is answered with null, false or 0 instead of
 * being dereferenced.
 */
#include <RynGraphic/MathMLElement.h>

#include "MathMLFontManager.h"
#include "MathMLLength.h"

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLOperatorDictionary.h>

#include <KwCommon/KwNameEnum.h>

namespace RynGraphicMathML {

using namespace RynCommon;
using KwCommonNS::KwNode;
using KwCommonNS::KwPtr;

MathMLElement::MathMLElement(MathMLDocument* document, KwName localName)
    : KwElement(document, KwName(KwCommonNS::KN_ns_mathml), KwName(), localName)
    , name_(localName)
{
    // Each side starts as none, so getBorderInf has a defined style to answer before setBorderInf
    // is called.
    for (KwName& s : borderStyles_)
        s = MathMLName(MML_none);
}

MathMLElement::~MathMLElement() = default;

MathMLDocument* MathMLElement::getMathMLDocument() const
{
    return KwCommonNS::kw_cast<MathMLDocument>(getOwnerDocument());
}

MathMLFontManager* MathMLElement::getMathMLFontManager() const
{
    const MathMLDocument* d = getMathMLDocument();
    return d ? d->getMathMLFontManager() : nullptr;
}

KwName MathMLElement::getNamespaceUri() const { return KwName(KwCommonNS::KN_ns_mathml); }

MathMLElement* MathMLElement::getMathElement() const
{
    const MathMLDocument* d = getMathMLDocument();
    return d ? KwCommonNS::kw_cast<MathMLElement>(d->getDocumentElement()) : nullptr;
}

bool MathMLElement::hasOperatorAttribute(const icu::UnicodeString& text, KwName form, KwName attribute) const
{
    const MathMLDocument* d = getMathMLDocument();
    const MathMLOperatorDictionary* dict = d ? d->getOperatorDictionary() : nullptr;
    return dict && dict->hasOperatorAttribute(KwName(text), form, attribute);
}

KwValue MathMLElement::getOperatorAttribute(const icu::UnicodeString& text, KwName form, KwName attribute) const
{
    const MathMLDocument* d = getMathMLDocument();
    const MathMLOperatorDictionary* dict = d ? d->getOperatorDictionary() : nullptr;
    return dict ? dict->getOperatorAttribute(KwName(text), form, attribute) : KwValue();
}

KwValue MathMLElement::getUniqueForm(const icu::UnicodeString& text) const
{
    const MathMLDocument* d = getMathMLDocument();
    const MathMLOperatorDictionary* dict = d ? d->getOperatorDictionary() : nullptr;
    if (!dict)
        return KwValue();
    // The dictionary's empty name becomes a null value, so callers see the same answer for no
    // unique form as for no dictionary.
    const KwName form = dict->getUniqueForm(KwName(text));
    return form.isEmpty() ? KwValue() : KwValue(form);
}

// The shift is measured on area_ after setBasePoint has applied the mode, not taken from the point
// passed in. If the base point goes from x 10 to x 25, the arguments and the drawing all move by
// 15. The arguments move through offsetBorderRect because that already carries the shift down to
// their own arguments.
void MathMLElement::moveTo(const MathMLPoint& point, MathMLOrgMode mode)
{
    const MathMLPoint old = area_.getBasePoint();
    area_.setBasePoint(point, mode);
    const double dx = area_.getBasePoint().x - old.x;
    const double dy = area_.getBasePoint().y - old.y;
    if (dx == 0 && dy == 0)
        return;
    for (int32_t i = 0; MathMLElement* argument = getArgumentElement(i); ++i)
        argument->offsetBorderRect(dx, dy);
    draw_.offset(dx, dy);
}

// Shifts this box, then each argument's subtree, then the drawing. draw_ is offset separately from
// area_, so leaving it out would keep the picture behind while the box moves. getArgumentElement
// scans from the first child on each call, so the loop's cost grows with the square of the
// argument count.
void MathMLElement::offsetBorderRect(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    area_.offsetBorderRect(dx, dy);
    for (int32_t i = 0; MathMLElement* argument = getArgumentElement(i); ++i)
        argument->offsetBorderRect(dx, dy);
    draw_.offset(dx, dy);
}

void MathMLElement::offsetContentRect(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    area_.offsetContentRect(dx, dy);
    for (int32_t i = 0; MathMLElement* argument = getArgumentElement(i); ++i)
        argument->offsetContentRect(dx, dy);
    draw_.offset(dx, dy);
}

// The stretchy rectangle counts only when both its width and height are positive; one that is 10
// wide but 0 high gives way to the border rectangle.
MathMLRect MathMLElement::getStretchyContentRect() const
{
    const MathMLRect& r = stretchyContentRect_;
    if (r.right - r.left > 0 && r.bottom - r.top > 0)
        return r;
    return area_.getBorderRect();
}

// Resolves scriptminsize against an em ratio of 1. The value comes from style_, where
// initAttribute puts the option's setting, so that has to run first. Without a length converter
// the answer is 0.
double MathMLElement::getMinEmRatio() const
{
    const MathMLDocument* d = getMathMLDocument();
    const MathMLLength* length = d ? d->getMathMLLength() : nullptr;
    if (!length)
        return 0;
    return length->getEffectiveEmSize(style_.getStyleAttribute(MathMLName(MML_scriptminsize)), 1, false);
}

void MathMLElement::setEmbellished(bool on)
{
    embellished_ = KwValue(KwName(on ? u"true" : u"false"));
}

// Tree queries.

bool MathMLElement::isArgument(const KwNode* node)
{
    // Text nodes and elements of other kinds fail the cast, and declare is turned away by name.
    const auto* e = KwCommonNS::kw_cast<MathMLElement>(node);
    return e && e->getMathMLLocalName() != MML_declare;
}

MathMLElement* MathMLElement::parentMathML() const
{
    return KwCommonNS::kw_cast<MathMLElement>(getParentNode());
}

// Answers null at math even when that element has a MathML parent, which is what ends the upward
// walks; parentMathML has no such stop.
MathMLElement* MathMLElement::getParentElement() const
{
    return name_ == MML_math ? nullptr : parentMathML();
}

MathMLElement* MathMLElement::getAncestorElement(KwName name) const
{
    for (MathMLElement* e = getParentElement(); e; e = e->getParentElement())
        if (e->getLocalName() == name)
            return e;
    return nullptr;
}

int32_t MathMLElement::getChildElementsCount() const
{
    int32_t n = 0;
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling())
        n += c->isElementNode() ? 1 : 0;
    return n;
}

// The index counts element nodes of any kind, unlike getArgumentElement. With the children
// declare, mi, mo, the mi is child element 1 but argument 0.
MathMLElement* MathMLElement::getChildElement(int32_t i) const
{
    if (i < 0)
        return nullptr;
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->isElementNode() && i-- == 0)
            return KwCommonNS::kw_cast<MathMLElement>(c);
    return nullptr;
}

int32_t MathMLElement::getNArgumentElements() const
{
    int32_t n = 0;
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling())
        n += isArgument(c) ? 1 : 0;
    return n;
}

MathMLElement* MathMLElement::getArgumentElement(int32_t i) const
{
    if (i < 0)
        return nullptr;
    // The index is decremented only for arguments, since && skips the right side for other nodes.
    // isArgument has already checked the type, so a static_cast is enough.
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling())
        if (isArgument(c) && i-- == 0)
            return static_cast<MathMLElement*>(c);
    return nullptr;
}

MathMLElement* MathMLElement::getLastArgumentElement() const
{
    MathMLElement* last = nullptr;
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling())
        if (isArgument(c))
            last = static_cast<MathMLElement*>(c);
    return last;
}

// Gives the zero-based place among the arguments, matching the index getArgumentElement takes. A
// null, a declare or an element with another parent gives -1.
int32_t MathMLElement::getOrderOfArguments(const MathMLElement* element) const
{
    int32_t i = 0;
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (!isArgument(c))
            continue;
        if (c == element)
            return i;
        ++i;
    }
    return -1;
}

MathMLElement* MathMLElement::getNextSiblingArgumentElement() const
{
    for (KwNode* s = getNextSibling(); s; s = s->getNextSibling())
        if (auto* e = KwCommonNS::kw_cast<MathMLElement>(s))
            return e;
    return nullptr;
}

MathMLElement* MathMLElement::getPreviousSiblingArgumentElement() const
{
    for (KwNode* s = getPreviousSibling(); s; s = s->getPreviousSibling())
        if (auto* e = KwCommonNS::kw_cast<MathMLElement>(s))
            return e;
    return nullptr;
}

MathMLElement* MathMLElement::getFirstNamedArgumentElement(KwName name) const
{
    for (MathMLElement* e = getFirstArgumentElement(); e; e = e->getNextSiblingArgumentElement())
        if (e->getLocalName() == name)
            return e;
    return nullptr;
}

// Tree changes.

void MathMLElement::replaceChildElement(MathMLElement* newElement, MathMLElement* oldElement)
{
    // Each round puts the answer of the previous replacement in place;
    // the loop ends when an element answers none.
    KwPtr<MathMLElement> next(newElement);
    // The counted pointers keep both elements alive while they are taken out of the tree and
    // handed from one round to the next.
    KwPtr<MathMLElement> old(oldElement);
    while (next && old) {
        // The children move over before the swap, so the new element enters the tree with its
        // content already in place for normalize to work on.
        next->moveAllChildNodes(old.get());
        if (!replaceChild(next.get(), old.get()))
            return;
        KwPtr<MathMLElement> further = next->normalize();
        old = next;
        next = further;
    }
}

// Taking the first child each time and appending it keeps the order, behind the children already
// here. Moving from itself is refused because the loop would never end: each child removed would
// be appended again.
void MathMLElement::moveAllChildNodes(MathMLElement* from)
{
    if (!from || from == this)
        return;
    while (KwNode* child = from->getFirstChild()) {
        // Holds a reference for the moment when the child belongs to neither parent.
        const KwPtr<KwNode> keep(child);
        from->removeChild(child);
        appendChild(child);
    }
}

// Wraps all children in the given mrow, so mi, mo, mn become a single mrow holding the three. The
// mrow is detached first because it may already be a child here, and moving the children would
// then append it to itself.
void MathMLElement::inferredMrow(MathMLElement* mrow)
{
    if (!mrow || mrow == this)
        return;
    const KwPtr<MathMLElement> keep(mrow);
    if (mrow->getParentNode())
        mrow->getParentNode()->removeChild(mrow);
    mrow->moveAllChildNodes(this);
    appendChild(mrow);
}

// Borders.

namespace {

// These indices are the slots of borderStyles_ and must match the order of the widths array in
// getBorderInf.
int32_t borderSide(KwName side)
{
    switch (MathMLName(side)) {
    case MML_border_top:
        return 0;
    case MML_border_right:
        return 1;
    case MML_border_bottom:
        return 2;
    case MML_border_left:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// An unknown side returns from the switch before borderStyles_ is indexed, so -1 never reaches the
// array.
void MathMLElement::setBorderInf(KwName side, KwName style, double width)
{
    switch (borderSide(side)) {
    case 0:
        area_.setBorderTopWidth(width);
        break;
    case 1:
        area_.setBorderRightWidth(width);
        break;
    case 2:
        area_.setBorderBottomWidth(width);
        break;
    case 3:
        area_.setBorderLeftWidth(width);
        break;
    default:
        return;
    }
    borderStyles_[borderSide(side)] = style;
}

// Either output pointer may be null. An unknown side leaves both outputs untouched, so callers
// that may pass one should set them beforehand.
void MathMLElement::getBorderInf(KwName side, KwName* style, double* width) const
{
    const int32_t i = borderSide(side);
    if (i < 0)
        return;
    if (style)
        *style = borderStyles_[i];
    if (width) {
        const double widths[4] = { area_.getBorderTopWidth(), area_.getBorderRightWidth(),
            area_.getBorderBottomWidth(), area_.getBorderLeftWidth() };
        *width = widths[i];
    }
}

} // namespace RynGraphicMathML
