// The document information: reading the dictionary, the texts as their
// characters, writing back what the caller did not change, dates.

#include "SourceFixture.h"

#include "NumberedPdf.h"

#include "InfoDictionary.h"
#include "LinearizerError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A named namespace: the test files are compiled as one unit.
namespace InfoDictionaryTest {

using namespace RynLinearizer;
using namespace LinearizerTest;

// Stops at the first zero or at the end of the array, so a text that fills the record needs no
// terminator.
std::u16string unitsOf(const uint16_t (&text)[PdfInfoDic::kTextUnits])
{
    std::u16string out;
    for (int i = 0; i < PdfInfoDic::kTextUnits && text[i] != 0; ++i)
        out += char16_t(text[i]);
    return out;
}

TEST(LinearizerInfo, ReadsTheDictionary)
{
    const std::string longTitle(300, 'x');
    // The value in /Nested must not replace the outer title. The author is UTF-16 with the low
    // byte first and comes back with the high byte first; the empty hex string gives an empty
    // text.
    Source s("7 0 obj\n<< /Title (" + longTitle + ") /Author <FFFE52006500> /Nested << /Title (not this) >> "
             "/Subject (a \\(b\\)) /Trapped /False /CreationDate (D:20230415093045+09'00') /Keywords <> >>\nendobj\n");
    CInfo info(&s.file);
    ASSERT_TRUE(info.parse(s.at(0)));
    EXPECT_EQ(info.title, longTitle) << "a long value is kept whole, and the keys after it are read";
    // The length is given because the value holds zero bytes. The literal is split before "e",
    // which would otherwise be read as a further hex digit.
    EXPECT_EQ(info.author, std::string("\xFE\xFF\x00R\x00" "e", 6));
    EXPECT_EQ(info.subject, "a (b)");
    EXPECT_EQ(info.trapped, "/False");
    EXPECT_EQ(info.creationDate, "D:20230415093045+09'00'");
    EXPECT_EQ(info.keywords, "");

    // The data ends where the value of /Author should begin, which throws instead of returning
    // false.
    Source cut("<< /Title (t) /Author ");
    CInfo broken(&cut.file);
    EXPECT_THROW(broken.parse(cut.at(0)), PDFLinearizeErr);
}

TEST(LinearizerInfo, TextsExportAsTheirCharacters)
{
    // Without the FE FF mark a byte is a PDFDocEncoding code, so 80 is a bullet and A0 the euro
    // sign. With it, two bytes make a unit: 4E 2D is U+4E2D. The language escape runs from one
    // 001B to the next and is dropped whole.
    const struct {
        std::string value;
        std::u16string units;
    } cases[] = {
        {"Report", u"Report"},
        {"\x80\x93 \x18\xA0", u"\u2022\uFB01 \u02D8\u20AC"}, // PDFDocEncoding's own codes
        {std::string("\xFE\xFF\x00R\x00\xE9\x4E\x2D", 8), u"R\u00E9\u4E2D"},
        {std::string("\xFE\xFF\x00\x1B" "en\x00\x1B\x00" "A", 10), u"A"}, // a language escape
        {std::string("\xFE\xFF\x00" "A\x00", 5), u"A"},                      // an odd last byte
    };
    for (const auto& c : cases) {
        CInfo info;
        info.title = c.value;
        PdfInfoDic record;
        uint32_t given = 0;
        exportInfo(info, record, &given);
        EXPECT_EQ(unitsOf(record.title), c.units) << c.value;
        // Bit 3 stands for the title. The mask leaves the higher bits out of the comparison.
        EXPECT_EQ(given & 0xFF, 1u << 3) << c.value;
    }
    // 255 units reach the record, the rest stays in the string.
    CInfo info;
    info.subject = std::string(400, 'y');
    info.trapped = "/True";
    PdfInfoDic record;
    // 7 is a marker that shows whether the export writes the field: /True leaves it, /False sets
    // it to 0.
    record.trapped = 7;
    exportInfo(info, record);
    EXPECT_EQ(unitsOf(record.subject).size(), 255u);
    EXPECT_EQ(record.trapped, 7) << "/True leaves the code";
    info.trapped = "/False";
    exportInfo(info, record);
    EXPECT_EQ(record.trapped, 0);
}

TEST(LinearizerInfo, ImportKeepsWhatTheCallerDidNotChange)
{
    CInfo source;
    source.title = "Report \x80";
    // The record takes 255 of these 300 characters, so an author rebuilt from it would be cut.
    source.author = std::string(300, 'a');
    source.subject = std::string("\xFE\xFF\x00S", 4);
    source.creationDate = "D:19990101000000Z";
    PdfInfoDic record;
    exportInfo(source, record);
    // The caller changes the subject only; the facade marks the texts.
    const std::u16string subject = u"\uFEFFNew";
    // std::copy writes no terminator, so the zeros put here end the new text.
    std::fill(std::begin(record.subject), std::end(record.subject), uint16_t(0));
    std::copy(subject.begin(), subject.end(), record.subject);
    record.trapped = 0;
    // The output starts as a copy, and the import then gets the source as well, to write back what
    // was not changed.
    CInfo output = source;
    importInfo(output, record, source);
    EXPECT_EQ(output.title, source.title) << "the source's bytes are written back";
    EXPECT_EQ(output.author, source.author) << "whole, past 255 units";
    // The leading U+FEFF becomes the byte order mark and is not doubled: 2 bytes for it and 6 for
    // the three letters.
    EXPECT_EQ(output.subject, std::string("\xFE\xFF\x00N\x00" "e\x00w", 8));
    EXPECT_EQ(output.keywords, "");
    EXPECT_EQ(output.trapped, "/False");
    EXPECT_NE(output.creationDate, source.creationDate) << "the output's dates are the time of the run";
    EXPECT_EQ(output.creationDate.substr(0, 2), "D:");
    EXPECT_TRUE(output.modified);
}

TEST(LinearizerInfo, Dates)
{
    // Fields are read from the left, and from the first missing or invalid one on the defaults
    // hold: month and day 1, 08:00:00, Z. Month 13 gives 1 January, and hour 24 keeps 31 May but
    // gives 8 o'clock. "D:1599" gives an empty date. An unknown relation sign becomes Z and its
    // offset is dropped.
    const struct {
        const char* text;
        PdfDate date;
    } cases[] = {
        {"D:20230415093045+09'00'", {2023, 4, 15, 9, 30, 45, '+', 9, 0}},
        {"D:20230415093045-05'30'", {2023, 4, 15, 9, 30, 45, '-', 5, 30}},
        {"D:1599", {}},
        {"D:201213", {2012, 1, 1, 8, 0, 0, 'Z', 0, 0}},
        {"D:2012053124", {2012, 5, 31, 8, 0, 0, 'Z', 0, 0}},
        {"D:20120531235959Z", {2012, 5, 31, 23, 59, 59, 'Z', 0, 0}},
        {"D:20120531235959x07'00'", {2012, 5, 31, 23, 59, 59, 'Z', 0, 0}},
    };
    for (const auto& c : cases) {
        const PdfDate d = parseDate(c.text);
        const PdfDate& e = c.date;
        EXPECT_TRUE(d.year == e.year && d.month == e.month && d.day == e.day && d.hour == e.hour
                    && d.minute == e.minute && d.second == e.second && d.utRelation == e.utRelation
                    && d.utHour == e.utHour && d.utMinute == e.utMinute)
            << c.text << " gives " << d.year << " " << d.month << " " << d.day << " " << d.hour << " " << d.minute
            << " " << d.second << " " << char(d.utRelation) << " " << d.utHour << " " << d.utMinute;
    }
    // The last argument is the offset from UTC in seconds: 19800 is 5 hours 30 minutes, and a
    // negative one gives a minus sign. Zero is written as Z with 00'00'.
    EXPECT_EQ(pdfDateOf(2024, 7, 1, 12, 5, 9, 5 * 3600 + 30 * 60), "D:20240701120509+05'30'");
    EXPECT_EQ(pdfDateOf(2024, 7, 1, 12, 5, 9, 0), "D:20240701120509Z00'00'");
    EXPECT_EQ(pdfDateOf(2024, 1, 2, 3, 4, 5, -8 * 3600), "D:20240102030405-08'00'");
    std::string now;
    currentPdfDate(now);
    // The time itself changes from run to run, so the length is checked: 2 for "D:", 14 digits and
    // 7 for the offset, such as +05'30'.
    EXPECT_EQ(now.size(), 23u) << now;
}

TEST(LinearizerInfo, TheChainLoadsIt)
{
    // The objects are numbered from 1 in the order given, so /Info 2 0 R is the second one.
    const std::string bytes = numberedObjectsPdf({"<< /Type /Catalog >>", "<< /Title (Report) /Producer (p) >>"},
                                                 "/Root 1 0 R /Info 2 0 R");
    Source s(bytes);
    ASSERT_TRUE(s.file.fileInfo.parse(s.file));
    const CFileInfo& info = s.file.fileInfo;
    // One parse fills infoSource, info and the exported record, and each is looked at here.
    EXPECT_EQ(info.infoSource.title, "Report");
    EXPECT_EQ(info.info.producer, "p");
    EXPECT_EQ(info.info.kind, kKindInfo);
    EXPECT_EQ(unitsOf(s.file.infoExport.title), u"Report");
    // Bit 3 is the title and bit 2 the producer, the two texts that the file has.
    EXPECT_EQ(s.file.infoExportGiven & 0xFF, (1u << 3) | (1u << 2));
}

} // namespace InfoDictionaryTest
