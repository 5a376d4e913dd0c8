// Headers of the engine that many files include, public and private, in
// reverse order so that none compiles only thanks to one included before it.
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/FOTree/FOElement.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include "Formatter/EngineState.h"
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include <RynEngine/Formatter/Formatter.h>
#include "Formatter/RyIdAreaMap.h"
#include <RynEngine/Formatter/StyleSheetPI.h>
#include <RynEngine/Settings/FormatterSettings.h>
#include "Settings/MathMLSettings.h"
#include <RynEngine/Settings/OutputSettings.h>
#include <RynEngine/Settings/PDFSettings.h>
#include "Settings/RyHyphenation.h"
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Settings/SVGSettings.h>
#include <RynEngine/Settings/XSLTSettings.h>

#include <gtest/gtest.h>

using namespace RynEngine;

// The type identities the freeing code and the settings rely on.
TEST(HeadersTest, TypeIdentities)
{
    // The expected ids are written as numbers, not taken from a second call, so a changed id fails
    // here even when all callers still agree with each other.
    EXPECT_EQ(Formatter::getStaticTypeID(), 0xD671D814u);
    EXPECT_EQ(RySettings::getStaticTypeID(), 0x75DEDE50u);
    EXPECT_EQ(FormatterSettings::getStaticTypeID(), 0x27AC5A24u);
    EXPECT_EQ(FContext::getStaticTypeID(), 0x7832411Du);
    EXPECT_EQ(FODocument::getStaticTypeID(), 0x390F33ACu);
    EXPECT_EQ(AreaTree::getStaticTypeID(), 0xB775115Cu);
    EXPECT_EQ(Area::getStaticTypeID(), 0x8FB14FF9u);
    auto settings = makeKw<RySettings>(nullptr);
    EXPECT_STREQ(settings->getTypeName(), "RySettings");
    // isA also accepts the id of a base type, so an object can pass for several ids, not just its
    // own.
    EXPECT_TRUE(settings->isA(KwRCObject::getStaticTypeID()));
    EXPECT_STREQ(settings->getPSSettings()->getTypeName(), "PSSettings");
    // The id is given as a bare number here, so this check calls nothing static on the settings
    // class.
    EXPECT_TRUE(settings->getCgmSettings()->isA(0xB877F5B4u));
    // The formatter gets a raw pointer, while the local settings pointer keeps its own reference
    // until the test ends.
    auto f = Formatter::create(Formatter::FORMATTER_XSLFO, settings.get());
    EXPECT_TRUE(f->getFOTree()->isA(FODocument::getStaticTypeID()));
    EXPECT_TRUE(f->getFOTree()->isA(KwDocument::getStaticTypeID()));
    // The area tree answers to FODocument just as the FO tree does, so that id cannot tell the two
    // apart; the FOTree id, refused below, rules the area tree out.
    EXPECT_TRUE(f->getAreaTree()->isA(FODocument::getStaticTypeID()));
    EXPECT_FALSE(f->getAreaTree()->isA(FOTree::getStaticTypeID()));
}
