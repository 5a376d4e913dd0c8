#include "Footnotes/FootnoteRegionBox.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "DocumentSetup/DocumentSetupElements.h"
#include <RynEngine/FOTree/FObject.h>
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Properties/RySide.h>

#include "Footnotes/FootnoteColumns.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::FootnoteRegionBox {

namespace {

// A note of a footnote body, as against the separator's area.
bool boxHoldsNote(const Area& notes)
{
    for (const Area* n : FootnoteColumns::notesOf(&notes))
        if (!kw_cast<FOPageSequence>(n->getGeneratedBy()))
            return true;
    return false;
}

KwLength boxLength(const FObject& frame, KwName name)
{
    if (name.isEmpty())
        return KwLength(0);
    const KwLength l(frame.getComputedProperty(FPName(name)));
    return l.isAuto() || l.getValue() < 0 ? KwLength(0) : l;
}

// The border width of a side, none where the side's style draws nothing.
KwLength boxBorder(const FObject& frame, RySide side)
{
    const KwValue style = frame.getComputedProperty(FPName(side.concatName(KwName(KN_border_style))));
    if (!style.isName() || style.getNameValue() == KN_none || style.getNameValue() == KN_hidden)
        return KwLength(0);
    return boxLength(frame, side.concatName(KwName(KN_border_width)));
}

// Margins are given on absolute sides: the region's writing mode says
// which one stands on a relative side.
KwLength boxMargin(const FObject& frame, const Area& notes, RySide side)
{
    const RySide absolute = side.toAbsolute(notes.getWritingMode());
    return boxLength(frame, absolute.concatName(KwName(KN_margin)));
}

KwLength boxOutset(const FObject& frame, const Area& notes, RySide side)
{
    return boxMargin(frame, notes, side) + boxBorder(frame, side)
        + boxLength(frame, side.concatName(KwName(KN_padding)));
}

// The outsets of the box before the notes and in all: worked out when the
// box is applied and kept on the area; read from there while the area
// stands under the element they were worked out for, worked out afresh
// (and not kept) otherwise.
FootnoteReferenceArea::BoxOutset outsetOf(const Area& notes, const FObject& frame)
{
    const auto& area = static_cast<const FootnoteReferenceArea&>(notes);
    if (area.getBoxOutset().frame == &frame)
        return area.getBoxOutset();
    const KwLength before = boxOutset(frame, notes, RySide(RY_SIDE_BEFORE));
    return { &frame, before, before + boxOutset(frame, notes, RySide(RY_SIDE_AFTER)) };
}

// Border and padding widths are kept on every fragment: the notes of each
// page stand in a whole box, also where they go on from the page before.
KwValue retained(KwLength length)
{
    KwValue c = KwValue::makeCompound();
    c.setNamedItem(KwName(), KwValue(length));
    c.setNamedItem(KwName(KN_conditionality), KwValue(KwName(KN_retain)));
    return c;
}

void setOrRemove(Area& notes, KwName name, bool set, const KwValue& value)
{
    if (set)
        notes.setTrait(FPName(name), value);
    else
        notes.removeAttribute(name);
}

// The image behind the notes, as the region's element names it; null
// for none.
KwValue boxImage(const FObject& frame)
{
    const KwValue image = frame.getComputedProperty(FPName(KN_background_image));
    const UnicodeString text = image.isNull() ? UnicodeString() : image.getStringValue();
    return text.isEmpty() || text == u"none" ? KwValue() : image;
}

} // namespace

