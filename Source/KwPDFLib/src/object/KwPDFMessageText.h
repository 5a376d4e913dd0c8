#pragma once

#include <KwPDFLib/KwPDFName.h>

#include <unicode/unistr.h>

#include <string_view>

namespace KwPDFNS {

// Bytes of the file (a token, a name's text) as the text of a message.
inline icu::UnicodeString textOf(std::string_view bytes)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
}

inline icu::UnicodeString nameText(KwPDFName name)
{
    return icu::UnicodeString::fromUTF8(name.toString());
}

} // namespace KwPDFNS
