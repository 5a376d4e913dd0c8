#pragma once

#include <Codec/FtMemBlock.h>

#include <cstdint>

// FtDecodeFlate with the cap on the decoded size given by the caller: output
// beyond maxDecodedBytes fails with result 2 and leaves the destination as it
// was. FtDecodeFlate passes CodecLimits::kMaxDecodedBytes; tests pass small
// caps.
int FtDecodeFlateWithLimit(
    FtCMemBlockTD& source, FtCMemBlockTD& destination, int64_t maxDecodedBytes);
