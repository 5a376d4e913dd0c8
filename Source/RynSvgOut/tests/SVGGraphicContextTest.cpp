// The graphic context: setters, the transform rules and the difference
// writer, judged by the attributes an element gets.

#include <RynSvgOut/SVGGraphicContext.h>

#include <RynCommon/SVGName.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

#include "SvgTestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace RynSvgOutNS {

namespace {

using KwCommonNS::KwLength;
using namespace RynCommon;

// The element's attributes as "name=value;" in the order written.
std::string attributes(const KwCommonNS::KwElement& e)
{
    // The order is kept and not sorted, so every expected text below also fixes the order in which
    // the attributes are written.
    std::string out;
    for (int32_t i = 0; i < e.getAttributeCount(); ++i) {
        const KwCommonNS::KwAttribute& a = e.getAttributeAt(i);
        out += utf8(a.localName.toString()) + "=" + utf8(a.getText()) + ";";
    }
    return out;
}

// A small tree, svg with one g inside, for the elements under test. Their place matters, because
// an element directly under the root also receives the context matrix.
struct Fixture {
    // Declared first because the initializers of root and g call it.
    KwCommonNS::KwPtr<KwCommonNS::KwDocument> doc = KwCommonNS::makeKw<KwCommonNS::KwDocument>();
    KwCommonNS::KwPtr<KwCommonNS::KwElement> root = doc->createElement(SVGName::toRyName(SVG_svg));
    KwCommonNS::KwPtr<KwCommonNS::KwElement> g = doc->createElement(SVGName::toRyName(SVG_g));

    Fixture()
    {
        doc->appendChild(root.get());
        root->appendChild(g.get());
    }
    KwCommonNS::KwElement* child(SVGNameEnum name)
    {
        KwCommonNS::KwPtr<KwCommonNS::KwElement> e = doc->createElement(SVGName::toRyName(name));
        g->appendChild(e.get());
        // The local pointer ends here and the tree keeps the element, so the returned raw pointer
        // is good only as long as the fixture lives.
        return e.get();
    }
};

} // namespace

// Each row commits one state to the group, changes the current state and then checks that the
// element gets only what the group does not already give it.
TEST(SVGGraphicContext, DifferenceWriter)
{
    // The lambdas in the table capture these arrays by reference, so they must stay in scope until
    // the loop has run.
    const KwLength one[] = {KwLength(3)};
    const KwLength two[] = {KwLength(3), KwLength(1.5f)};
    struct Row {
        const char* what;
        int32_t profile;
        std::function<void(SVGGraphicContext&)> groupState; // set, then committed to the group
        std::function<void(SVGGraphicContext&)> elementState;
        bool useGroup;
        int32_t kind;
        const char* expected;
    };
    // Dash list {3} is doubled to "3,3", whereas {3, 1.5} is written once, and an offset of 0 is
    // left out. An emptied list needs an explicit none, or the element would inherit the group's
    // dashes. Width 0 becomes 0.1, but only with a stroke colour set. The second argument of
    // setOpacity selects stroke for 1, fill for 2 and the whole element for 0. Attributes follow
    // the writer's order, not that of the setters: opacity is set before the mask but written
    // after it.
    const Row rows[] = {
        {"equal styles", 0, [](SVGGraphicContext& c) { c.setStrokeColorName(u"red"); c.setOpacity(0.5f, 0); },
         [](SVGGraphicContext&) {}, false, 0, ""},
        {"stroke width 0 on a group", 0,
         [](SVGGraphicContext& c) { c.setStrokeColorName(u"red"); c.setStrokeWidth(KwLength(0)); },
         [](SVGGraphicContext&) {}, true, 0, "stroke-width=0.1;"},
        {"stroke width 0 without stroke", 0, [](SVGGraphicContext& c) { c.setStrokeWidth(KwLength(0)); },
         [](SVGGraphicContext&) {}, true, 0, ""},
        {"odd dash list twice", 0, [](SVGGraphicContext&) {},
         [&](SVGGraphicContext& c) { c.setDashLine(one, 1, KwLength(0)); }, false, 0, "stroke-dasharray=3,3;"},
        {"even dash list once", 0, [](SVGGraphicContext&) {},
         [&](SVGGraphicContext& c) { c.setDashLine(two, 2, KwLength(1)); }, false, 0,
         "stroke-dashoffset=1;stroke-dasharray=3,1.5;"},
        {"dash list emptied", 0, [&](SVGGraphicContext& c) { c.setDashLine(two, 2, KwLength(0)); },
         [](SVGGraphicContext& c) { c.setDashLine(nullptr, 0, KwLength(0)); }, false, 0, "stroke-dasharray=none;"},
        {"line style", 0, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setLineCap(1); c.setLineJoin(2); c.setMiterLimit(10); c.setStrokeColorName(u"blue"); c.setStrokeWidth(KwLength(2)); },
         false, 0, "stroke-linecap=round;stroke-linejoin=bevel;stroke-width=2;stroke-miterlimit=10;"},
        {"line style out of range", 0, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setLineCap(7); c.setLineJoin(-3); }, false, 0, ""},
        {"opacities and mask", 0, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setOpacity(0.5f, 1); c.setOpacity(0.25f, 2); c.setOpacity(0.75f, 0); c.setMaskReference(u"m1"); },
         false, 0, "stroke-opacity=0.5;fill-opacity=0.25;mask=url(#m1);opacity=0.75;"},
        {"Tiny writes none of them", 2, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setOpacity(0.5f, 1); c.setOpacity(0.25f, 2); c.setOpacity(0.75f, 0); c.setMaskReference(u"m1"); c.setWritingMode(KwCommonNS::KwName(u"tb-rl")); c.setTextDecoration(1); c.setLetterSpacing(KwLength(2)); c.setWordSpacing(KwLength(2)); },
         false, 2, ""},
        {"text anchor only once set", 0, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setTextAnchor(0); }, false, 2, "text-anchor=start;"},
        {"text details", 0, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setWritingMode(KwCommonNS::KwName(u"tb-rl")); c.setTextDecoration(3); }, false, 2,
         "writing-mode=tb-rl;text-decoration=line-through;"},
        {"transform on the element", 0, [](SVGGraphicContext&) {},
         [](SVGGraphicContext& c) { c.setTransMatrix(SVGMatrix(1, 0, 0, 1, 10, 0)); }, false, 1, "transform=translate(10,0);"},
    };
    for (const Row& r : rows) {
        Fixture f;
        SVGGraphicContext c;
        // The profile is set before any state, because some setters, such as setFillColorId,
        // already act on it.
        c.setProfile(r.profile);
        r.groupState(c);
        // Makes the group state equal to the current one. Without it the group's own settings
        // would show up as differences on the element.
        c.commit(true);
        r.elementState(c);
        KwCommonNS::KwElement* e = f.child(r.kind == 2 ? SVG_text : SVG_rect);
        c.writeAttributes(e, r.useGroup, r.kind);
        EXPECT_EQ(attributes(*e), r.expected) << r.what;
    }
}

