/*
 * Passes the element's inner text, trimmed, to the formatting context as current title, if there
 * is one.
 */
#include "FOTree/FOTitle.h"

#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

FOTitle::~FOTitle() = default;

void FOTitle::format()
{
    if (FContext* context = getFContext()) {
        UnicodeString text = getInnerText();
        context->setCurrentTitle(text.trim());
    }
}

} // namespace RynEngine
