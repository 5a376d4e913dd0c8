#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwXmlParser.h>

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

TEST(MathMLSettingMapTest, PassesOverItsSectionAndKeepsErrors)
{
    MathMLSettingMap map;
    map.init();
    EXPECT_EQ(map.find(u""), nullptr);
    EXPECT_EQ(map.find(u"mo"), nullptr);

    auto parser = makeKw<KwXmlParser>();
    parser->setInputText(
        "<formatter-config><mathml a='1'><mo x='2'/><mi/></mathml><pdf/></formatter-config>", u"");
    while (parser->next() != KwXmlParser::START_ELEMENT
        || parser->getLocalName().toString() != u"mathml") { }
    map.load(parser.get());
    EXPECT_EQ(parser->getEventType(), KwXmlParser::END_ELEMENT);
    EXPECT_EQ(utf8(parser->getLocalName().toString()), "mathml");
    ASSERT_EQ(parser->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(utf8(parser->getLocalName().toString()), "pdf");

    EXPECT_FALSE(map.hasError());
    EXPECT_EQ(map.popError().getErrorCode(), 0);
    map.pushError(KwError(0x4809, u"one"));
    map.pushError(KwError(0x4809, u"two"));
    map.init(); // the queue stays
    EXPECT_EQ(utf8(map.getError().getRawMessage()), "one");
    EXPECT_EQ(utf8(map.popError().getRawMessage()), "one");
    EXPECT_EQ(utf8(map.popError().getRawMessage()), "two");
    map.pushError(KwError(0x4809, u"three"));
    map.clearError();
    EXPECT_FALSE(map.hasError());
}
