// Formats numbers with an outside format text, grouping separator and
// grouping size.

#include "FuzzText.h"

#include <KwCommon/KwLang.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwUtil.h>

#include <cstring>

using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    // Bits 0 to 2 choose the language, bits 3 and 4 the letter value, bit 6 small numbers and bit
    // 7 UTF-16 text.
    uint8_t flags = in.byte();
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | in.byte();
    int64_t value;
    // Copies the bit pattern, so negative numbers and both ends of the range can occur.
    std::memcpy(&value, &bits, sizeof value);
    // Mostly small numbers, which every sequence can show.
    if (flags & 0x40)
        value %= 100000;
    int16_t group = int16_t((in.byte() << 8) | in.byte());
    // The first line is the format, and the rest is the grouping separator.
    auto parts = KwCommonFuzz::splitLines(in.rest(flags & 0x80), 2);

    static const char* const langs[] = { "", "en", "no", "da", "sv", "fi", "ja", "he" };
    static const KwNameEnum letterValues[] = { KN_auto, KN_alphabetic, KN_traditional };
    KwLang lang(langs[flags & 7]);
    // Two bits give 0 to 3; the remainder maps 3 back to the first entry.
    KwName letterValue(letterValues[((flags >> 3) & 3) % 3]);
    KwUtil::formatNumber(value, parts[0], parts[1], group, lang, letterValue);
    return 0;
}
