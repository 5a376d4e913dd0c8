// The formatting context's open line: the line being filled and the last
// text area laid into it, which line layout keeps as areas open and close.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

bool isInlineBlockName(KwName n)
{
    return n == KwName(KN_GraphicViewportArea) || n == KwName(KN_InlineViewportArea)
        || n == KwName(KN_RubyContainerArea);
}

constexpr char16_t OBJECT_REPLACEMENT = 0xFFFC;

// Whether the object holds lines of its own (blocks; CSS block display
// models come with CSS layout).
bool holdsLines(const FObject* o)
{
    return o && !o->isCSS() && o->getFOName() == KwName(KN_block);
}

bool isDescendantOf(const KwNode* n, const KwNode* ancestor)
{
    for (; n; n = n->getParentNode())
        if (n == ancestor)
            return true;
    return false;
}

} // namespace

OpenLine::OpenLine() = default;

OpenLine::~OpenLine() = default;

void OpenLine::dropLineArea()
{
    lineArea = nullptr;
}

void OpenLine::copyLineArea(const OpenLine& other)
{
    lineArea = other.lineArea;
}

void FContext::trackLinesOnPush(Area* area, KwName n)
{
    if (n == KwName(KN_BidiOverrideArea) || n == KwName(KN_InlineArea) || n == KwName(KN_RubyArea)
        || n == KwName(KN_RubyBaseArea) || n == KwName(KN_RubyTextArea) || n == KwName(KN_LeaderArea)
        || n == KwName(KN_FormFieldArea)) {
        // Inline nesting keeps the line and its last text.
    } else if (kw_cast<TextArea>(area)) {
        openLine_.lastTextArea = KwPtr<TextArea>(static_cast<TextArea*>(area));
    } else if (isInlineBlockName(n)) {
        if (openLine_.lastTextArea) {
            // The object meets the text before it as an object replacement
            // character: the text's end spacing and trimming follow.
            KwPtr<TextArea> placeholder = makePlaceholderTextArea(area);
            if (placeholder)
                TextArea::adjustJunctionSpacing(placeholder.get(), openLine_.lastTextArea.get(), false);
        }
        openLine_.lastTextArea = nullptr;
    } else if (n == KwName(KN_LineArea)) {
        openLine_.lineArea = KwPtr<LineArea>(kw_cast<LineArea>(area));
        openLine_.lastTextArea = nullptr;
    } else if (n == KwName(KN_PageViewportArea)) {
        openLine_.lineArea = nullptr;
        openLine_.lastTextArea = nullptr;
    } else {
        if (area->isBlockLevel())
            openLine_.lineArea = nullptr;
        openLine_.lastTextArea = nullptr;
    }
}

void FContext::trackLinesOnPop(Area* area, KwName n)
{
    if (n == KwName(KN_LineArea)) {
        openLine_.lineArea = nullptr;
        openLine_.lastTextArea = nullptr;
    } else if (isInlineBlockName(n)) {
        openLine_.lastTextArea = makePlaceholderTextArea(area);
    }
}

void FContext::trackLineOfParent(Area* parent)
{
    if (parent->isInlineBlock())
        openLine_.lineArea = KwPtr<LineArea>(kw_cast<LineArea>(parent->getContainingLineArea()));
}

void FContext::trackLinesOnLeave(Area* area)
{
    if (area == openLine_.lineArea.get())
        openLine_.lineArea = nullptr;
}

void FContext::unbookFromOpenLine(Area* area)
{
    if (auto* line = kw_cast<LineArea>(area->getContainingLineArea()))
        line->unbookInlineArea(area);
}

KwPtr<TextArea> FContext::makePlaceholderTextArea(Area* area)
{
    FObject* by = area->getGeneratedBy();
    const bool saved = trialPass_;
    trialPass_ = true;
    KwPtr<Area> made = by ? by->createArea(KwName(KN_TextArea), currentArea_.get()) : nullptr;
    trialPass_ = saved;
    KwPtr<TextArea> text(kw_cast<TextArea>(made.get()));
    if (text) {
        // A text flag: the node flag of that bit marks links.
        text->setTextFlag(TextAreaFlag::OBJECT_PLACEHOLDER, true);
        text->setText(UnicodeString(OBJECT_REPLACEMENT));
    }
    return text;
}

