// The column questions of the formatting context: the multi-column
// reference area the current area stands in, and the hand-over of an
// object that begins to the columns or spans it falls into.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include "FOTree/FOPageSequence.h"

#include "Columns/MultiColumnManager.h"
#include "Columns/SpanChanges.h"
#include "Formatter/FContextSupport.h"

namespace RynEngine {

namespace {

using FContextSupport::selfOrAncestor;

} // namespace

void FContext::prepareSpanBlock(FObject* block)
{
    if (!block || block->isCSS())
        return;
    // Columns of a block container switch between rows and spanning parts
    // through their own manager.
    Area* multi = getCurrentMultiColumnReferenceArea();
    if (multi && !kw_cast<MainReferenceArea>(multi)) {
        if (auto* columns = kw_cast<MultiColumnReferenceArea>(multi))
            if (auto* manager = kw_cast<MultiColumnManager>(columns->getMultiColumnManager())) {
                manager->serve(columns);
                manager->beginBlock(block);
            }
        return;
    }
    if (auto* sequence = kw_cast<FOPageSequence>(pageSequence_))
        Columns::checkSpanChange(*sequence, block);
}

Area* FContext::getCurrentMultiColumnReferenceArea() const
{
    return selfOrAncestor(
        currentArea_.get(), [](Area* a) { return kw_cast<MultiColumnReferenceArea>(a); });
}

} // namespace RynEngine
