#pragma once

#include <RynEngine/FOTree/FOPlaceholders.h>

namespace RynEngine {

class FContext;

// fo:footnote-body. Until footnotes are placed at the foot of the page, the
// citation (the fo:footnote's inline) stays in its line and the body is laid
// out as blocks right after the block that holds the citation: the loop
// passes over the body where it stands and comes back to it at that block's
// end, so that the body never lies over the text after the citation.
class RYNENGINE_API FOFootnoteBody : public FOPlaceholder {
    KW_DECLARE_TYPE(FOFootnoteBody, FOPlaceholder, 0x6C0C8CFFu)
public:
    explicit FOFootnoteBody(KwDocument* owner)
        : FOPlaceholder(owner, KwName::fromRaw(KN_footnote_body))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_footnote_body); }
    bool isInline() const override { return false; }
    // In the citation's line: moves the loop to the body's end. After the
    // holding block: lets the loop lay the content out.
    void format() override;
    // After the holding block: moves the loop to the block's next footnote
    // body, else to the end of the block.
    void finishFormat() override;

    // Called by the loop once a block has ended: when the block kept
    // footnote bodies out of its lines, moves the loop to the first of them.
    static void resumeAfterBlock(FContext* context, FObject* block);

protected:
    ~FOFootnoteBody() override;
};

} // namespace RynEngine
