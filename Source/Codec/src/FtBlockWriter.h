#pragma once

#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>

#include <cstdint>

// Gathers output bytes in a small buffer and appends them to a memory block
// whenever it is full. The first failure sticks: later bytes are dropped and
// flush() answers it. Writers of decoded data also stop at CodecLimits::kMaxDecodedBytes
// (result 2).
class FtBlockWriter {
public:
    enum Limit { Unlimited, DecodedSizeLimit };

    FtBlockWriter(FtCMemBlockTD& block, Limit limit)
        : block_(block)
        , limit_(limit == DecodedSizeLimit ? CodecLimits::kMaxDecodedBytes : INT64_MAX)
    {
    }

    void put(uint8_t byte)
    {
        if (used_ == sizeof(buffer_))
            drain();
        buffer_[used_++] = byte;
    }

    void put(const uint8_t* bytes, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            put(bytes[i]);
    }

    // True once the output would pass the decoded-size limit or a write
    // failed; callers stop decoding then.
    bool failed() const { return result_ != FT_OK; }

    // Appends what is pending; answers the first failure or 0.
    int flush()
    {
        drain();
        return result_;
    }

private:
    void drain()
    {
        if (result_ == FT_OK) {
            written_ += used_;
            if (written_ > limit_)
                result_ = FT_ERR_MEMORY;
            else
                result_ = FtMemWriteData(block_, buffer_, used_);
        }
        used_ = 0;
    }

    FtCMemBlockTD& block_;
    int64_t limit_;
    uint8_t buffer_[1024];
    int32_t used_ = 0;
    int64_t written_ = 0;
    int result_ = FT_OK;
};
