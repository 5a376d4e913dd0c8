/*
 * Small PDF sources are built in memory through TestSource, opened as a reader, and read back
 * through the functions that find objects and values. Objects are reached directly in the file or
 * inside an object stream, and the expected results cover both paths. Sources have to be filled
 * before reader() is called, and each test builds its own, so no cache or reference state passes
 * between tests. Damaged streams, reference cycles and missing objects have to end in a false
 * return.
 */
#include "FileInfo.h"
#include "ObjectLocation.h"
#include "ObjectBase.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <string>

namespace RynPageImportNS {
namespace {

TEST(ObjectLocationTest, ExtractsFramedObjectsAndDecodesEachStreamOnce)
{
    TestSource source;
    // A pair's place in this list is the index extractObject takes after the stream number: 11
    // sits at 0 and 12 at 1.
    source.addObjectStream(20, {{11, "<< /A 1 >>"}, {12, "[1 2]"}});
    auto reader = source.reader();
    std::string text;
    ASSERT_TRUE(extractObject(*reader, text, 20, 0, 11, 0));
    EXPECT_EQ(text, "11 0 obj\n<< /A 1 >>\n\nendobj\r\n");
    // The last object ends with the decoded data.
    ASSERT_TRUE(extractObject(*reader, text, 20, 1, 12, 0));
    EXPECT_EQ(text, "12 0 obj\n[1 2]\n\nendobj\r\n");
    // Two objects came out of stream 20, but one decoded entry served both.
    EXPECT_EQ(reader->objectStreams.size(), 1u);
    // A wrong number or index is refused.
    EXPECT_FALSE(extractObject(*reader, text, 20, 1, 11, 0));
    EXPECT_FALSE(extractObject(*reader, text, 20, 2, 12, 0));
    EXPECT_FALSE(extractObject(*reader, text, 21, 0, 11, 0));
}

TEST(ObjectLocationTest, RefusesObjectStreamsThatDoNotHoldTogether)
{
    TestSource source;
    // /First past the data, an offset outside it, offsets out of order,
    // a stream that names itself, a dictionary that is not an object
    // stream.
    source.add(30, 0, "\n<< /Type /ObjStm /N 1 /First 99 /Length 6 >>\nstream\n1 0 ()\nendstream\nendobj");
    source.list(1, 0, 30, 0, 2);
    // Object 2 would start at 4 + 9 = 13, past the 6 bytes of data.
    source.add(31, 0, "\n<< /Type /ObjStm /N 1 /First 4 /Length 6 >>\nstream\n2 9 ()\nendstream\nendobj");
    source.list(2, 0, 31, 0, 2);
    // Object 3 is at offset 2 and object 4 at offset 0, so the end of 3, taken from the start of
    // 4, would lie before its beginning.
    source.add(32, 0,
               "\n<< /Type /ObjStm /N 2 /First 8 /Length 12 >>\nstream\n3 2 4 0 ()()\nendstream\nendobj");
    source.list(3, 0, 32, 0, 2);
    // Stream 33 is listed as stored inside itself, so finding it for object 5 would need 33 first.
    source.list(33, 0, 33, 0, 2);
    source.list(5, 0, 33, 0, 2);
    // Numbers and offsets agree here; /Type alone is what makes this stream unfit.
    source.add(34, 0, "\n<< /Type /XRef /N 1 /First 4 /Length 6 >>\nstream\n6 0 ()\nendstream\nendobj");
    source.list(6, 0, 34, 0, 2);
    auto reader = source.reader();
    std::string text;
    EXPECT_FALSE(extractObject(*reader, text, 30, 0, 1, 0));
    EXPECT_FALSE(extractObject(*reader, text, 31, 0, 2, 0));
    EXPECT_FALSE(extractObject(*reader, text, 32, 0, 3, 0));
    EXPECT_FALSE(extractObject(*reader, text, 33, 0, 5, 0));
    EXPECT_FALSE(extractObject(*reader, text, 34, 0, 6, 0));
}

TEST(ObjectLocationTest, FollowsReferenceChainsToTheirEnd)
{
    TestSource source;
    source.add(1, 0, " 2 0 R endobj");
    source.add(2, 0, " 3 0 R endobj");
    source.add(3, 0, " 42 endobj");
    // Objects 4 and 5 name each other, so following them without a check would not end.
    source.add(4, 0, " 5 0 R endobj");
    source.add(5, 0, " 4 0 R endobj");
    source.addObjectStream(20, {{6, "7"}});
    auto reader = source.reader();

    CSourFile direct(std::string("1 0 R /Next"), reader.get());
    int32_t value = 0;
    ASSERT_TRUE(readIntValue(direct, value));
    EXPECT_EQ(value, 42);
    // The value came from object 3, yet the caller's position moves only past the five characters
    // of "1 0 R".
    EXPECT_EQ(direct.tell(), 5); // after the reference

    CSourFile fromStream(std::string("6 0 R"), reader.get());
    ASSERT_TRUE(readIntValue(fromStream, value));
    EXPECT_EQ(value, 7);

    CSourFile cycle(std::string("4 0 R"), reader.get());
    EXPECT_FALSE(readIntValue(cycle, value));
    CSourFile missing(std::string("9 0 R"), reader.get());
    EXPECT_FALSE(readIntValue(missing, value));
    // Refused chains must clean up too: a reference left here could make a later read look like a
    // cycle.
    EXPECT_TRUE(reader->followed.empty());
}

TEST(ObjectLocationTest, ReadsArraysAndInformationValues)
{
    TestSource source;
    source.add(1, 0, " [0 0 612.5 -.5] endobj");
    // In the PDF text this is \051, the octal escape for ")", so it belongs to the string and does
    // not close it.
    source.add(2, 0, " (Title\\051) endobj");
    auto reader = source.reader();

    std::vector<float> numbers;
    CSourFile box(std::string("1 0 R"), reader.get());
    ASSERT_TRUE(readNumberArray(box, numbers));
    EXPECT_EQ(numbers, (std::vector<float>{0, 0, 612.5f, -0.5f}));
    CSourFile bad(std::string("[1 /x]"), reader.get());
    // One element that is no number refuses the whole array, even after a good first one.
    EXPECT_FALSE(readNumberArray(bad, numbers));
    EXPECT_EQ(bad.tell(), 1); // just after "["

    std::vector<std::pair<int32_t, int32_t>> kids;
    CSourFile refs(std::string("[3 0 R 4 1 R]"), reader.get());
    ASSERT_TRUE(readRefArray(refs, kids));
    EXPECT_EQ(kids, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {4, 1}}));

