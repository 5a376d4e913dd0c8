/*
 * Checks the exact wording the document's raise methods compose for an error, the error code they
 * record, and the date strings written in PDF and XMP form. The message tests raise errors on a
 * test document, then read back its last code and its message. The date tests pass through the C
 * library's local time, so they share the process-wide TZ variable, which a scope object changes
 * and puts back around each conversion.
 */
#include "PdfDates.h"
#include "PdfErrorTable.h"
#include "PdfErrors.h"
#include "PdfTestDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// Each row calls one raise method through a lambda and gives the complete message expected, so
// separators, final full stops and trailing line feeds all count.
TEST(PdfErrorMessagesTest, ShapesOfComposedMessages)
{
    // The lambdas below capture these strings by reference, so they must outlive the table.
    const UnicodeString font(u"DejaVu Sans");
    const UnicodeString file(u"/tmp/a.png");
    // An empty name makes the file methods leave out the whole "File name is" part instead of
    // ending with a blank one.
    const UnicodeString none;
    const struct {
        const char* what;
        // A std::function, because some lambdas capture the names above and others capture
        // nothing, so their types differ.
        std::function<PL_ERROR(C_Pdf&)> raise;
        // Expected twice: as the return value and as the code left in lastError.
        PL_ERROR code;
        const char16_t* text;
    } cases[] = {
        {"main text", [](C_Pdf& d) { return d.raise(3324); }, 3324, u"Empty Pointer Error"},
        {"second text", [](C_Pdf& d) { return d.raise(3003, 1); }, 3003,
            u"PDF/X fails because of default color space."},
        {"second text of a profile from an image", [](C_Pdf& d) { return d.raise(3347, 1); }, 3347,
            u"Unsupported ICC Color Profile Device Class is embedded in image file"},
        {"line feed", [](C_Pdf& d) { return d.raiseLine(3411); }, 3411,
            u"PDF/A fails because of incompliant color.\n"},
        {"font", [&](C_Pdf& d) { return d.raiseFont(1001, font); }, 1001,
            u"Font Module Error : Font Not Found\nFont name is : DejaVu Sans"},
        {"font with reason", [&](C_Pdf& d) { return d.raiseFontReason(3323, 2, font); }, 3323,
            u"Unsupported Font Embedding Error (2)\nFont name is : DejaVu Sans"},
        {"glyph", [&](C_Pdf& d) { return d.raiseGlyphNotFound(0x20ac, font); }, 1005,
            u"Glyph not found U+20AC\nFont name is : DejaVu Sans"},
        {"file", [&](C_Pdf& d) { return d.raiseFile(3301, file); }, 3301,
            u"File Open Error,File name is : /tmp/a.png"},
        {"file, none", [&](C_Pdf& d) { return d.raiseFile(2004, none); }, 2004,
            u"Unsupported Graphics Type Error"},
        {"file, line feed", [&](C_Pdf& d) { return d.raiseFileLine(2003, file, false); }, 2003,
            u"Image Data Loading Error,File name is : /tmp/a.png\n"},
        {"no file, loading", [&](C_Pdf& d) { return d.raiseFileLine(2003, none, false); }, 2003,
            u"Image Data Loading Error\n"},
        {"no file, check", [&](C_Pdf& d) { return d.raiseFileLine(3409, none, true); }, 3409,
            u"PDF/A fails because of image with incompliant mask."},
        {"file after line feed",
            [&](C_Pdf& d) { return d.raiseFileAfterLine(2001, file, u"bad data"); }, 2001,
            u"Image Data Conversion Error : bad data\nFile name is : /tmp/a.png"},
        {"no file after line feed", [&](C_Pdf& d) { return d.raiseFileAfterLine(2006, none); },
            2006, u"Image Data White Point Error"},
        {"imported", [&](C_Pdf& d) { return d.raiseImported(3332, file, true); }, 3332,
            u"Imported File Error,File name is : /tmp/a.png."},
        {"imported, none", [&](C_Pdf& d) { return d.raiseImported(3106, none, true); }, 3106,
            u"TaggedPDF fails because of importing tagged pdf."},
        {"parameter", [](C_Pdf& d) { return d.raiseParameter(3314, u"Rect"); }, 3314,
            u"Invalid Annotation Parameter Error\nParameter type is : Rect"},
        {"parameter word", [](C_Pdf& d) { return d.raiseParameter(3310, u"(Text Instruction)"); },
            3310, u"Invalid Text Parameter Error\nParameter type is : (Text Instruction)"},
        {"name", [](C_Pdf& d) { return d.raiseNamed(3325, u"UniJIS-UCS2-H", false); }, 3325,
            u"FindCmap error, cmap name is : UniJIS-UCS2-H"},
        {"name and full stop", [](C_Pdf& d) { return d.raiseNamed(3328, u"intro", true); }, 3328,
            u"Destination names definition is duplicate,duplicated name is : intro."},
        {"unsupported", [](C_Pdf& d) { return d.raiseUnsupported(u"encryption"); }, 3399,
            u"Unsupported Feature Error : encryption"},
    };
    for (const auto& c : cases) {
        // A new document for each row, so that neither code nor message can be left over from the
        // row before.
        PdfTestDoc d;
        EXPECT_EQ(c.raise(*d.doc), c.code) << c.what;
        EXPECT_EQ(d->lastError, c.code) << c.what;
        EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.text) << c.what;
    }
}

