/*
 * Decodes and encodes run length data, in which a length byte below 128 announces literal bytes,
 * one above 128 a repeated byte, and 128 itself the end. The decoder is a single loop that copes
 * with data cut short. The encoder takes one byte at a time, collects it into a pending literal or
 * repeat run, and writes that run once it ends or is full, so finish must follow the last add.
 */
#include <Codec/FtFilter.h>

#include "FtBlockWriter.h"

int FtDecodeRunLength(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    FtBlockWriter out(destination, FtBlockWriter::DecodedSizeLimit);
    const uint8_t* in = source.buffer;
    const int32_t length = in != nullptr ? source.length : 0;
    int32_t i = 0;
    while (i < length && !out.failed()) {
        int run = in[i++];
        if (run == 128)
            break;
        if (run < 128) {
            // A literal run cut short by the end of the data gives what remains.
            int32_t count = run + 1;
            if (count > length - i)
                count = length - i;
            out.put(in + i, count);
            i += count;
        } else {
            // A repeat length without its byte yields nothing.
            if (i >= length)
                break;
            uint8_t byte = in[i++];
            // Length byte 255 gives 2 copies, 129 gives 128.
            for (int n = 257 - run; n > 0; --n)
                out.put(byte);
        }
    }
    return out.flush();
}

namespace {

// Between calls at most one of the two counts is nonzero: it tells which kind of run is pending,
// and previous_ holds the last byte added.
class RunLengthEncoder {
public:
    explicit RunLengthEncoder(FtBlockWriter& out)
        : out_(out)
    {
    }

    void add(uint8_t byte)
    {
        if (literalCount_ == 0 && repeatCount_ == 0) {
            literal_[literalCount_++] = byte;
        } else if (byte == previous_) {
            if (repeatCount_ > 0) {
                // A run holds at most 128 bytes, so the 129th equal byte starts a new pending
                // literal.
                if (++repeatCount_ == 129) {
                    writeRepeat(128);
                    literal_[0] = byte;
                    literalCount_ = 1;
                }
            } else {
                // Two equal bytes always become a repeat run.
                if (literalCount_ > 1)
                    writeLiteral(literalCount_ - 1);
                // The earlier of the two equal bytes leaves the literal and joins the repeat: for
                // a, b, b only a is written as literal.
                literalCount_ = 0;
                repeatCount_ = 2;
            }
        } else if (repeatCount_ > 0) {
            // Must come before previous_ is updated, as writeRepeat takes the repeated byte from
            // there.
            writeRepeat(repeatCount_);
            literal_[0] = byte;
            literalCount_ = 1;
        } else {
            literal_[literalCount_++] = byte;
            // Waiting for a 129th byte keeps the last one pending, so it can still open a repeat
            // run.
            if (literalCount_ == 129) {
                writeLiteral(128);
                literal_[0] = literal_[128];
                literalCount_ = 1;
            }
        }
        previous_ = byte;
    }

    void finish()
    {
        if (repeatCount_ > 0)
            writeRepeat(repeatCount_);
        else if (literalCount_ > 0)
            writeLiteral(literalCount_);
        // The end marker is written for empty input too.
        out_.put(128);
    }

private:
    void writeLiteral(int count)
    {
        out_.put(static_cast<uint8_t>(count - 1));
        out_.put(literal_, count);
    }

    void writeRepeat(int count)
    {
        // Counts run from 2 to 128 and give 255 down to 129, so the end marker 128 cannot arise
        // here.
        out_.put(static_cast<uint8_t>(257 - count));
        out_.put(previous_);
        repeatCount_ = 0;
    }

    FtBlockWriter& out_;
    // One slot more than the longest literal run, for the byte held back.
    uint8_t literal_[129];
    int literalCount_ = 0;
    int repeatCount_ = 0;
    uint8_t previous_ = 0;
};

} // namespace

int FtEncodeRunLength(FtCMemBlockTD& source, FtCMemBlockTD& destination)
{
    // Releases the old buffer rather than dropping it, which would leak.
    FtMemClear(destination);
    FtBlockWriter out(destination, FtBlockWriter::Unlimited);
    RunLengthEncoder encoder(out);
    if (source.buffer != nullptr) {
        for (int32_t i = 0; i < source.length; ++i)
            encoder.add(source.buffer[i]);
    }
    encoder.finish();
    return out.flush();
}