TEST(SVGGraphicContext, ClipsAndFills)
{
    Fixture f;
    for (int32_t profile : {0, 2}) {
        SVGGraphicContext c;
        c.setProfile(profile);
        c.setClipPathRef(u"c1");
        // Registers a plain colour to stand in for the gradient grad1. It has to be known before
        // setFillColorId() looks the id up.
        c.setTinyFill(u"grad1", u"#ff0000");
        KwCommonNS::KwElement* e = f.child(SVG_rect);
        c.writeClipPath(e);
        c.writeClipRule(e, 0);
        c.writeClipRule(e, 5);
        // After the calls with 0 and 5 there is one clip-rule, and its value is nonzero. Profile 2
        // writes neither the clip path nor the rule.
        EXPECT_EQ(attributes(*e), profile == 2 ? "" : "clip-path=url(#c1);clip-rule=nonzero;");
        c.setFillColorId(u"grad1");
        // Profile 2 cannot refer to the gradient and takes the registered colour. An id without
        // one, as in the next check, gives none there, while profile 0 writes the reference
        // without knowing the id.
        EXPECT_EQ(utf8(c.current().fill), profile == 2 ? "#ff0000" : "url(#grad1)");
        c.setFillColorId(u"unknown");
        EXPECT_EQ(utf8(c.current().fill), profile == 2 ? "none" : "url(#unknown)");
        c.setStrokeColorId(u"p");
        // Strokes have no such substitution: the reference is kept in both profiles.
        EXPECT_EQ(utf8(c.current().stroke), "url(#p)");
    }
    SVGGraphicContext c;
    c.setFillRule(1);
    EXPECT_EQ(utf8(c.current().fillRule), "evenodd");
    c.setFillRule(0);
    EXPECT_EQ(utf8(c.current().fillRule), "nonzero");
    c.setMaskReference(u"none");
    // The word none is kept as it stands and not treated as an id.
    EXPECT_EQ(utf8(c.current().maskRef), "none");
}

