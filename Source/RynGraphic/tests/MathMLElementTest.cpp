// The MathML element base: tree queries over arguments, moves, borders,
// replacements during conversion.

#include "MathML/MathMLElementClasses.h"
#include "MathMLTestDocument.h"

#include <gtest/gtest.h>

using namespace RynGraphicMathML;
using namespace KwCommonNS;
using MathMLTest::math;
using MathMLTest::ParsedFormula;

namespace {

// Turns a name constant into the KwName that the element constructors and the tree queries take.
KwName mml(RynCommon::MathMLNameEnum n) { return RynCommon::MathMLName(n); }

} // namespace

// Arguments are the child elements without declare, so an element's index as a child and as an
// argument can differ. Here mn is child 2 but argument 1.
TEST(MathMLElementTest, ArgumentsLeaveOutDeclareAndTheRootHasNoParentElement)
{
    ParsedFormula f(math("<mrow><declare/><mi>x</mi><mn>1</mn></mrow>"));
    // declare has no class: the parser leaves it out, so build the case by
    // hand on the parsed row.
    MathMLElement* row = f.at({ 0 });
    ASSERT_TRUE(row);
    // The document is passed twice, to operator new and to the constructor. The class is the same
    // one that mi and mn have, so only the name declare can make the queries leave it out.
    KwPtr<KwElement> declare(new (f.doc.get()) MathMLPresentationToken(f.doc.get(), mml(RynCommon::MML_declare)));
    // Put in front on purpose: a declare at the end would leave the indices of the real arguments
    // unchanged.
    row->insertBefore(declare.get(), row->getFirstChild());
    auto* d = kw_cast<MathMLElement>(declare.get());
    MathMLElement* mi = row->getChildElement(1);
    MathMLElement* mn = row->getChildElement(2);
    EXPECT_EQ(row->getChildElementsCount(), 3);
    EXPECT_EQ(row->getNArgumentElements(), 2);
    EXPECT_EQ(row->getFirstArgumentElement(), mi);
    EXPECT_EQ(row->getSecondArgumentElement(), mn);
    EXPECT_EQ(row->getThirdArgumentElement(), nullptr);
    EXPECT_EQ(row->getLastArgumentElement(), mn);
    EXPECT_EQ(row->getArgumentElement(-1), nullptr);
    EXPECT_EQ(row->getOrderOfArguments(mn), 1);
    // A child that is no argument has no order, which is answered with -1 and not with its child
    // index 0.
    EXPECT_EQ(row->getOrderOfArguments(d), -1);
    // The search forward may start from an element that is itself no argument.
    EXPECT_EQ(d->getNextSiblingArgumentElement(), mi);
    EXPECT_EQ(mi->getPreviousSiblingArgumentElement(), d);
    EXPECT_EQ(row->getFirstNamedArgumentElement(mml(RynCommon::MML_mn)), mn);
    EXPECT_EQ(row->getFirstNamedArgumentElement(mml(RynCommon::MML_mo)), nullptr);

    // The root's parent is the document, which is a node but no element, so the two queries
    // differ.
    EXPECT_EQ(f.root()->getParentElement(), nullptr);
    EXPECT_EQ(f.root()->getParentNode(), f.doc.get());
    EXPECT_EQ(mn->getAncestorElement(mml(RynCommon::MML_math)), f.root());
    // The search starts at the parent: mn does not find itself.
    EXPECT_EQ(mn->getAncestorElement(mml(RynCommon::MML_mn)), nullptr);
    EXPECT_EQ(mn->getMathElement(), f.root());
    EXPECT_EQ(row->getChildElement(7), nullptr);
}

// A move has to shift the element, its arguments and its draw list by the same amount.
TEST(MathMLElementTest, MovesCarryArgumentsAndDrawingsAndMoveNothingWhenNothingChanges)
{
    ParsedFormula f(math("<mrow><mi>x</mi><mn>1</mn></mrow>"));
    MathMLElement* row = f.at({ 0 });
    MathMLElement* mi = f.at({ 0, 0 });
    // Gives the row a drawing of its own, whose offset the checks below follow.
    row->appendLine(MathMLPoint(0, 0), MathMLPoint(1, 0), 0.1);
    const MathMLPoint start = row->getBasePoint();

    // To the same point: nothing moves, the draw list keeps its offset.
    row->moveTo(start, MathMLOrgMode(0));
    EXPECT_EQ(row->getDrawOffsetX(), 0.0f);
    EXPECT_EQ(mi->getBasePoint().x, start.x);

    row->offsetBorderRect(2, 3);
    EXPECT_EQ(row->getBasePoint().x, start.x + 2);
    EXPECT_EQ(mi->getBasePoint().y, start.y + 3);
    EXPECT_EQ(row->getDrawOffsetX(), 2.0f);

    row->offsetX(0);
    row->offsetY(0);
    row->offsetBorderRect(0, 0);
    EXPECT_EQ(row->getBasePoint().x, start.x + 2);
    EXPECT_EQ(row->getDrawOffsetY(), 3.0f);

    row->moveTo(MathMLPoint(10, 10), MathMLOrgMode(0));
    // The distance is measured, not assumed to lead exactly to 10. What counts is that mi moves by
    // the same dx from its place after the earlier shift by 2.
    const double dx = row->getBasePoint().x - (start.x + 2);
    EXPECT_NE(dx, 0);
    EXPECT_EQ(mi->getBasePoint().x, start.x + 2 + dx);

    // The stretchy rectangle until an operator records one.
    EXPECT_EQ(row->getStretchyContentRect().left, row->getBorderRect().left);
    row->setStretchyContentRect(MathMLRect(0, -1, 2, 1));
    EXPECT_EQ(row->getStretchyContentRect().right, 2);
}

