/*
 * Turns a float into decimal text without an exponent. NaN, infinities and zero are settled first,
 * so the later steps see a finite nonzero value. std::to_chars then supplies the shortest digits
 * with a power of ten, which decides where the point goes and how many zeros fill the gap.
 */
#include "object/KwPDFRealText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace KwPDFNS {

std::string realText(float value)
{
    if (std::isnan(value))
        return "0";
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<float>::max(), value);
    if (value == 0)
        return "0"; // negative zero too
    // The shortest digits that read back, in scientific form (such as
    // -1.234567e+06), then written out in plain decimal notation.
    char scientific[32];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
        std::chars_format::scientific);
    std::string_view text(scientific, static_cast<size_t>(result.ptr - scientific));
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // Digits before the point: 1.5e+03 gives 4, so 15 is padded to 1500; 1.25e+01 gives 2, so
    // 12.5; 1.23e-03 gives -2, so 0.00123.
    int integerDigits = exponent + 1;
    std::string out = value < 0 ? "-" : "";
    if (integerDigits <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-integerDigits), '0');
        out += digits;
    } else if (static_cast<size_t>(integerDigits) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(integerDigits) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(integerDigits));
        out += '.';
        out += digits.substr(static_cast<size_t>(integerDigits));
    }
    return out;
}

} // namespace KwPDFNS
