#pragma once
// What the texts set beside a line (its number, its continued-line mark)
// share: where a line takes them, and the script of their text.

#include <KwCommon/KwWritingMode.h>

#include <unicode/unistr.h>

namespace RynCommon {
class RyLang;
class RyScript;
} // namespace RynCommon

namespace RynEngine {

class Area;
class LineArea;
class RySettings;
class TextArea;

// Whether texts may stand beside the line: it lies in a flow, not inside
// another line, a list-item label, a footnote, a float or a side note.
bool lineTakesSideAreas(const LineArea* line);

// Latin, unless the text holds a piece of another script (common and
// inherited characters, digits and arrows among them, count as Latin):
// then that piece's script and language.
void lineSideTextScript(const icu::UnicodeString& text, RySettings* settings,
                        RynCommon::RyScript& script, RynCommon::RyLang& lang);

// The turn of the line against the sheet: the reference orientations of
// its page, region and other ancestors together, 0 to 359 degrees.
KwOrientation lineNumberPageTurn(const LineArea* line);

// On a turned page: wraps the number (a child of the line) in an inline
// viewport holding a reference area turned back by the page's turn, a
// line and the number, so that the number reads upright; false when the
// page is not turned.
bool wrapLineNumberUpright(LineArea* line, TextArea* number);

// Sizes the wrapper of a wrapped number from the number's extents and
// answers it (the area to place beside the line); null when not wrapped.
Area* sizeUprightLineNumber(TextArea* number);

// The line a number stands beside, wrapped or not.
LineArea* lineOfLineNumber(const TextArea* number);

} // namespace RynEngine
