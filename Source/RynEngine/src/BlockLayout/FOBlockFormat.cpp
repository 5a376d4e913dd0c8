// The layout steps of fo:block: opens a block area in the current area when
// the loop enters it and closes it (with its last line) when the loop leaves
// it.
#include "FOTree/FOBlockElements.h"

#include "Bidi/Bidi.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>

#include <RynText/RyTextSplitter.h>

namespace RynEngine {

void FOBlock::format()
{
    FContext* ctx = getFContext();
    lineAreaOpened_ = false;
    if (!ctx)
        return;
    if (RynText::RyTextSplitter* splitter = ctx->getTextSplitter())
        splitter->resetSplitter();
    Bidi::pushResetEmbedLevel(this);
    KwPtr<Area> area = createArea(KwName(KN_BlockArea), ctx->getCurrentArea());
    if (area)
        ctx->pushArea(area.get());
    ctx->breakPage(false, 0);
}

void FOBlock::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    if (ctx->getCurrentLineArea())
        ctx->closeLine();
    Area* current = ctx->getCurrentArea();
    if (current && current->getGeneratedBy() == this)
        ctx->popArea();
    Bidi::popResetEmbedLevel(this);
}

} // namespace RynEngine
