// The text that ends the open line, for a text that continues its word.
#include "FOTree/TrailingLineText.h"

#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>

namespace RynEngine {

UnicodeString trailingLineText(FContext* ctx)
{
    if (ctx && ctx->getCurrentLineArea() && ctx->getLastTextArea()
        && ctx->getLastTextArea()->isTrailingIn(ctx->getCurrentLineArea()))
        return ctx->getLastTextArea()->getText();
    return UnicodeString();
}

} // namespace RynEngine
