// Formats a number and a text through an outside spreadsheet number-format
// text, in either date system and with or without a room in digits.

#include "FuzzText.h"

#include <KwCommon/KwXlsFormatString.h>

#include <cstring>

using namespace KwCommonNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KwCommonFuzz::FuzzReader in(data, size);
    const uint8_t flags = in.byte();
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | in.byte();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // Mostly numbers a cell holds: dates, times, money.
    if (flags & 0x40)
        value = double(int64_t(bits % 6000000000ull) - 1000000000) / 1000.0;
    const double width = (flags & 0x20) ? double(in.byte()) : 0.0;
    auto parts = KwCommonFuzz::splitLines(in.rest(flags & 0x80), 2);

    KwXlsFormatString f;
    f.dateSystem = flags & 1;
    CELLV cell;
    cell.number = value;
    cell.text = parts[1];
    icu::UnicodeString out;
    unsigned char colour = 0;
    f.fmtnum(&cell, width, parts[0], out, &colour, nullptr, KwLength(0), 0, 0, nullptr);
    f.fmtstr(&cell, width, parts[0], out, &colour);
    return 0;
}
