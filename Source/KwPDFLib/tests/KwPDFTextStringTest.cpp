/*
 * Exercises text strings and dates in both directions: bytes are parsed, the resulting pieces or
 * fields are compared with tables, and the object is written out again. Input that fails to parse
 * is still checked for the partial result it leaves, so a false return does not mean an empty
 * object. The text tests run from decoding to encoding to a round trip over broken input. The date
 * tests that depend on the process time zone set TZ through a scoped guard, which has to be alive
 * before the date is built or parsed and gone before the next zone is set.
 */
#include <KwPDFLib/KwPDFDate.h>
#include <KwPDFLib/KwPDFTextString.h>

#include "object/KwPDFTextCodec.h"

#include "PdfTestSupport.h"

#include <KwCommon/KwLang.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

using KwCommonNS::KwLang;
using KwPDFNS::KwPDFDate;
using KwPDFNS::KwPDFTextString;

namespace {

// Runs a body with TZ set, restoring the previous zone afterwards.
class ScopedZone {
public:
    // Changes the environment of the whole process, so guards must be nested or follow one
    // another, and no other thread may read TZ meanwhile.
    explicit ScopedZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        // The value is copied because setenv may invalidate the pointer getenv returned.
        if (old)
            old_ = old;
        setenv("TZ", zone, 1);
        // The C library caches the zone; without this call conversions such as localtime_r could
        // go on using the former one.
        tzset();
    }
    ~ScopedZone()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ from an empty one; the first is restored with unsetenv, the second with
    // setenv.
    bool hadOld_ = false;
    std::string old_;
};

} // namespace

