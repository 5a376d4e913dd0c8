/*
 * Hides footnotes that repeat an earlier citation in the same piece, and brings them back when
 * they no longer do. settle() walks the notes in order and calls hide() or showAgain() where a
 * note's state differs from the one wanted. hide() stores the note's extent in attributes that
 * showAgain() reads and removes, and the HIDDEN_DUPLICATE flag keeps either from running twice in
 * a row.
 */
#include "Pagination/FootnoteDuplicates.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Markers/PageNumberElements.h>

#include <KwCommon/KwNameEnum.h>

#include <set>

namespace RynEngine::FootnoteDuplicates {

namespace {

// Where a hidden footnote keeps the extent it had, to get it back.
const KwName kShownExtent { u"shown-extent" };
// And whether that extent was fixed rather than taken from its content.
const KwName kShownExtentFixed { u"shown-extent-fixed" };

// The footnote-number object inside the citation's formatting object.
KWROFootnoteNumber* numberObjectIn(KwNode* node)
{
    // Searches depth first, so the first number in document order is found; a null node gives
    // null.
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
    return citation ? citation->getLastContinued()->getActualText() : UnicodeString();
}

void hide(Area* note)
{
    if (isHiddenDuplicate(note))
        return;
    // The extent and its fixed flag must be stored before the lines below overwrite both.
    note->setAttribute(kShownExtent, KwValue(note->getBPDim()));
    note->setAttribute(kShownExtentFixed, KwValue(note->getFlag(AreaFlag::BPDIM_SPECIFIED)));
    note->setBPDim(KwLength(0));
    // Restacking the notes keeps the hidden one at no extent.
    note->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    note->setTrait(FPName(KN_visibility), KwValue(KwName(KN_hidden)));
    note->setFlag2(HIDDEN_DUPLICATE, true);
    // The citation keeps the number it has; numbering passes over it.
    if (KWROFootnoteNumber* number = citationNumber(note))
        number->setFootnoteNumber(-1);
}

void showAgain(Area* note)
{
    if (!isHiddenDuplicate(note))
        return;
    const KwValue& extent = note->getAttribute(kShownExtent);
    // The extent is set before its attribute is removed, as `extent` may refer to the stored
    // value. Without a stored value the note falls back to auto.
    note->setBPDim(extent.isNull() ? KwLength::getAuto() : extent.getLengthValue());
    note->removeAttribute(kShownExtent);
    const KwValue& fixed = note->getAttribute(kShownExtentFixed);
    note->setFlag(AreaFlag::BPDIM_SPECIFIED, !fixed.isNull() && fixed.isTrue());
    note->removeAttribute(kShownExtentFixed);
    note->setTrait(FPName(KN_visibility), KwValue(KwName(KN_visible)));
    note->setFlag2(HIDDEN_DUPLICATE, false);
    // Takes back the -1 set by hide(), so that the citation can be numbered again.
    if (KWROFootnoteNumber* number = citationNumber(note))
        number->clearFootnoteNumberAssigned();
}

bool settle(Area* piece)
{
    std::set<UnicodeString> seen;
    bool changed = false;
    for (Area* a = piece ? piece->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea()) {
        auto* note = kw_cast<FootnoteArea>(a);
        if (!note || !note->getCitation())
            continue;
        // The text is inserted before the request is looked at, so a note that asks for nothing
        // still counts as the first occurrence. For citations 1, 2, 1 only the third note is a
        // repeat, and it is hidden only if it asks for that.
        const bool repeat = !seen.insert(citationText(note)).second && suppressionAsked(note);
        if (repeat != isHiddenDuplicate(note)) {
            repeat ? hide(note) : showAgain(note);
            changed = true;
        }
    }
    // True only if some note switched state, so a second call on unchanged notes returns false.
    return changed;
}

} // namespace RynEngine::FootnoteDuplicates
