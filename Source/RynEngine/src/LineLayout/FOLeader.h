#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>

namespace RynEngine {

// fo:leader: a leader area in its line, filled with blank space, a rule,
// repeated dots or repeated copies of its content (only then is its
// content laid out).
class RYNENGINE_API FOLeader : public FObject {
    KW_DECLARE_TYPE(FOLeader, FObject, 0x62599D2Au)
    RYN_FO_ELEMENT_MEMBERS(FOLeader, FObject, KN_leader)
    bool isInline() const override { return true; }
    // Bidi and line breaking see the leader as one object character.
    UnicodeString getText() const override;
    bool isBidiDone() const override { return bidiDone_; }
    void bidiDone(int32_t level) override
    {
        (void)level;
        bidiDone_ = true;
    }
    bool isBidiBlockEtc() const override { return true; }
    bool acceptsText() const override { return true; }
    KwNameList getPropertyGroups() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // Opens the leader area; a dots leader gets its "." text, and the
    // content is laid out only for a use-content pattern.
    void format() override;
    // Closes the leader area, which fills it.
    void finishFormat() override;

private:
    bool bidiDone_ = false;
    // format pushed a reset embedding level that finishFormat pops.
    bool resetPushed_ = false;
};

} // namespace RynEngine
