/*
 * Builds font requests and a document that is ready to take them. The constructor leaves a page
 * open, setFont fills a request and passes it to pl_SetFont, and the accessors then read the font
 * state and the record that state selects. A test therefore sets a font first and looks at
 * horizontalRecord() afterwards.
 */
#pragma once

// A document with an open page for the font tests, and font requests.

#include "PdfFonts.h"
#include "PdfPageDoc.h"

#include <RynPdfOut/PdfFontLib.h>

#include <unicode/unistr.h>

#include <cstring>
#include <string>

inline PL_FontTD fontRequest(const char16_t* family, int32_t style = 0, int32_t weight = 400,
    float size = 10, PL_ColorTD color = { kPdfColorRGB, 1, 0, 0, 0 })
{
    PL_FontTD font;
    std::memset(&font, 0, sizeof font);
    std::u16string name(family);
    // Copying writes no terminator, so the name ends at the zeros left by the memset.
    name.copy(font.name, std::min<size_t>(name.size(), 255));
    font.style = style;
    font.weight = weight;
    font.size = size;
    font.color = color;
    return font;
}

// A document on a string stream with one page open.
struct PdfFontDoc : PdfPageDoc {
    explicit PdfFontDoc(
        PL_CoordTypeE coord = PL_CoordBottomUp, float width = 595, float height = 842)
        : PdfPageDoc(coord, width, height)
    {
        EXPECT_EQ(pl_CreatePage(doc), 0);
    }
    PL_ERROR setFont(
        const char16_t* family, int32_t style = 0, int32_t weight = 400, float size = 10)
    {
        PL_FontTD font = fontRequest(family, style, weight, size);
        return pl_SetFont(doc, &font);
    }
    PdfFontState& font() { return doc->currentGraphicsState()->font; }
    FontEntry& horizontalRecord()
    {
        // A negative record number becomes a huge index here, and at() throws on it.
        return doc->fonts().fontEntries.at(static_cast<size_t>(font().selection.horizontalRecord));
    }
    std::string message() const
    {
        std::string text;
        icu::UnicodeString(pl_GetErrorMessage(doc)).toUTF8String(text);
        return text;
    }
};

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}
