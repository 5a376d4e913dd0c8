#pragma once

// The conversions of Info texts between the source's byte order and the
// caller's: a text is 16-bit units ended by a 0 unit, at most 255 kept.

#include <RynLinearizer/LinearizerTypes.h>

#include <array>
#include <cstdint>

namespace RynLinearizer {

inline constexpr uint16_t kMarkInOrder = 0xFEFF; // the units were stored low byte first
inline constexpr uint16_t kMarkSwapped = 0xFFFE; // the usual high-byte-first order

// A text exported from the source (two bytes a unit, the first the low
// byte): a leading byte-order mark is removed with every language escape
// (escape, language, closing escape), and after 0xFFFE every kept unit has
// its bytes swapped, so that the text holds UTF-16 in machine order. A text
// without a mark stays as it is.
void readableSourceText(uint16_t (&text)[PdfInfoDic::kTextUnits]);

// The eight texts of a record, each through readableSourceText.
void readableSourceTexts(PdfInfoDic& info);

// A text for the output: 0xFEFF put in front unless it starts with a mark
// (a text of 255 units loses its last one; an empty text stays empty).
void markedOutputText(uint16_t (&text)[PdfInfoDic::kTextUnits]);

// A fresh record with the caller's texts marked for the output and its
// trapped code; the dates keep their defaults, since the output's dates are
// the time of the run.
PdfInfoDic outputInfoFrom(const PdfInfoDic& info);

using InfoText = uint16_t[PdfInfoDic::kTextUnits];

// The eight texts of a record in their order: author, creator, producer,
// title, subject, keywords, GTS_PDFXVersion, GTS_PDFXConformance.
inline std::array<InfoText*, 8> textsOf(PdfInfoDic& info)
{
    return {&info.author, &info.creator, &info.producer, &info.title,
            &info.subject, &info.keywords, &info.gtsPdfxVersion, &info.gtsPdfxConformance};
}

inline std::array<const InfoText*, 8> textsOf(const PdfInfoDic& info)
{
    return {&info.author, &info.creator, &info.producer, &info.title,
            &info.subject, &info.keywords, &info.gtsPdfxVersion, &info.gtsPdfxConformance};
}

} // namespace RynLinearizer
