// TO BE REPLACED by hyphenation in lines: until the line end hyphenates,
// no word is hyphenated and the break search keeps its plain break.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/LineLayout/TextBreakSearch.h>

namespace RynEngine {

bool LineArea::hyphenateAtLineEnd(TextArea* text, KwLength available, const RyLengthRange& accepted,
                                  int32_t wordStart, int32_t candidate, UnicodeString& before,
                                  UnicodeString& after, RyLengthRange& range,
                                  const HyphenationCounts& counts)
{
    (void)text;
    (void)available;
    (void)accepted;
    (void)wordStart;
    (void)candidate;
    (void)before;
    (void)after;
    (void)range;
    (void)counts;
    return false;
}

} // namespace RynEngine
