// The border and background trait views of an area: resolved sides with
// their visibility rules, and the background's colour, repeat and clip box.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Properties/RyBorderInfo.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

const float kPointsPerMm = 2.8346457f;

struct TraitsFixture : ::testing::Test {
    KwPtr<AreaTree> tree{new AreaTree()};
    KwPtr<Area> block = tree->createArea(KwName(KN_BlockArea), nullptr);
};

} // namespace

TEST_F(TraitsFixture, BorderSidesResolveWithTheirVisibilityRules)
{
    const struct {
        const char* what;
        float width; // points
        KwNameEnum style;
        KwColor color;
        bool visible;
    } rows[] = {
        { "solid, red, 0.002 mm", 0.002f * kPointsPerMm, KN_solid, KwColor(255, 0, 0), true },
        { "solid, red, 0.0005 mm", 0.0005f * kPointsPerMm, KN_solid, KwColor(255, 0, 0), false },
        { "hidden, 2pt", 2, KN_hidden, KwColor(255, 0, 0), false },
        { "none, 2pt", 2, KN_none, KwColor(255, 0, 0), false },
        { "transparent, 2pt", 2, KN_solid, KwColor::getTransparent(), false },
        { "dashed, blue, 3pt", 3, KN_dashed, KwColor(0, 0, 255), true },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        block->setTrait(FPName(KN_border_before_width), KwValue(KwLength::fromPoints(r.width)));
        block->setTrait(FPName(KN_border_before_style), KwValue(KwName(r.style)));
        block->setTrait(FPName(KN_border_before_color), KwValue(r.color));
        const RyBorder* border = block->getBorder();
        ASSERT_NE(border, nullptr);
        // The top of a left-to-right, top-to-bottom area is its before side.
        for (RySideEnum side : { RY_SIDE_BEFORE, RY_SIDE_TOP }) {
            const RyBorderInfo info(border, RySide(side));
            EXPECT_EQ(info.isVisible(), r.visible);
            EXPECT_EQ(info.getStyle(), KwName(r.style));
            EXPECT_FLOAT_EQ(info.getWidth().getValue(), r.visible ? r.width : 0.0f);
            EXPECT_EQ(info.getColor().getValue(), r.color.getValue());
        }
    }
    // A side without properties: "none", transparent, invisible.
    const RyBorderInfo after(block->getBorder(), RySide(RY_SIDE_AFTER));
    EXPECT_FALSE(after.isVisible());
    EXPECT_EQ(after.getStyle(), KwName(KN_none));
    EXPECT_TRUE(after.getColor().isTransparent());
    // No border view at all: an empty, invisible side.
    EXPECT_FALSE(RyBorderInfo(nullptr, RySide(RY_SIDE_TOP)).isVisible());
}

TEST_F(TraitsFixture, BackgroundColourRepeatAndClipBox)
{
    block->setTrait(FPName(KN_background_color), KwValue(KwColor(0, 255, 0)));
    const RyBackground* background = block->getBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getColor().getValue(), KwColor(0, 255, 0).getValue());
    EXPECT_EQ(background->getRepeat(), KwName(u"repeat"));
    // No clip on an XSL-FO area: the padding box.
    EXPECT_EQ(background->getClip(0), KwName(KN_padding_box));
    block->setTrait(FPName(KN_background_clip), KwValue(UnicodeString(u"padding-box, content-box"), KW_UNIT_NONE));
    EXPECT_EQ(background->getClip(0), KwName(KN_padding_box));
    EXPECT_EQ(background->getClip(1), KwName(KN_content_box));
    EXPECT_EQ(background->getClip(5), KwName(KN_content_box));
    // A value that is not a colour gives transparent.
    block->setTrait(FPName(KN_background_color), KwValue(KwName(KN_none)));
    EXPECT_TRUE(static_cast<const RyBackground*>(block.get())->getColor().isTransparent());
}
