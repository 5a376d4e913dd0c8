#pragma once

#include <KwCommon/KwExport.h>

namespace KwCommonNS {

// Marks what the calling thread allocates while this object lives as meant to
// last for the whole process: tables built once and then read by every thread
// without a lock. A KwValue keeps an object pointer split across its two
// words, where the leak checker of sanitized builds cannot follow it, so the
// objects such tables hold would be reported as leaks at exit. Outside
// sanitized builds this does nothing.
class KWCOMMON_API KwProcessLifetime {
public:
    KwProcessLifetime();
    ~KwProcessLifetime();
    KwProcessLifetime(const KwProcessLifetime&) = delete;
    KwProcessLifetime& operator=(const KwProcessLifetime&) = delete;
};

} // namespace KwCommonNS
