#include <RynGraphic/RyGraphicLoader.h>

#include <RynFont/RyFontManager.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <string>

using namespace RynGraphic;
using namespace KwCommonNS;

TEST(RyGraphicLoaderTest, EveryFileIsOfAnUnknownFormat)
{
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    loader->clear(true);
    loader->abandonImage();
    try {
        loader->loadFromFile(u"/tmp/picture.png", nullptr);
        FAIL() << "no graphic kind can be read";
    } catch (const KwError& e) {
        EXPECT_EQ(e.getErrorCode(), 0x4A06);
        EXPECT_EQ(utf8(e.getRawMessage()), "Unknown or unsupported graphic file format");
        EXPECT_EQ(utf8(e.getUri()), "/tmp/picture.png");
    }
}

TEST(RyGraphicLoaderTest, FollowsItsFontManager)
{
    KwPtr<RynFont::RyFontManager> fm(new RynFont::RyFontManager(nullptr));
    auto loader = makeKw<RyGraphicLoader>(fm.get(), 1u);
    EXPECT_EQ(loader->getFontManager(), fm.get());
    EXPECT_EQ(loader->getKinds(), 1u);
    loader->setFontManager(nullptr);
    EXPECT_EQ(loader->getFontManager(), nullptr);
}
