/*
 * Pins the exact bytes, blanks and line ends included, that the array, dictionary and token-run
 * models and the font dictionary writers put into a document's output. Values are first collected
 * in a model and become text when serialize() runs, so the document's state at that moment counts.
 * The tests read the output with text(), or with take(), which also empties it so that several
 * writers can be checked in turn on one document.
 */
#include "PdfActionRecords.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfTestDoc.h"
#include "WriteModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The models differ in their frame: "<<" and ">>\r" for a dictionary, "[" and "] " for an array,
// nothing for a token run. Each entry is preceded by one blank from the model, and names and
// references add another of their own, hence two blanks before /S but one before the string.
TEST(PdfWriteModelTest, ExactBytesOfTheThreeFlavours)
{
    {
        PdfTestDoc d;
        PdfDictModel m(d.doc);
        m.addName("S");
        m.addName("GoTo");
        EXPECT_EQ(m.serialize(), 0);
        EXPECT_EQ(d.text(), "<<  /S  /GoTo>>\r");
        // The closing \r ends the line, so the count of characters on the current line is back at
        // zero.
        EXPECT_EQ(d->fileStructure().writer.lineLength, 0);
    }
    {
        PdfTestDoc d;
        PdfArrayModel m(d.doc);
        m.addRef(12, 0);
        m.addRef(14, 0);
        m.serialize();
        EXPECT_EQ(d.text(), "[  12 0 R  14 0 R] ");
    }
    {
        PdfTestDoc d;
        PdfTokenRunModel m(d.doc);
        m.addName("S");
        m.addName("URI");
        m.addName("URI");
        m.addString("http://x/(1)");
        m.addName("IsMap");
        const uint8_t no = 0;
        m.addBool(&no);
        m.serialize();
        EXPECT_EQ(d.text(), "  /S  /URI  /URI (http://x/\\(1\\))  /IsMap  false");
    }
}

TEST(PdfWriteModelTest, EmptyModelsAndEmptyEntries)
{
    // The blank before an entry is written even if the entry itself yields nothing, which is why
    // "<<>>" becomes "<< >>".
    const struct {
        int flavour;
        const char* empty; // no value
        const char* emptyEntry; // one entry whose value is empty
    } cases[] = {{0, "[] ", "[ ] "}, {1, "<<>>\r", "<< >>\r"}, {2, "", " "}};
    for (const auto& c : cases) {
        for (bool withEntry : {false, true}) {
            PdfTestDoc d;
            std::unique_ptr<WriteModel> m;
            if (c.flavour == 0)
                m = std::make_unique<PdfArrayModel>(d.doc);
            else if (c.flavour == 1)
                m = std::make_unique<PdfDictModel>(d.doc);
            else
                m = std::make_unique<PdfTokenRunModel>(d.doc);
            // An entry with an empty value writes nothing, not even its key;
            // only the model's own blank remains.
            if (withEntry)
                m->addEntry({"Key", UnicodeString()});
            m->serialize();
            EXPECT_EQ(d.text(), withEntry ? c.emptyEntry : c.empty) << c.flavour;
        }
    }
}

TEST(PdfWriteModelTest, ValuesInOrderChildrenFirstRealsAtWritePrecision)
{
    PdfTestDoc d(2);
    PdfArrayModel m(d.doc);
    const float real = 1.23456f;
    const int32_t number = -7;
    m.addReal(&real);
    m.addInt(&number);
    m.addEntry({"T", UnicodeString(u"x")});
    // Added last but written first, ahead of the real and the integer. The three blanks after its
    // bracket are the child's own trailing one, the model's and the real's.
    auto child = std::make_shared<PdfArrayModel>(d.doc);
    child->addName("In");
    m.addChild(child);
    d->precision = 4; // the precision when written counts
    m.serialize();
    EXPECT_EQ(d.text(), "[ [  /In]   1.2346  -7  /T (x)\n] ");
}

