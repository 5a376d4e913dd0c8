#pragma once

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

// Characters that a font lacks or that a fallback font shows, gathered per
// font, kind and Unicode block, so that a run reports each such cause once
// with the number of characters instead of once per character.
namespace RynEngine::GlyphReports {

using icu::UnicodeString;

// What a report is about: the face, a fallback or a missing glyph, and the
// block of the characters.
struct Cause {
    UnicodeString face;
    bool fallback = false;
    int32_t block = 0;
    bool operator<(const Cause& o) const
    {
        return std::tie(face, fallback, block) < std::tie(o.face, o.fallback, o.block);
    }
};

// The first character of a cause with its place, and the distinct
// characters of the cause.
struct Tally {
    int32_t errorCode = 0;
    int32_t first = 0;
    std::set<int32_t> codes;
    UnicodeString source;
    int32_t line = -1;
    int32_t column = -1;
    size_t order = 0;
    // Reported when it first occurred (a warning, which may end the run
    // there); not reported again.
    bool issued = false;
};

// Any thread may note and take.
class Collector {
public:
    // Counts a character of a cause once; the first one of the cause
    // fixes the code, the place and the message's level. True for the
    // first one; issued marks the cause as reported already.
    bool note(const Cause& cause, int32_t code, int32_t errorCode, const UnicodeString& source,
        int32_t line, int32_t column, bool issued);
    // One error per cause noted since the last call and not issued, in
    // the order the causes first occurred; the collector is empty
    // afterwards.
    std::vector<KwCommonNS::KwError> take();

    // The message of a cause: the first character as a single report
    // names it, then, for more than one, the count and the range.
    static UnicodeString message(const Cause& cause, const Tally& tally);

private:
    KwCommonNS::KwLock lock_;
    std::map<Cause, Tally> tallies_;
};

} // namespace RynEngine::GlyphReports
