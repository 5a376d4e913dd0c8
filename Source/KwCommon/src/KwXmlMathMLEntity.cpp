// The MathML 2.0 character entities by name, from the table generated out
// of the MathML entity sets at build time.

#include <KwCommon/KwXmlParser.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace KwCommonNS {

namespace {

struct MathMLEntity {
    const char* name;
    const char16_t* text;
};

// Sorted by name (byte order).
constexpr MathMLEntity kMathMLEntities[] = {
#include "MathMLEntities.inc"
};

// Longer than any entity name.
constexpr int32_t kMaxEntityName = 64;

} // namespace

UnicodeString KwXmlParser::getMathMLEntity(const UnicodeString& name)
{
    if (name.isEmpty() || name.length() > kMaxEntityName)
        return UnicodeString();
    char key[kMaxEntityName + 1];
    for (int32_t i = 0; i < name.length(); ++i) {
        const char16_t c = name.charAt(i);
        if (c == 0 || c > 0x7F)
            return UnicodeString();
        key[i] = char(c);
    }
    key[name.length()] = '\0';
    const auto* end = std::end(kMathMLEntities);
    const auto* it = std::lower_bound(std::begin(kMathMLEntities), end, key,
        [](const MathMLEntity& e, const char* k) { return std::strcmp(e.name, k) < 0; });
    if (it == end || std::strcmp(it->name, key) != 0)
        return UnicodeString();
    return UnicodeString(it->text);
}

} // namespace KwCommonNS