const FObject* frameOf(const Area* notes)
{
    if (!kw_cast<FootnoteReferenceArea>(notes))
        return nullptr;
    const Area* holder = notes->getParentArea();
    if (!kw_cast<RegionReferenceArea>(holder))
        return nullptr;
    const FObject* region = holder->getFORegion();
    for (KwNode* n = region ? region->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (auto* frame = kw_cast<KWROFootnoteRegion>(n))
            return frame;
    return nullptr;
}

bool apply(Area& notes)
{
    const FObject* frame = frameOf(&notes);
    if (!frame)
        return false;
    const bool shown = boxHoldsNote(notes);
    static_cast<FootnoteReferenceArea&>(notes).setBoxOutset(outsetOf(notes, *frame));
    bool border = false;
    bool padding = false;
    for (RySideEnum s : kRelativeSides) {
        const RySide side(s);
        const KwLength width = boxBorder(*frame, side);
        const bool drawn = shown && width.getValue() > 0;
        border = border || drawn;
        setOrRemove(notes, side.concatName(KwName(KN_border_width)), drawn, retained(width));
        setOrRemove(notes, side.concatName(KwName(KN_border_style)), drawn,
            frame->getComputedProperty(FPName(side.concatName(KwName(KN_border_style)))));
        setOrRemove(notes, side.concatName(KwName(KN_border_color)), drawn,
            frame->getComputedProperty(FPName(side.concatName(KwName(KN_border_color)))));
        const KwLength pad = boxLength(*frame, side.concatName(KwName(KN_padding)));
        const bool padded = shown && pad.getValue() > 0;
        padding = padding || padded;
        setOrRemove(notes, side.concatName(KwName(KN_padding)), padded, retained(pad));
    }
    const KwValue color = frame->getComputedProperty(FPName(KN_background_color));
    const bool background = shown && color.isColor() && !color.getColorValue().isTransparent();
    setOrRemove(notes, KwName(KN_background_color), background, color);
    // The image is tiled and placed as the element's repeat and position
    // say, behind the notes as any box's.
    const KwValue image = boxImage(*frame);
    const bool pictured = shown && !image.isNull();
    const bool newImage = pictured && notes.getTrait(FPName(KN_background_image)) != image;
    setOrRemove(notes, KwName(KN_background_image), pictured, image);
    for (KwNameEnum name : { KN_background_repeat, KN_background_position_horizontal,
             KN_background_position_vertical, KN_background_attachment })
        setOrRemove(notes, KwName(name), pictured, frame->getComputedProperty(FPName(name)));
    notes.setFlag(AreaFlag::BORDER, border);
    notes.setFlag(AreaFlag::PADDING, padding);
    notes.setFlag(AreaFlag::BACKGROUND, background || pictured);

    // The box stands on the region's after edge, inside its margins; the
    // notes get the width its border and padding leave.
    const KwLength start = boxOutset(*frame, notes, RySide(RY_SIDE_START));
    const KwLength end = boxOutset(*frame, notes, RySide(RY_SIDE_END));
    // Notes moved up under the text keep the before edge set there.
    const RySide after(RY_SIDE_AFTER);
    if (!notes.getPosition(after).isAuto() || notes.getPosition(RySide(RY_SIDE_BEFORE)).isAuto())
        notes.setPosition(after, boxOutset(*frame, notes, after));
    notes.setPosition(RySide(RY_SIDE_START), start);
    notes.setPosition(RySide(RY_SIDE_END), end);
    if (const Area* holder = notes.getParentArea(); holder && !holder->getIPDim().isAuto())
        notes.setIPDim(holder->getIPDim() - start - end);
    return newImage;
}

KwLength innerWidth(const Area* notes)
{
    const Area* holder = notes ? notes->getParentArea() : nullptr;
    if (!holder)
        return KwLength::getAuto();
    const KwLength width = holder->getIPDim();
    const FObject* frame = frameOf(notes);
    if (!frame || width.isAuto())
        return width;
    return width - boxOutset(*frame, *notes, RySide(RY_SIDE_START)) - boxOutset(*frame, *notes, RySide(RY_SIDE_END));
}

KwLength blockOutset(const Area* notes)
{
    const FObject* frame = frameOf(notes);
    if (!frame || !boxHoldsNote(*notes))
        return KwLength(0);
    return outsetOf(*notes, *frame).all;
}

KwLength beforeOutset(const Area* notes)
{
    const FObject* frame = frameOf(notes);
    if (!frame || !boxHoldsNote(*notes))
        return KwLength(0);
    return outsetOf(*notes, *frame).before;
}

KwLength outerExtent(const Area* notes)
{
    return notes->getBPDim() + blockOutset(notes);
}

} // namespace RynEngine::FootnoteRegionBox