TEST(SVGGraphicContext, TransformRules)
{
    struct Row {
        int32_t profile;
        SVGMatrix m;
        bool applied;
    };
    // An all-zero matrix is ignored. Entries of 40000 pass in profile 0 but are refused in 1 and
    // 2, where the translation and negative values count as well. The quarter turn has zeros on
    // its diagonal and is still accepted. For the unit matrix both outcomes look the same.
    const Row rows[] = {
        {0, SVGMatrix(1, 0, 0, 1, 10, 0), true},
        {0, SVGMatrix(0, 0, 0, 0, 0, 0), false},
        {0, SVGMatrix(40000, 0, 0, 40000, 0, 0), true},
        {1, SVGMatrix(40000, 0, 0, 40000, 0, 0), false},
        {2, SVGMatrix(1, 0, 0, 1, 0, -40000), false},
        {1, SVGMatrix(2, 0, 0, 2, 0, 0), true},
        {0, SVGMatrix(0, 1, -1, 0, 0, 0), true},
        {0, SVGMatrix(), false},
    };
    for (const Row& r : rows) {
        SVGGraphicContext c;
        c.setProfile(r.profile);
        // Starting from a translation by (1,1) makes a refused matrix visible, since the old
        // transform then has to survive unchanged.
        c.setTransMatrix(SVGMatrix(1, 0, 0, 1, 1, 1));
        c.setTransMatrix(r.m);
        // The new matrix is multiplied onto the right of the old one. Translating by (10,0) after
        // (1,1) gives e = 11, and scaling by 2 gives a = 2 while e and f stay 1.
        const SVGMatrix want = r.applied ? SVGMatrix(1, 0, 0, 1, 1, 1).multiply(r.m) : SVGMatrix(1, 0, 0, 1, 1, 1);
        const SVGMatrix& got = c.current().transform;
        EXPECT_EQ(got.getA(), want.getA()) << r.profile << " " << r.m.getA();
        EXPECT_EQ(got.getE(), want.getE()) << r.profile << " " << r.m.getA();
        EXPECT_EQ(got.getF(), want.getF()) << r.profile << " " << r.m.getA();
    }

    // Folding: commit moves the current transform into the group, the root
    // group's flush moves it into the context matrix.
    Fixture f;
    SVGGraphicContext c;
    c.setTransMatrix(SVGMatrix(1, 0, 0, 1, 5, 0));
    c.commit(true);
    EXPECT_TRUE(c.current().transform.isUnitMatirx());
    EXPECT_EQ(c.group().transform.getE(), 5);
    c.setTransMatrix(SVGMatrix(2, 0, 0, 2, 0, 0));
    // The group holds the translation by 5 and the current state an uncommitted scale by 2. Both
    // go into the context matrix in that order, giving (2,0,0,2,5,0); the reverse order would have
    // turned the 5 into 10.
    c.flushToContext();
    EXPECT_TRUE(c.group().transform.isUnitMatirx());
    EXPECT_EQ(utf8(SVGGraphicContext::toTransformString(c.getContextMatrix())), "matrix(2,0,0,2,5,0)");
    // Placed directly in the root, an element gets the context matrix.
    KwCommonNS::KwPtr<KwCommonNS::KwElement> top = f.doc->createElement(SVGName::toRyName(SVG_g));
    f.root->appendChild(top.get());
    // The matrix appears once and is not scaled a second time, so the flush must also have cleared
    // the current transform.
    c.writeAttributes(top.get(), false, 0);
    EXPECT_EQ(attributes(*top), "transform=matrix(2,0,0,2,5,0);");
    c.reset();
    EXPECT_TRUE(c.getContextMatrix().isUnitMatirx());

    SVGGraphicContext keep;
    keep.setTransMatrix(SVGMatrix(1, 0, 0, 1, 5, 0));
    // With false the transform is not moved: the group stays at the unit matrix and the current
    // state keeps its 5.
    keep.commit(false);
    EXPECT_TRUE(keep.group().transform.isUnitMatirx());
    EXPECT_EQ(keep.current().transform.getE(), 5);
}

TEST(SVGGraphicContext, GroupOfTextGetsTheFont)
{
    Fixture f;
    SVGGraphicContext c;
    SVGFont font;
    font.setFontAttribute(u"Times New Roman", KwLength(12), 700, 1, u"", false);
    c.setFont(&font);
    c.setLetterSpacing(KwLength(1));
    // The font and the spacing are committed before the group is written, so the text inside can
    // take them from the group.
    c.commit(true);
    KwCommonNS::KwPtr<KwCommonNS::KwElement> text = f.doc->createElement(SVGName::toRyName(SVG_text));
    f.g->appendChild(text.get());
    c.writeGroupAttributes(f.g.get(), 2);
    // The quotes belong to the family value, because the name contains spaces. The stretch is
    // written as normal although the test never sets it.
    EXPECT_EQ(attributes(*f.g),
              "font-family='Times New Roman';font-size=12;font-style=italic;font-stretch=normal;letter-spacing=1;");
}

} // namespace RynSvgOutNS
