/*
 * Checks the text that FS_FontErrorText builds from an error code and a detail: first a table of
 * codes with an empty detail, then a detail set behind the code's text.
 */
#include <KwFontService/FS_FontError.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <string>

using namespace KwFontService_NS;

TEST(FontErrorTest, TextsByCode)
{
    // Codes 1921 to 1933 are walked without a gap, and 1920 and 1934 lie just outside them. 1922
    // and 1927 are inside the range but give the same general text as a foreign code.
    static const struct {
        int code;
        const char* text;
    } kCases[] = {
        { 1921, "Font read error" },
        { 1922, "FontService unknown error" },
        { 1923, "Glyph-list open error" },
        { 1924, "Glyph-list read error" },
        { 1925, "Cannot read printer font" },
        { 1926, "Cannot read font information" },
        { 1927, "FontService unknown error" },
        { 1928, "Font file error" },
        { 1929, "Font file error" },
        { 1930, "Already registered font" },
        { 1931, "Cannot open font" },
        { 1932, "Cannot create font" },
        { 1933, "Cannot read font information" },
        { 0, "FontService unknown error" },
        { 1920, "FontService unknown error" },
        { 1934, "FontService unknown error" },
        { -5, "FontService unknown error" },
    };
    // The code is streamed into the message because several rows expect the same text.
    for (const auto& c : kCases)
        EXPECT_EQ(utf8(FS_FontErrorText(static_cast<FS_ERROR>(c.code), UnicodeString())), c.text)
            << "code " << c.code;
}

TEST(FontErrorTest, DetailFollowsAfterColonWithoutFullStop)
{
    EXPECT_EQ(utf8(FS_FontErrorText(FS_ERR_FONT_FILE, u"cmap subtable")),
              "Font file error: cmap subtable");
    // A code without a text of its own keeps its detail: 4711 gives the general text, then the
    // colon and "x".
    EXPECT_EQ(utf8(FS_FontErrorText(static_cast<FS_ERROR>(4711), u"x")),
              "FontService unknown error: x");
}
