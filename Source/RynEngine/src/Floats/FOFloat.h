#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "Formatter/FContextSaver.h"

#include <memory>

namespace RynEngine {

// fo:float. Its content is blocks (and neutral elements); a float is refused
// inside the citation part of a footnote. A float that floats is laid out
// into a float area of its own: before and after floats at an edge of their
// reference area, side floats beside the lines of their flow. A float that
// does not float (float="none"), or that finds no flow to float in, is laid
// out in place.
class RYNENGINE_API FOFloat : public FObject {
    KW_DECLARE_TYPE(FOFloat, FObject, 0x4A57859Bu)
    RYN_FO_ELEMENT_MEMBERS(FOFloat, FObject, KN_float)
    bool isNeutral() const override { return true; }
    bool isOutOfLine() const override { return true; }
    UnicodeString getText() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // The float's own properties, and every property its content inherits
    // from it or that a float area will read (borders, widths, float
    // extension properties): none of them is dropped.
    bool isApplicableProperty(FPName name) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;

    // Entering the element: anchors the float in the flow and opens its
    // float area, into which the loop then lays the content out; or moves
    // the loop past a float already laid out; or leaves the content in place.
    void format() override;
    // Leaving the element: sizes the float area and places it.
    void finishFormat() override;
    void closeNestedPass() override;
    // A break moved the open float on with its anchor, and the flow it left
    // is laid out again without it: met again there in the replay (its
    // area went with the later piece), it is closed at once and goes on to
    // the next column or page instead of taking that room back.
    void closeWhenLaidOutAgain() { closeWhenLaidOutAgain_ = true; }
    // A before or after float whose move kind, as the document gives it,
    // is next: it stands in a later part of its flow than its anchor. (A
    // float closed for want of room moves on as kind next from then on;
    // this answers what the document asked.)
    bool goesPastItsAnchor() const { return givenNext_ == 1; }

private:
    // The pass the content is laid out in, held from format to finish.
    std::unique_ptr<FContextSaver> pass_;
    // Restarts of the flow this float asked for: a float that keeps asking
    // (its area lost on every replay) stops after two.
    int32_t restarts_ = 0;
    // The last restart was asked for by this float: the replay settles the
    // float once it reaches the anchor again.
    bool replayAsked_ = false;
    bool closeWhenLaidOutAgain_ = false;
    // The move kind read when the first float area was made (-1 before).
    int8_t givenNext_ = -1;
};

} // namespace RynEngine
