/*
 * Checks how a stream's filter list is read from dictionary text and then used to decode data. A
 * helper places a reader just behind the /Filter key and hands readFilters the offset of
 * /DecodeParms; the tests look at the resulting records or at the refusal. The last test runs
 * decodeStreamData, which changes both the data and the length passed to it.
 */
#include "SourceFile.h"
#include "StreamType.h"

#include <gtest/gtest.h>

#include <string>

namespace RynPageImportNS {
namespace {

// Reads the filter list from the text after "/Filter".
struct FilterRead {
    bool ok;
    CFilter filter;
};

// The text must contain "/Filter", and its first occurrence is the one read.
FilterRead readAfterFilterKey(const std::string& dictionary)
{
    CSourFile reader(dictionary);
    const size_t key = dictionary.find("/Filter");
    // 7 is the length of "/Filter", so reading starts at the value.
    reader.seek(static_cast<int64_t>(key + 7));
    // The offset is that of the key itself, and 0 means there is none; a real key cannot be at 0,
    // where "<<" stands.
    const size_t parms = dictionary.find("/DecodeParms");
    FilterRead result{false, {}};
    result.ok = result.filter.readFilters(
        reader, parms == std::string::npos ? 0 : static_cast<int64_t>(parms));
    return result;
}

TEST(FilterListTest, ReadsNamesAndParameters)
{
    const FilterRead flate = readAfterFilterKey(
        "<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 5 /EarlyChange 0 >> >>");
    ASSERT_TRUE(flate.ok);
    ASSERT_EQ(flate.filter.filterList.size(), 1u);
    const FilterPropTD& record = flate.filter.filterList.at(0);
    EXPECT_EQ(record.filterType, FT_FLATE);
    EXPECT_EQ(record.para.predictor, 12);
    EXPECT_EQ(record.para.columns, 5);
    EXPECT_EQ(record.para.earlyChange, 0);

    const FilterRead abbreviations = readAfterFilterKey("<< /Filter [/A85 /Fl /AHx /RL /LZW] >>");
    ASSERT_TRUE(abbreviations.ok);
    ASSERT_EQ(abbreviations.filter.filterList.size(), 5u);
    EXPECT_EQ(abbreviations.filter.filterList.at(0).filterType, FT_ASCII85);
    EXPECT_EQ(abbreviations.filter.filterList.at(1).filterType, FT_FLATE);
    EXPECT_EQ(abbreviations.filter.filterList.at(4).filterType, FT_LZW);
    // Without /DecodeParms the early change of LZW is 1, the standard's default.
    EXPECT_EQ(abbreviations.filter.filterList.at(4).para.earlyChange, 1);
}

TEST(FilterListTest, RefusesWhatItCannotDecode)
{
    EXPECT_FALSE(readAfterFilterKey("<< /Filter /JBIG2Decode >>").ok);
    // One filter that cannot be decoded refuses the whole list, even behind one that can.
    EXPECT_FALSE(readAfterFilterKey("<< /Filter [/FlateDecode /JPXDecode] >>").ok);
    EXPECT_FALSE(readAfterFilterKey(
                     "<< /Filter [/Crypt /Fl] /DecodeParms [<< /Name /StdCF >> null] >>")
                     .ok);
    EXPECT_FALSE(readAfterFilterKey("<< /Filter /Fl /DecodeParms << /Predictor x >> >>").ok);
    // The dictionary ends before its ">>", so the parameters are refused although the number was
    // complete.
    EXPECT_FALSE(readAfterFilterKey("<< /Filter /Fl /DecodeParms << /Predictor 12").ok);
}

TEST(FilterListTest, DecodesThroughTheListInOrder)
{
    // ASCII85 of the Flate data of "hello", then inflated.
    FilterRead both = readAfterFilterKey("<< /Filter [/A85 /Fl] >>");
    ASSERT_TRUE(both.ok);
    std::string data = "GaurJc,n'4!!XtU'`~>";
    // The length goes in as the 19 encoded characters and comes back as the 5 decoded bytes.
    int32_t length = static_cast<int32_t>(data.size());
    ASSERT_EQ(both.filter.decodeStreamData(data, length), 0);
    EXPECT_EQ(data, "hello");
    EXPECT_EQ(length, 5);

    // No filter: the raw data cut to its length.
    CFilter none;
    std::string raw = "abcdef";
    int32_t rawLength = 4;
    EXPECT_EQ(none.decodeStreamData(raw, rawLength), 0);
    EXPECT_EQ(raw, "abcd");

    // A failing filter keeps the data and the length as they were.
    FilterRead flate = readAfterFilterKey("<< /Filter /Fl >>");
    std::string bad = "not flate";
    int32_t badLength = 9;
    EXPECT_NE(flate.filter.decodeStreamData(bad, badLength), 0);
    EXPECT_EQ(badLength, 9);
}

} // namespace
} // namespace RynPageImportNS
