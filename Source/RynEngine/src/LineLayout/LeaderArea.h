#pragma once

// The leader area: the inline area of an fo:leader. AreaClasses.h includes
// this file at its end; included first, it brings AreaClasses.h in.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

// An inline area whose length the line settles (from its leader-length
// range and the free space of a justified line) and which fills that length
// with its pattern: blank space, a rule (drawn by the renderer from the
// area's traits), repeated copies of a short text ("dots") or repeated
// copies of its content. Repetitions of a text pattern may be aligned on a
// grid shared by every line of the reference area.
class RYNENGINE_API LeaderArea : public InlineArea, public RyLeader {
    RY_AREA(LeaderArea, InlineArea)
    bool isSpecialNonReferenceNormalArea() const override { return true; }
    bool isLeader() const override { return true; }
    const RyLeader* getLeader() const override { return this; }
    KwName getLeaderPattern() const override;
    KwName getRuleStyle() const override;

    // Takes the length range from leader-length and the pattern from the
    // children, fills the length, then closes the area in its line.
    void finish() override;
    // Fills again after the line changed the leader's length.
    void refinish() override;

    // The leader-length range with zero in place of auto parts.
    RyLengthRange getNaturalLengthRange() const;
    // The text one repetition shows (empty for space, rule and use-content).
    UnicodeString getPatternText() const { return patternText_; }
    int32_t getRepetitionCount() const { return repetitions_; }
    int32_t getItemsPerRepetition() const { return itemsPerRepetition_; }
    KwLength getPatternWidth() const { return patternWidth_; }
    // Distance from the leader's start to its first repetition.
    KwLength getPatternOffset() const { return patternOffset_; }
    int32_t getRepetitionLength() const override { return repetitionLength_; }
    KwLength getRepetitionGap() const override { return repetitionGap_; }

protected:
    void copyFieldsTo(Area* copy) const override;
    // The room added after each repetition and the repetition's length,
    // which drawing needs and a tree read back cannot work out again.
    void writeOwnClassAttributes() override;
    void loadOwnClassAttributes() override;

private:
    void takePattern();
    void fill();
    void fillText(int32_t count, KwLength offset, KwLength extra);
    void fillContent(int32_t count, KwLength offset);

    UnicodeString patternText_;
    int32_t itemsPerRepetition_ = 0;
    int32_t repetitions_ = 0;
    KwLength patternWidth_{0};
    KwLength patternOffset_{0};
    KwLength repetitionGap_{0};
    // UTF-16 units of one repetition of a text pattern (0 otherwise).
    int32_t repetitionLength_ = 0;
};

} // namespace RynEngine
