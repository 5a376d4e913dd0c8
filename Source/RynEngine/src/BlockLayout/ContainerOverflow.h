#pragma once

// What a container whose content does not fit its block-progression
// dimension does with that content under overflow "replace" and
// "condense": the measures of its lines, the replacement of their text and
// the removal of what does not fit, and one condensing step. The callers are
// the finishing steps of block and inline containers, which decide from
// these measures and lay the container out again after a condensing step.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class FObject;

namespace ContainerOverflow {

// The layout tolerance: 0.001 mm in points.
constexpr float kEpsilon = 0.0028346f;

} // namespace ContainerOverflow

// The block-progression room of a flow for its lines: its extent, less
// what absolutely placed floats take at its after edge (never below the
// tolerance when they take any).
KwLength getAvailableBPDimForLines(const FlowReferenceArea* flow);

// The line measures of a flow for condensing: the summed length of all
// lines, the summed length of the lines (the first never) that end beyond
// the available room (the last line's length when none does), and the
// longest line.
struct LineExtentSums {
    KwLength total { 0 };
    KwLength excess { 0 };
    KwLength largest { 0 };
};
LineExtentSums sumLineExtents(const FlowReferenceArea* flow);

// The longest paragraph of a flow, a paragraph being a run of lines that a
// hard line break or the end of the first entered block ends.
struct ParagraphMeasures {
    KwLength longest { 0 }; // length of the longest paragraph
    KwLength overflow { 0 }; // its lines that end beyond the room
    KwLength longestLine { 0 };
    int32_t paragraphs = 0;
    int32_t fittingLines = 0;
};
ParagraphMeasures measureParagraphs(const FlowReferenceArea* flow);

// For overflow "replace": every line's text becomes the replacement text
// (kwr:overflow-replace, repeated to fill the line) and the areas from the
// first one that ends beyond the room are removed; the first line always
// stays. Stops, keeping what it changed, at a line without text.
void truncateOverflowingContent(FlowReferenceArea* flow);

// Squeezes the spaces before and after the lines so that the content fits
// (down to negative spaces between lines) and restacks the flow.
void condenseLineSpacing(FlowReferenceArea* flow);

// One condensing step by the container's kwr:overflow-condense target;
// true when a property of its formatting object changed (or overflow took
// the fallback of a limit) and the container must be laid out again.
bool condenseOverflow(FlowReferenceArea* flow, KwLength total, KwLength excess);

// Stores a value as the object's own property so that the next layout of
// the object computes with it.
void setPropertyForRelayout(FObject* fo, FPName name, const KwValue& value);

} // namespace RynEngine
