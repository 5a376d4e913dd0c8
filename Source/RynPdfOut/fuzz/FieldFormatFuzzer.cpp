// Arbitrary text against an arbitrary value format: the first 36 bytes are
// the nine format words (the kind folded to 0 to 6 most of the time), the
// rest UTF-16 units of the value, lone surrogates included. Formatting the
// value and making the two viewer scripts must not crash, hang or read past
// the text; a number format always shows a digit.

#include "../src/PdfAcroFormFormat.h"
#include "../src/PdfFormScripts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

PDFAcroForm::ClockReading fieldFormatFuzzClock()
{
    PDFAcroForm::ClockReading r;
    r.year = 2024;
    r.month = 2;
    r.day = 29;
    r.hour = 23;
    r.minute = 59;
    r.second = 59;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 36)
        return 0;
    PDFAcroForm::setClock(fieldFormatFuzzClock);
    std::array<int32_t, 9> format {};
    std::memcpy(format.data(), data, 36);
    if (format[8] >= 0)
        format[8] %= 7;
    // Decimals are taken small most of the time so that runs stay quick.
    if (format[2] > 64 && (format[2] & 0x100) == 0)
        format[2] %= 64;
    icu::UnicodeString value;
    for (size_t i = 36; i + 1 < size; i += 2)
        value.append(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    icu::UnicodeString keystroke, script;
    PdfFormatScripts(format, keystroke, script);
    PdfFormatShownValue(format, value);
    if (format[8] == 1 || format[8] == 2) {
        bool digit = false;
        for (int32_t i = 0; i < value.length(); ++i)
            digit = digit || (value.charAt(i) >= u'0' && value.charAt(i) <= u'9');
        if (!digit)
            std::abort();
    }
    return 0;
}
