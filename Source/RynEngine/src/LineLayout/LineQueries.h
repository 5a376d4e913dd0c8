#pragma once

// Small read-only questions that line building asks of areas and
// characters while it breaks, hyphenates, indents and aligns lines.
#include <RynEngine/Properties/RySpace.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {

using icu::UnicodeString;

class Area;
class NormalAreaWalker;
class TextArea;

namespace LineQueries {

// A copy of the walker moved back to its last area stop; the walker itself
// does not move.
RYNENGINE_API NormalAreaWalker peekLastStop(const NormalAreaWalker& walker);

// The text area at the last area stop of an area's inline content (a line
// or an inline container), or null when that stop is another area or there
// is none.
RYNENGINE_API TextArea* lastTextArea(const Area* area);

// The area's last text ends with its hyphenation character, '-' or U+2010.
RYNENGINE_API bool endsWithHyphen(const Area* area);

// The area's last text ends with a forced line break character.
RYNENGINE_API bool endsWithHardBreak(const Area* area);

// The number of inline areas inside the area whose space-start is of the
// kind.
RYNENGINE_API int32_t countSpaceKind(const Area* area, RySpace::SSType kind);

RYNENGINE_API bool isSpaceOrZeroWidthSpace(UChar32 c);

// Code points of [start, end) that take a position of their own: Thai
// signs, vowels and tone marks above or below and unassigned points do
// not count.
RYNENGINE_API int32_t countThaiSpacingCharacters(const UnicodeString& text, int32_t start,
                                                 int32_t end);

// The text with its last character replaced by one that breaks the same
// way; zerizev: the text holds external character codes.
RYNENGINE_API UnicodeString substituteBreakTestCharacter(const UnicodeString& text, bool zerizev);

// The value is true or the keyword auto.
RYNENGINE_API bool isTrueOrAuto(const KwCommonNS::KwValue& value);

} // namespace LineQueries
} // namespace RynEngine
