/*
 * Converts a record's fixed-size texts in place between the source's form and the forms for the
 * caller and the output. One way strips the byte-order mark and language escapes, the other puts a
 * mark in front; both keep the text ended by a 0 unit.
 */
#include "InfoText.h"

#include <algorithm>
#include <iterator>

namespace RynLinearizer {

namespace {

constexpr int kMaxUnits = PdfInfoDic::kTextUnits - 1;

uint16_t swapped(uint16_t unit)
{
    return static_cast<uint16_t>((unit << 8) | (unit >> 8));
}

} // namespace

void readableSourceText(uint16_t (&text)[PdfInfoDic::kTextUnits])
{
    const uint16_t mark = text[0];
    if (mark != kMarkInOrder && mark != kMarkSwapped)
        return;
    const bool swap = mark == kMarkSwapped;
    const uint16_t escape = swap ? swapped(0x001B) : 0x001B;
    // Writing starts one place behind reading, as the mark is skipped, so no unit is overwritten
    // before it was read.
    int out = 0;
    for (int in = 1; in <= kMaxUnits && text[in] != 0;) {
        if (text[in] == escape) {
            in += 3; // escape, language, closing escape
            continue;
        }
        text[out++] = swap ? swapped(text[in]) : text[in];
        ++in;
    }
    for (int i = out; i < PdfInfoDic::kTextUnits; ++i)
        text[i] = 0;
}

void readableSourceTexts(PdfInfoDic& info)
{
    for (InfoText* text : textsOf(info))
        readableSourceText(*text);
}

void markedOutputText(uint16_t (&text)[PdfInfoDic::kTextUnits])
{
    if (text[0] == 0 || text[0] == kMarkInOrder || text[0] == kMarkSwapped)
        return;
    // Moved from the end down; going up would copy the first unit into every place.
    for (int i = kMaxUnits - 1; i > 0; --i)
        text[i] = text[i - 1];
    text[0] = kMarkInOrder;
    text[kMaxUnits] = 0;
}

PdfInfoDic outputInfoFrom(const PdfInfoDic& info)
{
    PdfInfoDic out;
    out.trapped = info.trapped;
    const auto from = textsOf(info);
    const auto to = textsOf(out);
    for (size_t i = 0; i < to.size(); ++i) {
        std::copy(std::begin(*from[i]), std::end(*from[i]), std::begin(*to[i]));
        (*to[i])[kMaxUnits] = 0;
        markedOutputText(*to[i]);
    }
    return out;
}

} // namespace RynLinearizer