TEST(KwPDFTextString, DecodesUtf16AndPDFDocEncoding)
{
    struct Case {
        const char* what;
        std::string bytes;
        // What setData returns. The pieces are compared even when it is false, since malformed
        // input keeps whatever could be read.
        bool ok;
        // The pieces: text (UTF-8) and language tag.
        std::vector<std::pair<std::string, std::string>> pieces;
    };
    // A language mark is the unit 001B, two or four ASCII letters, then 001B again; the letters
    // are packed two to a unit. That is why a mark cut short after "en" yields one character: 'e'
    // 'n' is 65 6E, read as U+656E, which is E6 95 AE in UTF-8. Undefined single-byte codes become
    // U+FFFD without making setData fail.
    const Case cases[] = {
        { "language mark between pieces", KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 'A', 0, 0x1B, 'e', 'n', 0, 0x1B, 0, 'B' }), true,
            { { "A", "" }, { "B", "en" } } },
        { "language and country", KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 0x1B, 'j', 'a', 'J', 'P', 0, 0x1B, 0x65, 0xE5 }), true,
            { { "\xE6\x97\xA5", "ja-JP" } } },
        { "odd length drops the last byte", KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 'A', 0 }), false, { { "A", "" } } },
        { "little-endian", KwPDFTest::bytesOf({ 0xFF, 0xFE, 'H', 0, 'i', 0 }), true, { { "Hi", "" } } },
        { "mark cut short: the rest reads as text", KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 'A', 0, 0x1B, 'e', 'n' }), false,
            { { "A", "" }, { "\xE6\x95\xAE", "" } } },
        { "mark without its closing escape", KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 0x1B, 'e', 'n', 'U', 'S', 0, 'x' }), false,
            { { "x", "en-US" } } },
        { "byte-order mark alone", KwPDFTest::bytesOf({ 0xFE, 0xFF }), true, {} },
        { "empty", "", true, {} },
        { "PDFDocEncoding as Unicode", KwPDFTest::bytesOf({ 'a', 0x80, 0x8D, 0xA0, 0x18, 0xE9 }), true,
            { { "a\xE2\x80\xA2\xE2\x80\x9C\xE2\x82\xAC\xCB\x98\xC3\xA9", "" } } },
        { "undefined PDFDocEncoding codes", KwPDFTest::bytesOf({ 0x7F, 0x9F, 0xAD }), true,
            { { "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "" } } },
        { "one byte FE is PDFDocEncoding", KwPDFTest::bytesOf({ 0xFE }), true, { { "\xC3\xBE", "" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPDFTextString text;
        EXPECT_EQ(text.setData(c.bytes), c.ok);
        // Stops the test on a mismatch, because the loop below indexes the expected pieces by the
        // actual count.
        ASSERT_EQ(text.size(), static_cast<int>(c.pieces.size()));
        std::string joined;
        for (int i = 0; i < text.size(); ++i) {
            EXPECT_EQ(KwPDFTest::utf8(text.get(i)->text), c.pieces[i].first);
            EXPECT_EQ(KwPDFTest::utf8(text.get(i)->language.toString()), c.pieces[i].second);
            joined += c.pieces[i].first;
        }
        EXPECT_EQ(KwPDFTest::utf8(text.getConnectedString()), joined);
        // One past the end answers null, while a negative index throws, as checked after the loop.
        EXPECT_EQ(text.get(text.size()), nullptr);
    }
    KwPDFTextString text;
    EXPECT_THROW(text.get(-1), std::out_of_range);
}

TEST(KwPDFTextString, EncodesBackToTheBytesRead)
{
    // Every defined PDFDocEncoding code comes back as the byte read.
    std::string all;
    // 7F, 9F and AD all decode to U+FFFD, so their bytes could not be told apart on the way back.
    // With 0 and FE also left out, 251 codes remain.
    for (int b = 1; b < 256; ++b)
        if (b != 0x7F && b != 0x9F && b != 0xAD && b != 0xFE)
            all += static_cast<char>(b);
    all = "x" + all; // not a byte-order mark
    KwPDFTextString text;
    ASSERT_TRUE(text.setData(all));
    EXPECT_EQ(text.toPDFString(), all);

    struct Case {
        const char* what;
        KwPDFTextString text;
        std::string expected;
    };
    // The constructor takes text and then language, but a pushed piece lists its language first.
    KwPDFTextString twoPieces(u"A", KwLang());
    twoPieces.push_back({ KwLang("en-US"), u"B" });
    // Single bytes are expected only if each character has one, no piece has a language and the
    // result would not start with a byte-order mark. Otherwise the output is big-endian UTF-16
    // after FE FF. The tag "en-US" loses its hyphen in the mark and is written as the four letters
    // enUS.
    const Case cases[] = {
        { "empty", KwPDFTextString(), "" },
        { "plain ASCII", KwPDFTextString(u"abc", KwLang()), "abc" },
        { "Greek needs UTF-16", KwPDFTextString(u"\u03B1\u03B2", KwLang()), KwPDFTest::bytesOf({ 0xFE, 0xFF, 0x03, 0xB1, 0x03, 0xB2 }) },
        { "bullet has a PDFDocEncoding byte", KwPDFTextString(u"\u2022", KwLang()), KwPDFTest::bytesOf({ 0x80 }) },
        { "Latin-1 character without one", KwPDFTextString(u"\u00AD", KwLang()), KwPDFTest::bytesOf({ 0xFE, 0xFF, 0x00, 0xAD }) },
        { "PDFDocEncoding bytes that would read as a byte-order mark", KwPDFTextString(u"\u00FE\u00FFx", KwLang()),
            KwPDFTest::bytesOf({ 0xFE, 0xFF, 0x00, 0xFE, 0x00, 0xFF, 0, 'x' }) },
        { "a language forces UTF-16 with a mark", KwPDFTextString(u"B", KwLang("en")),
            KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 0x1B, 'e', 'n', 0, 0x1B, 0, 'B' }) },
        { "pieces with and without a language", twoPieces,
            KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 'A', 0, 0x1B, 'e', 'n', 'U', 'S', 0, 0x1B, 0, 'B' }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text.toPDFString(), c.expected);
        KwPDFTextString back;
        EXPECT_TRUE(back.setData(c.expected));
        // Compares the text alone; the languages of the pieces are not checked on this way back.
        EXPECT_EQ(KwPDFTest::utf8(back.getConnectedString()), KwPDFTest::utf8(c.text.getConnectedString()));
    }
}

TEST(KwPDFTextString, MalformedMarksEncodeToTheSameText)
{
    // Whatever a broken mark made of the language, the text reads back.
    for (const std::string& bytes : { KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 'A', 0, 0x1B, 'u', 'A', 0x9C, 0x1B, 0, 'B' }),
             KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 0x1B, 0xE9, 'n', 0, 0x1B, 0, 'C' }),
             KwPDFTest::bytesOf({ 0xFE, 0xFF, 0, 0xFF, 0, 0xFE, 0xFF }) }) {
        KwPDFTextString text;
        // The result is ignored, since these inputs are malformed; what counts is that the second
        // setData succeeds on the re-encoded bytes. The third input leaves U+00FF U+00FE after its
        // odd last byte is dropped; written as single bytes these would be FF FE, a little-endian
        // mark.
        text.setData(bytes);
        KwPDFTextString back;
        EXPECT_TRUE(back.setData(text.toPDFString())) << KwPDFTest::toHex(bytes);
        EXPECT_EQ(KwPDFTest::utf8(back.getConnectedString()), KwPDFTest::utf8(text.getConnectedString()))
            << KwPDFTest::toHex(bytes);
    }
}

