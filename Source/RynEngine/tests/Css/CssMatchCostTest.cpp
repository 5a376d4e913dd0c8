/*
 * Checks selector matching in two ways: that its answers are right, and that its cost stays
 * bounded. For the answers, a generator seeded with a number builds a random document and a random
 * selector, and each element's result from match() is compared with that of a plain recursive
 * matcher. For the cost, long selector chains whose left end matches nothing run over 2000 nested
 * or adjacent elements against a time budget. The plain matcher takes no part there, since its
 * backtracking would not finish.
 */
#include "Css/Selectors.h"

#include "CssTestSupport.h"
#include "TestText.h"

#include <KwCommon/KwTextNode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

using namespace RynEngine;

namespace {

// Accepts null, so the walks below can pass a missing parent or sibling straight in and end there.
bool isElement(const KwNode* n)
{
    return n && n->isElementNode();
}

// Matching as the walks are written down: every candidate of every
// combinator is tried.
bool naiveMatch(Selector* s, KwNode* e)
{
    // A chain is nested to the left: simpleSelector is the rightmost compound and is tested on e
    // itself, while ancestor or previous holds all that stands before it. For "a > b c" the outer
    // node is the descendant step with c on its right and "a > b" as its ancestor.
    switch (s->getSelectorType()) {
    case Selector::ELEMENT:
        return static_cast<ElementSelector*>(s)->condition->match(e);
    case Selector::CONDITIONAL: {
        auto* c = static_cast<ConditionalSelector*>(s);
        // Either half may be null and then restricts nothing; compound() builds such selectors
        // without a simple selector.
        return (!c->simpleSelector || naiveMatch(c->simpleSelector, e)) && (!c->condition || c->condition->match(e));
    }
    case Selector::DESCENDANT: {
        auto* d = static_cast<DescendantSelector*>(s);
        if (!naiveMatch(d->simpleSelector, e))
            return false;
        // A failure further left returns here and the next ancestor is tried. This backtracking
        // makes the answer complete, and also makes the cost explode on long chains.
        for (KwNode* a = e->getParentNode(); isElement(a); a = a->getParentNode()) {
            if (naiveMatch(d->ancestor, a))
                return true;
        }
        return false;
    }
    case Selector::CHILD: {
        auto* d = static_cast<DescendantSelector*>(s);
        return naiveMatch(d->simpleSelector, e) && isElement(e->getParentNode())
            && naiveMatch(d->ancestor, e->getParentNode());
    }
    case Selector::DIRECT_ADJACENT: {
        auto* d = static_cast<SiblingSelector*>(s);
        if (!naiveMatch(d->simpleSelector, e))
            return false;
        KwNode* p = e->getPreviousSibling();
        // Only text is skipped. Any other node that is not an element ends the search without a
        // match, whereas the SIBLING walk below steps over it.
        while (p && p->isText())
            p = p->getPreviousSibling();
        return isElement(p) && naiveMatch(d->previous, p);
    }
    case Selector::SIBLING: {
        auto* d = static_cast<SiblingSelector*>(s);
        if (!naiveMatch(d->simpleSelector, e))
            return false;
        for (KwNode* p = e->getPreviousSibling(); p; p = p->getPreviousSibling()) {
            if (isElement(p) && naiveMatch(d->previous, p))
                return true;
        }
        return false;
    }
    default:
        ADD_FAILURE() << "no pseudo-elements here";
        return false;
    }
}

// Both tree() and selector() draw from the same generator, so a seed reproduces a case only if
// they are called in the same order.
class RandomCase {
public:
    explicit RandomCase(uint32_t seed) : rng_(seed) {}

    // A tree of up to about 40 elements named a, b or c, some with x="1",
    // with text and comments between them.
    KwPtr<KwDocument> tree()
    {
        KwPtr<KwDocument> doc(new TestCssDocument());
        KwPtr<KwElement> root = doc->createElement(KwName("a"));
        doc->appendChild(root);
        std::vector<KwNode*> open { root.get() };
        // Between 2 and 39 nodes are added, so with the root there are at most 40 elements.
        const int count = 2 + pick(38);
        for (int i = 0; i < count; ++i) {
            // The parent may be any element made so far, which gives both depth and long sibling
            // rows. The list starts with the root, so pick() never gets 0 here.
            KwNode* parent = open[pick(static_cast<int>(open.size()))];
            const int kind = pick(10);
            if (kind == 0) {
                parent->appendChild(doc->createTextNode(u"t"));
            } else if (kind == 1) {
                parent->appendChild(doc->createComment(u"c"));
            } else {
                KwPtr<KwElement> e = doc->createElement(KwName(kNames[pick(3)]));
                if (pick(3) == 0)
                    e->setAttribute(KwName("x"), KwValue(1));
                parent->appendChild(e);
                // The list holds plain pointers; the element stays alive through the tree it was
                // just appended to.
                open.push_back(e.get());
            }
        }
        return doc;
    }

    // One to six compound selectors joined by random combinators.
    KwPtr<Selector> selector()
    {
        KwPtr<Selector> s = compound();
        // Zero to five steps. What has been built so far becomes the left operand, which gives the
        // left nesting that naiveMatch() relies on.
        for (int steps = pick(6); steps > 0; --steps) {
            KwPtr<Selector> right = compound();
            switch (pick(4)) {
            case 0: s = makeKw<DescendantSelector>(s, right); break;
            case 1: s = makeKw<ChildSelector>(s, right); break;
            case 2: s = makeKw<DirectAdjacentSelector>(s, right); break;
            default: s = makeKw<SiblingSelector>(s, right); break;
            }
        }
        return s;
    }

private:
    static constexpr const char* kNames[] = { "a", "b", "c" };

