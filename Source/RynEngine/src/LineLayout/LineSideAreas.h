#pragma once
// What the texts set beside a line (its number, its continued-line mark)
// share: where a line takes them, and the script of their text.

#include <unicode/unistr.h>

namespace RynCommon {
class RyLang;
class RyScript;
} // namespace RynCommon

namespace RynEngine {

class LineArea;
class RySettings;

// Whether texts may stand beside the line: it lies in a flow, not inside
// another line, a list-item label, a footnote, a float or a side note.
bool lineTakesSideAreas(const LineArea* line);

// Latin, unless the text holds a piece of another script (common and
// inherited characters, digits and arrows among them, count as Latin):
// then that piece's script and language.
void lineSideTextScript(const icu::UnicodeString& text, RySettings* settings,
                        RynCommon::RyScript& script, RynCommon::RyLang& lang);

} // namespace RynEngine
