/*
 * Checks the search for chosen keys in a PDF's dictionaries. A key table says which keys are
 * wanted and of what type; a collector walks from a starting object, resolves references and adds
 * what it finds to that table, from which the tests read the values. The source is assembled in
 * memory with nested dictionaries, keys inside strings and references that lead back, so that the
 * walk must both pick correctly and end. The listing of dictionary keys is tested separately.
 */
#include "TestSource.h"
#include "rynpageimport_findingvalue/PageImportErrors.h"
#include "rynpageimport_findingvalue/ValueCollector.h"

#include <gtest/gtest.h>

#include <string>

namespace RynPageImportNS {
namespace {

TEST(ValueCollectorTest, KeyTable)
{
    CKeyValueTable table;
    EXPECT_TRUE(table.addKey("/S", VT_NAME));
    // Keys compare with their spaces trimmed; the first type stays.
    EXPECT_FALSE(table.addKey(" /S ", VT_STRING));
    EXPECT_EQ(table.getKeyType("/S"), VT_NAME);
    EXPECT_TRUE(table.hasKey("/S  "));
    EXPECT_FALSE(table.hasKey("/S2"));
    // A key without a value gives empty text, not an exception; the count tells it from a key
    // whose value is empty.
    EXPECT_EQ(table.getValue("/S"), "");
    EXPECT_EQ(table.getValueCount("/S"), 0u);
    table.addValue("/S", "/A");
    table.addValue(" /S", "/B");
    EXPECT_EQ(table.getValue("/S"), "/A");
    EXPECT_EQ(table.getValueCount("/S"), 2u);
    try {
        table.getKeyType("/T");
        FAIL() << "no exception";
    } catch (const BaseException& e) {
        // Just the start of the message is compared, so text may follow it.
        EXPECT_EQ(std::string(e.what()).rfind("Not Found. input param is:  error value: /T\n", 0), 0u) << e.what();
    }
}

TEST(ValueCollectorTest, CollectsTheWantedKeysOfEachDictionary)
{
    TestSource source;
    source.add(1, 0, " << /Type /Catalog /Pages 2 0 R /OutputIntents [10 0 R 11 0 R] >> endobj");
    source.add(10, 0,
               " << /S /GTS_PDFX /Info (Outer \\(one\\)) /Sub << /Info <4142> >> /Name /Info /Str (/Info (x)) "
               "/RegistryName 12 0 R /DestOutputProfile 13 0 R /OutputCondition 14 0 R /Next 11 0 R >> endobj");
    source.add(11, 0, " << /S 15 0 R /Back 10 0 R /OutputIntents [10 0 R] >> endobj");
    source.add(12, 0, " (Registry) endobj");
    source.add(13, 0, " << /Length 5 >>\nstream\nbytes\nendstream endobj");
    source.add(14, 0, " 16 0 R endobj");
    source.add(15, 0, " /GTS_PDFA1 endobj");
    source.add(16, 0, " 14 0 R endobj");
    auto reader = source.reader();
    reader->fileInfo.rootRef = {1, 0, 0};

    {
        CKeyValueTable table;
        table.addKey("/OutputIntents", VT_ARRAY);
        // Without an object number the walk starts at rootRef, set above to the catalog.
        CValueCollector catalog(table, *reader);
        catalog.run();
        // An array comes back as its source text, with the references in it left unresolved.
        EXPECT_EQ(table.getValue("/OutputIntents"), "[10 0 R 11 0 R]");
    }
    CKeyValueTable table;
    table.addKey("/Info", VT_STRING);
    table.addKey("/RegistryName", VT_STRING);
    table.addKey("/DestOutputProfile", VT_STREAM);
    table.addKey("/OutputCondition", VT_STRING);
    table.addKey("/S", VT_NAME);
    // With VT_NONE a key is followed, not collected: the objects its value names are searched too.
    // Object 10 has no such key, so this walk stays there.
    table.addKey("/OutputIntents", VT_NONE);
    CValueCollector intent(table, *reader, 10, 0);
    intent.run();
    // The key of the nested dictionary counts, the name in value position
    // and the one inside a string do not.
    EXPECT_EQ(table.getValueCount("/Info"), 2u);
    // The outer dictionary's value comes first. The enclosing parentheses are gone, but the
    // escapes inside stay as written.
    EXPECT_EQ(table.getValue("/Info"), "Outer \\(one\\)");
    EXPECT_EQ(table.getValue("/RegistryName"), "Registry");
    EXPECT_EQ(table.getValue("/DestOutputProfile"), "bytes");
    // A reference cycle (14 -> 16 -> 14) ends with an empty value.
    EXPECT_EQ(table.getValueCount("/OutputCondition"), 1u);
    EXPECT_EQ(table.getValue("/OutputCondition"), "");
    EXPECT_EQ(table.getValue("/S"), "/GTS_PDFX");
    // Object 11 is not reached: /Next is no follow key.
    EXPECT_EQ(table.getValueCount("/S"), 1u);

    // A follow key leads to 11, whose own follow key leads back to 10:
    // each object is read once.
    CKeyValueTable follow;
    follow.addKey("/S", VT_NAME);
    follow.addKey("/OutputIntents", VT_NONE);
    CValueCollector walk(follow, *reader, 11, 0);
    walk.run();
    EXPECT_EQ(follow.getValueCount("/S"), 2u);
    // The starting object 11 delivers its value first, through reference 15; object 10 adds
    // /GTS_PDFX second.
    EXPECT_EQ(follow.getValue("/S"), "/GTS_PDFA1");

    // An object that cannot be loaded.
    CKeyValueTable missing;
    missing.addKey("/S", VT_NAME);
    CValueCollector absent(missing, *reader, 40, 0);
    EXPECT_THROW(absent.run(), BaseException);
    CValueFinder finder(VT_STREAM, *reader);
    EXPECT_THROW(finder.findValue("41 0 R"), BaseException);
}

TEST(ValueCollectorTest, ListsOnlyDictionaryKeys)
{
    const std::string text = "<< /A /B /C [/D << /E 1 >>] /F (/G) /H <2F49> /J 1 0 R /K << /L /M >> >>";
    std::string keys;
    for (const Match& m : listDictionaryKeys(text.data(), text.data() + text.size()))
        keys += std::string(m.text()) + " ";
    // Names in value position (/B, /M), in an array (/D) or in a string (/G) are left out, while
    // the dictionary inside the array still gives /E.
    EXPECT_EQ(keys, "/A /C /E /F /H /J /K /L ");
    keys.clear();
    for (const Match& m : listDictionaryKeys(text.data(), text.data() + text.size(), false))
        keys += std::string(m.text()) + " ";
    // With false as the last argument just the outermost dictionary's keys remain, so /E and /L
    // drop out.
    EXPECT_EQ(keys, "/A /C /F /H /J /K ");
}

} // namespace
} // namespace RynPageImportNS
