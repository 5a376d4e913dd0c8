// Transforms an outside document with an outside style sheet in process,
// under the processor's limits.
//
// Input: the document bytes and the style-sheet bytes separated by the
// first zero byte (no style sheet when there is none). Both are named in a
// folder that does not exist, so that no local file is permitted to them.

#include "XsltRun.h"

#include <cstring>
#include <string>

using namespace RynTrans;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(data, 0, size);
    const size_t docSize = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    const std::string document(text, docSize);
    const std::string styleSheet = zero ? std::string(text + docSize + 1, size - docSize - 1) : std::string();
    XsltRun::transformTexts(document, u"/nonexistent-fuzz/doc.xml", styleSheet,
        u"/nonexistent-fuzz/style.xsl", { { u"p", u"1" }, { u"q:r", u"'\"" } });
    return 0;
}
