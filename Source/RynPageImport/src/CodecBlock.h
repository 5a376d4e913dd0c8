#pragma once

#include <Codec/FtMemBlock.h>

namespace RynPageImportNS {

// A memory block of the codec, cleared on every way out.
class OwnedBlock {
public:
    OwnedBlock() { FtMemInit(block, 0); }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    ~OwnedBlock() { FtMemClear(block); }
    FtCMemBlockTD block;
};

} // namespace RynPageImportNS