void FContext::openLineArea(FObject* owner)
{
    Area* cur = currentArea_.get();
    FObject* node = getCurrentFONode();
    if (!owner && cur) {
        if (holdsLines(node) && cur->getGeneratedBy() == node)
            owner = node;
        else if (holdsLines(cur->getGeneratedBy()))
            owner = cur->getGeneratedBy();
    }
    if (!owner || !cur)
        return;
    if (owner->isCSS() && !cur->isFlowReferenceArea() && !kw_cast<BlockArea>(cur))
        return;
    prepareSpanBlock(owner);

    // The inline nesting of the previous line to carry over: the open
    // inline areas whose objects enclose the object being formatted.
    Area* toContinue = nullptr;
    if (node && owner != node && owner != node->getParentNode()) {
        Area* previousLine = nullptr;
        for (Area* a = cur; a && !previousLine; a = a->getParentArea()) {
            for (Area* c = a->getLastChildArea(); c; c = c->getPreviousSiblingArea()) {
                if (c->isNormalArea() && c->isLineArea()) {
                    previousLine = c;
                    break;
                }
            }
        }
        for (Area* d = previousLine ? previousLine->getLastChildArea() : nullptr;
             d && d->isInline() && !kw_cast<TextArea>(d) && d->getGeneratedBy()
             && isDescendantOf(node, d->getGeneratedBy());
             d = d->getLastChildArea())
            toContinue = d;
    }

    KwPtr<Area> line = owner->createArea(KwName(KN_LineArea), cur);
    pushArea(line.get());

    if (toContinue) {
        KwPtr<Area> part = toContinue->splitArea(nullptr);
        while (part) {
            Area* parent = part->getParentArea();
            if (!parent || parent->isLineArea() || !parent->isInline())
                break;
            KwPtr<Area> parentPart = parent->splitArea(nullptr);
            if (!parentPart)
                break;
            parent->removeChild(part.get());
            parentPart->appendChild(part.get());
            part = parentPart;
        }
        if (part) {
            if (Area* old = part->getParentArea())
                old->removeChild(part.get());
            line->appendChild(part.get());
            for (Area* a = part.get(); a; a = a->getFirstChildArea())
                pushArea(a);
        }
    }
    // A block records that it opened a line: its first line is behind it.
    if (owner->getFOName() == KwName(KN_block))
        owner->setFlag(FOFlag::LINE_OPENED, true);
}

bool FContext::endLine(bool force)
{
    return breakOpenLine(force, nullptr, nullptr, nullptr);
}

bool FContext::breakOpenLine(bool force, const PageViewportArea* startPage, const FObject* pausing, bool* paused)
{
    if (!openLine_.lineArea)
        return false;
    Area* cur = currentArea_.get();
    if (!force && !(cur && (cur->isLineArea() || cur->isTrailingIn(openLine_.lineArea.get()))))
        return false;
    const KwValue widowsValue = openLine_.lineArea->getTrait(FPName(KN_widows));
    const int32_t widows = widowsValue.isNumeric() ? widowsValue.getIntegerValue() : 2;
    bool broke = false;
    for (;;) {
        // Between two lines: the pages before the current one are done.
        if (pausing && currentPage_.get() != startPage && mayPauseBlockClose(pausing)) {
            *paused = true;
            return broke;
        }
        KwPtr<LineArea> line(openLine_.lineArea->breakLine(force));
        if (!line)
            return broke;
        broke = true;
        // The open areas that were split go on in their continuations.
        for (Area* a = currentArea_.get(); a && a->getFlag(AreaFlag::CONTINUED);) {
            Area* next = a->getNextContinued();
            if (!next)
                break;
            currentArea_ = KwPtr<Area>(next);
            a = next;
        }
        // Ask for a page break once more lines overflow the reference area
        // than widows can keep together.
        bool ask = false;
        if (Area* reference = line->getContainingReferenceArea()) {
            const KwLength available = reference->getBPDim();
            const KwLength used = reference->getContentAmount().getOptimum();
            if (!available.isAuto() && available < used) {
                if (widows <= 1 || line->hasSideFloatIntrusion()) {
                    ask = true;
                } else {
                    int32_t count = 0;
                    for (Area* l = line.get(); l && l->isLineArea(); l = l->getPreviousSiblingArea()) {
                        if (l->getPosition(RySide(RY_SIDE_BEFORE)) < available)
                            break;
                        ++count;
                    }
                    ask = count > widows;
                }
            }
        }
        if (ask && !noPageBreak_) {
            openLine_.lineArea = nullptr;
            KwPtr<TextArea> kept = openLine_.lastTextArea;
            const bool made = breakPage(false, 0);
            if (made && !openLine_.lastTextArea)
                openLine_.lastTextArea = kept;
            if (!line->getParentArea())
                return false;
        }
        openLine_.lineArea = line;
    }
}

bool FContext::endLineNested()
{
    const bool saved = noPageBreak_;
    noPageBreak_ = true;
    const bool broke = endLine(false);
    noPageBreak_ = saved;
    return broke;
}

void FContext::closeLine()
{
    closeBlockLinesPausing(nullptr);
}

bool FContext::closeBlockLinesPausing(FObject* block)
{
    // Coming back after a pause, the end of the last text is settled
    // already.
    const bool resumed = block && pausedBlockClose_ == block;
    if (block)
        pausedBlockClose_ = nullptr;
    // The last text of the line ends it: its end-of-line trimming and
    // spacing are settled before the line is finished.
    if (!resumed && openLine_.lineArea && openLine_.lastTextArea)
        TextArea::adjustJunctionSpacing(nullptr, openLine_.lastTextArea.get(), false);
    const PageViewportArea* startPage = currentPage_.get();
    while (openLine_.lineArea) {
        if (currentArea_ && currentArea_->isLineArea()) {
            bool paused = false;
            breakOpenLine(true, startPage, block, &paused);
            if (paused) {
                pausedBlockClose_ = block;
                return true;
            }
        }
        if (!openLine_.lineArea)
            break;
        Area* before = currentArea_.get();
        popArea();
        if (currentArea_.get() == before)
            break; // the root: nothing above to close into
    }
    return false;
}

void FContext::setCurrentLineArea(KwNode* area)
{
    openLine_.lineArea = KwPtr<LineArea>(kw_cast<LineArea>(area));
}

void FContext::setLastTextArea(KwNode* area)
{
    openLine_.lastTextArea = KwPtr<TextArea>(kw_cast<TextArea>(area));
}

} // namespace RynEngine
