#include <RynCommon/RyUri.h>

namespace RynCommon {

// The product text, one blank, and the release text with its closing
// parenthesis.
const char16_t RyUri::USER_AGENT[] = u"Loomset V6.0 QX3 for Windows (6,0,2012,0206)";

RyUri::~RyUri() = default;

std::unique_ptr<std::istream> RyUri::getStream(
    KwUri::ContentInfo* info, UnicodeString* text, bool flag) const
{
    return getIStream(info, text, flag);
}

void RyUri::setUserAgent()
{
    KwUri::setUserAgent(UnicodeString(USER_AGENT));
}

} // namespace RynCommon
