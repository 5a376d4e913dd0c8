/*
 * Checks the bidi resolver in two ways: whole paragraphs go through resolveNodes, which feeds text
 * nodes to one manager and collects a level for each code unit, while smaller cases call the
 * manager and RyBidiInfo directly. Open embeddings and the last level live in the manager and
 * carry over from node to node, so the order of nodes matters and each table case starts with a
 * new manager.
 */
#include "BidiTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace RynText;
using BidiTestSupport::resolveNodes;

namespace {

constexpr int X = -1; // an explicit code: its level is not compared

struct NodeCase {
    const char* name;
    bool rightToLeft;
    std::vector<const char16_t*> nodes;
    std::vector<int> levels; // per code unit of all nodes
};

} // namespace

TEST(RyBidiManagerTest, TypeIdentity)
{
    auto m = KwCommonNS::makeKw<RyBidiManager>(false);
    EXPECT_EQ(0xCC0435B7u, m->getTypeID());
    // The object must also answer to the id of its base class, not just to its own.
    EXPECT_TRUE(m->isA(KwCommonNS::KwRCObject::getStaticTypeID()));
    EXPECT_STREQ("RyBidiManager", m->getTypeName());
}

TEST(RyBidiManagerTest, ParagraphsOfTextNodes)
{
    // Levels run on across the nodes, and a letter beyond the BMP has two entries, one for each
    // surrogate. In the case of the LRE whose PDF lies in the context, the first node is resolved
    // with "c" and the PDF appended, yet "c" must still get level 2 when its own node is resolved:
    // a PDF seen as context must not close the embedding early.
    const NodeCase cases[] = {
        { "digits and full stop at the end of a right-to-left block", true, { u"\u05D0\u05D1 12." },
            { 1, 1, 1, 2, 2, 1 } },
        { "percent sign after a number takes its level", false, { u"\u05D0 10%" }, { 1, 1, 2, 2, 2 } },
        { "percent sign before a number in a left-to-right context is L", false, { u"\u05D0 a%10" },
            { 1, 0, 0, 0, 0, 0 } },
        { "neutrals between Arabic letters across two nodes", false, { u"\u0627  ", u"\u0628" }, { 1, 1, 1, 1 } },
        { "neutrals before Latin across two nodes", false, { u"\u0627  ", u"b" }, { 1, 0, 0, 0 } },
        { "RLE closed by a PDF two nodes later", false, { u"a\u202Bb", u"cd", u"e\u202Cf" },
            { 0, X, 2, 2, 2, 2, X, 0 } },
        { "LRE whose PDF lies in the appended context", false, { u"\u05D0\u202Aab", u"c\u202Cd" },
            { 1, X, 2, 2, 2, X, 0 } },
        { "override across nodes", false, { u"\u202Eab", u"c\u202Cd" }, { X, 1, 1, 1, X, 0 } },
        { "left-to-right text continues a right-to-left block", true, { u"\u05D0", u"ab12" }, { 1, 2, 2, 2, 2 } },
        { "Arabic letter makes digits Arabic numbers", false, { u"\u0627 12" }, { 1, 1, 2, 2 } },
        { "right-to-left letter beyond the BMP", false, { u"a \U0001E900\U0001E901" }, { 0, 0, 1, 1, 1, 1 } },
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RyBidiManager manager(c.rightToLeft);
        std::vector<icu::UnicodeString> nodes(c.nodes.begin(), c.nodes.end());
        std::vector<int> levels = resolveNodes(manager, nodes);
        // The loop below indexes both lists by the same counter, so a wrong count has to stop the
        // test here.
        ASSERT_EQ(c.levels.size(), levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            if (c.levels[i] != X) {
                EXPECT_EQ(c.levels[i], levels[i]) << "code unit " << i;
            }
        }
    }
}

TEST(RyBidiManagerTest, SixtyTwoNestedEmbeddings)
{
    struct Case {
        char16_t code;
        int innerLevel;
    };
    for (Case c : { Case { 0x202A, 60 }, Case { 0x202B, 62 } }) {
        SCOPED_TRACE(static_cast<int>(c.code));
        icu::UnicodeString text;
        for (int i = 0; i < 62; ++i)
            text.append(c.code);
        text.append(u'a');
        for (int i = 0; i < 62; ++i)
            text.append(static_cast<char16_t>(0x202C));
        text.append(u'b');
        RyBidiManager manager(false);
        // The 62 codes fill units 0 to 61, so the inner letter is at 62. The PDFs fill 63 to 124,
        // which puts "b" at 125 and the second node's "c" at 126. Codes beyond the highest level
        // must still be matched by their PDFs, or these two letters would not be back at 0.
        std::vector<int> levels = resolveNodes(manager, { text, u"c" });
        // LRE: 2, 4, ... 60, then no higher; RLE: 1, 3, ... 61, and the
        // letter at 61 resolves to 62.
        EXPECT_EQ(c.innerLevel, levels[62]);
        EXPECT_EQ(0, levels[125]);
        EXPECT_EQ(0, levels[126]);
        for (int level : levels)
            EXPECT_LE(level, 62);
        // Every PDF popped its status: only the base status is left.
        EXPECT_EQ(0, manager.getCurrentStatus().level);
        EXPECT_EQ(RyBidiManager::OVERRIDE_NONE, manager.popCurrentStatus().override);
    }
}

