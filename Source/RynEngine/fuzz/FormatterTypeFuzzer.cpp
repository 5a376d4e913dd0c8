// Decides the input type of outside documents with outside style sheets.
//
// Input: a control byte (bit 0: a style sheet is given), then the document
// bytes and the style-sheet bytes separated by the first zero byte (all
// document when there is none).

#include <RynEngine/Formatter/Formatter.h>

#include "FuzzInput.h"

#include <cstdlib>
#include <cstring>
#include <istream>

using namespace RynEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool withStyleSheet = data[0] & 1;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    const void* zero = std::memchr(rest, 0, restSize);
    const size_t docSize
        = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - rest) : restSize;
    const uint8_t* ssData = zero ? rest + docSize + 1 : rest + restSize;
    const size_t ssSize = restSize - (ssData - rest);

    FuzzInput docBuf(rest, docSize);
    std::istream doc(&docBuf);
    FuzzInput ssBuf(ssData, ssSize);
    std::istream ss(&ssBuf);
    const int32_t type = Formatter::decideFormatterType(&doc, nullptr, u".xml", u"fuzz.xml",
        withStyleSheet ? &ss : nullptr, nullptr, u".xsl", u"fuzz.xsl");
    // The answer is an input type other than AUTO, and the document is left
    // rewound for the caller.
    if (type < Formatter::FORMATTER_HTML || type > Formatter::FORMATTER_XSLFO)
        std::abort();
    if (!doc.good() || doc.tellg() != std::streampos(0))
        std::abort();
    return 0;
}