    CInfo info;
    CSourFile title(std::string("2 0 R"), reader.get());
    ASSERT_TRUE(readInfoValue(title, "/Title", info));
    EXPECT_EQ(info.title, "Title)");
    CSourFile trapped(std::string(" /True"), reader.get());
    ASSERT_TRUE(readInfoValue(trapped, "/Trapped", info));
    EXPECT_EQ(info.trapped, "/True");
}

TEST(ObjectLocationTest, LoadsIndirectObjectsFromTheFileAndFromObjectStreams)
{
    // parse of a loaded object starts after the "<<" in the file, and at
    // the header of the extracted text for an object-stream object.
    struct Probe : CObj {
        using CObj::CObj;
        std::string seen;
        bool parse(CSourFile& reader) override
        {
            // Nine bytes are enough to tell the two starting points apart, and the position is not
            // moved.
            seen = std::string(reader.bytes(reader.tell(), reader.tell() + 9));
            return true;
        }
    };
    TestSource source;
    source.add(1, 0, " << /A 1 >> endobj");
    source.addObjectStream(20, {{2, "<< /B 2 >>"}});
    auto reader = source.reader();
    Probe inFile(1, 0, 0);
    inFile.kindFlags = OBJ_INDIRECT;
    inFile.loadObject(*reader);
    EXPECT_EQ(inFile.seen, " /A 1 >> ");
    Probe inStream(2, 0, 0);
    inStream.kindFlags = OBJ_INDIRECT;
    inStream.loadObject(*reader);
    EXPECT_EQ(inStream.seen, "2 0 obj\n<");
    EXPECT_TRUE(inStream.kindFlags & OBJ_FROM_OBJSTM);
    // Parsing ran over the extracted text, but the object still has to point to the reader of the
    // whole file.
    EXPECT_EQ(inStream.fileReader, reader.get());
}

} // namespace
} // namespace RynPageImportNS
