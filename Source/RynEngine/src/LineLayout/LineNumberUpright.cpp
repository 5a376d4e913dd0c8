// Line numbers that read upright on a turned page: on a page or region
// turned by a quarter or half turn, a number set along its line would be
// turned with it. It is wrapped instead in an inline viewport holding a
// reference area turned back by the same angle, a line and the number, so
// that its digits stand upright on the sheet.

#include <RynEngine/LineLayout/TextArea.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"
#include <KwCommon/KwNameEnum.h>

#include "LineSideAreas.h"

namespace RynEngine {

namespace {

// The wrapper's parts: the viewport beside the line, the turned reference
// area in it and the line inside that; null when the number is not wrapped.
struct UprightParts {
    InlineViewportArea* viewport = nullptr;
    FlowReferenceArea* turned = nullptr;
    LineArea* inner = nullptr;
};

UprightParts uprightPartsOf(const TextArea* number)
{
    UprightParts parts;
    if (!number || !number->hasTextFlag(TextAreaFlag::LINE_NUMBER_OUTER_FLOW))
        return parts;
    parts.inner = kw_cast<LineArea>(number->getParentArea());
    parts.turned = parts.inner ? kw_cast<FlowReferenceArea>(parts.inner->getParentArea()) : nullptr;
    parts.viewport = parts.turned ? kw_cast<InlineViewportArea>(parts.turned->getParentArea()) : nullptr;
    if (!parts.viewport)
        parts = UprightParts();
    return parts;
}

} // namespace

KwOrientation lineNumberPageTurn(const LineArea* line)
{
    int32_t degrees = 0;
    for (const Area* a = line ? line->getParentArea() : nullptr; a; a = a->getParentArea())
        degrees += a->getReferenceOrientation().getNormalized();
    return KwOrientation(KwOrientation(degrees).getNormalized());
}

LineArea* lineOfLineNumber(const TextArea* number)
{
    if (!number)
        return nullptr;
    if (const UprightParts parts = uprightPartsOf(number); parts.viewport)
        return kw_cast<LineArea>(parts.viewport->getParentArea());
    return kw_cast<LineArea>(number->getParentArea());
}

bool wrapLineNumberUpright(LineArea* line, TextArea* number)
{
    FObject* block = line ? line->getGeneratedBy() : nullptr;
    const KwOrientation turn = lineNumberPageTurn(line);
    if (!block || !number || turn.getNormalized() == 0 || number->getParentArea() != line)
        return false;
    // Made through the area tree: the wrapper never stands for the
    // block's id.
    Formatter* formatter = line->getFormatter();
    AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    if (!tree)
        return false;
    KwPtr<Area> viewport = tree->createArea(KwName(KN_InlineViewportArea), block);
    KwPtr<Area> turned = tree->createArea(KwName(KN_FlowReferenceArea), block);
    KwPtr<Area> inner = tree->createArea(KwName(KN_LineArea), block);
    auto* turnedFlow = kw_cast<FlowReferenceArea>(turned.get());
    if (!kw_cast<InlineViewportArea>(viewport.get()) || !turnedFlow || !kw_cast<LineArea>(inner.get()))
        return false;
    KwPtr<Area> hold(number);
    line->replaceChild(viewport.get(), number);
    viewport->appendChild(turned.get());
    turned->appendChild(inner.get());
    inner->appendChild(number);
    // Walks over the line's content and justification pass the wrapper by
    // as they pass the number itself.
    viewport->setFlag2(AreaFlag2::LINE_NUMBER_AREA, true);
    viewport->setWritingMode(line->getWritingMode());
    turned->setWritingMode(line->getWritingMode());
    inner->setWritingMode(line->getWritingMode());
    turnedFlow->setReferenceOrientation(KwOrientation(360 - turn.getNormalized()));
    number->setTextFlag(TextAreaFlag::LINE_NUMBER_OUTER_FLOW, true);
    return true;
}

Area* sizeUprightLineNumber(TextArea* number)
{
    const UprightParts parts = uprightPartsOf(number);
    if (!parts.viewport)
        return nullptr;
    // The number's own box, upright: its width along its own line, its
    // height across it.
    const KwLength width = number->getIPDim();
    const KwLength height = number->getBPDim();
    parts.inner->setIPDimRange(RyLengthRange(width));
    parts.inner->setBPDimRange(RyLengthRange(height));
    parts.inner->setStackPosition(RyLengthRange(KwLength(0)));
    parts.inner->setPosition(RySide(RY_SIDE_START), KwLength(0));
    parts.inner->setBaselineAfter(number->getBaselineAfter());
    parts.inner->setContentAmount(RyLengthRange(width));
    parts.turned->setIPDimRange(RyLengthRange(width));
    parts.turned->setBPDimRange(RyLengthRange(height));
    parts.turned->setPosition(RySide(RY_SIDE_START), KwLength(0));
    parts.turned->setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
    number->setStackPosition(RyLengthRange(KwLength(0)));
    number->setBaselineOffset(KwLength(0));
    // Beside the line a quarter turn exchanges the two extents.
    const bool swapped = parts.turned->getReferenceOrientation().isPerpendicular();
    parts.viewport->setIPDimRange(RyLengthRange(swapped ? height : width));
    parts.viewport->setBPDimRange(RyLengthRange(swapped ? width : height));
    parts.viewport->setBaselineAfter(KwLength(0));
    return parts.viewport;
}

} // namespace RynEngine
