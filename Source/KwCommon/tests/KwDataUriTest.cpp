/*
 * Checks how KwDataUri splits a data URI into media type, base64 flag, parameters and data part.
 * The first test covers the split itself and texts that are no data URI; the second reads
 * parameters as strings, integers and reals, with the caller's default where a value does not fit.
 */
#include <KwCommon/KwDataUri.h>

#include "TestText.h"

#include <gtest/gtest.h>

using namespace KwCommonNS;

TEST(KwDataUriTest, HeaderAndDataPart)
{
    // dataPos is the index just after the first comma, counted in the text as given. For the first
    // row that is 5 for "data:", 9 for the media type, 7 for ";base64" and 1 for the comma, 22 in
    // all. Leading spaces count too, and later commas belong to the data.
    struct Case {
        const char16_t* text;
        int32_t dataPos;
        const char* mediaType;
        bool base64;
        const char* data;
    } cases[] = {
        {u"data:image/png;base64,iVBORw0K", 22, "image/png", true, "iVBORw0K"},
        {u"data:,Hello%2C%20World", 6, "", false, "Hello%2C%20World"},
        {u"  DATA:text/plain;charset=UTF-8,a,b", 32, "text/plain", false, "a,b"},
        {u"data:application/pdf;page=2;base64,JVBE", 35, "application/pdf", true, "JVBE"},
        {u"data:;base64,", 13, "", true, ""},
        // "base64" counts only as the last header item.
        {u"data:x/y;base64;a=1,z", 20, "x/y", false, "z"},
        // No data URI: no data part and nothing else.
        {u"data:image/png;base64", -1, "", false, ""},
        {u"file:///tmp/a.png", -1, "", false, ""},
        {u"iVBORw0KGgo=", -1, "", false, ""},
        {u"", -1, "", false, ""},
    };
    for (const Case& c : cases) {
        KwDataUri uri{UnicodeString(c.text)};
        std::string text = utf8(c.text);
        EXPECT_EQ(uri.getDataPos(), c.dataPos) << text;
        EXPECT_EQ(utf8(uri.getMediaType()), c.mediaType) << text;
        EXPECT_EQ(uri.isBase64(), c.base64) << text;
        // The data part comes back undecoded, with its percent escapes in place.
        EXPECT_EQ(utf8(uri.getData()), c.data) << text;
    }
}

TEST(KwDataUriTest, Parameters)
{
    // The comma in the font name is escaped because a plain one would end the header.
    KwDataUri uri(u"data:application/x-barcode;type=QR;Ver=7;scale=1.5mm;dpi=300.5;"
                  u"font=Noto%20Sans%2C%20serif;neg=-3;big=99999999999;empty=,012345");
    EXPECT_EQ(utf8(uri.getStringParam(KwName("type"))), "QR"); // as written
    EXPECT_EQ(utf8(uri.getStringParam(KwName("font"))), "Noto Sans, serif");
    EXPECT_EQ(utf8(uri.getStringParam(KwName("missing"))), "");
    // Names compare without regard to case.
    EXPECT_EQ(uri.getIntegerParam(KwName("ver"), 0), 7);
    EXPECT_EQ(uri.getIntegerParam(KwName("neg"), 0), -3);
    // Absent, empty, not an integer, beyond 32 bits: the default.
    EXPECT_EQ(uri.getIntegerParam(KwName("mpr"), -1), -1);
    EXPECT_EQ(uri.getIntegerParam(KwName("empty"), 4), 4);
    EXPECT_EQ(uri.getIntegerParam(KwName("scale"), 4), 4);
    // 99999999999 exceeds 2147483647, so the default is returned rather than a truncated number.
    EXPECT_EQ(uri.getIntegerParam(KwName("big"), 4), 4);
    EXPECT_DOUBLE_EQ(uri.getRealParam(KwName("dpi"), 0), 300.5);
    EXPECT_DOUBLE_EQ(uri.getRealParam(KwName("ver"), 0), 7);
    EXPECT_DOUBLE_EQ(uri.getRealParam(KwName("scale"), 1), 1); // a length is no number
    EXPECT_DOUBLE_EQ(uri.getRealParam(KwName("r"), 2.5), 2.5);
    // Without a page parameter the page number is 0.
    EXPECT_EQ(uri.getPageNumber(), 0);
    EXPECT_EQ(KwDataUri(u"data:application/pdf;page=3;base64,AA").getPageNumber(), 3);

    // A text that is no data URI has no parameters.
    EXPECT_EQ(utf8(KwDataUri(u"x.png;type=qr").getStringParam(KwName("type"))), "");
}
