// The hyphenation character a text area shows at a line break.
#include <RynEngine/LineLayout/TextArea.h>

namespace RynEngine {

UnicodeString Area::getHyphenationCharacter(const Area* area)
{
    const TextArea* text = area ? kw_cast<TextArea>(const_cast<Area*>(area)) : nullptr;
    return text ? text->getHyphenationText() : UnicodeString();
}

} // namespace RynEngine
