// Fuzz entry point: the clear-text reader of Type 1 programs on any text.
#include "type1/T1_ClearText.h"

#include <cstddef>
#include <cstdint>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    T1_ClearTextValues values;
    std::string failedKey;
    readT1ClearText(std::string_view(reinterpret_cast<const char*>(data), size), values, failedKey);
    return 0;
}
