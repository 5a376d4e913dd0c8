// Inline stacking of footnotes: short notes run on one after the other in
// shared lines instead of one block each.
#include "Footnotes/InlineStacking.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Footnotes/FOFootnote.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/Properties/RySpace.h>

#include "Footnotes/FootnoteDuplicates.h"
#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwChar.h>
#include <KwCommon/KwNameEnum.h>

namespace RynEngine::InlineStacking {

namespace {

// Gives false for a note that has no footnote object to ask, so such a note starts a line of its
// own.
bool stacksInline(const Area& note)
{
    const FOFootnote* footnote = FOFootnote::ofNote(&note);
    return footnote && footnote->getFootnoteStacking() == KwName(KN_inline);
}

// The nearest earlier note that is shown; null when the notes before are
// hidden repeats only, or when the separator comes first.
const FootnoteArea* stackingPreviousNote(const Area& note)
{
    for (const Area* a = note.getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea()) {
        const auto* earlier = kw_cast<const FootnoteArea>(a);
        if (!earlier || FootnoteDuplicates::isHiddenDuplicate(earlier))
            continue;
        return earlier->getCitation() ? earlier : nullptr;
    }
    return nullptr;
}

// Looks exactly two levels down, at the last child of the note's last child. A note that is empty,
// or whose last block ends in something other than a line, gives null, and the next note then
// starts its own line.
const LineArea* stackingLastLine(const FootnoteArea& note)
{
    const Area* block = note.getLastChildArea();
    const Area* line = block ? block->getLastChildArea() : nullptr;
    return kw_cast<const LineArea>(line);
}

bool stackingIsBlank(const UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); ++i)
        if (!KwChar::isWhitespace(text.charAt(i)))
            return false;
    return true;
}

// The space the note's first inline content asks for at its start.
KwLength stackingSpaceStart(const Area& note)
{
    const FObject* body = note.getGeneratedBy();
    const KwNode* block = body ? body->getFirstChild() : nullptr;
    while (block && !block->isFO())
        block = block->getNextSibling();
    for (const KwNode* n = block ? block->getFirstChild() : nullptr; n; n = n->getNextSibling()) {
        if (!n->isFO()) {
            // White space ahead of the first inline is passed over; any other text means the
            // content opens without a space.
            if (stackingIsBlank(n->getNodeValue()))
                continue;
            return KwLength(0);
        }
        if (!n->isInline())
            return KwLength(0);
        const KwValue space = static_cast<const FObject*>(n)->getComputedProperty(FPName(KN_space_start));
        // A space that is not an absolute length counts as 0.
        return space.isAbsoluteLength() ? space.getLengthValue() : KwLength(0);
    }
    return KwLength(0);
}

} // namespace

void setUp(FootnoteArea& note)
{
    // Cleared first, so that each early return below leaves 0, which firstLineStart reads as a
    // note that starts its own line.
    note.setInlineOffset(KwLength(0));
    if (!kw_cast<FootnoteReferenceArea>(note.getParentArea()) || !stacksInline(note))
        return;
    const FootnoteArea* previous = stackingPreviousNote(note);
    const LineArea* line = previous ? stackingLastLine(*previous) : nullptr;
    if (!line)
        return;
    // A line set at its end, centred or spread over the width is full.
    const KwName align = line->getResolvedTextAlign();
    if (align == KwName(KN_end) || align == KwName(KN_center) || align == KwName(KN_justify))
        return;
    const KwLength rise = line->getBPDim() + line->getSpace(RySide(RY_SIDE_BEFORE)).getOptimum()
        + line->getSpace(RySide(RY_SIDE_AFTER)).getOptimum();
    // An indent of 10pt, content 80pt wide, an intrusion of 5pt and a space-start of 6pt give an
    // offset of 101pt.
    KwLength offset = line->getStartIndent() + line->getContentAmount().getLength();
    const KwLength intrusion = line->getIntrusionAdjustment(RySide(RY_SIDE_START));
    if (!intrusion.isAuto())
        offset = offset + intrusion;
    offset = offset + stackingSpaceStart(note);
    // Zero is the mark for a note not run on, so the space before must stay untouched here too:
    // climbing without an offset would set the note over the earlier line.
    if (!(offset > KwLength(0)))
        return;
    // Forcing precedence keeps the negative space from giving way to other spaces it meets.
    note.getSpaceBefore() = RySpace(KwLength(0) - rise, RySpace::SS_FORCING);
    note.setInlineOffset(offset);
}

// Climbs from the line to its note, going on only while each area is its parent's first child, so
// a second line or a line in a second block gets auto.
KwLength firstLineStart(const Area& line)
{
    const Area* a = &line;
    for (const Area* p = line.getParentArea(); p; a = p, p = p->getParentArea()) {
        if (p->getFirstChildArea() != a)
            return KwLength::getAuto();
        if (const auto* note = kw_cast<const FootnoteArea>(p)) {
            const KwLength offset = note->getInlineOffset();
            return offset > KwLength(0) ? offset : KwLength::getAuto();
        }
        // A reference area between line and note has its own origin, from which the note's offset
        // would be wrong.
        if (p->isReferenceArea())
            return KwLength::getAuto();
    }
    return KwLength::getAuto();
}

bool firstNoteContinuesElsewhere(const Area& notes)
{
    for (const Area* a = notes.getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        const auto* note = kw_cast<const FootnoteArea>(a);
        if (!note || !note->getCitation() || FootnoteDuplicates::isHiddenDuplicate(note))
            continue;
        // The first visible cited note alone decides: setUp records a positive offset only behind
        // another visible note, so one found here is left over from an earlier layout.
        return note->getInlineOffset() > KwLength(0);
    }
    return false;
}

} // namespace RynEngine::InlineStacking
