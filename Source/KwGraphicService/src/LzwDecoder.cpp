/*
 * Expands variable-width LZW codes into bytes. decode drives the work: restart resets the width
 * and the table, readCode cuts the next code from a bit buffer refilled from the source,
 * emitString follows the prefix chain to append the code's bytes, and addEntry stores the previous
 * string plus one byte as a new entry, widening the codes as the table fills. Bits and chunk bytes
 * already fetched survive a clear code, since the codes after it follow without a gap. They also
 * survive a return from decode, so an object serves a single stream.
 */
#include "LzwDecoder.h"

#include "StepReadHelp.h"

#include <Codec/CodecLimits.h>

namespace KwGraphicService_NS {

namespace {

constexpr int kMaxCodes = 4096;

} // namespace

// A width of 9 gives clear code 256, end code 257 and first free code 258. A width outside 2 to 12
// leaves the clear code at 0, which decode takes as the sign to refuse. The end and first free
// codes are computed from clearCode_, so it has to stay declared before them.
LzwDecoder::LzwDecoder(bool gifBitOrder, int initialCodeWidth, bool earlyChange)
    : gifBitOrder_(gifBitOrder)
    , initialCodeWidth_(initialCodeWidth)
    , clearCode_(initialCodeWidth >= 2 && initialCodeWidth <= 12 ? 1 << (initialCodeWidth - 1) : 0)
    , endCode_(clearCode_ + 1)
    , firstFreeCode_(clearCode_ + 2)
    , earlyChange_(earlyChange)
{
}

void LzwDecoder::restart()
{
    // Old table entries are not erased: nextCode_ alone tells which ones are valid.
    width_ = initialCodeWidth_;
    nextCode_ = firstFreeCode_;
    widthLimit_ = (1 << width_) - 1;
}

bool LzwDecoder::readCode(Step_read_help& source, int& code)
{
    // At most 11 bits are left over when another byte is added, so the 32-bit buffer cannot
    // overflow.
    while (bitCount_ < width_) {
        if (chunkPos_ == chunkLen_) {
            chunkLen_ = source.read(chunk_, sizeof(chunk_));
            chunkPos_ = 0;
            if (chunkLen_ == 0)
                return false;
        }
        uint32_t byte = chunk_[chunkPos_++];
        if (gifBitOrder_)
            bits_ |= byte << bitCount_;
        else
            bits_ = (bits_ << 8) | byte;
        bitCount_ += 8;
    }
    const uint32_t mask = (1u << width_) - 1;
    // With 16 bits held and a width of 9, GIF order takes the low 9 bits and shifts them out; the
    // other order takes the high 9 by shifting right by 7, then keeps the low 7.
    if (gifBitOrder_) {
        code = static_cast<int>(bits_ & mask);
        bits_ >>= width_;
    } else {
        code = static_cast<int>((bits_ >> (bitCount_ - width_)) & mask);
        bits_ &= (1u << (bitCount_ - width_)) - 1;
    }
    bitCount_ -= width_;
    return true;
}

bool LzwDecoder::emitString(int code, int extra, std::vector<uint8_t>& out, uint8_t& first)
{
    if (wanted_ > 0 && out.size() >= wanted_) {
        // The output is full: only the first byte matters, for the table.
        first = code >= firstFreeCode_ ? table_[code].first : static_cast<uint8_t>(code);
        // Success, so that decode goes on to the end code and the table and code width keep
        // growing in step with the data.
        return true;
    }
    // The stack cannot overflow: the lowest first free code is 4, so a chain has at most 4092
    // entries, plus the final byte and the extra one.
    size_t depth = 0;
    if (extra >= 0)
        stack_[depth++] = static_cast<uint8_t>(extra);
    // Every entry's prefix is a smaller code, so the walk ends.
    while (code >= firstFreeCode_) {
        stack_[depth++] = table_[code].suffix;
        code = table_[code].prefix;
    }
    stack_[depth++] = static_cast<uint8_t>(code);
    first = static_cast<uint8_t>(code);
    // The string's first byte lies on top; only what the output still
    // wants is taken.
    size_t take = depth;
    // With 10 bytes wanted and 8 present, a string of 5 gives only its first 2.
    if (wanted_ > 0 && out.size() + take > wanted_)
        take = wanted_ > out.size() ? wanted_ - out.size() : 0;
    if (out.size() + take > static_cast<size_t>(CodecLimits::kMaxDecodedBytes))
        return false;
    for (size_t i = 1; i <= take; ++i)
        out.push_back(stack_[depth - i]);
    return true;
}

void LzwDecoder::addEntry(int previous, uint8_t firstByte)
{
    // Storing the first byte in the entry spares a walk down the chain when only that byte is
    // needed.
    const uint8_t first
        = previous >= firstFreeCode_ ? table_[previous].first : static_cast<uint8_t>(previous);
    table_[nextCode_] = { static_cast<uint16_t>(previous), firstByte, first };
    // At width 9 the limit is 511. GIF codes widen to 10 bits once entry 511 is stored; the other
    // order does the same without early change, and after entry 510 with it. At 12 bits the width
    // stays.
    if (gifBitOrder_) {
        if (nextCode_ == widthLimit_ && width_ < 12)
            widthLimit_ = (1 << ++width_) - 1;
        ++nextCode_;
    } else {
        ++nextCode_;
        if (nextCode_ - (earlyChange_ ? 0 : 1) == widthLimit_ && width_ < 12)
            widthLimit_ = (1 << ++width_) - 1;
    }
}

LzwDecoder::Status LzwDecoder::decode(Step_read_help& source, std::vector<uint8_t>& out, size_t wanted)
{
    if (clearCode_ == 0)
        return kError;
    wanted_ = wanted;
    int code;
    for (;;) {
        // Start (or restart after a clear code): the first code is a byte.
        restart();
        // Repeated clear codes are skipped; the state is already fresh, so no further restart is
        // needed.
        do {
            if (!readCode(source, code))
                return kExhausted;
            if (code == endCode_)
                return kEndCode;
        } while (code == clearCode_);
        uint8_t firstByte;
        // nextCode_ equals the first free code after a restart, so only plain byte values pass.
        if (code >= nextCode_ || !emitString(code, -1, out, firstByte))
            return kError;
        int previous = code;

        for (;;) {
            if (!readCode(source, code))
                return kExhausted;
            if (code == endCode_)
                return kEndCode;
            if (code == clearCode_)
                break;
            // A full GIF table takes codes without adding entries until the
            // encoder chooses to clear it (the deferred clear code).
            const bool tableFull = nextCode_ >= kMaxCodes;
            // A code equal to nextCode_ is legal: it names the entry this step is about to add. In
            // the non-GIF order a full table accepts nothing but the clear and end codes handled
            // above.
            if (code > nextCode_ || (tableFull && !gifBitOrder_))
                return kError;
            // For the entry not yet stored, the string is the previous one plus its own first
            // byte: after code 65, code 258 with 258 next free gives 65 65. The extra byte is
            // passed by value, so firstByte can be the output as well.
            bool ok = code == nextCode_ ? emitString(previous, firstByte, out, firstByte)
                                        : emitString(code, -1, out, firstByte);
            if (!ok)
                return kError;
            if (!tableFull)
                addEntry(previous, firstByte);
            previous = code;
        }
    }
}

} // namespace KwGraphicService_NS
