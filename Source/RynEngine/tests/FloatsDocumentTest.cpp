// Documents full of floats formatted to their end: every float is placed
// once, none is lost or repeated, and the restarts floats ask for end.
#include "FlowBreakingSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using namespace flow_breaking_test;

namespace {

// How often each id stands in the placements, and the page of each.
std::map<std::string, int> floatIdCounts(const std::string& placed, std::map<std::string, int>& page)
{
    std::map<std::string, int> counts;
    std::istringstream in(placed);
    std::string item;
    while (in >> item) {
        const std::string id = item.substr(0, item.find(':'));
        ++counts[id];
        page[id] = std::stoi(item.substr(item.find(':') + 1));
    }
    return counts;
}

} // namespace

// A before float and a side float in every paragraph, some before floats
// taller than the room a page leaves beside the others and one taller than
// a page: the document ends within a bounded number of pages, every float
// stands once, before floats keep their order, and nothing is reported as
// not supported.
TEST(FloatsDocument, AFloatInEveryParagraphEndsWithEveryFloatOnce)
{
    std::string flow;
    const int paragraphs = 40;
    for (int i = 0; i < paragraphs; ++i) {
        const int height = i == 17 ? 400 : 30 + (i * 37) % 120;
        flow += "<fo:block id=\"p" + std::to_string(i) + "\">Paragraph " + std::to_string(i)
            + " <fo:float float=\"before\"><fo:block-container id=\"b" + std::to_string(i)
            + "\" height=\"" + std::to_string(height) + "pt\"><fo:block>before</fo:block>"
              "</fo:block-container></fo:float>"
              "<fo:float float=\""
            + (i % 2 ? "end" : "start") + "\"><fo:block-container id=\"s" + std::to_string(i)
            + "\" width=\"50pt\"><fo:block>side</fo:block></fo:block-container></fo:float>"
              "words words words words words words words words words words words words.</fo:block>";
    }
    const Formatted f = formatDocument(pageDocument(300, flow), 400);
    ASSERT_TRUE(f.ended) << f.pages << " pages";
    EXPECT_LE(f.pages, 60);
    for (const std::string& m : f.messages)
        EXPECT_EQ(m.find("Not yet supported"), std::string::npos) << m;

    std::map<std::string, int> page;
    const std::map<std::string, int> counts = floatIdCounts(placements(f), page);
    for (int i = 0; i < paragraphs; ++i) {
        for (const char* kind : { "b", "s" }) {
            const std::string id = kind + std::to_string(i);
            SCOPED_TRACE(id);
            const auto it = counts.find(id);
            ASSERT_NE(it, counts.end());
            EXPECT_EQ(it->second, 1);
        }
    }
    // Before floats keep their order across pages.
    for (int i = 1; i < paragraphs; ++i)
        EXPECT_LE(page["b" + std::to_string(i - 1)], page["b" + std::to_string(i)]) << i;
}
