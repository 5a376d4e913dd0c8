/*
 * Builds a message by putting up to four arguments into the places {0} to {3} of a pattern, in one
 * pass from left to right.
 */
#include <KwCommon/KwMessage.h>

namespace KwCommonNS {

namespace {

constexpr int kMaxArguments = 4;

UnicodeString fill(const UnicodeString& pattern, const UnicodeString* const args[kMaxArguments])
{
    UnicodeString out;
    const int32_t n = pattern.length();
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = pattern.charAt(i);
        // Two apostrophes give one, so "it''s {0}" with "on" becomes "it's on"; a single
        // apostrophe is copied as it is.
        if (c == u'\'' && i + 1 < n && pattern.charAt(i + 1) == u'\'') {
            out += u'\'';
            ++i;
            continue;
        }
        if (c == u'{' && i + 2 < n && pattern.charAt(i + 2) == u'}') {
            const char16_t d = pattern.charAt(i + 1);
            // Other braces, such as {4} or {x}, stay in the text literally.
            if (d >= u'0' && d < u'0' + kMaxArguments) {
                // The argument is not scanned again, so braces inside it are kept.
                out += *args[d - u'0'];
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

KwMessage::KwMessage(const UnicodeString& pattern, const UnicodeString& a0, const UnicodeString& a1,
    const UnicodeString& a2, const UnicodeString& a3)
{
    const UnicodeString* const args[kMaxArguments] = { &a0, &a1, &a2, &a3 };
    text_ = fill(pattern, args);
}

KwMessage::KwMessage(const char* pattern, const UnicodeString& a0, const UnicodeString& a1,
    const UnicodeString& a2, const UnicodeString& a3)
    : KwMessage(UnicodeString::fromUTF8(pattern ? pattern : ""), a0, a1, a2, a3)
{
}

} // namespace KwCommonNS