    // Returns 0 to n - 1; n must be positive. The plain remainder, unlike a standard distribution,
    // gives the same sequence with every standard library.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

    KwPtr<Selector> compound()
    {
        const char16_t* names[] = { u"a", u"b", u"c", u"*" };
        KwPtr<Selector> s = makeKw<ElementSelector>(UnicodeString(u"*"), UnicodeString(names[pick(4)]));
        // Two of the five cases leave the compound without a condition, so that long chains still
        // have a chance to match.
        switch (pick(5)) {
        case 0: return makeKw<ConditionalSelector>(s, makeKw<AttributeCondition>(UnicodeString(u"x"), UnicodeString(), true, UnicodeString()));
        case 1: return makeKw<ConditionalSelector>(s, makeKw<PositionalCondition>(0, 1, pick(2) == 0, false));
        case 2: return makeKw<ConditionalSelector>(nullptr, makeKw<PositionalCondition>(2, 1, false, true));
        default: return s;
        }
    }

    std::mt19937 rng_;
};

} // namespace

// The pruned walks answer as trying every candidate does.
TEST(CssMatchCostTest, SameAnswersAsTheNaiveWalk)
{
    int matched = 0, compared = 0;
    for (uint32_t seed = 1; seed <= 10000; ++seed) {
        RandomCase r(seed);
        KwPtr<KwDocument> doc = r.tree();
        KwPtr<Selector> s = r.selector();
        KwNode* root = doc->getDocumentElement();
        // Half the documents say they may hold footnote calls: there every
        // walk tries every candidate.
        for (KwNode* n = root; n && seed % 2; n = n->getNextInSubtree(root)) {
            // The cast requires that TestCssDocument creates its elements as TestCssElement. The
            // flags are set before the first match of this document.
            if (n->isElementNode())
                static_cast<TestCssElement*>(n)->footnoteCalls = true;
        }
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            if (!n->isElementNode())
                continue;
            const bool expected = naiveMatch(s, n);
            // The first difference ends the test, and its seed is enough to rebuild the case.
            ASSERT_EQ(s->match(n), expected) << "seed " << seed << ": " << utf8(s->getText());
            matched += expected;
            ++compared;
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(matched, compared / 20);
    // With 200000 comparisons, between 10001 and 189999 must match.
    EXPECT_LT(matched, compared - compared / 20);
}

namespace {

// The best of three rounds, so that a busy machine does not decide.
double millisecondsToMatchAll(Selector* s, KwNode* root)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            if (n->isElementNode()) {
                // Besides using the result, this confirms that the chain really fails everywhere;
                // an early match would make the measured time meaningless.
                EXPECT_FALSE(s->match(n));
            }
        }
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
// The budget covers one round over the whole tree: for 2000 elements, 0.025 ms each on average.
constexpr double kBudgetMs = 50;
#else
// Checked builds run many times slower; the walk that tries every
// candidate would not end at all.
constexpr double kBudgetMs = 2000;
#endif

} // namespace

// x div div ... div (40 steps) over 2000 nested divs: the left end never
// matches, so every element's walk ends at the first full climb.
TEST(CssMatchCostTest, DeepDescendantChainWithoutLeftEnd)
{
    KwPtr<KwDocument> doc(new TestCssDocument());
    KwNode* parent = doc.get();
    // Each new div becomes the parent of the next. The deepest has 1999 ancestors, so placing only
    // two further steps among them already allows 1999 * 1998 / 2 = 1997001 choices.
    for (int i = 0; i < 2000; ++i)
        parent = parent->appendChild(doc->createElement(KwName("div")));
    for (bool child : { false, true }) {
        KwPtr<Selector> s = makeKw<ElementSelector>(UnicodeString(), UnicodeString(u"x"));
        for (int i = 0; i < 40; ++i) {
            KwPtr<Selector> div = makeKw<ElementSelector>(UnicodeString(), UnicodeString(u"div"));
            // Odd steps become child steps, so a step with a single candidate alternates with one
            // that has many.
            if (child && i % 2)
                s = makeKw<ChildSelector>(s, div);
            else
                s = makeKw<DescendantSelector>(s, div);
        }
        EXPECT_LT(millisecondsToMatchAll(s, doc->getDocumentElement()), kBudgetMs) << (child ? "with >" : "");
    }
}

// The same over 2000 siblings: x ~ div ~ ... and x + div ~ div + ...
TEST(CssMatchCostTest, LongSiblingChainWithoutLeftEnd)
{
    KwPtr<KwDocument> doc(new TestCssDocument());
    KwNode* root = doc->appendChild(doc->createElement(KwName("r")));
    for (int i = 0; i < 2000; ++i)
        root->appendChild(doc->createElement(KwName("div")));
    for (bool adjacent : { false, true }) {
        KwPtr<Selector> s = makeKw<ElementSelector>(UnicodeString(), UnicodeString(u"x"));
        for (int i = 0; i < 40; ++i) {
            KwPtr<Selector> div = makeKw<ElementSelector>(UnicodeString(), UnicodeString(u"div"));
            if (adjacent && i % 2)
                s = makeKw<DirectAdjacentSelector>(s, div);
            else
                s = makeKw<SiblingSelector>(s, div);
        }
        // The walk includes the root r, which fails at once on the rightmost div.
        const double ms = millisecondsToMatchAll(s, root);
        EXPECT_LT(ms, kBudgetMs) << (adjacent ? "with +" : "");
    }
}
