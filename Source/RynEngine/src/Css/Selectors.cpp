/*
 * Matches selectors against elements, working from right to left: a combinator first tests its
 * right part on the element, then looks for a relative that its left part accepts. matchAt says
 * more than yes or no. FAIL_HERE rules out this element only, FAIL_SIBLINGS its earlier siblings
 * too, and FAIL_ANCESTORS also the elements further up, which lets an enclosing combinator end its
 * walk early. Matching can also change the tree, since a selector ending in a pseudo-element asks
 * the element it applies to for the generated child. Specificity is added up in the constructors
 * from the parts.
 */
#include "Css/Selectors.h"

#include "Css/CssElement.h"

namespace RynEngine {

namespace {

bool isPseudoElementSelector(const Selector* s)
{
    return s && s->getSelectorType() == Selector::PSEUDO_ELEMENT;
}

// The specificity of a combinator: both parts, and one more in d.
SelectorSpecificity combinatorSpecificity(const Selector* left, const Selector* right)
{
    SelectorSpecificity s;
    if (left)
        s.add(left->specificity);
    if (right)
        s.add(right->specificity);
    // Parts of (0, 1, 0, 1) and (0, 0, 0, 1) give (0, 1, 0, 3). A missing part adds nothing.
    s.add(SelectorSpecificity(0, 0, 0, 1));
    return s;
}

// Reduces the answer to yes or no for a part tested on the same element. The reason for a failure
// is dropped here, so the caller has to choose its own.
bool selectorMatches(Selector* s, KwNode* element, const SelectorMatchContext& context)
{
    return s->matchAt(element, context) == SelectorMatch::MATCH;
}

// A simple test looks at one element and proves nothing about its relatives, so a failure is never
// wider than FAIL_HERE.
SelectorMatch simpleMatchAnswer(bool matched)
{
    return matched ? SelectorMatch::MATCH : SelectorMatch::FAIL_HERE;
}

} // namespace

bool Selector::match(KwNode* element)
{
    if (!element)
        return false;
    SelectorMatchContext context;
    // Decided once, from the starting element, and passed down to all the parts. With prune off
    // the combinators report only MATCH or FAIL_HERE and their walks try each candidate, because a
    // footnote call starts its walk at a sibling and the shortcuts assume plain parent chains.
    context.prune = !CssElementOps::mayHoldFootnoteCalls(element);
    return matchAt(element, context) == SelectorMatch::MATCH;
}

// -- ConditionalSelector

ConditionalSelector::ConditionalSelector(Selector* simpleSelector_, Condition* condition_)
    : condition(condition_)
    , simpleSelector(simpleSelector_)
{
    if (simpleSelector)
        specificity.add(simpleSelector->specificity);
    if (condition)
        specificity.add(condition->specificity);
}

UnicodeString ConditionalSelector::getText() const
{
    UnicodeString text;
    if (simpleSelector)
        text.append(simpleSelector->getText());
    if (condition)
        text.append(condition->getText());
    return text;
}

SelectorMatch ConditionalSelector::matchAt(KwNode* element, const SelectorMatchContext& context)
{
    if (simpleSelector && !selectorMatches(simpleSelector, element, context))
        return SelectorMatch::FAIL_HERE;
    // The condition runs only after the simple selector has matched; a missing part counts as
    // matched.
    return simpleMatchAnswer(!condition || condition->match(element));
}

void ConditionalSelector::resolveNamespaces(const CSSRule* rule)
{
    if (simpleSelector)
        simpleSelector->resolveNamespaces(rule);
    if (condition)
        condition->resolveNamespaces(rule);
}

// -- ElementSelector, PseudoElementSelector

ElementSelector::ElementSelector(const UnicodeString& prefix, const UnicodeString& localName)
    : condition(makeKw<ElementCondition>(prefix, localName))
{
    specificity = condition->specificity;
}

UnicodeString ElementSelector::getText() const
{
    return condition->getText();
}

SelectorMatch ElementSelector::matchAt(KwNode* element, const SelectorMatchContext&)
{
    return simpleMatchAnswer(condition->match(element));
}

void ElementSelector::resolveNamespaces(const CSSRule* rule)
{
    condition->resolveNamespaces(rule);
}

PseudoElementSelector::PseudoElementSelector(const UnicodeString& name)
    : ElementSelector(UnicodeString(), name)
{
    // Comes on top of what the ElementSelector constructor took from the name condition.
    specificity.add(SelectorSpecificity(0, 0, 0, 1));
}

UnicodeString PseudoElementSelector::getText() const
{
    return UnicodeString(u"::").append(condition->localName.toString());
}

SelectorMatch PseudoElementSelector::matchAt(KwNode* element, const SelectorMatchContext&)
{
    return simpleMatchAnswer(element && CssElementOps::isPseudoElement(element)
                        && element->getLocalName() == condition->localName);
}

// -- DescendantSelector, ChildSelector

DescendantSelector::DescendantSelector(Selector* ancestor_, Selector* simpleSelector_)
    : ancestor(ancestor_)
    , simpleSelector(simpleSelector_)
{
    specificity = combinatorSpecificity(ancestor, simpleSelector);
}

UnicodeString DescendantSelector::getText() const
{
    UnicodeString text;
    if (ancestor)
        text.append(ancestor->getText());
    if (simpleSelector) {
        // A pseudo-element is written directly after its owner, giving p::before, while other
        // parts are set apart by a space, as in div p.
        if (!isPseudoElementSelector(simpleSelector))
            text.append(u' ');
        text.append(simpleSelector->getText());
    }
    return text;
}

void DescendantSelector::resolveNamespaces(const CSSRule* rule)
{
    if (ancestor)
        ancestor->resolveNamespaces(rule);
    if (simpleSelector)
        simpleSelector->resolveNamespaces(rule);
}

bool DescendantSelector::hasPseudoElementSubject() const
{
    return isPseudoElementSelector(simpleSelector);
}

void DescendantSelector::createPseudoElement(KwNode* element, const SelectorMatchContext& context)
{
    // Besides skipping selectors without an owner part, this check makes the cast below valid: it
    // proves that simpleSelector is present and is a pseudo-element selector.
    if (!hasPseudoElementSubject() || !ancestor)
        return;
    const KwName name = static_cast<const ElementSelector*>(simpleSelector.get())->condition->localName;
    if (getSelectorType() == DESCENDANT) {
        // The formatting makes these itself.
        if (CssElementOps::isPseudoElement(element))
            return;
        const UnicodeString& text = name.toString();
        if (text == u"marker" || text == u"footnote-call" || text == u"footnote-marker"
            || text == u"sidenote-call" || text == u"sidenote-marker")
            return;
    }
    // Here the left part is tested on the element itself, not on its ancestors: for p::before the
    // element is the p that is to own the generated child.
    if (selectorMatches(ancestor, element, context))
        CssElementOps::ensurePseudoElement(element, name);
}

SelectorMatch DescendantSelector::matchAt(KwNode* element, const SelectorMatchContext& context)
{
    if (!ancestor || !simpleSelector || !element)
        return SelectorMatch::FAIL_HERE;
    SelectorMatch result = SelectorMatch::FAIL_HERE;
    if (selectorMatches(simpleSelector, element, context)) {
        KwNode* candidate = nullptr;
        // The walk of a footnote call begins at the nearest formatting object before it and climbs
        // from there; without one it begins at the parent like any other.
        if (CssElementOps::isFootnoteCallPseudoElement(element))
            candidate = CssElementOps::getPreviousSiblingFO(element);
        if (!candidate)
            candidate = element->getParentNode();
        const bool marker = CssElementOps::isMarkerPseudoElement(element) && element->getLocalName() == KN_marker;
        // From here on the element fits and only the left part can fail. An element further up has
        // only some of the same ancestors to offer, so if none of them matches, it fails as well.
        // For x y z on a z inside two nested y without an x, the inner y reports FAIL_ANCESTORS
        // and the outer y is not tried.
        result = SelectorMatch::FAIL_ANCESTORS;
        for (; candidate && candidate->isElementNode(); candidate = candidate->getParentNode()) {
            const SelectorMatch r = ancestor->matchAt(candidate, context);
            if (r == SelectorMatch::MATCH)
                return r;
            // An ancestor part that fails at every candidate further up
            // fails here too.
            if (r == SelectorMatch::FAIL_ANCESTORS && context.prune)
                break;
            // The climb from a ::marker ends at the nearest list item, after that item has had its
            // own try. A walk cut short proves nothing about the elements above, hence FAIL_HERE.
            if (marker && CssElementOps::getDisplay(candidate) == KN_list_item) {
                result = SelectorMatch::FAIL_HERE;
                break;
            }
        }
    }
    // Reached only without a match, since a generated node that fits has returned MATCH above. The
    // element is now tried as the owner of the pseudo-element. Even when a child is made, the
    // element itself is not the subject, and FAIL_HERE leaves other elements free to be tried as
    // owners.
    if (hasPseudoElementSubject()) {
        createPseudoElement(element, context);
        return SelectorMatch::FAIL_HERE;
    }
    return context.prune ? result : SelectorMatch::FAIL_HERE;
}

UnicodeString ChildSelector::getText() const
{
    UnicodeString text;
    if (ancestor)
        text.append(ancestor->getText());
    if (simpleSelector) {
        // A pseudo-element hides the combinator in the text: p::before is written the same way as
        // by DescendantSelector.
        if (!isPseudoElementSelector(simpleSelector))
            text.append(u" > ");
        text.append(simpleSelector->getText());
    }
    return text;
}

SelectorMatch ChildSelector::matchAt(KwNode* element, const SelectorMatchContext& context)
{
    if (!ancestor || !simpleSelector || !element)
        return SelectorMatch::FAIL_HERE;
    SelectorMatch result = SelectorMatch::FAIL_HERE;
    if (selectorMatches(simpleSelector, element, context)) {
        KwNode* parent = element->getParentNode();
        // Generated parents are skipped, so an element inside a generated node is matched as a
        // child of the nearest ancestor that is not generated.
        while (parent && CssElementOps::isPseudoElement(parent))
            parent = parent->getParentNode();
        if (!parent || !parent->isElementNode()) {
            // Without a parent element there is nothing left to climb to, so no sibling or
            // ancestor can do better.
            result = SelectorMatch::FAIL_ANCESTORS;
        } else {
            const SelectorMatch r = ancestor->matchAt(parent, context);
            if (r == SelectorMatch::MATCH)
                return r;
            // Every sibling has the same parent to try.
            result = r == SelectorMatch::FAIL_ANCESTORS ? r : SelectorMatch::FAIL_SIBLINGS;
        }
    }
    // Same order as in DescendantSelector: a fitting generated node has already returned, and what
    // remains is tried as an owner.
    if (hasPseudoElementSubject()) {
        createPseudoElement(element, context);
        return SelectorMatch::FAIL_HERE;
    }
    return context.prune ? result : SelectorMatch::FAIL_HERE;
}

// -- SiblingSelector, DirectAdjacentSelector

SiblingSelector::SiblingSelector(Selector* previous_, Selector* simpleSelector_)
    : previous(previous_)
    , simpleSelector(simpleSelector_)
{
    specificity = combinatorSpecificity(previous, simpleSelector);
}

UnicodeString SiblingSelector::getText() const
{
    UnicodeString text;
    if (previous)
        text.append(previous->getText());
    text.append(u" ~ ");
    if (simpleSelector)
        text.append(simpleSelector->getText());
    return text;
}

void SiblingSelector::resolveNamespaces(const CSSRule* rule)
{
    if (previous)
        previous->resolveNamespaces(rule);
    if (simpleSelector)
        simpleSelector->resolveNamespaces(rule);
}

SelectorMatch SiblingSelector::matchAt(KwNode* element, const SelectorMatchContext& context)
{
    if (!previous || !simpleSelector || !element || !selectorMatches(simpleSelector, element, context))
        return SelectorMatch::FAIL_HERE;
    // Goes from the nearest sibling backwards and stops at the first that matches the left part;
    // text and other nodes that are not elements are passed over.
    for (KwNode* s = element->getPreviousSibling(); s; s = s->getPreviousSibling()) {
        if (!s->isElementNode())
            continue;
        const SelectorMatch r = previous->matchAt(s, context);
        if (r == SelectorMatch::MATCH)
            return r;
        // The siblings before this one are ruled out as well.
        if (r != SelectorMatch::FAIL_HERE && context.prune)
            return r;
    }
    // An earlier sibling would have only some of these same siblings before it, so it fails too.
    return context.prune ? SelectorMatch::FAIL_SIBLINGS : SelectorMatch::FAIL_HERE;
}

UnicodeString DirectAdjacentSelector::getText() const
{
    UnicodeString text;
    if (previous)
        text.append(previous->getText());
    text.append(u" + ");
    if (simpleSelector)
        text.append(simpleSelector->getText());
    return text;
}

SelectorMatch DirectAdjacentSelector::matchAt(KwNode* element, const SelectorMatchContext& context)
{
    if (!previous || !simpleSelector || !element || !selectorMatches(simpleSelector, element, context))
        return SelectorMatch::FAIL_HERE;
    KwNode* s = element->getPreviousSibling();
    // Text between two elements, such as the line break in indented markup, does not part them.
    while (s && s->isText())
        s = s->getPreviousSibling();
    // The element has no sibling other than text before it, so there is no earlier element that
    // could match either.
    if (!s)
        return context.prune ? SelectorMatch::FAIL_SIBLINGS : SelectorMatch::FAIL_HERE;
    if (!s->isElementNode())
        return SelectorMatch::FAIL_HERE;
    // Only this one neighbour is tried. When pruning, its answer is passed on unchanged: if the
    // left part is ruled out for all siblings before the neighbour, elements before this one
    // cannot have a matching neighbour.
    const SelectorMatch r = previous->matchAt(s, context);
    return context.prune || r == SelectorMatch::MATCH ? r : SelectorMatch::FAIL_HERE;
}

} // namespace RynEngine
