// Reads outside text as a selector list and checks what the selector
// grammar promises: any text ends with a list or an empty list, never
// beyond the bounds of nesting, and a list that was read writes itself
// back as text that reads again to the same text (for texts without
// escapes).
//
// Input: the selector text in UTF-8.

#include "Css/CSSStyleSheet.h"
#include "Css/SelectorList.h"

#include "FuzzStatic.h"

#include <RynEngine/Formatter/Formatter.h>

#include <cstdlib>

using namespace RynEngine;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static KwPtr<Formatter> formatter
        = makeForTheRun([] { return Formatter::create(Formatter::FORMATTER_XSLFO, nullptr); });
    formatter->clearError();
    KwPtr<CSSStyleSheet> sheet = makeKw<CSSStyleSheet>();
    sheet->setFormatter(formatter.get());
    const UnicodeString text
        = UnicodeString::fromUTF8(icu::StringPiece(reinterpret_cast<const char*>(data), static_cast<int32_t>(size)));
    KwPtr<SelectorList> list = makeKw<SelectorList>();
    list->setStyleSheet(sheet.get());
    list->parse(text, 2, 7);
    while (formatter->hasError()) {
        const KwError e = formatter->popError();
        check(e.getErrorCode() >= 0x3202 && e.getErrorCode() <= 0x320B);
    }
    // Names that held escapes are written in the general escape form of
    // the object texts, which does not promise to read back as a name
    // (an escaped ":" comes out bare); those texts are read, not compared.
    if (list->getLength() == 0 || text.indexOf(u'\\') >= 0)
        return 0;
    const UnicodeString written = list->getText();
    KwPtr<SelectorList> again = makeKw<SelectorList>();
    again->parse(written);
    check(again->getLength() == list->getLength());
    check(again->getText() == written);
    return 0;
}
