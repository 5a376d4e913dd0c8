#pragma once

#include <cstdint>
#include <functional>

#include "FileInfo.h"

namespace RynPageImportNS {

class CSourFile;

// Runs read on the value of key in the source's catalog: for a reference,
// on a reader standing at the body of the object it names, with that
// object's number and generation; for a value written in the catalog, at
// the value, with the catalog's. The main reader's position and state are
// restored. False when the catalog has no such key, cannot be read, or
// read answers false. ref, when given, receives the reference the value
// is (number 0 for a value written in the catalog), read or not.
bool withCatalogValue(CSourFile& main, const char* key,
                      const std::function<bool(CSourFile& reader, int32_t num, int32_t gen)>& read,
                      ObjKey* ref = nullptr);

} // namespace RynPageImportNS
