#pragma once

// Helpers shared by the fuzz entry points of the common library.

#include "FuzzInput.h"

#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KwCommonFuzz {

// Reads the fuzzer's bytes as a few leading control bytes followed by text.
class FuzzReader {
public:
    FuzzReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    // The next control byte; 0 once the input is used up.
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // The rest of the input as text: UTF-16LE code units (so that unpaired
    // surrogates and any other unit can occur) when utf16 is true, else
    // UTF-8 (malformed sequences become U+FFFD).
    icu::UnicodeString rest(bool utf16)
    {
        const uint8_t* p = data_ + pos_;
        size_t n = size_ - pos_;
        pos_ = size_;
        if (!utf16)
            return icu::UnicodeString::fromUTF8(
                icu::StringPiece(reinterpret_cast<const char*>(p), int32_t(n)));
        icu::UnicodeString text;
        for (size_t i = 0; i + 1 < n; i += 2)
            text.append(char16_t(p[i] | (p[i + 1] << 8)));
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Splits the text at line feeds into at most count parts (copies, so the
// text may be a temporary); the last part keeps the rest of the text, line
// feeds included. Missing parts are empty.
inline std::vector<icu::UnicodeString> splitLines(const icu::UnicodeString& text, size_t count)
{
    std::vector<icu::UnicodeString> parts;
    int32_t start = 0;
    while (parts.size() + 1 < count) {
        int32_t lf = text.indexOf(char16_t(u'\n'), start);
        if (lf < 0)
            break;
        parts.emplace_back(text, start, lf - start);
        start = lf + 1;
    }
    parts.emplace_back(text, start);
    parts.resize(count);
    return parts;
}

} // namespace KwCommonFuzz
