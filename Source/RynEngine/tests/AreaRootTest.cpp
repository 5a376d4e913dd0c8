/*
 * Checks the records that an area tree keeps on or below its root: bookmarks, document
 * information, output volume data, colour profiles, punctuation spacing and line numbering. Values
 * are written through one area and read back through another, which shows whether a record is
 * shared by the whole tree or found by walking up the parents. The fixture supplies one tree with
 * its root attached, and tests that need untouched state build further trees of their own. No
 * formatter or source document is involved, so the areas are created without a formatting object.
 */
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "AreaTree/RootManager.h"
#include <RynEngine/Settings/FormatterSettings.h>

#include <KwCommon/KwNamedValueMap.h>

#include <gtest/gtest.h>

#include <vector>

using namespace RynEngine;

namespace {

// Members initialise in declaration order, and the root is created by the tree, so the tree has to
// stay declared first.
struct AreaRootTest : ::testing::Test {
    KwPtr<AreaTree> tree{new AreaTree()};
    KwPtr<AreaRoot> root{tree->createArea(KwName(KN_AreaRoot), nullptr)};

    AreaRootTest() { tree->appendChild(root.get()); }

    // Creates an area with no formatting object and appends it at once, so lookups that climb the
    // parents work on the result. The returned pointer lets the caller use the area as the parent
    // of the next one.
    KwPtr<Area> child(Area* parent, KwNameEnum name)
    {
        KwPtr<Area> a = tree->createArea(KwName(name), nullptr);
        parent->appendChild(a.get());
        return a;
    }
};

// --- Document records --------------------------------------------------------

// The titles of a chain of bookmark items and, per item, its children's.
std::vector<std::string> titles(const KwValue& first)
{
    std::vector<std::string> out;
    // The walk ends at the first value that is not compound, so a null chain gives an empty vector
    // instead of failing.
    for (KwValue item = first; item.isCompound(); item = item.getNamedItem(KwName(KN_kwr_next))) {
        std::string t;
        item.getNamedItem(KwName(KN_title)).getStringValue().toUTF8String(t);
        out.push_back(t);
    }
    return out;
}

// Levels count from 1, and an item hangs below the latest item one level up. The input gives A
// with A1 and A2, then B with B1; the level 4 item finds no level 3 item above it and is dropped.
TEST_F(AreaRootTest, BookmarksNestByLevelAndDropSkippedLevels)
{
    KwPtr<Area> page = child(root.get(), KN_PageViewportArea);
    KwPtr<Area> block = child(page.get(), KN_BlockArea);
    const KwColor transparent(KwColor::getTransparent());
    // Items are appended through any area: the tree belongs to the root.
    struct Item {
        int level;
        const char* title;
    };
    for (Item it : {Item{1, "A"}, {2, "A1"}, {2, "A2"}, {1, "B"}, {2, "B1"}, {4, "skipped"}})
        block->setBookmarkTree(it.level, UnicodeString(it.title), u"", u"", KwName(),
                               KwName(KN_show), KwName(), 400, transparent);
    KwValue tree1 = root->getBookmarkTree();
    EXPECT_EQ(titles(tree1), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(titles(tree1.getNamedItem(KwName(KN_kwr_children))),
              (std::vector<std::string>{"A1", "A2"}));
    // The returned value is the first item, A, with its siblings chained behind it, so B is
    // reached as A's next item.
    KwValue b = tree1.getNamedItem(KwName(KN_kwr_next));
    EXPECT_EQ(titles(b.getNamedItem(KwName(KN_kwr_children))), (std::vector<std::string>{"B1"}));
    // B1 is where a misplaced level 4 item would most likely turn up, so its children must be
    // null.
    EXPECT_TRUE(b.getNamedItem(KwName(KN_kwr_children))
                    .getNamedItem(KwName(KN_kwr_children))
                    .isNull());
    // The items were added through the block, yet page and root return equal trees.
    EXPECT_EQ(page->getBookmarkTree(), tree1);

    // A first item below the top level has no parent either.
    KwPtr<AreaTree> other(new AreaTree());
    KwPtr<Area> otherRoot = other->createArea(KwName(KN_AreaRoot), nullptr);
    other->appendChild(otherRoot.get());
    // Level 2 is asked for while the tree has no bookmarks, so nothing is stored and the result
    // stays null.
    otherRoot->setBookmarkTree(2, u"orphan", u"", u"", KwName(), KwName(KN_show), KwName(), 400,
                               transparent);
    EXPECT_TRUE(otherRoot->getBookmarkTree().isNull());
}

// Runs one bookmark per row and compares the members of the stored item with the row's
// expectations. A null expected string means that the member must be absent, not merely empty.
TEST_F(AreaRootTest, BookmarkItemMembers)
{
    struct Case {
        const char16_t* internal;
        const char16_t* external;
        KwNameEnum action;
        KwNameEnum style;
        int weight;
        KwColor color;
        // expected
        const char16_t* internalOut;
        const char16_t* externalOut;
        bool hasAction;
        bool italic;
        bool bold;
        bool hasColor;
    };
    const KwColor red(255, 0, 0);
    const KwColor none = KwColor::getTransparent();
    const Case cases[] = {
        {u"sec1", u"http://x.example/", KN_uri, KN_normal, 700, red, u"sec1", nullptr, false,
         false, true, true},
        {u"", u"http://x.example/", KN_uri, KN_italic, 500, none, nullptr, u"http://x.example/",
         true, true, false, false},
        {u"", u"file:///tmp/a.pdf", KN_gotor, KN_normal, 600, none, nullptr, u"/tmp/a.pdf", true,
         false, true, false},
        {u"", u"doc.pdf", KN_none, KN_normal, 400, none, nullptr, u"doc.pdf", false, false, false,
         false},
    };
    for (const Case& c : cases) {
        // A new tree per row makes the row's bookmark the first item, which is the one
        // getBookmarkTree returns.
        KwPtr<AreaTree> t(new AreaTree());
        KwPtr<Area> r = t->createArea(KwName(KN_AreaRoot), nullptr);
        t->appendChild(r.get());
        r->setBookmarkTree(1, u"t", c.internal, c.external, KwName(c.action), KwName(KN_hide),
                           KwName(c.style), c.weight, c.color);
        KwValue item = r->getBookmarkTree();
        SCOPED_TRACE(testing::Message() << "weight " << c.weight);
        const KwValue& in = item.getNamedItem(KwName(KN_internal_destination));
        const KwValue& ex = item.getNamedItem(KwName(KN_external_destination));
        EXPECT_EQ(in.isNull(), c.internalOut == nullptr);
        if (c.internalOut) {
            EXPECT_EQ(in.getStringValue(), UnicodeString(c.internalOut));
        }
        EXPECT_EQ(ex.isNull(), c.externalOut == nullptr);
        if (c.externalOut) {
            EXPECT_EQ(ex.getStringValue(), UnicodeString(c.externalOut));
        }
        EXPECT_EQ(item.getNamedItem(KwName(KN_kwr_action_type)).isNull(), !c.hasAction);
        EXPECT_EQ(item.getNamedItem(KwName(KN_starting_state)).getNameValue(), KN_hide);
        // Comparing two booleans tests both directions: the style must be italic where expected
        // and something else otherwise.
        EXPECT_EQ(item.getNamedItem(KwName(KN_font_style)).getNameValue() == KN_italic, c.italic);
        EXPECT_EQ(item.getNamedItem(KwName(KN_font_weight)).getNameValue() == KN_bold, c.bold);
        EXPECT_EQ(item.getNamedItem(KwName(KN_color)).isNull(), !c.hasColor);
    }
}

// A lookup starts at the area itself and climbs to the root, never sideways or down. The author
// set on the first page is therefore seen by that page's block, but not by the root or by the
// second page's block.
TEST_F(AreaRootTest, DocumentInformationIsFoundUpTheTree)
{
    KwPtr<Area> page1 = child(root.get(), KN_PageViewportArea);
    KwPtr<Area> page2 = child(root.get(), KN_PageViewportArea);
    KwPtr<Area> block1 = child(page1.get(), KN_BlockArea);
    KwPtr<Area> block2 = child(page2.get(), KN_BlockArea);
    const KwName title(KN_title);
    const KwName author("author");
    root->setDocumentInfo(title, KwValue(UnicodeString(u"Doc"), KW_UNIT_TEXT));
    page1->setDocumentInfo(author, KwValue(UnicodeString(u"Ann"), KW_UNIT_TEXT));

    EXPECT_EQ(block1->getDocumentInfo(title).getStringValue(), u"Doc");
    EXPECT_EQ(block2->getDocumentInfo(title).getStringValue(), u"Doc");
    EXPECT_EQ(block1->getDocumentInfo(author).getStringValue(), u"Ann");
    EXPECT_TRUE(block2->getDocumentInfo(author).isNull());
    EXPECT_TRUE(root->getDocumentInfo(author).isNull());

    // An empty value removes the key; the others stay in order.
    root->setDocumentInfo(author, KwValue(UnicodeString(u"Bob"), KW_UNIT_TEXT));
    root->setDocumentInfo(title, KwValue(UnicodeString(), KW_UNIT_TEXT));
    EXPECT_TRUE(block2->getDocumentInfo(title).isNull());
    EXPECT_EQ(block2->getDocumentInfo(author).getStringValue(), u"Bob");
    // After the title is removed, the root's own map holds just the author, hence a size of 1. The
    // page's author lives in a separate map and does not count here.
    const KwNamedValueMap* map
        = root->getTrait(FPName(KN_kwr_document_information)).getNamedValueMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->size(), 1);
}

TEST_F(AreaRootTest, OutputVolumeAndDestinationRecords)
{
    KwPtr<Area> page = child(root.get(), KN_PageViewportArea);
    // An empty name asks for the whole record, which is null until something is set.
    EXPECT_TRUE(page->getOutputVolumeInfo(KwName()).isNull());
    // One key is set through the page and one through the root, and both land in the same record.
    // That is why the page sees two entries and the root can read the volume set on the page.
    page->setOutputVolumeInfo(KwName("volume"), KwValue(int32_t(2)));
    root->setOutputVolumeInfo(KwName("name"), KwValue(UnicodeString(u"part"), KW_UNIT_TEXT));
    KwValue whole = page->getOutputVolumeInfo(KwName());
    ASSERT_TRUE(whole.isCompound());
    EXPECT_EQ(whole.getNamedValueMap()->size(), 2);
    EXPECT_EQ(root->getOutputVolumeInfo(KwName("volume")).getIntegerValue(), 2);
    EXPECT_TRUE(root->getOutputVolumeInfo(KwName("missing")).isNull());

    EXPECT_EQ(page->getDestinationType(), u"");
    page->setTrait(FPName(KN_kwr_destination_type), KwValue(KwName("fith")));
    EXPECT_EQ(page->getDestinationType(), u"fith");

    EXPECT_FALSE(page->isBaseUriSpecified());
    // Being specified concerns the area's own attribute, whereas getBaseUri also takes the value
    // from an ancestor. The block thus reports false but still returns the page's URI.
    page->setAttribute(KwName(KN_base_uri),
                       KwValue(UnicodeString(u"http://x.example/a/"), KW_UNIT_URI));
    KwPtr<Area> block = child(page.get(), KN_BlockArea);
    EXPECT_TRUE(page->isBaseUriSpecified());
    EXPECT_FALSE(block->isBaseUriSpecified());
    EXPECT_EQ(block->getBaseUri(), u"http://x.example/a/");
}

// --- Root records --------------------------------------------------------------

TEST_F(AreaRootTest, ColorProfilesKeepTheFirstAndRoundTheirNames)
{
    // The first registration of a name wins: the second call returns false and the stored value
    // stays 1.
    EXPECT_TRUE(root->addColorProfile(KwName("#CMYK"), KwValue(int32_t(1))));
    EXPECT_FALSE(root->addColorProfile(KwName("#CMYK"), KwValue(int32_t(2))));
    EXPECT_EQ(root->findColorProfile(KwName("#CMYK")).getIntegerValue(), 1);
    EXPECT_TRUE(root->findColorProfile(KwName("other")).isNull());
    // The profiles are also exposed as one compound attribute, where the leading "#" of a name is
    // written as "_". Lookups through findColorProfile keep using the "#" form.
    KwValue trait = root->getAttribute(KwName(KN_color_profile));
    ASSERT_TRUE(trait.isCompound());
    EXPECT_EQ(trait.getNamedValueMap()->size(), 1);
    EXPECT_EQ(trait.getNamedItem(KwName("_CMYK")).getIntegerValue(), 1);

    // Read back from a file's attribute: "_" becomes "#" again.
    KwPtr<AreaTree> loaded(new AreaTree());
    KwPtr<AreaRoot> r2(loaded->createArea(KwName(KN_AreaRoot), nullptr));
    const KwName ns(KN_ns_area_tree);
    // The part after the dot is the profile name, and the text in braces becomes a compound value.
    // The key "." stands for the empty name, so the 3 is read back with KwName().
    r2->setAttributeEx(ns, KwName(), KwName("color-profile._CMYK"), u"{src: 'a.icc'; .: 3}");
    KwValue profile = r2->findColorProfile(KwName("#CMYK"));
    ASSERT_TRUE(profile.isCompound());
    EXPECT_EQ(profile.getNamedItem(KwName("src")).getStringValue(), u"a.icc");
    EXPECT_EQ(profile.getNamedItem(KwName()).getIntegerValue(), 3);
    // A collection stops at its first empty item.
    r2->setAttributeEx(ns, KwName(), KwName("color-profile.p2"), u"{a: 1; b: 2;; c: 3}");
    KwValue p2 = r2->findColorProfile(KwName("p2"));
    ASSERT_TRUE(p2.isCompound());
    EXPECT_EQ(p2.getNamedValueMap()->size(), 2);
    EXPECT_TRUE(p2.getNamedItem(KwName("c")).isNull());
    // A plain value text and an attribute without a dot.
    r2->setAttributeEx(ns, KwName(), KwName("color-profile.p3"), u"12pt");
    EXPECT_TRUE(r2->findColorProfile(KwName("p3")).isLength());
    // Without a dot there is no profile name, so nothing is added and the count stays at 3:
    // "#CMYK", "p2" and "p3".
    r2->setAttributeEx(ns, KwName(), KwName("color-profile"), u"x");
    // A null list is allowed when just the count is wanted; the next call fills a vector with the
    // same three names.
    EXPECT_EQ(r2->listColorProfileNames(nullptr), 3);
    std::vector<KwName> names;
    r2->listColorProfileNames(&names);
    EXPECT_EQ(names.size(), 3u);
}

// Rules are kept per language and character, with separate maps for the space before and after. As
// with colour profiles, the first rule stays, so 2 survives the later 5, while the 7 goes to the
// other map.
TEST_F(AreaRootTest, PunctuationRules)
{
    const RyLang de("de");
    const RyLang fr("fr");
    EXPECT_FALSE(root->findEUSpaceInfo(fr));
    root->setSpaceBeforePunctuation(fr, u'!', KwValue(KwLength(2)));
    root->setSpaceBeforePunctuation(fr, u'!', KwValue(KwLength(5)));
    root->setSpaceAfterPunctuation(fr, u'!', KwValue(KwLength(7)));
    const Ry_EUPunctuationSpaces* spaces = root->getPunctuationSpaces(fr);
    ASSERT_NE(spaces, nullptr);
    EXPECT_EQ(KwLength(spaces->before.at(u'!')).getValue(), 2.0f);
    EXPECT_EQ(KwLength(spaces->after.at(u'!')).getValue(), 7.0f);
    EXPECT_TRUE(root->findEUSpaceInfo(fr));

    // A rule for a space claims the language without adding a rule.
    root->setSpaceBetweenDigitAndPunctuation(de, u' ', KwValue(KwLength(1)));
    ASSERT_NE(root->getPunctuationSpaces(de), nullptr);
    EXPECT_TRUE(root->getPunctuationSpaces(de)->digitPunctuation.empty());
    EXPECT_TRUE(root->findEUSpaceInfo(de));
    // The language is known here but has no rule for "!", and the answer is a zero length.
    EXPECT_EQ(root->getSpaceBeforePunctuation(de, u'!', nullptr).getValue(), 0.0f);
}

// Line n shows its number when n is at least the start and n minus start is a multiple of the
// interval; otherwise the result is 0. With initial 5, start 1 and interval 5 the lines are 5 to
// 11, and 6 and 11 are shown because 6 - 1 = 5 and 11 - 1 = 10.
TEST_F(AreaRootTest, NextLineNumberShowsStartAndEveryInterval)
{
    struct Case {
        int initial;
        int start;
        int interval;
        std::vector<int> shown; // seven lines
    };
    const Case cases[] = {
        {0, 0, 0, {1, 2, 3, 4, 5, 6, 7}}, // defaults; non-positive values are ignored
        {1, 1, 3, {1, 0, 0, 4, 0, 0, 7}},
        {1, 3, 2, {0, 0, 3, 0, 5, 0, 7}},
        {5, 1, 5, {0, 6, 0, 0, 0, 0, 11}},
        {10, 12, 1, {0, 0, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        // Each call to nextLineNumber advances a counter held by the root, so every row needs a
        // new root to begin at its own initial number.
        KwPtr<AreaTree> t(new AreaTree());
        KwPtr<AreaRoot> r(t->createArea(KwName(KN_AreaRoot), nullptr));
        r->setInitialLineNumber(c.initial);
        r->setLineNumberStart(c.start);
        r->setLineNumberInterval(c.interval);
        std::vector<int> shown;
        for (int i = 0; i < 7; ++i)
            shown.push_back(r->nextLineNumber(nullptr));
        EXPECT_EQ(shown, c.shown) << c.initial << " " << c.start << " " << c.interval;
    }
    root->setLineNumberReset(KwName(KN_page));
    // Setting auto after page leaves the earlier choice in place.
    root->setLineNumberReset(KwName(KN_auto));
    EXPECT_EQ(root->getLineNumberReset(), KN_page);
}

TEST_F(AreaRootTest, IdentityAndSetUp)
{
    EXPECT_EQ(root->getRootManager(), nullptr);
    EXPECT_FALSE(root->hasKanaScriptFonts());
    // The find call is repeated after the get call to show that a failed request leaves no entry
    // behind that a later find would return.
    EXPECT_EQ(root->findHyphenationDic(RyLang("en")), nullptr);
    EXPECT_EQ(root->getHyphenationDic(RyLang("en")), nullptr);
    EXPECT_EQ(root->findHyphenationDic(RyLang("en")), nullptr);
    EXPECT_EQ(root->getPageNumber(), 0);
    // A bogus string marks a prefix that was never set, which differs from one set to empty text.
    EXPECT_TRUE(root->getPageNumberPrefix().isBogus());

    KwPtr<RootManager> manager(new RootManager(root.get()));
    EXPECT_EQ(manager->getAreaRoot(), root.get());
    EXPECT_TRUE(manager->isA(KwRCObject::getStaticTypeID()));
    // The id and the name are pinned as literals, so changing either one fails here.
    EXPECT_EQ(manager->getTypeID(), 0x3d871353u);
    EXPECT_STREQ(manager->getTypeName(), "RootManager");
}

} // namespace
