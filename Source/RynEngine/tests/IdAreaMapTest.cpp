// The id-to-area map: copies that share what was there and keep their own
// changes, so that the nested passes of a long document (each takes a copy)
// do not copy the whole map.
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Formatter/RyIdAreaMap.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

struct IdAreaMapTest : ::testing::Test {
    FOLoaded doc { foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                              "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                              "<fo:page-sequence master-reference='m'><fo:flow "
                              "flow-name='xsl-region-body'><fo:block/></fo:flow></fo:page-sequence>") };
    std::vector<KwPtr<Area>> areas;

    Area* area(size_t i)
    {
        while (areas.size() <= i)
            areas.push_back(doc.formatter->getAreaTree()->createArea(KwName(KN_BlockArea), nullptr));
        return areas[i].get();
    }
    static KwName id(int i) { return KwName(UnicodeString::fromUTF8("id" + std::to_string(i))); }
};

TEST_F(IdAreaMapTest, CopiesAndTheirSourcesChangeApart)
{
    KwPtr<RyIdAreaMap> map = makeKw<RyIdAreaMap>();
    map->set(id(1), area(1));
    map->set(id(2), area(2));
    map->set(id(3), nullptr); // an entry that holds no area
    KwPtr<RyIdAreaMap> copy = map->copy();
    EXPECT_EQ(copy->get(id(1)), area(1));
    EXPECT_TRUE(copy->contains(id(3)));
    EXPECT_EQ(copy->get(id(3)), nullptr);
    EXPECT_EQ(copy->size(), 3u);

    // Changes to the source after the copy.
    map->set(id(1), area(4));
    map->set(id(5), area(5));
    map->removeIfHolds(id(2), area(2));
    map->removeIfHolds(id(3), area(9)); // holds another area: stays
    EXPECT_EQ(map->get(id(1)), area(4));
    EXPECT_FALSE(map->contains(id(2)));
    EXPECT_TRUE(map->contains(id(3)));
    EXPECT_EQ(map->size(), 3u);
    EXPECT_EQ(copy->get(id(1)), area(1));
    EXPECT_EQ(copy->get(id(2)), area(2));
    EXPECT_FALSE(copy->contains(id(5)));
    EXPECT_EQ(copy->size(), 3u);

    // Changes to the copy, and a copy of the copy.
    copy->set(id(6), area(6));
    copy->removeIfHolds(id(1), area(1));
    KwPtr<RyIdAreaMap> second = copy->copy();
    copy->set(id(6), area(7));
    EXPECT_FALSE(map->contains(id(6)));
    EXPECT_EQ(map->get(id(1)), area(4));
    EXPECT_FALSE(second->contains(id(1)));
    EXPECT_EQ(second->get(id(6)), area(6));
    EXPECT_EQ(copy->get(id(6)), area(7));
    EXPECT_EQ(second->size(), 3u);

    // A removed id comes back when set again; clearing empties one map.
    second->set(id(1), area(8));
    EXPECT_EQ(second->get(id(1)), area(8));
    EXPECT_EQ(second->size(), 4u);
    map->clear();
    EXPECT_EQ(map->size(), 0u);
    EXPECT_FALSE(map->contains(id(5)));
    EXPECT_EQ(copy->get(id(2)), area(2));
}

TEST_F(IdAreaMapTest, RepeatedCopiesStayShallowAndRight)
{
    // A run of pages: each adds ids, then a nested pass takes a copy that
    // it drops at its end, or (every tenth page) keeps; a few copies add
    // ids of their own.
    KwPtr<RyIdAreaMap> map = makeKw<RyIdAreaMap>();
    std::vector<KwPtr<RyIdAreaMap>> kept;
    for (int page = 0; page < 400; ++page) {
        for (int k = 0; k < 3; ++k)
            map->set(id(page * 3 + k), area(size_t(k)));
        if (page % 7 == 0)
            map->removeIfHolds(id(page * 3 - 2), area(1));
        KwPtr<RyIdAreaMap> pass = map->copy();
        if (page % 5 == 0)
            pass->set(id(-page), area(3));
        EXPECT_LE(map->layerDepth(), 8u);
        if (page % 10 == 0)
            kept.push_back(pass);
    }
    size_t live = 0;
    for (int i = 0; i < 1200; ++i) {
        const int page = i / 3;
        const bool removed = i % 3 == 1 && (page + 1) % 7 == 0 && page + 1 < 400;
        EXPECT_EQ(map->contains(id(i)), !removed) << i;
        live += removed ? 0 : 1;
    }
    EXPECT_EQ(map->size(), live);
    EXPECT_FALSE(map->contains(id(-5)));
    // Each kept copy still shows the map as it was when it was taken.
    for (size_t k = 0; k < kept.size(); ++k) {
        const int page = int(k) * 10;
        EXPECT_TRUE(kept[k]->contains(id(page * 3 + 2)));
        EXPECT_FALSE(kept[k]->contains(id(page * 3 + 3)));
        EXPECT_EQ(kept[k]->contains(id(-page)), page % 5 == 0);
    }
    // Once the kept copies go, the layers below the map are its own again
    // and its next changes go into them: copies no longer add layers.
    kept.clear();
    const size_t depth = map->layerDepth();
    for (int page = 0; page < 50; ++page) {
        map->set(id(6000 + page), area(0));
        map->copy();
    }
    EXPECT_EQ(map->layerDepth(), depth);
    EXPECT_EQ(map->get(id(6049)), area(0));
}

} // namespace