// Each side is written and read back through its name.
TEST(MathMLElementTest, BordersByTheirSideNames)
{
    ParsedFormula f(math("<mi>x</mi>"));
    MathMLElement* mi = f.at({ 0 });
    const struct {
        RynCommon::MathMLNameEnum side;
        double width;
        // Differs from width only for the bottom side, where a negative width of -1 reads back as
        // 0.
        double readBack;
    } cases[] = {
        { RynCommon::MML_border_top, 2, 2 },
        { RynCommon::MML_border_right, 0.5, 0.5 },
        { RynCommon::MML_border_bottom, -1, 0 },
        { RynCommon::MML_border_left, 3, 3 },
    };
    for (const auto& c : cases) {
        mi->setBorderInf(mml(c.side), KwName(u"solid"), c.width);
        KwName style;
        // No case expects -7, so a getter that wrote nothing would be noticed.
        double width = -7;
        mi->getBorderInf(mml(c.side), &style, &width);
        EXPECT_EQ(style.toString(), u"solid");
        EXPECT_EQ(width, c.readBack);
    }
    // The top border was set first, so this also shows that setting the other three sides left it
    // alone.
    EXPECT_EQ(mi->getBorderTopWidth(), 2);
    // Another side changes nothing and reads nothing.
    mi->setBorderInf(mml(RynCommon::MML_mi), KwName(u"dashed"), 9);
    // Both start values must survive the call, as mi names no side.
    KwName style(u"kept");
    double width = -7;
    mi->getBorderInf(mml(RynCommon::MML_mi), &style, &width);
    EXPECT_EQ(style.toString(), u"kept");
    EXPECT_EQ(width, -7);
}

namespace {

// An element whose conversion answers a replacement a given number of
// times in a chain.
class Replacing : public MathMLPresentationContainer {
public:
    // The last parameter is how many further replacements follow this element.
    Replacing(MathMLDocument* d, KwName n, int32_t more)
        : MathMLPresentationContainer(d, n)
        , more_(more)
    {
    }
    // Runs the conversion of the container first, then answers the next link, or null to end the
    // chain. Starting from 2 as an mrow, it gives an mrow with 1, then an mphantom with 0, which
    // answers null.
    KwPtr<MathMLElement> normalize() override
    {
        MathMLPresentationContainer::normalize();
        if (more_ == 0)
            return KwPtr<MathMLElement>();
        return KwPtr<MathMLElement>(new (getMathMLDocument())
                Replacing(getMathMLDocument(), mml(more_ == 1 ? RynCommon::MML_mphantom : RynCommon::MML_mrow),
                    more_ - 1));
    }

protected:
    // Protected, so instances are created with new and held by KwPtr; a local variable or a plain
    // delete from outside does not compile.
    ~Replacing() override = default;

private:
    int32_t more_;
};

} // namespace

TEST(MathMLElementTest, ReplacementsRepeatUntilAnElementAnswersNone)
{
    // The root wraps its two children in one row.
    ParsedFormula f(math("<mrow><mi>a</mi><mn>1</mn></mrow><mo>+</mo>"));
    MathMLElement* old = f.at({ 0, 0 });
    KwPtr<MathMLElement> first(new (f.doc.get()) Replacing(f.doc.get(), mml(RynCommon::MML_mrow), 2));
    // The new element comes first, the one it replaces second. The call also runs the chain of
    // replacements.
    f.at({ 0 })->replaceChildElement(first.get(), old);
    // Fetched again from the tree, because the element now in this place is the last link and not
    // first.
    MathMLElement* now = f.at({ 0, 0 });
    ASSERT_TRUE(now);
    EXPECT_EQ(now->getLocalName(), mml(RynCommon::MML_mphantom));
    // The children of the replaced row have travelled along the whole chain.
    ASSERT_EQ(now->getNArgumentElements(), 2);
    EXPECT_EQ(now->getFirstArgumentElement()->getLocalName(), mml(RynCommon::MML_mi));
    EXPECT_EQ(f.at({ 0, 1 })->getLocalName(), mml(RynCommon::MML_mo));
    // Nothing is done without both elements.
    f.at({ 0 })->replaceChildElement(nullptr, now);
    EXPECT_EQ(f.at({ 0, 0 }), now);

    // Moves of all children, and an inferred row.
    KwPtr<MathMLElement> row(new (f.doc.get()) MathMLPresentationContainer(f.doc.get(), mml(RynCommon::MML_mrow)));
    // The receiver takes the children; the argument is the element that loses them.
    row->moveAllChildNodes(now);
    EXPECT_EQ(now->getChildElementsCount(), 0);
    EXPECT_EQ(row->getNArgumentElements(), 2);
    KwPtr<MathMLElement> inner(new (f.doc.get()) MathMLPresentationContainer(f.doc.get(), mml(RynCommon::MML_mrow)));
    // The given row takes over all children and becomes the only child, so the two arguments are
    // found one level deeper.
    row->inferredMrow(inner.get());
    EXPECT_EQ(row->getChildElementsCount(), 1);
    EXPECT_EQ(row->getFirstArgumentElement(), inner.get());
    EXPECT_EQ(inner->getNArgumentElements(), 2);
}
