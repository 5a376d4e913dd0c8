// Fuzz entry point: a decrypted Type 1 private part through the CharStrings
// step (which tokenizes every charstring for its seac components), once
// keeping every entry and once for the codes of the input's first bytes.
#include "type1/FS_Type1PFA.h"
#include "type1/T1_CharStringsWriter.h"

#include <KwCommon/KwUri.h>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view part(reinterpret_cast<const char*>(data), size);
    std::string out;
    writeCharStrings(nullptr, part, out, nullptr, 0, nullptr);
    const KwCommonNS::KwPtr<FS_Type1PFA> program
        = KwCommonNS::makeKw<FS_Type1PFA>(nullptr, KwCommonNS::KwUri(), nullptr);
    const T1_EncodingMap encoding = { { 65, "A" }, { 193, "Aacute" } };
    out.clear();
    writeCharStrings(program.get(), part, out, data, static_cast<int32_t>(size < 16 ? size : 16),
                     size % 2 ? &encoding : nullptr);
    return 0;
}
