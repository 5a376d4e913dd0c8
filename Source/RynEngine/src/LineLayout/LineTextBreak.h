#pragma once

// The contract between the line breaker and the search for a break inside
// one text area, and the hyphenation of the word that crosses a line's end.

#include "LineLayout/TextBreakSearch.h"
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLang.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>

namespace RynEngine {

class LineArea;
class NormalAreaWalker;
class TextArea;

// The flags given to LineArea::findTextBreak are the TextBreakFlag bits
// of TextBreakSearch.h.

// Answers of LineArea::findTextBreak.
namespace TextBreakCode {
constexpr int32_t INSIDE = 1; // before stays, after starts the next line
constexpr int32_t INSIDE_DROPPED = 2; // as INSIDE, spaces dropped between them
constexpr int32_t HYPHENATED = 3;
constexpr int32_t THAI = 4; // hyphenation character appended to before
constexpr int32_t REPEATED_HYPHEN = 5; // the hyphen also starts after
// As HYPHENATED, but after holds only the rest of the word, its other
// points as soft hyphens: the next line's text is it followed by the text
// from where the word ends (a copy the area makes from its own text).
constexpr int32_t HYPHENATED_WORD = 6;
constexpr int32_t AT_START = 0; // no break inside; the boundary before the text is examined
constexpr int32_t NONE = -1; // no break inside nor at the start
constexpr int32_t AFTER = -2; // the only break is after the text
constexpr int32_t BEFORE = -3; // the text moves as a whole
constexpr int32_t FITS_UNACCEPTED = -4; // the text fits, no break accepted: rescan with minimum widths
} // namespace TextBreakCode

// Where hyphenation points come from: the settings' hyphenation module in
// documents, a fixed table in tests.
class RYNENGINE_API WordHyphenator {
public:
    virtual ~WordHyphenator();
    virtual bool supports(const KwCommonNS::KwLang& lang) const = 0;
    // The point at or below highest (counted in characters of the word)
    // that leaves at least remain characters before and push after; false
    // when there is none.
    virtual bool hyphenate(const icu::UnicodeString& word, const KwCommonNS::KwLang& lang,
                           int32_t highest, int32_t push, int32_t remain,
                           icu::UnicodeString& before, icu::UnicodeString& after) const = 0;
};

// The staying range of a text that begins the staying part of the text
// area (the content before the area included).
using StayingMeasure = std::function<RyLengthRange(const icu::UnicodeString&)>;

struct HyphenationRequest {
    icu::UnicodeString text; // the text area's text
    int32_t wordStart = 0; // where the word search starts
    KwLength available; // the width the staying content must fit
    RyLengthRange accepted; // staying range of the plain break
    KwCommonNS::KwLang lang;
    icu::UnicodeString hyphenChar;
    HyphenationCounts counts;
    int32_t abbreviation = 0; // after a "/", remain becomes this + 1
    bool forced = false; // a measuring pass with almost no width
    bool keepSoftHyphen = false; // unused points are not returned as soft hyphens
    bool afterSlash = false; // the word follows a "/"
};

// Chooses the hyphenation of the word that crosses the line's end: whether
// it is worth it (the plain break needs more than half the stretch it has),
// the longest part that fits, and a shrinking part only when it shrinks
// less than the plain break stretches. On true, before holds the staying
// text with the hyphenation character, after the text of the next line
// (points that did not fit come back as soft hyphens), range the staying
// content. With wordRest, when soft hyphens come back and the word stands
// in the text as the hyphenation cut it, after holds only the word's rest
// (soft hyphens included) and *wordRest where the text after the word
// starts; -1 otherwise, after then being the whole next line's text.
// A long next line's text reads request.text's buffer in place: it stays
// valid while a string sharing that buffer (the area's text) is unchanged.
// A short one is a copy of its own.
RYNENGINE_API bool chooseHyphenation(const HyphenationRequest& request,
                                     const WordHyphenator& hyphenator,
                                     const StayingMeasure& measure, icu::UnicodeString& before,
                                     icu::UnicodeString& after, RyLengthRange& range,
                                     int32_t* wordRest = nullptr);

// Hyphenates the word that crosses the line's end (from wordStart, an
// offset in the text): true with the staying text (hyphen included), the
// next line's text and the staying range; with wordRest, chooseHyphenation's
// rest of the word instead of the next line's whole text.
RYNENGINE_API bool hyphenateLineEndWord(LineArea& line, TextArea* text, KwLength available,
                                        const RyLengthRange& accepted, int32_t wordStart,
                                        icu::UnicodeString& before, icu::UnicodeString& after,
                                        RyLengthRange& range, const HyphenationCounts& counts,
                                        int32_t* wordRest);

// The hyphenator line breaking asks; null when none supports anything. A
// test may put its own in place (null puts the settings' back).
RYNENGINE_API const WordHyphenator* getLineHyphenator(const TextArea& text);
RYNENGINE_API void setLineHyphenatorForTesting(const WordHyphenator* hyphenator);

// Whether no break opportunity weaker than strength exists earlier in the
// line than the walker's position (a boundary with a smaller keep, a break
// inside an earlier text, a hyphenation point).
RYNENGINE_API bool noWeakerBreakAhead(int32_t strength, const NormalAreaWalker& position);

} // namespace RynEngine
