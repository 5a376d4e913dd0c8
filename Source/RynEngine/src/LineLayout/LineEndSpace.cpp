// Whether the content of a line ends with a space, which the white-space
// treatment of the text after it asks.
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/LineLayout/TextArea.h>

namespace RynEngine {

// Walks the line's content back from its end: the last text with any
// characters decides; anything else that is a whole unit ends the search.
bool FObject::endsWithSpace(const Area* lineArea) const
{
    NormalAreaWalker w(const_cast<Area*>(lineArea), NormalAreaWalker::StopAfter, true);
    for (; w.area && w.stop != NormalAreaWalker::StopEnd; w.previous()) {
        if (w.stop < NormalAreaWalker::StopLine)
            continue;
        if (w.stop != NormalAreaWalker::StopText)
            return false;
        const auto* text = kw_cast<TextArea>(w.area);
        const UnicodeString chars = text ? text->getReplacedText() : UnicodeString();
        if (!chars.isEmpty())
            return chars.charAt(chars.length() - 1) == u' ';
    }
    return false;
}

} // namespace RynEngine
