// Reads outside property text as values, colours and token streams of
// every tokenizer type.

#include "FuzzText.h"

#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>

#include <cstdlib>

using namespace KwCommonNS;

namespace {

// Every token read consumes at least one character, so a text has at most
// as many tokens as characters (plus the end).
void tokens(const UnicodeString& text, int32_t type, uint8_t how)
{
    KwTokenizer tok(text, type);
    const int32_t limit = text.length() + 2;
    for (int32_t count = 0;; ++count) {
        if (count > limit)
            std::abort();
        KwValue value;
        // Rotates through the four ways to read a token, so that they follow one another on one
        // tokenizer. The low two bits of how choose the first: with 2 the order is signed, func,
        // plain, value.
        switch ((how + count) % 4) {
        case 0:
            tok.nextToken();
            value = tok.getTokenValue();
            break;
        case 1:
            value = tok.nextTokenValue();
            break;
        case 2:
            value = tok.nextTokenValueSigned();
            break;
        default:
            value = tok.nextTokenValueFunc();
            break;
        }
        if (tok.getTokenType() == KwTokenizer::TOKEN_END)
            break;
        value.toString();
        // Bit 4 of how turns on push-back for every third token, starting with the first. Reading
        // the token again right away restores the position, so the count still matches the tokens
        // consumed.
        if ((how & 0x10) && count % 3 == 0) {
            tok.pushBack();
            tok.nextTokenValue();
        }
        // The read position may reach the end of the text but never pass it.
        if (tok.getPtr() > text.length())
            std::abort();
    }
}

void separated(const UnicodeString& text, int32_t type, char16_t separator)
{
    KwTokenizer tok(text, type);
    const int32_t limit = text.length() + 2;
    for (int32_t count = 0; tok.getPtr() < text.length(); ++count) {
        // Each call has to move forward; one that stands still would loop here until the limit
        // aborts the run.
        if (count > limit)
            std::abort();
        tok.nextSeparatedValue(separator);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    uint8_t flags = in.byte();
    UnicodeString text = in.rest(flags & 0x80);
    int32_t type = (flags & 0x3) % 3;

    KwParser::parse(text, type).toString();
    KwParser::parseNonNumeric(text, type).toString();
    KwParser::parseColor(text, false).toString();
    KwParser::parseColor(text, true).toString();

    // Every tokenizer type sees the text, whichever type the input chose for the parse calls.
    for (int32_t t = 0; t < 3; ++t)
        tokens(text, t, flags);
    static const char16_t separators[] = { u',', u' ', u';', u'/' };
    separated(text, type, separators[(flags >> 2) & 3]);
    return 0;
}
