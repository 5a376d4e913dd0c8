#include <RynEngine/Footnotes/FOFootnoteBody.h>

#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

// The block whose lines hold the citation of a footnote body: its nearest
// block ancestor; null when there is none.
FObject* holdingBlock(const FObject* body)
{
    for (KwNode* n = body->getParentNode(); n && n->isFO(); n = n->getParentNode()) {
        if (n->isBlock())
            return static_cast<FObject*>(n);
    }
    return nullptr;
}

// The first footnote body of the block's own content after the node (from
// the block's start when null). Nested blocks hold their own footnotes and
// a body's content holds none of the block's, so neither is looked into;
// every node is thus looked at by one block only.
FOFootnoteBody* nextBodyOf(const FObject* block, const KwNode* after)
{
    const KwNode* n = after ? after->getNextInSubtree(block, false) : block->getFirstChild();
    while (n) {
        bool descend = true;
        if (n->isFO()) {
            if (auto* body = kw_cast<FOFootnoteBody>(const_cast<KwNode*>(n)))
                return body;
            descend = !n->isBlock();
        }
        n = n->getNextInSubtree(block, descend);
    }
    return nullptr;
}

// Whether the body is visited in its citation's line: its holding block is
// still being formatted then, and has ended when the loop comes back.
bool inCitationLine(const FObject* block)
{
    return block && block->getFlag(FOFlag::FORMATTING);
}

} // namespace

FOFootnoteBody::~FOFootnoteBody() = default;

void FOFootnoteBody::format()
{
    FContext* context = getFContext();
    if (context && inCitationLine(holdingBlock(this)))
        context->previousNodeFrom(this, true);
}

void FOFootnoteBody::finishFormat()
{
    FContext* context = getFContext();
    FObject* block = holdingBlock(this);
    if (!context || !block || inCitationLine(block))
        return;
    if (FOFootnoteBody* next = nextBodyOf(block, this))
        context->previousNodeFrom(next, false);
    else
        context->setCurrentNode(block, true);
}

void FOFootnoteBody::resumeAfterBlock(FContext* context, FObject* block)
{
    if (!context || !block || block->getFlag(FOFlag::FORMATTING))
        return;
    if (FOFootnoteBody* first = nextBodyOf(block, nullptr))
        context->previousNodeFrom(first, false);
}

} // namespace RynEngine
