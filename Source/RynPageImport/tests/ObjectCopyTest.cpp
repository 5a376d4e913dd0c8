#include "DestFile.h"
#include "ObjectBase.h"
#include "PageLoad.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace RynPageImportNS {
namespace {

// Copies object 12 0 of a source made of the given objects into a fresh
// collector with the given new numbers (old number -> new, generation 0).
struct CopyOutcome {
    bool ok = false;
    std::string body;
};

// The general copy, the copy of an object a page load collected, and the
// copy of a page object.
enum class Copier { object, pageLoad, pageObject };

CopyOutcome copyOf(const TestSource& source, const std::vector<std::pair<int, int>>& numbers,
                  bool keepNumbers = false, int num = 12, Copier copier = Copier::object)
{
    auto reader = source.reader();
    if (copier == Copier::pageObject)
        reader->pageSet.insert({num, 0});
    CDestFile out;
    out.keepNumbers = keepNumbers;
    for (const auto& [from, to] : numbers)
        out.renumberTable[{0, from, 0}] = {0, to, 0};
    out.currentObject = {40, 0, 0};
    CObj object(num, 0, 0);
    CPage page(num, 0, 0);
    CopyOutcome result;
    result.ok = (copier == Copier::object ? object : page).copyObject(out, *reader);
    result.body = out.outputText();
    return result;
}

struct CopyCase {
    const char* note;
    std::string body; // of object 12 0, after "obj"
    std::vector<std::pair<int, int>> numbers;
    bool ok;
    std::string copy;
    Copier copier = Copier::object;
};

const CopyCase kCopyCases[] = {
    {"a reference without a new number goes with its key",
     " << /FT /Tx /Parent 3 0 R /AA 13 0 R >> endobj", {{13, 41}}, true,
     "<< /FT /Tx /AA 41 0 R >> endobj\n"},
    {"each rewritten reference starts with a space", " [5 0 R 6 0 R] endobj", {{5, 50}, {6, 51}},
     true, "[ 50 0 R 51 0 R] endobj\n"},
    {"mended: in an array it becomes null and the bracket stays", " [3 0 R 7 0 R] endobj",
     {{7, 70}}, true, "[ null 70 0 R] endobj\n"},
    {"in /Annots the reference alone goes", " << /Annots [3 0 R 7 0 R] >> endobj", {{7, 70}},
     true, "<< /Annots [ 70 0 R] >> endobj\n"},
    {"mended: a whole value that is a lost reference becomes null", " 3 0 R endobj", {}, true,
     " null endobj\n"},
    {"no delimiter after R: the rest is the next token", " << /X 1 0 RG >> endobj", {{1, 10}},
     true, "<< /X 10 0 RG >> endobj\n"},
    {"/Length1 is an ordinary key", " << /Length1 3 0 R >> endobj", {{3, 30}}, true,
     "<< /Length1 30 0 R >> endobj\n"},
    {"mended: an indirect /RC is renumbered", " << /RC 5 0 R /DS (x) >> endobj", {{5, 50}}, true,
     "<< /RC 50 0 R /DS (x) >> endobj\n"},
    {"a body starting with a comment starts after it", " % note\n<< /A 1 >> endobj", {}, true,
     "<< /A 1 >> endobj\n"},
    {"strings are written again from their bytes", " [(a\\053b) <48 65 6C>] endobj", {}, true,
     "[(a+b) <48656c>] endobj\n"},
    {"<< and >> are tokens, <> an empty string", " <</A<>/B<<>>>> endobj", {}, true,
     "<</A<>/B<<>>>> endobj\n"},
    {"a direct /Length is rewritten with the data written",
     "\n<< /Length 5 /Filter /FlateDecode >>\nstream\r\nABCDE\nendstream\nendobj", {}, true,
     "<< /Length 5  /Filter /FlateDecode >>\nstream\r\nABCDE\nendstream\nendobj\n"},
    {"a /Length that falls short is extended to endstream",
     " << /Length 3 >>\nstream\nABCDEFG\nendstream\nendobj", {}, true,
     "<< /Length 8  >>\nstream\r\nABCDEFG\nendstream\nendobj\n"},
    {"a /Length past the end of the source falls back on endstream",
     " << /Length 999999 >>\nstream\nABC\nendstream\nendobj", {}, true,
     "<< /Length 4  >>\nstream\r\nABC\nendstream\nendobj\n"},
    {"mended: a stream whose data cannot be read fails its copy",
     " << /Length 3 >>\nstream ABC\nendstream\nendobj", {}, false, "<< /Length 3 >>\nstream"},
    {"mended: a copy that reaches the end of the data fails", " << /A (x) /B [1 2", {}, false,
     "<< /A (x)"},
    // The copy of what a page load collected, and of the page object itself
    // (each dropped entry leaves a space).
    {"a lost reference becomes null and its key stays", " << /XObject << /Im1 8 0 R >> >> endobj", {},
     true, "<< /XObject << /Im1 null  >> >> endobj\n", Copier::pageLoad},
    {"/Annots of another object is an ordinary array", " << /Annots [3 0 R 7 0 R] >> endobj", {{7, 70}},
     true, "<< /Annots [ null  70 0 R] >> endobj\n", Copier::pageLoad},
    {"only a page loses /Contents: a signature keeps its bytes",
     " << /Type /Sig /Contents <0A0B> /ByteRange [0 1 2 3] >> endobj", {}, true,
     "<< /Type /Sig /Contents <0a0b> /ByteRange [0 1 2 3] >> endobj\n", Copier::pageLoad},
    {"a page loses its boxes, content and annotations",
     " << /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Rotate 90 /Resources 6 0 R >>"
     " endobj",
     {{6, 41}}, true, "<< /Type /Page /Parent null    /Rotate 90 /Resources 41 0 R >> endobj\n",
     Copier::pageObject},
    {"a box by reference and an /Annots array go whole",
     " << /CropBox 9 0 R /Annots [7 0 R 8 0 R] /Rotate 0 >> endobj", {{7, 70}}, true,
     "<<   /Rotate 0 >> endobj\n", Copier::pageObject},
    {"values of other kinds go whole, brackets in strings included",
     " << /Contents (a]b) /MediaBox << /A [1] >> /Group << /S /Transparency >> >> endobj", {}, true,
     "<<   /Group << /S /Transparency >> >> endobj\n", Copier::pageObject},
    {"the keys go only from the page dictionary itself",
     " << /PieceInfo << /App << /Contents (x) >> >> >> endobj", {}, true,
     "<< /PieceInfo << /App << /Contents (x) >> >> >> endobj\n", Copier::pageObject},
};

TEST(ObjectCopyTest, CopiesBodiesWithReferencesRewritten)
{
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(std::string("case: ") + c.note);
        TestSource source;
        source.add(12, 0, c.body);
        const CopyOutcome result = copyOf(source, c.numbers, false, 12, c.copier);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.body, c.copy);
    }
}

