#pragma once

#include "FileInfo.h"

#include <cstdint>

namespace RynPageImportNS {

class CSourFile;

// Lookups in the object table of the reader's main reader. An absent key
// gives an all-zero entry.
XrefEntry findEntry(CSourFile& reader, int32_t num, int32_t gen, int32_t flags = 0);
XrefEntry findObjectStreamEntry(CSourFile& reader, int32_t streamNumber);
// Fills objectStarts once: every type 1 offset, then every known position.
void buildObjectStarts(CSourFile& reader);
// The member of objectStarts that follows the entry's own offset; INT32_MAX
// when the entry is absent, its offset is not a member or none follows.
int32_t nextObjectStart(CSourFile& reader, int32_t num, int32_t gen, int32_t flags = 0);
// The entry's type, 0 when absent.
uint8_t entryType(CSourFile& reader, int32_t num, int32_t gen, int32_t flags = 0);

} // namespace RynPageImportNS
