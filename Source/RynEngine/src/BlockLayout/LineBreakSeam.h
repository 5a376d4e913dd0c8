#pragma once

// The line-break rules as the keep evaluation between inline areas asks
// them: the character-pair rule with the context's character sets, the
// text preparation for the iterator (CJK and quotation substitutions) and
// the line-break iterator of the script.

#include <KwCommon/KwLang.h>
#include <KwCommon/KwScript.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {

struct LineBreakCharacterSets;

namespace linebreak_seam {

// 0 no break, 1 break, 2 undecided (ask the iterator). before and after
// are the characters on both sides.
int32_t classifyPair(UChar32 before, UChar32 after, const LineBreakCharacterSets* rules);
// The text as the iterator is to see it (same length).
icu::UnicodeString prepareCJK(const icu::UnicodeString& text, bool lineBreakNormal,
                              bool externalCodes);
icu::UnicodeString prepareOther(const icu::UnicodeString& text, const KwCommonNS::KwLang& lang);
// Whether offset is a line-break boundary of text.
bool isBoundary(const icu::UnicodeString& text, int32_t offset, KwCommonNS::KwScript script,
                const KwCommonNS::KwLang& lang);

} // namespace linebreak_seam
} // namespace RynEngine
