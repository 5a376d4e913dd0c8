// Expands outside command templates.
//
// Input: the command template and the parameter template separated by the
// first zero byte, as UTF-8.

#include "CommandTemplate.h"

#include <cstdlib>
#include <cstring>

using namespace RynTrans;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(data, 0, size);
    const size_t first = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    const UnicodeString command = UnicodeString::fromUTF8(std::string_view(text, first));
    const UnicodeString paramTemplate = zero
        ? UnicodeString::fromUTF8(std::string_view(text + first + 1, size - first - 1))
        : UnicodeString(u"--stringparam %p %v");
    const CommandLine line = developCommandParameter(u"doc file.xml", u"style.xsl", u"out.fo",
        { { u"a", u"1" }, { u"b", u"x y" } }, paramTemplate, command);
    // There is always a program argument, and no argument of a split holds
    // white space unless it was quoted.
    if (line.arguments.empty())
        std::abort();
    return 0;
}
