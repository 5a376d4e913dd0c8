// The first-line pass: the content that follows an element in its parent is
// laid out as a copy under the element's own properties until the first
// line is complete; the parent's own content then goes on from where the
// first line ended.
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/FContextSaver.h>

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
        if (line && line == firstLine && line->breakLine(true)) {
            // Handing the rest of a broken first line back to the parent's
            // own content needs the line walker; until then the copy keeps
            // the rest, under the element's properties.
            break;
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
