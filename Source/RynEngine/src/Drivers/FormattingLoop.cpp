// The formatting loop: the steps of the walk over the FO tree that visit
// one formatting object each and call its hooks, the page step that may
// pause a long text or a block's lines between two pages, and the replay of
// a restart thrown out of a step.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "Index/IndexKeyRegistry.h"
#include "LineLayout/LineArea.h"

#include "Formatter/PausedText.h"
#include "Formatter/Reflower.h"

#include <KwCommon/KwNameEnum.h>

#include <memory>
#include <vector>

namespace RynEngine {

namespace {

// The close of a block pauses between lines only while its open line holds
// more than this many lines' width: a paragraph over pages.
constexpr float kPauseBlockCloseFromLines = 8.0f;

} // namespace

FObject* FContext::formatNextPageStep()
{
    pageStep_ = stepDepth_ == 0;
    return formatNextNode();
}

FObject* FContext::formatNextNode(FObject* stop)
{
    ++stepDepth_;
    struct StepEnd {
        FContext& context;
        ~StepEnd()
        {
            if (--context.stepDepth_ == 0)
                context.pageStep_ = false;
        }
    } stepEnd { *this };
    // A paused text goes on first: its visit is not over.
    if (pausedText_ && stepDepth_ == 1)
        return goOnWithPausedText();
    KwTreeIterator saved = treeIterator_;
    KwNode* savedStart = pendingStart_;
    FObject* node = nextFONode();
    if (!node)
        return nullptr;
    if (node == stop) {
        treeIterator_ = saved;
        pendingStart_ = savedStart;
        return nullptr;
    }
    try {
        if (treeIterator_.atPostVisit()) {
            // A long paragraph's lines are broken at its block's end: there
            // the step may pause between lines, so that the pages before
            // are handed out; the next step comes back to the block's end.
            if ((pausedBlockClose_ == node || mayPauseBlockClose(node)) && closeBlockLinesPausing(node)) {
                treeIterator_ = saved;
                pendingStart_ = savedStart;
                return node;
            }
            node->finishFormat();
            node->endFormat();
            if (!trialPass_ && indexKeys_->hasPending())
                indexKeys_->closeObject(node, currentArea_.get());
            flushPendingReflow();
            return node;
        }
        flushPendingReflow();
        if (!trialPass_)
            indexKeys_->registerObject(node);
        bidiTreeChanged_ = false;
        node->beginFormat();
        if (bidiTreeChanged_) {
            bidiTreeChanged_ = false;
            treeIterator_ = saved;
            pendingStart_ = savedStart;
            return node;
        }
        if (node->isInline() && !openLine_.lineArea)
            previousNodeFrom(node, true);
        else
            node->format();
        return node;
    } catch (FObject* thrown) {
        return thrown;
    } catch (Reflower reflower) {
        return replayThrown(reflower);
    }
}

FObject* FContext::replayThrown(Reflower& reflower)
{
    const bool savedReLayout = reLayout_;
    const bool savedNoPageBreak = noPageBreak_;
    // A flow that was not reflowed yet is replayed without page breaks:
    // its content goes where it stood, and its reflow breaks it after.
    auto* flow = kw_cast<FlowReferenceArea>(reflower.getRestartArea());
    if (!noPageBreak_ && flow && !flow->getReflowMark())
        noPageBreak_ = true;
    floatMovedInReLayout_ = false;
    replaysUnderWay_.push_back(thrownReplay_);
    struct ReplayEnd {
        std::vector<ReplayRequest>& under;
        ~ReplayEnd() { under.pop_back(); }
    } replayEnd { replaysUnderWay_ };
    reflower.restore();
    noPageBreak_ = savedNoPageBreak;
    reLayout_ = savedReLayout;
    FObject* current = getCurrentFONode();
    return current ? current : previousFONode();
}

bool FContext::mayPauseText(const FObject* object) const
{
    if (!pageStep_ || stepDepth_ != 1 || !object || !object->isText() || trialPass_ || reLayout_
        || noPageBreak_ || openSavers_ > 0 || recordReferenceAreas_ || recordReferenceAreas2_
        || treeIterator_.getCurrentNode() != object || treeIterator_.atPostVisit()
        || isInNumberContent())
        return false;
    const Area* reference = getCurrentReferenceArea();
    return reference && reference->isFlowReferenceArea();
}

FObject* FContext::goOnWithPausedText()
{
    std::shared_ptr<PausedText> paused = std::move(pausedText_);
    FObject* node = paused->object;
    try {
        formatTextRuns(paused->input, node, paused.get());
        return node;
    } catch (FObject* thrown) {
        return thrown;
    } catch (Reflower reflower) {
        return replayThrown(reflower);
    }
}

bool FContext::mayPauseBlockClose(const FObject* block) const
{
    if (!pageStep_ || stepDepth_ != 1 || !block || block->getFOName() != KwName(KN_block) || trialPass_
        || reLayout_ || noPageBreak_ || openSavers_ > 0 || recordReferenceAreas_ || recordReferenceAreas2_
        || treeIterator_.getCurrentNode() != block || !treeIterator_.atPostVisit() || isInNumberContent()
        || !openLine_.lineArea)
        return false;
    const Area* reference = getCurrentReferenceArea();
    if (!reference || !reference->isFlowReferenceArea())
        return false;
    const KwLength measure = openLine_.lineArea->getIPDim();
    const KwLength content = openLine_.lineArea->getContentAmount().getOptimum();
    return !measure.isAuto() && !content.isAuto() && measure * kPauseBlockCloseFromLines < content;
}

} // namespace RynEngine
