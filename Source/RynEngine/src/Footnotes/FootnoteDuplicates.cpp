#include "Footnotes/FootnoteDuplicates.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "Footnotes/FOFootnote.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/TextArea.h>
#include "Markers/PageNumberElements.h"
#include <RynEngine/Properties/RySpace.h>

#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <map>

namespace RynEngine::FootnoteDuplicates {

namespace {

// Where a hidden footnote keeps the extent it had, to get it back.
const KwName kShownExtent { u"shown-extent" };
// And whether that extent was fixed rather than taken from its content.
const KwName kShownExtentFixed { u"shown-extent-fixed" };
// And the space it climbed by when it ran on in a shared line.
const KwName kShownSpaceBefore { u"shown-space-before" };

// The footnote-number object inside the citation's formatting object.
KWROFootnoteNumber* numberObjectIn(KwNode* node)
{
    for (KwNode* n = node ? node->getFirstChild() : nullptr; n; n = n->getNextSibling()) {
        if (auto* number = kw_cast<KWROFootnoteNumber>(n))
            return number;
        if (KWROFootnoteNumber* inner = numberObjectIn(n))
            return inner;
    }
    return nullptr;
}

KWROFootnoteNumber* citationNumber(const Area* note)
{
    const auto* footnote = kw_cast<const FootnoteArea>(note);
    Area* citation = footnote ? footnote->getCitation() : nullptr;
    return citation ? numberObjectIn(citation->getGeneratedBy()) : nullptr;
}

// The text of an area with the footnote numbers and their citations left
// out.
UnicodeString duplicateTextWithoutNumbers(const Area* area)
{
    const FObject* by = area->getGeneratedBy();
    if (kw_cast<KWROFootnoteNumber>(by) || kw_cast<KWROFootnoteNumberCitation>(by))
        return UnicodeString();
    if (area->isText())
        return area->getActualText();
    UnicodeString out;
    for (KwNode* c = area->getFirstChild(); c && c->isArea(); c = c->getNextSibling())
        out += duplicateTextWithoutNumbers(static_cast<const Area*>(c));
    return out;
}

// Where a hidden repeat keeps the number its citation had, to give it back.
const KwName kShownNumber { u"shown-footnote-number" };

// The citation's number text areas, laid out again with the number now set.
void duplicateRelayNumber(const Area* note)
{
    const auto* footnote = kw_cast<const FootnoteArea>(note);
    Area* citation = footnote ? footnote->getCitation() : nullptr;
    if (!citation)
        return;
    for (Area* piece = citation->getFirstContinued(); piece; piece = piece->getNextContinued()) {
        for (KwNode* n = piece; n; n = n->getNextInSubtree(piece)) {
            auto* text = kw_cast<TextArea>(n);
            if (text && kw_cast<KWROFootnoteNumber>(text->getGeneratedBy()))
                text->resolveLateText();
        }
        if (!piece->getFlag(AreaFlag::CONTINUED))
            break;
    }
}

} // namespace

bool isHiddenDuplicate(const Area* note)
{
    return note && note->getFlag2(HIDDEN_DUPLICATE);
}

bool suppressionAsked(const Area* note)
{
    return note && note->getTrait(FPName(KN_kwr_suppress_duplicate_citation)).isTrue();
}

UnicodeString citationText(const Area* note)
{
    const auto* footnote = kw_cast<const FootnoteArea>(note);
    Area* citation = footnote ? footnote->getCitation() : nullptr;
    if (!citation)
        return UnicodeString();
    // A repeat is known by what it says, not by the number it was given:
    // the citation's words and the note's, numbers left out. Notes that
    // differ in their words are never taken for repeats.
    UnicodeString text = duplicateTextWithoutNumbers(citation->getLastContinued());
    text += u'\n';
    text += duplicateTextWithoutNumbers(note);
    return text;
}

void hide(Area* note)
{
    if (isHiddenDuplicate(note))
        return;
    note->setAttribute(kShownExtent, KwValue(note->getBPDim()));
    note->setAttribute(kShownExtentFixed, KwValue(note->getFlag(AreaFlag::BPDIM_SPECIFIED)));
    note->setBPDim(KwLength(0));
    // Restacking the notes keeps the hidden one at no extent.
    note->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    note->setTrait(FPName(KN_visibility), KwValue(KwName(KN_hidden)));
    note->setFlag2(HIDDEN_DUPLICATE, true);
    // A repeat run on in the line of the note before it climbed by that
    // line: hidden, it takes no room, nor gives any back.
    auto* stacked = kw_cast<FootnoteArea>(note);
    if (stacked && stacked->getSpaceBefore().getLength() < KwLength(0)) {
        note->setAttribute(kShownSpaceBefore, KwValue(stacked->getSpaceBefore().getLength()));
        stacked->getSpaceBefore() = RySpace();
    }
    // The citation keeps the number it has; numbering passes over it.
    if (KWROFootnoteNumber* number = citationNumber(note))
        number->setFootnoteNumber(-1);
}

void hideRepeatOf(Area* note, const Area* shown)
{
    if (isHiddenDuplicate(note))
        return;
    hide(note);
    KWROFootnoteNumber* number = citationNumber(note);
    KWROFootnoteNumber* earlier = citationNumber(shown);
    if (!number || !earlier || number == earlier)
        return;
    const int32_t own = number->getFootnoteNumber();
    const int32_t reused = earlier->getFootnoteNumber();
    if (own <= 0 || reused <= 0 || own == reused)
        return;
    // The repeat shows the number of the note it repeats, and its own
    // number goes to the next note: numbering goes back by one when the
    // repeat was the last note numbered.
    note->setAttribute(kShownNumber, KwValue(own));
    number->setFootnoteNumber(reused);
    duplicateRelayNumber(note);
    if (FContext* context = number->getFContext())
        if (context->getLastFootnoteNumber() == own && !context->isFootnoteNumbersFrozen())
            context->setLastFootnoteNumber(own - 1);
}

void showAgain(Area* note)
{
    if (!isHiddenDuplicate(note))
        return;
    const KwValue& extent = note->getAttribute(kShownExtent);
    note->setBPDim(extent.isNull() ? KwLength::getAuto() : extent.getLengthValue());
    note->removeAttribute(kShownExtent);
    const KwValue& fixed = note->getAttribute(kShownExtentFixed);
    note->setFlag(AreaFlag::BPDIM_SPECIFIED, !fixed.isNull() && fixed.isTrue());
    note->removeAttribute(kShownExtentFixed);
    note->setTrait(FPName(KN_visibility), KwValue(KwName(KN_visible)));
    note->setFlag2(HIDDEN_DUPLICATE, false);
    const KwValue& rise = note->getAttribute(kShownSpaceBefore);
    if (auto* stacked = kw_cast<FootnoteArea>(note); stacked && !rise.isNull()) {
        stacked->getSpaceBefore() = RySpace(rise.getLengthValue(), RySpace::SS_FORCING);
        note->removeAttribute(kShownSpaceBefore);
    }
    if (KWROFootnoteNumber* number = citationNumber(note)) {
        const KwValue& own = note->getAttribute(kShownNumber);
        if (!own.isNull()) {
            number->setFootnoteNumber(own.getIntegerValue());
            note->removeAttribute(kShownNumber);
            duplicateRelayNumber(note);
        }
        number->clearFootnoteNumberAssigned();
    }
}

bool settle(Area* piece)
{
    std::map<UnicodeString, const Area*> seen;
    bool changed = false;
    for (Area* a = piece ? piece->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea()) {
        auto* note = kw_cast<FootnoteArea>(a);
        if (!note || !note->getCitation())
            continue;
        UnicodeString key = citationText(note);
        // Notes run on in shared lines break their lines anywhere: spaces
        // do not tell them apart.
        const FOFootnote* footnote = FOFootnote::ofNote(note);
        if (footnote && footnote->getFootnoteStacking() == KwName(KN_inline))
            key.findAndReplace(UnicodeString(u" "), UnicodeString());
        const auto [first, isNew] = seen.emplace(key, note);
        const bool repeat = !isNew && suppressionAsked(note);
        if (repeat != isHiddenDuplicate(note)) {
            repeat ? hideRepeatOf(note, first->second) : showAgain(note);
            changed = true;
        }
    }
    return changed;
}

} // namespace RynEngine::FootnoteDuplicates
