/*
 * Supplies the default behaviour of formatting objects: admitting content, reporting what is
 * refused, answering questions about properties and ancestors, and starting property refinement.
 * Child nodes come in through appendChildEx, which asks checkChild and through it isValidChild;
 * text comes in through appendChildText, which asks acceptsText instead. The isValidChild here
 * refuses everything, so an element type has to override it to take children other than change
 * bars. Reports from reportError and issueError both leave through FOFormatterLink.
 */
#include <RynEngine/FOTree/FObject.h>

#include "Formatter/FContextSaver.h"

#include "FOFormatterLink.h"
#include "FOHotValues.h"
#include "FONodeTests.h"
#include "FOText.h"

#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/FOTree/TextFO.h>
#include "Properties/PropertyRefiner.h"

#include <climits>

namespace RynEngine {

FObject::FObject(KwDocument* owner, KwName localName)
    : FObject(owner, KwName::fromRaw(KN_ns_xslfo), KwName::fromRaw(KN_fo), localName)
{
}

FObject::FObject(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : FOElement(owner, ns, prefix, localName)
    , savedPending_(KN_none)
{
}

FObject::~FObject()
{
    endNestedPass(nullptr);
}

KwName FObject::getNamespaceUri() const
{
    return KwName::fromRaw(KN_ns_xslfo);
}

KwName FObject::getPrefix() const
{
    return KwName::fromRaw(KN_fo);
}

// The owner document's parser reads XML; the HTML syntaxes come with the
// HTML documents.
bool FObject::isXML() const
{
    return true;
}

bool FObject::isHTMLSyntax() const
{
    return false;
}

bool FObject::isXHTMLSyntax() const
{
    return false;
}

bool FObject::isBlockOrBdo(bool blockOnly) const
{
    if (isBlock())
        return true;
    return !blockOnly && isBidiOverride();
}

KwWritingMode FObject::getWritingMode() const
{
    const uint32_t flags = getFlags();
    // The masked bits are shifted down and the reversed flag adds bit value 4, so a field of 1
    // with the flag set gives 5.
    return KwWritingMode(static_cast<int32_t>(
        ((flags & FOFlag::WRITING_MODE_MASK) >> FOFlag::WRITING_MODE_SHIFT)
        | ((flags & FOFlag::WRITING_MODE_BLOCK_REVERSED) ? 4u : 0u)));
}

// The bidi-override record is built with the bidi elements; until then no
// element has one, and these calls find nothing to mark.
void FObject::setBidiLevel(int32_t level)
{
    (void)level;
}

void FObject::setAutoIns()
{
}

// ---------------------------------------------------------------------------
// Content checks

namespace {

bool isChangeBarNode(const KwNode* n)
{
    const FObject* o = kw_cast<FObject>(n);
    return o && o->isChangeBar();
}

bool isBlankText(const KwNode* n)
{
    const TextFO* t = kw_cast<TextFO>(n);
    return t && FOText::isWhiteSpaceOnly(t->getTextRef());
}

UnicodeString nodeName(const KwNode* n)
{
    return n ? n->getNodeName() : UnicodeString();
}

} // namespace

bool FObject::checkChild(KwNode* child)
{
    if (!child->isFO())
        return false;
    // Change bars are admitted without asking the content model, so overrides of isValidChild need
    // not list them.
    if (isChangeBarNode(child))
        return true;
    // The previous significant sibling: formatting objects other than
    // blank texts and change bars. The walk looks only at the children read
    // so far.
    KwNode* previous = getLastChildFast();
    // With a marker, a blank text and a change bar already read, the walk ends at the marker.
    // Order rules such as "markers come first" therefore hold across indentation. Null means that
    // nothing significant came before.
    while (previous && (!previous->isFO() || isBlankText(previous) || isChangeBarNode(previous)))
        previous = previous->getPreviousSibling();
    return isValidChild(child, previous);
}

bool FObject::isValidChild(KwNode* child, KwNode* previous) const
{
    (void)child;
    (void)previous;
    return false;
}

KwName FObject::getImpliedParentName(KwNode* child) const
{
    (void)child;
    return KwName();
}

KwNode* FObject::findInvalidParent(KwNode* parent) const
{
    (void)parent;
    return nullptr;
}

KwNode* FObject::appendChildEx(KwNode* child)
{
    if (!child)
        return nullptr;
    // An accepted child can still be turned away: findInvalidParent lets the child object to where
    // it would stand, which the parent's own content model cannot express. CSS elements skip both
    // this test and the footnote one.
    if (checkChild(child)) {
        FObject* fo = kw_cast<FObject>(child);
        if (fo && !fo->isCSS()) {
            if (KwNode* invalid = fo->findInvalidParent(this)) {
                // Reported through the child, so that the message carries the child's line and
                // column and not the parent's.
                fo->reportError(10756, fo->getNodeName(), invalid->getNodeName());
                return nullptr;
            }
            // A note body without its footnote is kept (as a note of the
            // page it stands on), and said once.
            if (isFONamed(fo, KN_footnote_body) && !isFONamed(this, KN_footnote))
                fo->reportError(11158, fo->getNodeName(), getNodeName());
        }
        return appendChild(child);
    }
    // Refused. Nodes that are not elements, and elements of a namespace of
    // their own that are no formatting objects, go silently.
    if (!child->isElementNode())
        return nullptr;
    // An element with an empty namespace does not return here: it goes on to be reported, normally
    // with 10758.
    if (!child->isFO() && !child->getNamespaceUri().isEmpty())
        return nullptr;
    UnicodeString last = nodeName(getLastChildFast());
    // A child that is an FObject reports its own refusal and so gives its own position. For any
    // other node this element reports, and the position is that of the parent.
    if (FObject* fo = kw_cast<FObject>(child))
        fo->reportError(10755, fo->getNodeName(), last, getNodeName());
    else
        reportError(child->isFO() ? 10755 : 10758, child->getNodeName(), last, getNodeName());
    return nullptr;
}

KwNode* FObject::appendChildText(const UnicodeString& text)
{
    if (text.isEmpty())
        return nullptr;
    if (acceptsText()) {
        // White space is dropped before a node is made, so such an element never holds a blank
        // text node from here.
        if (dropsWhitespaceText() && FOText::isWhiteSpaceOnly(text))
            return nullptr;
        KwDocument* doc = getOwnerDocument();
        if (!doc)
            return nullptr;
        KwPtr<KwNode> node = doc->createTextNodeElement(text, this);
        // The text node goes straight to appendChild. acceptsText has already decided, and
        // isValidChild is not asked about it.
        return node ? appendChild(node) : nullptr;
    }
    // Blank text between the children of an element without text content is mere layout of the
    // source and raises no error.
    if (FOText::isWhiteSpaceOnly(text))
        return nullptr;
    // The message cuts the text to its quoting limit.
    reportError(10760, FOText::trimmed(text), nodeName(getLastChildFast()), getNodeName());
    return nullptr;
}

// ---------------------------------------------------------------------------
// Errors

void FObject::reportError(
    int32_t code, const UnicodeString& a0, const UnicodeString& a1, const UnicodeString& a2) const
{
    UnicodeString source(u"RynEngine::");
    source += UnicodeString::fromUTF8(getTypeName());
    KwError e(code, FOFormatterLink::message(code, a0, a1, a2), source, getSourceLineNumber(),
        getSourceColumnNumber());
    FOFormatterLink::issue(getFormatter(), e);
}

void FObject::issueError(KwError error) const
{
    // Code 0 stands for no error, so callers may pass a result on without testing it.
    if (error.getErrorCode() == 0)
        return;
    // The error was taken by value, so naming this element as its source leaves the caller's
    // object unchanged.
    error.setSource(getNodeName());
    FOFormatterLink::issue(getFormatter(), error);
}

// ---------------------------------------------------------------------------
// Classification

bool FObject::isMarkerLikeElement() const
{
    if (isCSS())
        return false;
    switch (static_cast<KwNameEnum>(getFOName())) {
    case KN_marker:
    case KN_folio_prefix:
    case KN_folio_suffix:
    case KN_index_page_citation_list_separator:
    case KN_index_page_citation_range_separator:
    case KN_index_page_number_prefix:
    case KN_index_page_number_suffix:
        return true;
    default:
        return false;
    }
}

bool FObject::isApplicableProperty(FPName name) const
{
    // Either route is enough: the property's group is one the element takes, or its local name is
    // in the element's own list. A property in neither counts as not applicable, which
    // getColumnSpan relies on.
    if (getPropertyGroups().contains(KwName::fromRaw(name.getGroupId())))
        return true;
    return getSpecificProperties().contains(name.getLocalName());
}

bool FObject::isMultiColumn() const
{
    if (getFOName() != KN_block_container)
        return false;
    // A count of 1 is ordinary single-column layout, so only 2 and more answer true.
    return getComputedProperty(FPName(KN_column_count)).getIntegerValue() > 1;
}

bool FObject::changesWritingMode() const
{
    FOElement* parent = getParentFO();
    return parent && parent->getWritingMode() != getWritingMode();
}

bool FObject::isRotated() const
{
    KwValue v = getComputedProperty(FPName(KN_reference_orientation));
    return KwOrientation(v.getIntegerValue()).getNormalized() != 0;
}

// Gives 0 for no span, INT_MAX for "all", or the number itself. The value counts only if the
// ancestors up to the flow can span as well.
int32_t FObject::getColumnSpan() const
{
    FPName span(KN_span);
    if (!isApplicableProperty(span))
        return 0;
    KwValue v = getComputedProperty(span);
    int32_t answer = 0;
    if (v.isName() && v.getNameValue() == KN_all)
        answer = INT_MAX;
    else if (v.isNumeric())
        answer = v.getIntegerValue();
    // Any other name, and a numeric 0, ends here without the walk over the ancestors.
    if (answer == 0)
        return 0;
    for (KwNode* p = getParentNodeFast(); p && p->isFO(); p = p->getParentNodeFast()) {
        if (p->getFOName() == KN_flow)
            break;
        // Wrappers are passed over because they are transparent. A block in a wrapper in a block
        // of the flow keeps its "all" if span applies to the outer block; one ancestor to which it
        // does not apply makes the answer 0.
        if (p->getFOName() == KN_wrapper)
            continue;
        const FObject* o = kw_cast<FObject>(p);
        if (!o || !o->isApplicableProperty(span))
            return 0;
    }
    return answer;
}

UnicodeString FObject::getBaseUri() const
{
    FPName base(KN_base);
    // An explicit base property on the element itself takes precedence over anything the ancestors
    // say.
    if (hasExplicitProperty(base))
        return getComputedProperty(base).getStringValue();
    KwName xmlNs = KwName::fromRaw(KN_ns_xml);
    KwName baseName = KwName::fromRaw(KN_base);
    // The nearest ancestor with xml:base decides, and its value is returned as written, without
    // being joined to outer ones. The document's base URI serves when the walk finds none.
    for (KwNode* p = getParentNodeFast(); p; p = p->getParentNodeFast()) {
        if (!p->isElementNode())
            break;
        const KwElement* e = static_cast<const KwElement*>(p);
        if (e->hasAttributeNS(xmlNs, baseName))
            return e->getAttributeNS(xmlNs, baseName).getStringValue();
    }
    KwDocument* doc = getOwnerDocument();
    return doc ? doc->getBaseUri() : UnicodeString();
}

// ---------------------------------------------------------------------------
// Value functions of the CSS path; formatting objects answer plainly.

UnicodeString FObject::evaluateCounter(KwName counter, KwName style) const
{
    (void)counter;
    (void)style;
    // The other counter functions below all end here, so with this body each of them yields "1"
    // whatever the counter, target or style.
    return u"1";
}

UnicodeString FObject::evaluateCounters(
    KwName counter, const UnicodeString& separator, KwName style) const
{
    (void)separator;
    // There is only one level to show, so no separator is placed.
    return evaluateCounter(counter, style);
}

KwValue FObject::evaluateAttr(
    const KwValue& a0, const KwValue& a1, const KwValue& a2, const KwValue& a3) const
{
    (void)a0;
    (void)a1;
    (void)a2;
    (void)a3;
    // The result is an empty text value, not a null value, so callers testing for null will not
    // see it as absent.
    return KwValue(UnicodeString(), KW_UNIT_TEXT);
}

KwValue FObject::evaluateLeader(const KwValue& value) const
{
    return KwValue(value.getStringValue(), KW_UNIT_TEXT);
}

KwValue FObject::evaluateString(KwName name, KwName position) const
{
    (void)name;
    (void)position;
    return KwValue(UnicodeString(), KW_UNIT_TEXT);
}

KwValue FObject::evaluateTargetText(const KwValue& target, const KwValue& what) const
{
    (void)what;
    return target;
}

UnicodeString FObject::evaluateTargetCounter(
    const KwValue& target, KwName counter, KwName style) const
{
    (void)target;
    return evaluateCounter(counter, style);
}

UnicodeString FObject::evaluateTargetCounters(
    const KwValue& target, KwName counter, const UnicodeString& separator, KwName style) const
{
    (void)target;
    return evaluateCounters(counter, separator, style);
}

// ---------------------------------------------------------------------------
// Formatting steps. The begin and end steps here keep the element's state
// (flags and the inherited-value cache) for the formatting loop.

void FObject::refineProperties()
{
    PropertyRefiner(this).refine();
}

void FObject::expandShorthands()
{
    // Elements already flagged as expanded are left alone. The flag is only read here, not set.
    if (!getFlag(FOFlag::EXPANDED))
        PropertyRefiner(this).expandShorthands();
}

} // namespace RynEngine