// The later steps share one document and depend on their order: each expectation reads the state
// left by the calls before it.
TEST(PdfErrorMessagesTest, TableAndSpecialRecords)
{
    // Codes without text, and unknown codes.
    EXPECT_EQ(PdfErrorText(1009), nullptr);
    EXPECT_EQ(PdfErrorText(3368), nullptr);
    EXPECT_EQ(PdfErrorText(4242), nullptr);
    // Codes with one text ignore the variant.
    EXPECT_EQ(std::u16string(PdfErrorText(3326, 1)), u"Invalid PDF Version Error");
    // Wrapping in u16string compares characters rather than addresses. It needs a non-null
    // pointer, so the codes without text are compared with nullptr instead.
    EXPECT_EQ(std::u16string(PdfErrorText(3600)), u"Invalid Thread Error");
    EXPECT_EQ(std::u16string(PdfErrorText(3318)),
        u"User password and master password are same, different passwords required.");

    PdfTestDoc d;
    // An import report without the record flag composes the text only.
    d->raiseImported(3407, UnicodeString(), false);
    // Must come before the first recorded error below, since zero here means that nothing has been
    // recorded yet.
    EXPECT_EQ(d->lastError, 0);
    // setOutOfMemory acts only on 3317.
    d->raise(3304);
    // The message of 3304 has to survive this call; were it replaced, the condition on 3317 would
    // be gone.
    d->setOutOfMemory(3304);
    EXPECT_EQ(d->errorMessage, u"File Write Error");
    d->setOutOfMemory(3317);
    EXPECT_EQ(d->lastError, 3317);
    EXPECT_EQ(d->errorMessage, u"Memory Not Enough Error");
    // Messages are cut to 1023 characters.
    d->raiseUnsupported(std::u16string(3000, u'x'));
    // The 28 characters of "Unsupported Feature Error : " and the 3000 given would make 3028, well
    // past the limit.
    EXPECT_EQ(d->errorMessage.size(), 1023u);
}

// Sets the time zone for a test and restores it.
struct ZoneScope {
    // A copy, because setenv may invalidate the pointer that getenv returned.
    std::string previous;
    // Tells an unset TZ from an empty one, which previous alone cannot do.
    bool had;
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        had = old != nullptr;
        previous = old ? old : "";
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; a changed variable alone need not reach every local
        // time function.
        tzset();
    }
    ~ZoneScope()
    {
        if (had)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

// POSIX zone strings count the offset westward, so the signs look reversed: CET-1 is one hour
// ahead of UTC, and NST3:30 turns 12:00 UTC into 08:30 with offset -03:30. Zones with a daylight
// rule appear in winter and summer, which shows that the offset belongs to the converted moment,
// not to the day of the run.
TEST(PdfErrorMessagesTest, CurrentDatesCarryTheOffsetInForce)
{
    // 2024-01-15 12:00:00 UTC and 2024-07-15 12:00:00 UTC.
    const std::time_t winter = 1705320000, summer = 1721044800;
    const struct {
        const char* zone;
        std::time_t when;
        const char* pdf;
        const char* xmp;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", winter, "D:20240115130000+01'00'", "2024-01-15T13:00:00+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", summer, "D:20240715140000+02'00'", "2024-07-15T14:00:00+02:00"},
        {"EST5EDT,M3.2.0,M11.1.0", winter, "D:20240115070000-05'00'", "2024-01-15T07:00:00-05:00"},
        {"EST5EDT,M3.2.0,M11.1.0", summer, "D:20240715080000-04'00'", "2024-07-15T08:00:00-04:00"},
        {"NST3:30NDT,M3.2.0,M11.1.0", winter, "D:20240115083000-03'30'", "2024-01-15T08:30:00-03:30"},
        {"IST-5:30", summer, "D:20240715173000+05'30'", "2024-07-15T17:30:00+05:30"},
        {"UTC0", winter, "D:20240115120000+00'00'", "2024-01-15T12:00:00+00:00"},
    };
    for (const auto& c : cases) {
        // Must be set before the conversion; it is destroyed at the end of each pass, so the next
        // zone starts from the original setting.
        ZoneScope zone(c.zone);
        std::string pdf = "x", xmp;
        PdfDateFromTime(c.when, pdf, &xmp);
        EXPECT_EQ(pdf, std::string("x") + c.pdf) << c.zone; // appended
        EXPECT_EQ(xmp, c.xmp) << c.zone;
    }
    // The XMP form of the current time only for PDF/A and PDF/X.
    for (const auto& [pdfa, pdfx, withXmp] :
        {std::tuple {0, 0, false}, std::tuple {2, 0, true}, std::tuple {0, 3, true},
            std::tuple {3, 0, false}}) {
        std::string pdf, xmp;
        PdfNowDateParts(pdf, xmp, pdfa, pdfx);
        // The clock moves, so only the length is fixed: 2 for "D:", 14 digits from year to second,
        // and 7 for an offset such as +01'00'.
        EXPECT_EQ(pdf.size(), 23u);
        // A nonzero pdfa is not enough by itself: 2 gives the XMP date, while 3 leaves it empty
        // just as 0 does.
        EXPECT_EQ(xmp.empty(), !withXmp) << pdfa << " " << pdfx;
    }
}

} // namespace
