/*
 * Turns the operand bytes of a CFF DICT into FS_CffOperand values and those into 32-bit integers.
 * fsReadCffOperand picks the form by the first byte and hands reals to cffDictReadReal. Both
 * advance pos just when a value has been decoded, so a caller can step through a DICT by calling
 * again with the same pos.
 */
#include "sfnt/FS_CffDict.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace KwFontService_NS {

int32_t FS_CffOperand::intValue() const
{
    if (!isReal)
        return static_cast<int32_t>(value);
    double t = std::trunc(value);
    // The negated test is also true for NaN. Neither NaN nor a value below the range is above 0,
    // so both give the minimum.
    if (!(t >= double(std::numeric_limits<int32_t>::min())))
        return t > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    if (t > double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

namespace {

    // A real operand: nibbles turned into text and parsed. Longer texts
    // than any real number needs are cut, so a damaged run of nibbles
    // cannot grow the text without bound.
    bool cffDictReadReal(const uint8_t* data, size_t size, size_t& pos, FS_CffOperand& out)
    {
        static constexpr size_t kMaxRealText = 64;
        std::string text;
        // Each byte holds two nibbles, the high one first, and 0xF ends the number: 30 0x1A 0x5F
        // gives the text 1.5 and moves pos by 3.
        size_t p = pos + 1;
        bool ended = false;
        while (!ended && p < size) {
            uint8_t b = data[p++];
            for (int shift : { 4, 0 }) {
                int nibble = (b >> shift) & 0xF;
                if (nibble == 0xF) {
                    ended = true;
                    break;
                }
                // Nibbles past the limit are still consumed, so that pos ends behind the
                // terminator.
                if (text.size() >= kMaxRealText)
                    continue;
                if (nibble <= 9)
                    text.push_back(char('0' + nibble));
                else if (nibble == 0xA)
                    text.push_back('.');
                else if (nibble == 0xB)
                    text.push_back('E');
                else if (nibble == 0xC)
                    text.append("E-");
                else if (nibble == 0xE)
                    text.push_back('-');
            }
        }
        if (!ended)
            return false;
        double v = 0;
        // A text that is no number (a lone "-", "E") reads as 0.
        const char* first = text.c_str();
        // from_chars leaves v alone when the exponent is out of range as well, so such an operand
        // also becomes 0.
        std::from_chars(first, first + text.size(), v);
        if (!std::isfinite(v))
            v = 0;
        out.value = v;
        out.isReal = true;
        pos = p;
        return true;
    }

} // namespace

bool fsReadCffOperand(const uint8_t* data, size_t size, size_t& pos, FS_CffOperand& out)
{
    if (pos >= size)
        return false;
    uint8_t b0 = data[pos];
    size_t left = size - pos;
    out.isReal = false;
    if (b0 == 28) {
        if (left < 3)
            return false;
        // The 16-bit cast restores the sign: FF FE gives -2.
        out.value = int16_t(uint16_t(data[pos + 1] << 8 | data[pos + 2]));
        pos += 3;
    } else if (b0 == 29) {
        if (left < 5)
            return false;
        uint32_t v = uint32_t(data[pos + 1]) << 24 | uint32_t(data[pos + 2]) << 16
            | uint32_t(data[pos + 3]) << 8 | data[pos + 4];
        out.value = int32_t(v);
        pos += 5;
    } else if (b0 == 30) {
        return cffDictReadReal(data, size, pos, out);
    } else if (b0 >= 31 && b0 <= 246) {
        out.value = int(b0) - 139;
        pos += 1;
    } else if (b0 >= 247 && b0 <= 250) {
        if (left < 2)
            return false;
        // 247 0 gives 108, and 250 255 gives 3 * 256 + 255 + 108 = 1131.
        out.value = (int(b0) - 247) * 256 + data[pos + 1] + 108;
        pos += 2;
    } else if (b0 >= 251) {
        if (left < 2)
            return false;
        // The negative mirror of the form above: 251 0 gives -108 and 254 255 gives -1131.
        out.value = -(int(b0) - 251) * 256 - data[pos + 1] - 108;
        pos += 2;
    } else {
        return false;
    }
    return true;
}

} // namespace KwFontService_NS
