// The MIF word table: ids, texts, the order of the words and the lookups
// both ways.

#include "MifNames.h"
#include "MifTestText.h"

#include <KwCommon/KwName.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace RynMifOut;
using KwCommonNS::KwName;
using MifTest::utf8;

TEST(MifNamesTest, IdsAndTheirWords)
{
    struct Case {
        MifNameId id;
        const char* text;
    };
    // The rows fix single ids, so a word added or moved in the table shifts those behind it and
    // fails here. Order is by text, not by number: "10" has id 3 and "2" has id 9. Words with
    // blanks sit where an underscore would put them: "LPageTop" is 379 and "L T R B" 380, since
    // 'P' ranks before '_'.
    const Case cases[] = {
        { 0, "" },
        { MN_0, "0" },
        { 3, "10" },
        { 9, "2" },
        { 17, "AFrame" },
        { 80, "CharUnits" },
        { 379, "LPageTop" },
        { 380, "L T R B" },
        { 382, "L T W H CharUnits" },
        { 391, "MIFFile" },
        { 682, "Units" },
        { 703, "WMF" },
        { 704, "W H" },
        { 716, "XRefSrcText" },
        { 717, "X Y" },
        { 720, "Yes" },
        { 721, "boolean" },
        { 737, "utf8" },
        { 741, "val3" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(getMifNameText(c.id)), c.text) << c.id;
        EXPECT_STREQ(getMifNameBytes(c.id), c.text) << c.id;
    }
    // Ids outside the table have no word.
    EXPECT_STREQ(getMifNameBytes(742), "");
    EXPECT_STREQ(getMifNameBytes(-1), "");
    EXPECT_TRUE(getMifKwName(0).isEmpty());
}

TEST(MifNamesTest, WordsAscendWithTheBlankRankedAsUnderscore)
{
    ASSERT_EQ(getMifNameMap().size(), static_cast<size_t>(MIF_NAME_COUNT));
    // Each word is compared with the one before it, starting from the empty word of id 0. A strict
    // less-than also rules out duplicates.
    for (MifNameId id = 1; id < MIF_NAME_COUNT; ++id) {
        std::string before = getMifNameBytes(id - 1);
        std::string after = getMifNameBytes(id);
        for (std::string* s : { &before, &after })
            for (char& c : *s)
                if (c == ' ')
                    c = '_';
        EXPECT_LT(before, after) << "ids " << id - 1 << " and " << id;
    }
}

TEST(MifNamesTest, EveryWordFindsItsOwnId)
{
    // Id 0 is left out because it stands for the empty word and is also the answer for an unknown
    // one.
    for (MifNameId id = 1; id < MIF_NAME_COUNT; ++id) {
        const KwName name = getMifKwName(id);
        EXPECT_EQ(name.toString(), getMifNameText(id)) << id;
        EXPECT_EQ(findMifNameId(name), id) << id;
    }
    struct Case {
        const char* text;
        MifNameId id;
    };
    // The lookup is exact: another case, as in "yes", or a trailing blank gives 0.
    const Case cases[] = {
        { "Yes", 720 },
        { "yes", 0 },
        { "", 0 },
        { "NoSuchMifWord", 0 },
        { "L T R B", 380 },
        { "Units ", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(findMifNameId(KwName(c.text)), c.id) << '"' << c.text << '"';
}

} // namespace
