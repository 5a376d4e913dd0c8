#include "Formatter/FContextSaver.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>

#include <RynText/RyBidiManager.h>
#include <RynText/RyTextSplitter.h>

namespace RynEngine {

FContextSaver::FContextSaver(FContext* context, bool noBreak)
    : noBreak_(noBreak)
{
    enter(context, false);
}

FContextSaver::~FContextSaver()
{
    restore();
}

void FContextSaver::enter(FContext* context, bool keepValues)
{
    (void)keepValues;
    if (!context)
        return;
    if (context_.get() == context && clone_) {
        // The pass is already open (the constructor entered it): a second
        // clone would save the pass's own state in place of the outer one,
        // and drop the outer text splitter that a text run laid out around
        // this pass is still using.
        return;
    }
    // A pass on another context: the held one ends first.
    if (context_)
        restore();
    context_ = KwPtr<FContext>(context);
    clone_ = context->clone();
    ++context->openSavers_;
    if (context->getCurrentFONode())
        context->textSplitter_ = makeKw<RynText::RyTextSplitter>(RynCommon::RyLang());
    context->bidiManager_ = makeKw<RynText::RyBidiManager>(false);
    context->openChangeBars_ = KwValue();
    if (noBreak_)
        context->noPageBreak_ = true;
    context->restartArea_ = nullptr;
    context->laterRestartArea_ = nullptr;
}

// The outer loop state with the outer text splitter, bidi manager and open
// change bars.
void FContextSaver::putStateBack()
{
    context_->copyState(*clone_);
    context_->textSplitter_ = clone_->textSplitter_;
    context_->bidiManager_ = clone_->bidiManager_;
    context_->openChangeBars_ = clone_->openChangeBars_;
}

void FContextSaver::leaveOuterLine()
{
    if (context_)
        context_->setCurrentLineArea(nullptr);
}

void FContextSaver::restore()
{
    if (context_ && clone_) {
        --context_->openSavers_;
        if (context_->trialPass_)
            context_->copyAll(*clone_);
        else
            putStateBack();
    }
    context_ = nullptr;
    clone_ = nullptr;
}

void FContextSaver::keepPosition()
{
    if (context_ && clone_) {
        --context_->openSavers_;
        clone_->treeIterator_ = context_->treeIterator_;
        clone_->pendingStart_ = context_->pendingStart_;
        putStateBack();
    }
    context_ = nullptr;
    clone_ = nullptr;
}

} // namespace RynEngine
