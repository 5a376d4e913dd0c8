// The text that ends the open line, for a text that continues its word.
#include "FOTree/TrailingLineText.h"

#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>

namespace RynEngine {

namespace {

// An inline container that holds nothing but such containers: one just
// opened for the text that comes next.
bool isEmptyOpenedContainer(const Area* area)
{
    if (!area->isInline() || area->isText())
        return false;
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (!isEmptyOpenedContainer(c))
            return false;
    return true;
}

// Whether only empty containers follow the area on its way up to the line.
bool endsOpenLine(const Area* area, const Area* line)
{
    for (const Area* a = area; a; a = a->getParentArea()) {
        if (a == line)
            return true;
        for (const Area* s = a->getNextSiblingArea(); s; s = s->getNextSiblingArea())
            if (s->isNormalArea() && !isEmptyOpenedContainer(s))
                return false;
    }
    return false;
}

} // namespace

UnicodeString trailingLineText(FContext* ctx)
{
    if (ctx && ctx->getCurrentLineArea() && ctx->getLastTextArea()
        && endsOpenLine(ctx->getLastTextArea(), ctx->getCurrentLineArea()))
        return ctx->getLastTextArea()->getText();
    return UnicodeString();
}

} // namespace RynEngine
