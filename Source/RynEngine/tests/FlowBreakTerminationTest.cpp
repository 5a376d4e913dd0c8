// Random documents of block-containers with keeps and forced breaks always
// end, with every block placed once and in document order.
#include "FlowBreakingSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace flow_breaking_test;

namespace {

// One document: up to 24 blocks of 5pt to 130pt on pages whose body is
// 100pt high, so some blocks fit no page. Keeps (always or a strength),
// keep-together groups and forced breaks of every kind are sprinkled in.
std::string randomDocument(uint32_t seed, int* blocks, std::string* body)
{
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const int count = 1 + pick(24);
    const char* breaks[] = {"page", "odd-page", "even-page", "column"};
    std::ostringstream flow;
    bool inGroup = false;
    for (int i = 0; i < count; ++i) {
        std::string attributes;
        switch (pick(6)) {
        case 0:
            attributes += "keep-with-next=\"always\" ";
            break;
        case 1:
            attributes += "keep-with-previous=\"" + std::to_string(1 + pick(9)) + "\" ";
            break;
        case 2:
            attributes += "keep-together=\"always\" ";
            break;
        default:
            break;
        }
        const int height = pick(8) == 0 ? 100 + pick(31) : 5 + pick(60);
        const std::string id = "b" + std::to_string(i);
        std::string item = box(id.c_str(), height, attributes);
        if (pick(5) == 0)
            item = std::string("<fo:block break-before=\"") + breaks[pick(4)] + "\">" + item
                + "</fo:block>";
        if (!inGroup && pick(7) == 0) {
            flow << "<fo:block keep-together.within-page=\"always\">";
            inGroup = true;
        }
        flow << item;
        if (inGroup && pick(3) == 0) {
            flow << "</fo:block>";
            inGroup = false;
        }
    }
    if (inGroup)
        flow << "</fo:block>";
    *blocks = count;
    *body = pick(3) == 0 ? "column-count=\"2\"" : "";
    return flow.str();
}

} // namespace

TEST(FlowBreakTerminationTest, RandomDocumentsEndWithEveryBlockOnceInOrder)
{
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        int blocks = 0;
        std::string body;
        const std::string flow = randomDocument(seed, &blocks, &body);
        const Formatted f = formatDocument(pageDocument(100, flow, body), 150);
        ASSERT_TRUE(f.ended) << "seed " << seed << ": " << flow;
        // Every block once, in order, on pages that never go back.
        std::istringstream places(placements(f));
        std::string place;
        int expected = 0;
        int lastPage = 0;
        while (places >> place) {
            const size_t colon = place.find(':');
            ASSERT_EQ(place.substr(0, colon), "b" + std::to_string(expected))
                << "seed " << seed << ": " << placements(f);
            const int page = std::stoi(place.substr(colon + 1));
            ASSERT_GE(page, lastPage) << "seed " << seed << ": " << placements(f);
            lastPage = page;
            ++expected;
        }
        ASSERT_EQ(expected, blocks) << "seed " << seed << ": " << placements(f);
    }
}
