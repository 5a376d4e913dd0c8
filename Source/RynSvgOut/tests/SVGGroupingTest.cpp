// Grouping: which elements share a g, what closes a group, the state and
// scale stacks with their errors, the receivers of pushed definitions, and
// the clip-content filters of the profiles.

#include "SVGTreeManager.h"

#include <RynSvgOut/SVGGraphicContext.h>

#include <KwCommon/KwColor.h>

#include "SvgImplTestKit.h"
#include "SvgTestRun.h"

#include <gtest/gtest.h>

#include <functional>

namespace RynSvgOutNS {

namespace {

using RynCommon::SVGNameEnum;

// Draws one path through the whole bracket: start, text, end. The element comes into being only at
// the end, so empty data leaves nothing in the document.
void drawPath(ImplKit& kit, const char16_t* data)
{
    kit.impl->startPathData();
    kit.impl->getGroupManager()->appendPathText(data);
    kit.impl->endPathData(1);
}

SVGFont fontOfFamily(const char16_t* family, float size)
{
    SVGFont f;
    // The same text serves as face and family, and only the family is used for the reference name.
    // Fonts of different sizes therefore get the same reference name.
    f.setFontAttribute(family, KwLength(size), 400, 0, family, true);
    return f;
}

} // namespace

TEST(SVGGrouping, WhatSharesAGroup)
{
    struct Row {
        const char* what;
        std::function<void(ImplKit&)> draw;
        // Nested element names, with children in parentheses. A value in square brackets is that
        // of the attribute the outline was asked to show.
        const char* outline;
    };
    const Row rows[] = {
        {"two rectangles", [](ImplKit& k) { k.rect(); k.rect(); }, "svg(g(rect,rect))"},
        {"rectangle, text, rectangle",
         [](ImplKit& k) {
             k.rect();
             k.place(RynCommon::SVG_text, SVG_GROUP_TEXT);
             k.rect();
         },
         "svg(g(rect),g(text),g(rect))"},
        {"a style change stays in the group",
         [](ImplKit& k) {
             k.rect();
             // The changed cap does not open a new group. The second rectangle carries the
             // difference itself, which is why only it shows "round" in the outline.
             k.impl->getContext()->setLineCap(1);
             k.rect();
         },
         "svg(g(rect,rect[round]))"},
        {"a path joins the shapes before it and ends its group",
         [](ImplKit& k) {
             k.rect();
             drawPath(k, u"M0,0L10,10");
             // The first path joined the group of the rectangle and closed it, so this one has to
             // open its own, and so does the rectangle after it.
             drawPath(k, u"M0,0L20,20");
             k.rect();
         },
         "svg(g(rect,path),g(path),g(rect))"},
        {"an empty path writes nothing and keeps the group open",
         [](ImplKit& k) {
             k.rect();
             drawPath(k, u"");
             k.rect();
         },
         "svg(g(rect,rect))"},
        {"a rectangle inside the path bracket is not written",
         [](ImplKit& k) {
             k.impl->startPathData();
             // This rectangle falls between start and end of the path data and is dropped, while
             // the path text added after it is still written.
             k.rect();
             k.impl->getGroupManager()->appendPathText(u"M1,1h5");
             k.impl->endPathData(1);
         },
         "svg(g(path))"},
        {"a state push closes the group",
         [](ImplKit& k) {
             k.rect();
             k.impl->pushState(SVG_STATE_PLAIN);
             k.rect();
             // The pop closes the group of the inner rectangle just as the push closed the one
             // before, which makes three groups for three equal rectangles.
             k.impl->popState(SVG_STATE_PLAIN);
             k.rect();
         },
         "svg(g(rect),g(rect),g(rect))"},
        {"images group apart from shapes",
         [](ImplKit& k) {
             k.place(RynCommon::SVG_image, SVG_GROUP_IMAGE);
             k.place(RynCommon::SVG_image, SVG_GROUP_IMAGE);
             k.rect();
         },
         "svg(g(image,image),g(rect))"},
    };
    for (const Row& r : rows) {
        ImplKit kit(SVGConfig::SVG_FULL);
        r.draw(kit);
        // The outline is read only after the document is finished, when no group is still being
        // filled.
        kit.impl->finishDocument();
        EXPECT_EQ(kit.outline("stroke-linecap"), r.outline) << r.what;
    }
}

TEST(SVGGrouping, TextGroupsFollowTheFontFamily)
{
    ImplKit kit(SVGConfig::SVG_FULL);
    SVGGraphicContext* gc = kit.impl->getContext();
    const SVGFont serif = fontOfFamily(u"Serif", 10);
    const SVGFont sans = fontOfFamily(u"Sans", 10);
    gc->setFont(&serif);
    kit.place(RynCommon::SVG_text, SVG_GROUP_TEXT);
    gc->setFont(&sans);
    kit.place(RynCommon::SVG_text, SVG_GROUP_TEXT);
    // Same family as before but size 14 instead of 10. The text joins the open group, since only a
    // change of family starts a new one.
    const SVGFont bigSans = fontOfFamily(u"Sans", 14);
    gc->setFont(&bigSans);
    kit.place(RynCommon::SVG_text, SVG_GROUP_TEXT);
    kit.impl->finishDocument();
    EXPECT_EQ(kit.outline(), "svg(g(text),g(text,text))");
}

TEST(SVGGrouping, PushedStatesKeepOrResetTheStyleAndMoveTheReceiver)
{
    ImplKit kit(SVGConfig::SVG_FULL);
    SVGCImpl& impl = *kit.impl;
    // Fill and scale are set before the first push, so that the checks can tell a state that
    // inherits them from one that starts afresh.
    impl.getContext()->setFillColor(KwCommonNS::KwColor(0, 0, 255));
    impl.setScale(2);

    // A plain state keeps the fill and the scale, and elements still go to the svg root.
    impl.pushState(SVG_STATE_PLAIN);
    EXPECT_EQ(utf8(impl.getContext()->current().fill), "#0000ff");
    EXPECT_EQ(impl.getGroupManager()->getScale(), 2.0f);
    EXPECT_EQ(utf8(impl.getTreeManager().getCurrent()->getLocalName().toString()), "svg");

    // A pattern state starts with a fresh style, so the fill is back to none, and new elements are
    // received by defs.
    impl.pushState(SVG_STATE_PATTERN);
    EXPECT_EQ(utf8(impl.getContext()->current().fill), "none");
    EXPECT_EQ(impl.getContext()->getMode(), SVG_STATE_PATTERN);
    EXPECT_EQ(utf8(impl.getTreeManager().getCurrent()->getLocalName().toString()), "defs");
    // This scale belongs to the pattern state only; the pop below has to bring back 2.
    impl.setScale(5);
    kit.rect();
    impl.popState(SVG_STATE_PATTERN);

    EXPECT_EQ(utf8(impl.getContext()->current().fill), "#0000ff");
    // The plain state is still on the stack here, yet the mode reads as none: a plain push sets no
    // mode of its own.
    EXPECT_EQ(impl.getContext()->getMode(), SVG_STATE_NONE);
    EXPECT_EQ(impl.getGroupManager()->getScale(), 2.0f);
    EXPECT_EQ(utf8(impl.getTreeManager().getCurrent()->getLocalName().toString()), "svg");
    impl.popState(SVG_STATE_PLAIN);

    // A link opens on the root without saving the style.
    impl.pushState(SVG_STATE_LINK);
    EXPECT_EQ(utf8(impl.getContext()->current().fill), "#0000ff");
    impl.popState(SVG_STATE_LINK);
    impl.finishDocument();
    // Only the pattern received an element. The plain state and the link were empty and leave no
    // group behind.
    EXPECT_EQ(kit.outline(), "svg(defs(g(rect)))");
}

TEST(SVGGrouping, PopErrorsAfterTheGroupIsPlaced)
{
    struct Row {
        const char* what;
        std::vector<int32_t> pushes;
        int32_t pop;
        // Error code expected from the pop, or 0 if it must not throw.
        int32_t code;
    };
    // Popping an empty stack and popping a kind other than the one on top give different codes. A
    // link is not kept on the stack, so its pop succeeds without a push.
    const Row rows[] = {
        {"nothing pushed", {}, SVG_STATE_PLAIN, 16406},
        {"a pattern pushed, a plain state popped", {SVG_STATE_PATTERN}, SVG_STATE_PLAIN, 16407},
        {"a plain state pushed, a clip popped", {SVG_STATE_PLAIN}, SVG_STATE_CLIP, 16407},
        {"a link pops without a push", {}, SVG_STATE_LINK, 0},
    };
    for (const Row& r : rows) {
        ImplKit kit(SVGConfig::SVG_FULL);
        for (int32_t kind : r.pushes)
            kit.impl->pushState(kind);
        // Leaves a group open, so that the checks below can see whether the pop closed it even
        // though it failed.
        kit.rect();
        SVGGManager& manager = static_cast<SVGGManager&>(*kit.impl->getGroupManager());
        const size_t depth = manager.getStateDepth();
        EXPECT_EQ(thrownErrorCode([&] { kit.impl->popState(r.pop); }), r.code) << r.what;
        EXPECT_EQ(manager.getOpenGroup(), nullptr) << r.what;
        // A failed pop must leave the stack as it was, so the caller still finds its pushed state.
        // For the link the depth is unchanged because nothing was stacked.
        EXPECT_EQ(manager.getStateDepth(), depth) << r.what;
    }

    SVGConfig config;
    // A manager built with a null first argument has nowhere to put elements, so adding one must
    // raise an error. The separate tree below only supplies a valid element for the call.
    SVGGManager orphan(nullptr, &config);
    SVGTreeManager tree;
    tree.createRootElement(config);
    KwCommonNS::KwPtr<KwCommonNS::KwElement> e = tree.createElement(RynCommon::SVG_rect);
    EXPECT_EQ(thrownErrorCode([&] { orphan.addElement(e.get()); }), 16408);
}

TEST(SVGGrouping, ClipContentByProfile)
{
    struct Row {
        SVGConfig::SVGTYPE type;
        SVGNameEnum inner;
        bool kept;
    };
    // Full keeps shapes, paths and text but drops use, image and a nested clipPath. Basic keeps
    // the rectangle but neither circle nor text, and Tiny drops the clipPath itself.
    const Row rows[] = {
        {SVGConfig::SVG_FULL, RynCommon::SVG_text, true},
        {SVGConfig::SVG_FULL, RynCommon::SVG_circle, true},
        {SVGConfig::SVG_FULL, RynCommon::SVG_path, true},
        {SVGConfig::SVG_FULL, RynCommon::SVG_use, false},
        {SVGConfig::SVG_FULL, RynCommon::SVG_image, false},
        {SVGConfig::SVG_FULL, RynCommon::SVG_clipPath, false},
        {SVGConfig::SVG_BASIC, RynCommon::SVG_rect, true},
        {SVGConfig::SVG_BASIC, RynCommon::SVG_circle, false},
        {SVGConfig::SVG_BASIC, RynCommon::SVG_text, false},
        {SVGConfig::SVG_TINY, RynCommon::SVG_rect, false},
    };
    for (const Row& r : rows) {
        ImplKit kit(r.type);
        SVGCImpl& impl = *kit.impl;
        impl.pushState(SVG_STATE_CLIP);
        // The rule is set on the context before anything is placed. It ends up on the shape inside
        // the clip, where the check below looks for it.
        impl.getContext()->setClipRuleAttrVal(0);
        KwCommonNS::KwPtr<KwCommonNS::KwElement> clip = impl.getTreeManager().createElement(RynCommon::SVG_clipPath);
        // From here on the clipPath receives what is placed, so a kept shape becomes its direct
        // child with no g in between.
        impl.placeElement(clip.get(), true, true);
        KwCommonNS::KwElement* inner = kit.place(r.inner, SVG_GROUP_SHAPE);
        const std::string name = utf8(SVGName(r.inner).operator KwCommonNS::KwName().toString());
        const bool tiny = r.type == SVGConfig::SVG_TINY;
        if (r.kept) {
            EXPECT_EQ(kit.outline(), "svg(defs(clipPath(" + name + ")))") << name;
            EXPECT_EQ(utf8(inner->getAttribute(KwCommonNS::KwName(u"clip-rule")).toString()), "nonzero") << name;
        } else {
            // A refused shape leaves an empty clipPath in defs, whereas in Tiny only the defs
            // opened by the push remains.
            EXPECT_EQ(kit.outline(), tiny ? "svg(defs)" : "svg(defs(clipPath))") << name;
        }
    }
}

TEST(SVGGrouping, ATransformBetweenGroupsIsFoldedIn)
{
    ImplKit kit(SVGConfig::SVG_FULL);
    kit.impl->getContext()->setTransMatrix(SVGMatrix().translate(10, 20));
    // No group is open at this point, but closing still folds the pending transform in. The next
    // group then carries it and the rectangle inside has none of its own.
    kit.impl->getGroupManager()->closeGroup();
    kit.rect();
    kit.impl->finishDocument();
    EXPECT_EQ(kit.outline("transform"), "svg(g[translate(10,20)](rect))");
}

} // namespace RynSvgOutNS
