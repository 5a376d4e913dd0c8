#include <Codec/FtFilter.h>

#include "FtBlockWriter.h"

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableSize = 4099; // prime, above the 3838 codes a table can hold
constexpr int kProbeStep = 13;
constexpr uint16_t kEmpty = 0xFFFF;

class LzwEncoder {
public:
    explicit LzwEncoder(FtBlockWriter& out)
        : out_(out)
    {
        resetTable();
    }

    void encode(const uint8_t* in, int32_t length)
    {
        writeCode(kClearCode);
        if (length > 0) {
            int current = in[0];
            for (int32_t i = 1; i < length; ++i) {
                uint8_t byte = in[i];
                int slot = find(current, byte);
                if (table_[slot].code != kEmpty) {
                    current = table_[slot].code;
                    continue;
                }
                table_[slot] = { static_cast<uint16_t>(current), byte,
                                 static_cast<uint16_t>(nextCode_) };
                writeCode(current);
                ++nextCode_;
                current = byte;
                // The width grows only once the next code no longer fits:
                // the late code-width change of EarlyChange 0.
                if (nextCode_ > (1 << width_)) {
                    if (width_ < 12) {
                        ++width_;
                    } else {
                        writeCode(kClearCode);
                        resetTable();
                    }
                }
            }
            writeCode(current);
            // A decoder adds a table entry for this last code as for every
            // other one; the end code must take the width that entry gives,
            // or it is misread once the table holds exactly 511, 1023 or
            // 2047 codes.
            if (++nextCode_ > (1 << width_) && width_ < 12)
                ++width_;
        }
        writeCode(kEndCode);
        if (bitCount_ > 0)
            out_.put(static_cast<uint8_t>(bits_ << (8 - bitCount_)));
    }

private:
    struct Entry {
        uint16_t prefix;
        uint8_t byte;
        uint16_t code;
    };

    void resetTable()
    {
        for (Entry& e : table_)
            e.code = kEmpty;
        nextCode_ = kFirstFreeCode;
        width_ = 9;
    }

    int find(int prefix, uint8_t byte) const
    {
        int slot = ((prefix * 256 + byte) % 65536) % kTableSize;
        while (table_[slot].code != kEmpty
               && (table_[slot].prefix != prefix || table_[slot].byte != byte))
            slot = (slot + kProbeStep) % kTableSize;
        return slot;
    }

    // Packs codes most significant bit first.
    void writeCode(int code)
    {
        bits_ = (bits_ << width_) | static_cast<uint32_t>(code);
        bitCount_ += width_;
        while (bitCount_ >= 8) {
            bitCount_ -= 8;
            out_.put(static_cast<uint8_t>(bits_ >> bitCount_));
        }
        bits_ &= (1u << bitCount_) - 1;
    }

    FtBlockWriter& out_;
    Entry table_[kTableSize];
    int nextCode_ = kFirstFreeCode;
    int width_ = 9;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
};

} // namespace

int FtEncodeLZW(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    FtBlockWriter out(destination, FtBlockWriter::Unlimited);
    LzwEncoder encoder(out);
    encoder.encode(source.buffer, source.buffer != nullptr ? source.length : 0);
    return out.flush();
}
