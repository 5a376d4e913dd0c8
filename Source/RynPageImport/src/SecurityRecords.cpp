#include "SecurityRecords.h"

namespace RynPageImportNS {

int decryptForSource(const SourceSecurity&, int32_t, int32_t, std::string&)
{
    return 1;
}

int encryptForOutput(const OutputSecurity&, int32_t, int32_t, std::string&)
{
    return 1;
}

} // namespace RynPageImportNS
