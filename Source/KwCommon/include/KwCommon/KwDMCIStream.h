#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

namespace KwCommonNS {

// The character-conversion stream. So far only its process-wide folder of
// code tables, which every root of the settings sets and nothing reads yet.
class KWCOMMON_API KwDMCIStream {
public:
    static void setDMCTablePath(const icu::UnicodeString& path);
    static icu::UnicodeString getDMCTablePath();
};

} // namespace KwCommonNS
