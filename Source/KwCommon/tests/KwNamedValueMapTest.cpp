#include <KwCommon/KwNamedValueMap.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KwCommonNS;

namespace {

KwName key(int32_t i)
{
    return KwName(UnicodeString::fromUTF8("k" + std::to_string(i)));
}

} // namespace

// Lookups, order and removal behave the same below and above the size at
// which the map adds its hash index.
TEST(KwNamedValueMapTest, OrderAndLookupAcrossTheIndexThreshold)
{
    const int32_t limit = KwNamedValueMap::LINEAR_LIMIT;
    for (int32_t n : {1, limit - 1, limit, limit + 1, 3 * limit}) {
        KwPtr<KwNamedValueMap> m(new KwNamedValueMap);
        std::vector<int32_t> model;
        for (int32_t i = 0; i < n; ++i) {
            m->set(key(i), KwValue(i));
            model.push_back(i);
        }
        m->set(key(0), KwValue(-1)); // a known name keeps its place
        // Remove every third name, so that a map above the threshold drops
        // back below it for the smaller sizes.
        for (int32_t i = 0; i < n; i += 3) {
            EXPECT_TRUE(m->remove(key(i))) << n;
            std::erase(model, i);
        }
        EXPECT_FALSE(m->remove(key(0))) << n;
        m->set(key(0), KwValue(100)); // comes back at the end
        model.push_back(0);

        ASSERT_EQ(m->size(), int32_t(model.size())) << n;
        for (size_t at = 0; at < model.size(); ++at) {
            int32_t i = model[at];
            EXPECT_EQ(m->getName(int32_t(at)), key(i)) << n;
            EXPECT_EQ(m->get(key(i)).getIntegerValue(), i == 0 ? 100 : i) << n;
            EXPECT_TRUE(m->has(key(i))) << n;
        }
        for (int32_t i = 3; i < n; i += 3)
            EXPECT_TRUE(m->get(key(i)).isNull()) << n;
        EXPECT_FALSE(m->has(key(n)));

        KwPtr<KwNamedValueMap> copy(new KwNamedValueMap(*m));
        EXPECT_TRUE(*copy == *m) << n;
        copy->set(key(n + 7), KwValue(1));
        EXPECT_EQ(copy->get(key(n + 7)).getIntegerValue(), 1) << n;
        EXPECT_FALSE(m->has(key(n + 7))) << n;
        EXPECT_FALSE(*copy == *m) << n;
    }
}
