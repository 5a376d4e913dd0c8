#pragma once

#include <RynEngine/RynEngineExport.h>

#include <unicode/unistr.h>

namespace RynEngine {

struct WhiteSpaceTraits;

// Rewrites the white space of a text before it is cut into runs, by the
// linefeed-treatment, white-space-treatment and white-space-collapse of its
// object: blanks around linefeeds, linefeeds turned into spaces, zero-width
// spaces or dropped, runs of spaces collapsed. With expandTabs (and no
// collapsing) a tab becomes four spaces.
RYNENGINE_API void applyWhiteSpaceTreatment(const WhiteSpaceTraits& traits,
                                            icu::UnicodeString& text, bool expandTabs);

} // namespace RynEngine
