/*
 * Stores one bidi class per UTF-16 code unit of a node and answers queries about levels, overrides
 * and neutrals. Construction classifies the own text and decides whether levels are needed;
 * appended context grows the same class array. Level and override arrays exist only while
 * resolving_ is set, so the getters check that flag before they index.
 */
#include <RynText/RyBidiInfo.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace RynText {

RyBidiInfo::RyBidiInfo(const UnicodeString& text, bool continued)
{
    appendClasses(text);
    // Fixed here, before any context can be appended, so that length_ may grow past it.
    ownLength_ = length_;
    bool needed = continued;
    for (int i = 0; i < length_ && !needed; ++i) {
        switch (classes_[static_cast<size_t>(i)]) {
        case U_RIGHT_TO_LEFT:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
            needed = true;
            break;
        default:
            break;
        }
    }
    if (needed)
        ensureArrays();
}

RyBidiInfo::~RyBidiInfo() = default;

// One class per UTF-16 code unit. Both units of a surrogate pair take the
// class of the pair's code point, so that characters beyond the BMP (the
// right-to-left scripts among them) are not read as left-to-right.
void RyBidiInfo::appendClasses(const UnicodeString& text)
{
    const int n = text.length();
    classes_.reserve(static_cast<size_t>(length_ + n));
    for (int i = 0; i < n;) {
        UChar32 c = text.char32At(i);
        int units = U16_LENGTH(c);
        if (i + units > n)
            units = 1;
        uint8_t cls = static_cast<uint8_t>(u_charDirection(c));
        for (int k = 0; k < units; ++k)
            classes_.push_back(cls);
        i += units;
    }
    length_ = static_cast<int>(classes_.size());
}

void RyBidiInfo::ensureArrays()
{
    resolving_ = true;
    // Resizing keeps entries already present and sets new ones to 0.
    levels_.resize(static_cast<size_t>(length_));
    overrides_.resize(static_cast<size_t>(length_));
}

void RyBidiInfo::appendText(const UnicodeString& text)
{
    appendClasses(text);
    // Context never turns resolving on; it only lengthens arrays that the constructor already
    // made.
    if (resolving_)
        ensureArrays();
}

int RyBidiInfo::getLevel(int i) const
{
    if (!resolving_ || i < 0 || i >= length_)
        return baseLevel_;
    return levels_[static_cast<size_t>(i)];
}

bool RyBidiInfo::isOverride(int i) const
{
    if (!resolving_ || i < 0 || i >= length_)
        return false;
    return overrides_[static_cast<size_t>(i)] != 0;
}

bool RyBidiInfo::isNeutral(int i) const
{
    if (length_ == 0)
        return false;
    // The last unit counts appended context, not just the own text.
    if (i < 0)
        i = length_ - 1;
    if (i >= length_)
        return false;
    int cls = classes_[static_cast<size_t>(i)];
    // Relies on ICU numbering these classes consecutively, from CS = 6 through B, S and WS to ON =
    // 10.
    return cls >= U_COMMON_NUMBER_SEPARATOR && cls <= U_OTHER_NEUTRAL;
}

} // namespace RynText
