#pragma once

#include <RynEngine/LineLayout/BreakOpportunities.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>

#include <cstdint>

namespace RynEngine {

class TextArea;

// Flags of LineArea::findTextBreak.
namespace TextBreakFlag {
constexpr int32_t FINAL_LINE = 1;         // final line, first area examined
constexpr int32_t SUPPRESS_SPACES = 2;    // spaces are dropped at line breaks
constexpr int32_t BREAK_ANYWHERE = 4;     // the character iterator
constexpr int32_t FITS_AT_MINIMUM = 8;    // the line fits at its minimum
constexpr int32_t MINIMUM_MODE = 16;      // the caller measures minimums
constexpr int32_t SQUEEZE_32 = 32;        // the squeeze property is on
constexpr int32_t SQUEEZE_64 = 64;        // ... and still usable on this line
constexpr int32_t SQUEEZE_128 = 128;
constexpr int32_t RETRY = 256;            // the search's own retry
} // namespace TextBreakFlag

// The hyphenation counts a break search reads once.
struct HyphenationCounts {
    int32_t remain = 2;        // hyphenation-remain-character-count
    int32_t push = 2;          // hyphenation-push-character-count
    int32_t minimumWord = 1;   // the minimum length of a hyphenated word
    int32_t ladder = 0;        // hyphenation-ladder-count (0: no limit)
};

// What the break search reads from a text area's properties and context.
struct RYNENGINE_API TextBreakProperties {
    // hyphenate true or auto.
    bool hyphenate = false;
    // hyphenate none: no break after a soft hyphen either.
    bool softHyphenBreaks = true;
    WordBreakMode wordBreak = WordBreakMode::Normal;
    bool lineBreakNormal = false;
    // hanging-punctuation: end, allow-end or force-end; last.
    bool hangEnd = false;
    bool hangLast = false;
    // The word-hyphen property.
    bool wordHyphen = true;
    // The abbreviation character count (auto: the settings' count).
    int32_t abbreviationCount = 3;
    // Emergency breaking (measuring pass, word-wrapping break-word).
    bool emergency = false;
    // The context measures the minimum content width.
    bool minimumContent = false;
    HyphenationCounts counts;
    // The hyphenation zone in points (0: none): no hyphenation once the
    // staying content reaches that close to the end edge.
    float hyphenationZone = 0;

    static TextBreakProperties of(const TextArea& text);
};

} // namespace RynEngine

namespace RynEngine {

class LineArea;

// LineArea::findTextBreak with the properties given instead of read.
RYNENGINE_API int32_t findTextBreakWith(LineArea& line, TextArea* text, KwCommonNS::KwLength available,
                                        UnicodeString& before, UnicodeString& after,
                                        int32_t flags, const TextBreakProperties& properties);

} // namespace RynEngine
