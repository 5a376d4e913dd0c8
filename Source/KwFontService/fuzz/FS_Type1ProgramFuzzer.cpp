// Fuzz entry point: a whole Type 1 program file through the clear-text
// reader of its form (segmented when it starts with 0x80, else text) and
// the split into clear text, private part and trailer that embedding uses.
#include "FuzzInput.h"

#include "type1/FS_Type1PFA.h"
#include "type1/FS_Type1PFB.h"
#include "type1/T1_Cipher.h"
#include "type1/T1_ProgramLayout.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const bool segmented = size > 0 && data[0] == 0x80;
    {
        FuzzInput buf(data, size);
        std::istream in(&buf);
        const KwCommonNS::KwUri uri;
        KwCommonNS::KwError error;
        if (segmented)
            KwCommonNS::makeKw<FS_Type1PFB>(nullptr, uri, nullptr)->parseFont(&error, &in);
        else
            KwCommonNS::makeKw<FS_Type1PFA>(nullptr, uri, nullptr)->parseFont(&error, &in);
    }
    T1_ProgramParts parts;
    if (segmented ? splitT1SegmentedProgram(file, parts) : splitT1TextProgram(file, parts)) {
        t1Decrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(parts.privatePart.data()),
                                     parts.privatePart.size()),
                  kT1EexecKey);
        t1PlainPrivatePartEnd(parts.privatePart);
    }
    return 0;
}
