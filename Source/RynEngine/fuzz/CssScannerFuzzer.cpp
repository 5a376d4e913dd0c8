// Cuts outside text into CSS tokens and checks what the scanner promises:
// it reaches the end in at most one token per code unit, positions never go
// back, the tokens' source texts put together give the text up to its
// first NUL, and a string written back with the attribute-value quoting
// reads as the same string.
//
// Input: a control byte (bit 0: number-only scanning, bits 1-2: the read
// mode of a second pass), then the style-sheet text in UTF-8.

#include "Css/CSSParser.h"
#include "Css/CssText.h"

#include <KwCommon/KwUtil.h>

#include <cstdlib>

using namespace RynEngine;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void wholePass(const UnicodeString& text, bool numbersOnly)
{
    auto parser = makeKw<CSSParser>(text, nullptr, UnicodeString());
    parser->setNumbersOnly(numbersOnly);
    int32_t end = text.indexOf(char16_t(0));
    if (end < 0)
        end = text.length();
    UnicodeString joined;
    int32_t line = 0, column = 0, offset = 0;
    for (int32_t count = 0;; ++count) {
        check(count <= end + 1);
        const int32_t kind = parser->nextToken(CSSParser::READ_ALL);
        const CSSToken* t = parser->getToken();
        check(t->line > line || (t->line == line && t->column > column) || kind == CSS_END);
        check(t->line >= line);
        line = t->line;
        column = t->column;
        check(parser->getOffset() >= offset);
        offset = parser->getOffset();
        if (kind == CSS_END) {
            check(t->sourceText.isEmpty());
            break;
        }
        check(!t->sourceText.isEmpty());
        joined.append(t->sourceText);
        if (kind == CSS_STRING) {
            auto again = makeKw<CSSParser>(KwUtil::quoteString(t->value, 11), nullptr, UnicodeString());
            check(again->nextToken(CSSParser::READ_ALL) == CSS_STRING);
            check(again->getToken()->value == t->value);
            check(again->nextToken(CSSParser::READ_ALL) == CSS_END);
        }
        // Escaping and decoding take any text.
        cssUnescape(cssEscape(t->value, count & 3));
    }
    check(joined == UnicodeString(text, 0, end));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const UnicodeString text = UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1)));
    wholePass(text, (control & 1) != 0);

    // A pass in a filtering mode, with seeks back to where it started.
    auto parser = makeKw<CSSParser>(text, nullptr, UnicodeString());
    const int32_t mode = (control >> 1) & 3;
    for (int32_t count = 0; count <= text.length() + 1; ++count) {
        if (parser->nextToken(mode) == CSS_END)
            break;
        if ((control & 8) && count == 3) {
            parser->seek(0);
        } else if (count % 5 == 4) {
            parser->pushBack();
        }
    }
    return 0;
}