TEST(PdfWriteModelTest, ValueEquality)
{
    PdfTestDoc d;
    PdfTokenRunModel a(d.doc), b(d.doc);
    // The nearest float above 1.0, so a comparison with even the smallest tolerance would take the
    // two for equal.
    const float x = 1.0f, y = std::nextafter(1.0f, 2.0f);
    a.addReal(&x);
    b.addReal(&y);
    // The same text in both models, so only the kind of value can tell them apart.
    a.addName("N");
    b.addString("N");
    PF_DestTD fit;
    fit.pageObject = 3;
    a.addDest(fit);
    b.addDest(fit);
    EXPECT_FALSE(a.values()[0].equals(b.values()[0])); // reals are exact
    EXPECT_FALSE(a.values()[1].equals(b.values()[1])); // a name is no string
    EXPECT_TRUE(a.values()[2].equals(b.values()[2]));
    PdfAnyValue copy = a.values()[1];
    EXPECT_TRUE(copy.equals(a.values()[1]));
}

TEST(PdfWriteModelTest, ErrorsOfValueWritersDoNotStopTheModel)
{
    PdfTestDoc d;
    PdfDictModel m(d.doc);
    // The name is refused, but its two blanks are already out, so four stand before /After.
    // serialize() still returns 0; a caller learns of the failure only from lastError.
    m.addName(std::string(200, 'n'));
    m.addName("After");
    EXPECT_EQ(m.serialize(), 0);
    EXPECT_EQ(d->lastError, PL_ERR_NAME_TOO_LONG);
    EXPECT_EQ(d.text(), "<<    /After>>\r");
}

TEST(PdfWriteModelTest, ReferenceArrays)
{
    PdfTestDoc d;
    // The second number of each pair is the generation, written as given: {4, 1} becomes "4 1 R".
    EXPECT_EQ(PdfWriteRefArray({{3, 0}, {4, 1}}, *d.doc), 0);
    EXPECT_EQ(d.text(), "[  3 0 R  4 1 R] ");
}

TEST(PdfWriteModelTest, FontDictionaryPieces)
{
    PdfTestDoc d;
    // With only the first field set the encoding is written as a plain name; with a base encoding
    // and differences it becomes a dictionary.
    d->writeEncodingEntry({"WinAnsiEncoding", "", ""});
    EXPECT_EQ(d.take(), "/Encoding /WinAnsiEncoding\n");
    d->writeEncodingEntry({"Encoding", "WinAnsiEncoding", "[ 32 /space ]"});
    EXPECT_EQ(d.take(),
        "/Encoding << /Type /Encoding\n/BaseEncoding /WinAnsiEncoding\n/Differences[ 32 /space ] >>");
    // The last output ended without a line end. The feed closes that line and take() drops it, so
    // the next expected text starts on a fresh line.
    d->writeLineFeed();
    d.take();
    // With all three fields empty nothing is written, not even the /Encoding key.
    d->writeEncodingEntry({"", "", ""});
    EXPECT_EQ(d.take(), "");

    // The two forms of a width entry: a last code of 0 lists widths one by one from the first code
    // (1 has 500, 2 has 600), while 3 to 9 share the single width 250.
    d->writeCIDWidths({{1, 0, {500, 600}}, {3, 9, {250}}});
    EXPECT_EQ(d.take(), "[ 1 [ 500 600 ]\n3 9 250\n]");
    d->writeLineFeed();
    d.take();

    d->writeCIDSystemInfo({"Adobe", "Identity", 0});
    EXPECT_EQ(d.take(), "<< /Ordering (Identity)\n/Registry (Adobe)\n/Supplement 0\n>>");
    d->writeLineFeed();
    d.take();

    // Two entries make index 1 valid; the head takes its /Name from the resourceName of that
    // entry.
    d->fonts().fontEntries.resize(2);
    d->fonts().fontEntries[1].resourceName = "F1";
    d->writeFontDictHead(1, {"Font", "Type1", "Helvetica"});
    EXPECT_EQ(d.take(), "<< /Type /Font\n/Subtype /Type1\n/BaseFont /Helvetica\n/Name /F1\n>>");
}

} // namespace
