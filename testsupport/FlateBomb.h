#pragma once

// Zlib data that decode to far more than they take, for tests of the caps
// of decoders: fixed Huffman codes for one zero byte and then copies of 258
// bytes at distance 1, 13 bits per copy (some 63 MB stand for 10 GB).

#include <cstdint>
#include <string>

namespace OylTest {

// The zlib stream of one zero byte and `repeats` copies of 258 zero bytes.
inline std::string flateBomb(int64_t repeats)
{
    struct Bits {
        std::string out;
        uint32_t acc = 0;
        int used = 0;
        void bit(uint32_t b)
        {
            acc |= b << used;
            if (++used == 8) {
                out.push_back(static_cast<char>(acc));
                acc = 0;
                used = 0;
            }
        }
        // Huffman codes go high bit first.
        void code(uint32_t c, int length)
        {
            for (int i = length - 1; i >= 0; --i)
                bit((c >> i) & 1);
        }
        void copy()
        {
            code(0xC5, 8); // length 258
            code(0, 5);    // distance 1
        }
    };
    Bits bits;
    bits.out = "\x78\x01";
    bits.bit(1); // the last block
    bits.bit(1); // fixed codes: type 01, low bit first
    bits.bit(0);
    bits.code(0x30, 8); // the literal 0
    int64_t done = 0;
    // The block header, the literal and one copy take 24 bits; from there
    // eight copies fill 13 whole bytes, made once and repeated.
    if (repeats > 0) {
        bits.copy();
        ++done;
    }
    if (repeats - done >= 8) {
        Bits eight;
        for (int i = 0; i < 8; ++i)
            eight.copy();
        const int64_t blocks = (repeats - done) / 8;
        bits.out.reserve(bits.out.size() + static_cast<size_t>(blocks) * eight.out.size() + 16);
        for (int64_t i = 0; i < blocks; ++i)
            bits.out += eight.out;
        done += blocks * 8;
    }
    for (; done < repeats; ++done)
        bits.copy();
    bits.code(0, 7); // end of block
    if (bits.used)
        bits.out.push_back(static_cast<char>(bits.acc));
    // Adler-32 of the zero bytes.
    const int64_t n = 1 + 258 * repeats;
    const uint32_t adler = (static_cast<uint32_t>(n % 65521) << 16) | 1u;
    for (int s = 24; s >= 0; s -= 8)
        bits.out.push_back(static_cast<char>((adler >> s) & 0xFF));
    return bits.out;
}

} // namespace OylTest
