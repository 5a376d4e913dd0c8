#include <KwCommon/KwChar.h>
#include <KwCommon/KwColumnChars.h>

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace KwCommonNS {

namespace {

// The characters of the symbol rows (1, 2 and 8) of JIS X 0208, read once
// from ICU's EUC-JP converter: row r, cell k is the byte pair
// 0xA0 + r, 0xA0 + k. Sorted for binary search. Left empty when ICU has
// no such converter.
std::vector<char16_t> makeJisSymbols()
{
    std::vector<char16_t> symbols;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> cnv(ucnv_open("EUC-JP", &status), &ucnv_close);
    if (U_FAILURE(status) || !cnv)
        return symbols;
    for (int row : { 1, 2, 8 }) {
        for (int cell = 1; cell <= 94; ++cell) {
            const char bytes[2] = { static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell) };
            char16_t out[4];
            status = U_ZERO_ERROR;
            ucnv_reset(cnv.get());
            int32_t n = ucnv_toUChars(cnv.get(), out, 4, bytes, 2, &status);
            if (U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A)
                symbols.push_back(out[0]);
        }
    }
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

} // namespace

bool KwChar::isSymbolJIS(int32_t c)
{
    if (c < 0 || c > 0xFFFF)
        return false;
    static const std::vector<char16_t> symbols = makeJisSymbols();
    return std::binary_search(symbols.begin(), symbols.end(), static_cast<char16_t>(c));
}

bool kwIsUprightInColumn(char16_t c)
{
    if (c == 0)
        return true;
    if (c < 0x2000 || (c >= 0xFF60 && c <= 0xFF9F))
        return false;
    const bool letterlike = c >= 0x2100 && c <= 0x214F;
    return (c >= 0x2070 && !letterlike) || KwChar::isSymbolJIS(c);
}

} // namespace KwCommonNS
