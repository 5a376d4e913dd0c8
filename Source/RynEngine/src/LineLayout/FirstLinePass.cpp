// The first-line pass: the content that follows an element in its parent is
// laid out as a copy under the element's own properties until the first
// line is complete; the parent's own content then goes on from where the
// first line ended.
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/TextFO.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwTreeIterator.h>

namespace RynEngine {

namespace {

// The next formatting object of the walk (text nodes included), or null at
// its end.
FObject* advanceToFO(KwTreeIterator& walk)
{
    for (KwNode* n = walk.nextNode(); n; n = walk.nextNode())
        if (n->isFO())
            return static_cast<FObject*>(n);
    return nullptr;
}

// Begins an element of the parent's own content in a nested pass, so that
// its properties are refined, and takes away every area the begin opened.
void beginWithoutAreas(FContext* ctx, FObject* element)
{
    FContextSaver saver(ctx, true);
    Area* saved = ctx->getCurrentArea();
    ctx->setCurrentNode(element, false);
    element->beginFormat();
    for (Area* a = ctx->getCurrentArea(); a && a != saved; a = ctx->getCurrentArea()) {
        KwPtr<Area> keep(a);
        if (a->isLineArea())
            ctx->closeLine();
        else
            ctx->popArea();
        if (Area* parent = a->getParentArea())
            parent->removeChild(a);
        if (ctx->getCurrentArea() == a)
            break;
    }
    saver.restore();
}

// The first line broke: what went over into the next line is laid out
// again from the parent's own content, from the place where the first line
// ended. False when no such place is found (the copy then ends as it is).
bool handBackRest(FContext* ctx, FObject* element, LineArea* rest, KwTreeIterator& source)
{
    ctx->setCurrentLineArea(rest);
    ctx->setCurrentArea(rest);
    // Where the rest starts: the first unit of the new line. The rest's
    // content is only taken away once that place is known.
    NormalAreaWalker walk(rest, NormalAreaWalker::StopBefore, true);
    if (!walk.atEnd() && !walk.isUnit())
        walk.nextUnit();
    const bool found = !walk.atEnd();
    FObject* restNode = nullptr;
    int32_t offset = 0;
    if (found && walk.stop == NormalAreaWalker::StopText) {
        restNode = walk.area->getGeneratedBy();
        if (auto* text = kw_cast<TextArea>(walk.area))
            offset = text->getSourceOffset();
    }
    while (KwNode* child = rest->getFirstChild())
        rest->removeChild(child);
    if (!found)
        return false;

    FObject* n = advanceToFO(source);
    if (!n)
        return false;
    FObject* current = ctx->getCurrentFONode();
    if (restNode && restNode != current) {
        // The text objects from the rest's node up to the current one,
        // counted in the copy, are walked back in the parent's own content.
        int32_t count = 1;
        KwTreeIterator copyWalk(element, restNode, false);
        for (KwNode* c = copyWalk.nextNode(); c && c != current; c = copyWalk.nextNode())
            if (c->isFO() && static_cast<FObject*>(c)->isText() && !copyWalk.atPostVisit())
                ++count;
        FObject* reached = nullptr;
        for (KwNode* c = source.getCurrentNode(); c && count > 0; c = source.previousNode()) {
            if (c->isFO() && static_cast<FObject*>(c)->isText() && !source.atPostVisit()) {
                reached = static_cast<FObject*>(c);
                --count;
            }
        }
        if (!reached)
            return false;
        n = reached;
    }

    // The rest of a broken text is laid out at once from its own node.
    bool laidOut = false;
    if (auto* text = kw_cast<TextFO>(n); text && offset > 0) {
        ctx->setCurrentNode(text, false);
        text->beginFormat();
        const UnicodeString whole = text->getText();
        if (offset < whole.length()) {
            text->setText(whole.tempSubString(offset));
            try {
                text->format();
            } catch (...) {
                text->setText(whole);
                throw;
            }
            text->setText(whole);
        }
        laidOut = true;
    }
    ctx->setCurrentNode(element, true);
    element->finishFormat();
    element->endFormat();
    ctx->previousNodeFrom(n, laidOut);
    return true;
}

} // namespace

void FObject::formatFirstLine()
{
    FContext* ctx = getFContext();
    auto* parent = static_cast<FObject*>(getParentFO());
    if (!ctx || !parent)
        return;
    KwNode* first = getNextSibling();
    while (first && !first->isFO())
        first = first->getNextSibling();
    if (!first)
        return;

    // The copy of the rest of the parent's content.
    while (KwNode* child = getFirstChild())
        removeChild(child);
    for (KwNode* n = first; n; n = n->getNextSibling()) {
        if (!n->isFO())
            continue;
        KwPtr<KwNode> copy = n->cloneNode(true);
        appendChild(copy.get());
    }
    // The source walk stands just before the first following sibling.
    KwTreeIterator source(parent, this, true);
    const FPName wrapOption(KN_wrap_option);
    const KwValue keptWrap = parent->getComputedProperty(wrapOption);

    LineArea* firstLine = nullptr;
    KwPtr<Area> firstLineHold;
    for (;;) {
        bool expectedPost = false;
        FObject* expected = ctx->peekNextFONode(&expectedPost);
        parent->setPropertyValue(wrapOption, KwValue(KwName(KN_no_wrap)));
        FObject* node = nullptr;
        try {
            node = ctx->formatNextNode(this);
        } catch (...) {
            parent->setPropertyValue(wrapOption, keptWrap);
            throw;
        }
        parent->setPropertyValue(wrapOption, keptWrap);
        if (!node)
            break;

        // A step that moved the loop: the source walk follows the copy.
        FObject* current = ctx->getCurrentFONode();
        if (node != current) {
            KwTreeIterator copyWalk(this, node, expected == node && expectedPost);
            bool reached = false;
            bool sourceEnded = false;
            while (!reached) {
                if (!copyWalk.nextNode())
                    break;
                if (!source.nextNode()) {
                    sourceEnded = true;
                    break;
                }
                reached = copyWalk.getCurrentNode() == current
                    && copyWalk.atPostVisit() == ctx->isAtPostVisit();
            }
            if (!reached || sourceEnded)
                break;
        }

        LineArea* line = ctx->getCurrentLineArea();
        if (!firstLine || !firstLine->getParentArea()) {
            firstLine = line;
            firstLineHold = KwPtr<Area>(line);
        }
        if (line && line == firstLine) {
            if (LineArea* rest = line->breakLine(true)) {
                if (handBackRest(ctx, this, rest, source))
                    return;
                break;
            }
        }

        // The parent's own element at this place is begun (its properties
        // refined) while its copy is laid out.
        if (FObject* own = advanceToFO(source)) {
            if (!own->isText() && !source.atPostVisit())
                beginWithoutAreas(ctx, own);
        }

        if (firstLine && firstLine->isFinished()) {
            if (FObject* next = advanceToFO(source)) {
                ctx->previousNodeFrom(next, source.atPostVisit());
                return;
            }
        }
    }

    // The copy is done: the element ends, and the parent's own content is
    // not laid out again.
    ctx->previousNodeFrom(this, true);
    ctx->formatNextNode();
    ctx->previousNodeFrom(parent, true);
}

} // namespace RynEngine