TEST(KwPDFTextString, Utf16BEBytesToText)
{
    EXPECT_EQ(KwPDFTest::utf8(KwPDFNS::utf16beToUnicode(KwPDFTest::bytesOf({ 0, 'A', 0 }))), "A");
    // A leading FE FF is not stripped here, unlike in setData: it stays in the text as U+FEFF, EF
    // BB BF in UTF-8.
    EXPECT_EQ(KwPDFTest::utf8(KwPDFNS::utf16beToUnicode(KwPDFTest::bytesOf({ 0xFE, 0xFF, 0x4E, 0x00 }))), "\xEF\xBB\xBF\xE4\xB8\x80");
    EXPECT_EQ(KwPDFTest::utf8(KwPDFNS::utf16beToUnicode("")), "");
}

TEST(KwPDFDate, ParsesTheWrittenForms)
{
    struct Case {
        const char* text;
        bool ok;
        const char* display; // toDispString
        // Minutes east of UTC, or one of the two constants for "no zone written" and "Z".
        int32_t zone;
        // The written time minus the zone: 10:39:02 at +09'00' is 1328524742 - 540 * 60 =
        // 1328492342. Without a zone the fields count as UTC.
        int64_t utc; // -1: invalid
        const char* pdf; // toString
    };
    const int32_t none = KwPDFDate::kNoZone;
    const int32_t z = KwPDFDate::kZoneUTC;
    // A failed parse keeps the fields read before the fault and defaults the rest, so "D:2012026"
    // gives day 6 although it returns false. Fewer than four year digits leave the cleared state.
    // The five-digit year 19100 is taken as 1900 + 100 = 2000. Zone minutes are written back only
    // when they are not zero.
    const Case cases[] = {
        { "D:20120206103902+09'00'", true, "2012/02/06 10:39:02", 540, 1328492342, "D:20120206103902+09'" },
        { "D:20120206103902+05'30'", true, "2012/02/06 10:39:02", 330, 1328504942, "D:20120206103902+05'30'" },
        { "D:20120206103902-08'00'", true, "2012/02/06 10:39:02", -480, 1328553542, "D:20120206103902-08'" },
        { "D:20120206103902Z", true, "2012/02/06 10:39:02", z, 1328524742, "D:20120206103902Z" },
        { "D:20120206103902Z00'00'", true, "2012/02/06 10:39:02", z, 1328524742, "D:20120206103902Z" },
        { "D:20120206103902", true, "2012/02/06 10:39:02", none, 1328524742, "D:20120206103902" },
        { "20120206103902+01'", true, "2012/02/06 10:39:02", 60, 1328521142, "D:20120206103902+01'" },
        { "D:191001231235959", true, "2000/12/31 23:59:59", none, 978307199, "D:20001231235959" },
        { "D:2012", true, "2012/01/01 00:00:00", none, 1325376000, "D:20120101000000" },
        { "D:201207", true, "2012/07/01 00:00:00", none, 1341100800, "D:20120701000000" },
        { "D:2012X", false, "2012/01/01 00:00:00", none, 1325376000, "D:20120101000000" },
        { "2012-02-06", false, "2012/01/01 00:00:00", none, 1325376000, "D:20120101000000" },
        { "D:2012026", false, "2012/02/06 00:00:00", none, 1328486400, "D:20120206000000" },
        { "D:20120206103902+0900", false, "2012/02/06 10:39:02", 540, 1328492342, "D:20120206103902+09'" },
        { "D:20120206103902+09'0", false, "2012/02/06 10:39:02", 540, 1328492342, "D:20120206103902+09'" },
        { "D:20120206103902+9", false, "2012/02/06 10:39:02", 540, 1328492342, "D:20120206103902+09'" },
        { "D:20120206103902 ", false, "2012/02/06 10:39:02", none, 1328524742, "D:20120206103902" },
        { "D:19600101", true, "1960/01/01 00:00:00", none, -315619200, "D:19600101000000" },
        { "D:201", false, "1900/01/01 00:00:00", none, -1, "D:19000101000000" },
        { "D20120206", false, "1900/01/01 00:00:00", none, -1, "D:19000101000000" },
        { "", false, "1900/01/01 00:00:00", none, -1, "D:19000101000000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KwPDFDate date;
        EXPECT_EQ(date.parse(c.text), c.ok);
        EXPECT_EQ(KwPDFTest::utf8(date.toDispString()), c.display);
        EXPECT_EQ(date.zoneMinutes, c.zone);
        EXPECT_EQ(date.utcTime, c.utc);
        // Validity hangs on the exact value -1, not on the sign: the 1960 row has a negative time
        // and is valid.
        EXPECT_EQ(date.isValidDate(), c.utc != -1);
        EXPECT_EQ(KwPDFTest::utf8(date.toString()), c.pdf);
    }
}

TEST(KwPDFDate, TextStringDatesAndTheClearedState)
{
    // A date written as UTF-16 text reads as its characters.
    std::string utf16 = KwPDFTest::bytesOf({ 0xFE, 0xFF });
    for (char ch : std::string("D:20120206103902Z"))
        utf16 += KwPDFTest::bytesOf({ 0, ch });
    KwPDFDate date;
    EXPECT_TRUE(date.parse(utf16));
    EXPECT_EQ(date.utcTime, 1328524742);

    KwPDFDate cleared;
    EXPECT_FALSE(cleared.isValidDate());
    EXPECT_EQ(KwPDFTest::utf8(cleared.toDispString()), "1900/01/01 00:00:00");
    std::tm local {};
    EXPECT_FALSE(cleared.getLocalTime(local));
    // Clearing after a successful parse must drop both the time and the zone.
    date.clear();
    EXPECT_EQ(date.utcTime, -1);
    EXPECT_EQ(date.zoneMinutes, KwPDFDate::kNoZone);
}

// Two of the dates fall on the 2012 clock changes in New York: 01:30 on November 4 occurs twice
// there, and 02:30 on March 11 does not exist. A conversion going through local time would shift
// them.
TEST(KwPDFDate, TheTimeDoesNotDependOnTheMachinesZone)
{
    // Winter and summer dates, with and without a written zone, give the
    // same time under every zone, daylight saving or not.
    const char* dates[] = { "D:20120115120000", "D:20120715120000+02'00'", "D:20121104013000-04'00'",
        "D:20120311023000Z", "D:19991231235959+14'" };
    std::vector<int64_t> expected;
    {
        // The inner block ends this guard before the loop sets other zones; the UTC results become
        // the reference.
        ScopedZone zone("UTC");
        for (const char* text : dates) {
            KwPDFDate date;
            EXPECT_TRUE(date.parse(text));
            expected.push_back(date.utcTime);
        }
    }
    for (const char* name : { "Asia/Tokyo", "America/New_York", "Europe/Berlin", "Australia/Lord_Howe" }) {
        ScopedZone zone(name);
        for (size_t i = 0; i < std::size(dates); ++i) {
            SCOPED_TRACE(std::string(name) + " " + dates[i]);
            KwPDFDate date;
            EXPECT_TRUE(date.parse(dates[i]));
            EXPECT_EQ(date.utcTime, expected[i]);
        }
    }
}

TEST(KwPDFDate, ConstructedFromATimeAndAZone)
{
    // Needed before the construction, since the display fields are taken from the process zone:
    // 10:39:02 UTC shows as 19:39:02 in Tokyo.
    ScopedZone zone("Asia/Tokyo");
    KwPDFDate date(1328524742, 540);
    EXPECT_EQ(date.utcTime, 1328524742 - 540 * 60);
    EXPECT_EQ(date.zoneMinutes, 540);
    EXPECT_EQ(KwPDFTest::utf8(date.toDispString()), "2012/02/06 19:39:02"); // local fields of the time given
    std::tm local {};
    ASSERT_TRUE(date.getLocalTime(local));
    // Starts from the stored time, already reduced by nine hours to 01:39:02 UTC, which is
    // 10:39:02 in Tokyo.
    EXPECT_EQ(local.tm_hour, 10);
    // The UTC constant marks a zone and is not an offset to subtract, so the time stays as given.
    KwPDFDate utc(1328524742, KwPDFDate::kZoneUTC);
    EXPECT_EQ(utc.utcTime, 1328524742);
    KwPDFDate copy = utc;
    EXPECT_EQ(copy.utcTime, utc.utcTime);
    EXPECT_EQ(copy.zoneMinutes, KwPDFDate::kZoneUTC);
}

TEST(KwPDFDate, LocalTimeOffsetIsTheStandardOffset)
{
    struct Case {
        const char* zone;
        // Seconds east of UTC, unlike the minutes of a date's zone. "Etc/GMT+5" has the POSIX
        // sign, so it lies west and gives -18000.
        int32_t offset;
    };
    // Fixed-offset zones, and zones with daylight saving whose standard
    // offset is given whatever the season.
    for (const Case& c : { Case { "UTC", 0 }, Case { "Asia/Tokyo", 32400 }, Case { "EST", -18000 },
             Case { "Etc/GMT+5", -18000 } }) {
        ScopedZone zone(c.zone);
        EXPECT_EQ(KwPDFNS::localTimeOffset(), c.offset) << c.zone;
    }
    ScopedZone zone("America/New_York");
    int32_t offset = KwPDFNS::localTimeOffset();
    // Either five or four hours west passes.
    EXPECT_TRUE(offset == -18000 || offset == -14400) << offset;
}
