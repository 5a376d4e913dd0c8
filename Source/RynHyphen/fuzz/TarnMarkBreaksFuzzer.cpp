// Marks random UTF-16 text (unpaired surrogates and NULs included) in a
// random language number, known or not, and checks the contract: -1, -2 or
// a count of at least 0 with exactly one mark per unit, each mark one of
// the final kinds, and nothing written past the buffers (the sanitizers
// see the buffers' exact ends).

#include "TarnCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace RynHyphen;

namespace {

[[noreturn]] void tarnFuzzFail()
{
    std::abort();
}

bool tarnFuzzFinalMark(char m)
{
    return m == '.' || m == 'h' || m == 'c' || m == 'd' || (m >= '0' && m <= '9');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Mostly known languages, sometimes any number.
    const int language = data[0] < 200 ? data[0] % 52 : static_cast<int8_t>(data[0]) * 3;
    ++data;
    --size;
    const size_t n = size / 2;
    auto text = std::make_unique<char16_t[]>(n + 1);
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    auto marks = std::make_unique<char[]>(n + 1);
    auto letters = std::make_unique<unsigned char[]>(n + 1);
    const int r = tarnMarkBreaks(language, std::u16string_view(text.get(), n), std::span<char>(marks.get(), n + 1),
        std::span<unsigned char>(letters.get(), n + 1));
    if (r < -2)
        tarnFuzzFail();
    if (r >= 0) {
        if (marks[n] != 0 || std::strlen(marks.get()) != n)
            tarnFuzzFail();
        for (size_t i = 0; i < n; ++i)
            if (!tarnFuzzFinalMark(marks[i]))
                tarnFuzzFail();
    }
    return 0;
}