TEST(ObjectCopyTest, PageCopyRunsIntoTheNextObjectOrTheEndOfTheData)
{
    // A page copy that runs into the next object keeps its text up to it,
    // as every copy does.
    TestSource source;
    source.add(12, 0, " << /A 1 /MediaBox [0 0 1 1] >>");
    source.add(13, 0, " << /C 3 >> endobj");
    const CopyOutcome result = copyOf(source, {}, false, 12, Copier::pageObject);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "<< /A 1  >>\n\n");
    // The end of the data inside a dropped value fails the copy.
    TestSource cut;
    cut.add(12, 0, " << /A 1 /MediaBox [0 0 1");
    EXPECT_FALSE(copyOf(cut, {}, false, 12, Copier::pageObject).ok);
}

TEST(ObjectCopyTest, IndirectLengthLeavesAPlaceFilledWithTheDataLength)
{
    TestSource source;
    source.add(12, 0, " << /Length 13 0 R >>\nstream\nABCDE\nendstream\nendobj");
    source.add(13, 0, " 5 endobj");
    // The length object itself is not copied here: its reference turns
    // into the place of the number, " 12 0 R" wide, filled with " 5 ".
    const CopyOutcome result = copyOf(source, {{13, 41}});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "<< /Length 5  >>\nstream\r\nABCDE\nendstream\nendobj\n");
}

TEST(ObjectCopyTest, KeepNumbersCopiesReferencesAsTheyStand)
{
    TestSource source;
    source.add(12, 0, " << /P 3 0 R /K [4 0 R] >> endobj");
    const CopyOutcome result = copyOf(source, {{3, 30}}, true);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "<< /P 3 0 R /K [4 0 R] >> endobj\n");
}

TEST(ObjectCopyTest, ObjectRunningIntoTheNextKeepsItsTextUpToIt)
{
    // Mended: the object has no endobj; its text up to the next object's
    // start is kept, and the copy succeeds.
    TestSource source;
    source.add(12, 0, " << /A 1 /B 2 >>");
    source.add(13, 0, " << /C 3 >> endobj");
    const CopyOutcome result = copyOf(source, {});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, "<< /A 1 /B 2 >>\n\n");
}

TEST(ObjectCopyTest, CopiesAnObjectOfAnObjectStream)
{
    TestSource source;
    source.addObjectStream(20, {{11, "<< /A 5 0 R >>"}, {12, "[6 0 R (s)]"}});
    const CopyOutcome result = copyOf(source, {{6, 60}});
    EXPECT_TRUE(result.ok);
    // The extracted text ends in a line feed of its own before "endobj".
    EXPECT_EQ(result.body, "[ 60 0 R (s)]\n\nendobj\n");
}

TEST(ObjectCopyTest, MissingObjectOrHeaderFailsTheCopy)
{
    TestSource source;
    source.add(12, 0, " << >> endobj");
    source.addText("garbage here\n");
    source.list(14, 0, static_cast<int32_t>(source.text().size() - 13), 0, 1);
    EXPECT_FALSE(copyOf(source, {}, false, 13).ok); // not in the table: offset 0
    EXPECT_FALSE(copyOf(source, {}, false, 14).ok); // no header at its offset
}

} // namespace
} // namespace RynPageImportNS
