#pragma once

#include <Codec/FtMemBlock.h>
#include <Codec/KwMemStream.h>

#include <memory>

// A memory stream holding the block's bytes from its position, read from
// its start; null when memory is missing. The image codecs read their
// source through it.
std::unique_ptr<KwMemStream> sourceStream(const FtCMemBlockTD& source);
