/*
 * Makes a random UUID with libuuid and writes it as lower-case hex.
 */
#include <KwCommon/KwUUID.h>

#include <uuid/uuid.h>

namespace KwCommonNS {

KwUUID::KwUUID()
{
    uuid_t value;
    uuid_generate_random(value);
    std::copy(std::begin(value), std::end(value), bytes_.begin());
}

UnicodeString KwUUID::toString() const
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    UnicodeString text;
    for (size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens before these bytes give the usual digit groups of 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.append(u'-');
        text.append(kHex[bytes_[i] >> 4]);
        text.append(kHex[bytes_[i] & 0xF]);
    }
    return text;
}

} // namespace KwCommonNS