TEST(RyBidiManagerTest, EmbeddingInTheContextPushesNothing)
{
    RyBidiManager manager(false);
    RyBidiInfo info(u"\u05D0b", false);
    // The node itself is units 0 and 1; the appended RLE and "c" become units 2 and 3. They take
    // part in resolving but must leave no status behind for the next node.
    info.appendText(u"\u202Bc");
    manager.resolveExplicit(info);
    EXPECT_EQ(0, manager.getCurrentStatus().level);
    manager.resolveWeak(info);
    manager.resolveNeutrals(info);
    // The second argument is the index of the node's own last unit, so the last level is taken
    // from "b" and not from the context.
    manager.resolveImplicit(info, 1);
    EXPECT_EQ(2, info.getLevel(3)); // c at the raised odd level 1, L gives 2
    EXPECT_EQ(0, info.getLevel(1));
    EXPECT_EQ(0, manager.getLastLevel());
}

TEST(RyBidiManagerTest, InfoArraysOnlyWhenNeeded)
{
    // Plain Latin and digits need no resolving by themselves; a continued paragraph, a
    // right-to-left letter or an explicit code, even a lone PDF, makes it necessary.
    EXPECT_FALSE(RyBidiInfo(u"ab12", false).needResolving());
    EXPECT_TRUE(RyBidiInfo(u"ab12", true).needResolving());
    EXPECT_TRUE(RyBidiInfo(u"a\u05D0", false).needResolving());
    EXPECT_TRUE(RyBidiInfo(u"a\u202C", false).needResolving());
    RyBidiInfo plain(u"a, ", false);
    EXPECT_EQ(0, plain.getLevel(1));
    // Index -1 asks about the last code unit, here the space. An index past the end and an empty
    // text both answer false.
    EXPECT_TRUE(plain.isNeutral(-1));
    EXPECT_TRUE(plain.isNeutral(1));
    EXPECT_FALSE(plain.isNeutral(0));
    EXPECT_FALSE(plain.isNeutral(99));
    EXPECT_FALSE(RyBidiInfo(u"", false).isNeutral(-1));
    plain.appendText(u"xy");
    EXPECT_EQ(5, plain.length());
    EXPECT_EQ(3, plain.ownLength());
}

TEST(RyBidiManagerTest, StatusStackAndBlocks)
{
    RyBidiManager manager(true);
    EXPECT_EQ(1, manager.getLastLevel()); // not continued: the top status
    EXPECT_FALSE(manager.isContinued());
    // Both functions go strictly upwards, so a level that already has the wanted parity moves by
    // two: 1 to 3, 0 to 2.
    EXPECT_EQ(3, RyBidiManager::greaterOdd(1));
    EXPECT_EQ(2, RyBidiManager::greaterEven(1));
    EXPECT_EQ(2, RyBidiManager::greaterEven(0));
    EXPECT_EQ(1, RyBidiManager::greaterOdd(0));

    // An element that overrides directions: PDFs inside cannot pop what is
    // open outside.
    manager.pushCurrentStatus({ 2, RyBidiManager::OVERRIDE_L });
    int saved = manager.getCurrentStatusPos();
    manager.pushCurrentStatusPos();
    std::vector<int> levels = resolveNodes(manager, { u"\u202C\u05D0" });
    EXPECT_EQ(2, levels[1]); // the PDF was ignored; the override made the letter L
    // This also drops the override pushed before the position was saved, which brings back the
    // base level 1.
    manager.popCurrentStatusPos(saved);
    EXPECT_EQ(1, manager.getCurrentStatus().level);

    manager.pushResetEmbedLevel(KwCommonNS::KwWritingMode(0));
    EXPECT_EQ(0, manager.getCurrentStatus().level);
    EXPECT_EQ(1, manager.getBlockEmbedLevelSize());
    EXPECT_FALSE(manager.isContinued());
    manager.popResetEmbedLevel();
    EXPECT_EQ(0, manager.getBlockEmbedLevelSize());
    // Popping the block does not restore the earlier level 1; the status stays at the 0 set by the
    // reset.
    EXPECT_EQ(0, manager.getCurrentStatus().level);
    manager.pushEmbedLevel(true);
    manager.pushEmbedLevel(false);
    // The answer is not the entry taken off: false was pushed last, yet the first pop gives true.
    // Popping with nothing left gives false.
    EXPECT_TRUE(manager.popEmbedLevel());
    EXPECT_FALSE(manager.popEmbedLevel());
    EXPECT_FALSE(manager.popEmbedLevel());

    // A floor below the base status never lets a PDF pop the base.
    manager.popCurrentStatusPos(0);
    resolveNodes(manager, { u"\u202C\u202C\u05D0" });
    EXPECT_EQ(0, manager.getCurrentStatus().level);
}
