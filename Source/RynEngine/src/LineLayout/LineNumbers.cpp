// Line numbers beside lines: the text area that shows a line's number, the
// numbering chain of each flow that links those areas in document order,
// and the remaking of the numbers when lines have moved to other columns
// or pages.

#include <RynEngine/LineLayout/TextArea.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/Settings/RySettings.h>
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>
#include <RynText/RyTextSplitter.h>
#include <KwCommon/KwNameEnum.h>

#include "../FOTree/FONodeTests.h"
#include "LineSideAreas.h"
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine {

namespace {

// Widths below this (0.001 mm) count as none.
constexpr float kLineNumberWidthFloor = 0.001f * 72.0f / 25.4f;

// The nearest flow reference area holding the area, one further out with
// outer true.
FlowReferenceArea* lineNumberFlowOf(const Area* area, bool outer)
{
    for (Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea()) {
        if (auto* flow = kw_cast<FlowReferenceArea>(a)) {
            if (!outer)
                return flow;
            outer = false;
        }
    }
    return nullptr;
}

bool lineNumberIsInside(const Area* area, const Area* ancestor)
{
    for (const Area* a = area; a; a = a->getParentArea())
        if (a == ancestor)
            return true;
    return false;
}

// Even pages count by their own parity when negative.
bool lineNumberPageIsEven(const Area* area)
{
    return area->getPageNumber() % 2 == 0;
}

// Whether a number at this position goes to the end side of its line.
bool lineNumberAtEndFor(const Area* area, KwName position)
{
    switch (position.getID()) {
    case KN_end:
    case KN_right:
        return true;
    case KN_alternate: {
        const int32_t count = area->getColumnCount();
        return count > 1 && area->getColumnNumber() == count;
    }
    case KN_inside:
        return lineNumberPageIsEven(area);
    case KN_outside:
        return !lineNumberPageIsEven(area);
    default:
        return false;
    }
}

KwName lineNumberKeyword(const FObject* fo, KwNameEnum property, const Area* area, KwNameEnum fallback)
{
    const KwValue v = fo ? fo->getComputedProperty(FPName(property), area) : KwValue();
    return v.isName() ? v.getNameValue() : KwName(fallback);
}

// Adds member at the end of the chain of flow; true when it was added.
bool lineNumberAppend(FlowReferenceArea* flow, Area* member)
{
    FlowLineNumbering& chain = flow->makeLineNumbering();
    if (chain.last.get() == member)
        return false;
    if (chain.last)
        chain.last->setNextNumberArea(member);
    else
        chain.continuesFrom = KwPtr<Area>(member);
    chain.last = KwPtr<Area>(member);
    return true;
}

AreaRoot* lineNumberCounterOf(const Area* area)
{
    return kw_cast<AreaRoot>(area->getAreaRoot());
}

// Restarts the counter at its initial value.
void lineNumberRestart(AreaRoot* root)
{
    if (root)
        root->setNextLineNumber(root->getInitialLineNumber());
}

bool lineNumberContinuesFromOtherPage(const FlowReferenceArea* flow, const Area* page)
{
    const Area* previous = flow->getPreviousContinued();
    return previous && previous->getContainingPage() != page;
}

// Whether the block's lines take numbers where the line stands.
bool lineNumberApplies(const LineArea* line)
{
    const FObject* block = line->getGeneratedBy();
    if (!block)
        return false;
    const KwName mode = lineNumberKeyword(block, KN_kwr_line_number, line, KN_none);
    if (mode != KN_show && mode != KN_hide)
        return false;
    return lineTakesSideAreas(line);
}

} // namespace

bool lineTakesSideAreas(const LineArea* line)
{
    const FObject* block = line->getGeneratedBy();
    if (!block)
        return false;
    for (const Area* a = line->getParentArea(); a; a = a->getParentArea())
        if (kw_cast<LineArea>(a))
            return false;
    if (!lineNumberFlowOf(line, false))
        return false;
    for (const KwNode* n = block; n && n->isFO(); n = n->getParentNode()) {
        switch (foNameOf(n)) {
        case KN_list_item_label:
        case KN_footnote:
        case KN_footnote_body:
        case KN_float:
            return false;
        default:
            break;
        }
        if (static_cast<const FObject*>(n)->getLocalName() == KN_kwr_side_note)
            return false;
    }
    return true;
}

void lineSideTextScript(const UnicodeString& text, RySettings* settings, RynCommon::RyScript& script,
                        RynCommon::RyLang& lang)
{
    script = RynCommon::RyScript(USCRIPT_LATIN);
    lang = RynCommon::RyLang();
    KwPtr<RynText::RyTextSplitter> splitter = makeKw<RynText::RyTextSplitter>(
        settings ? settings->getDefaultCJK() : RynCommon::RyLang());
    splitter->setString(text);
    while (splitter->splitText(0)) {
        const int32_t code = splitter->getScript().getCode();
        if (code != USCRIPT_LATIN && code != USCRIPT_COMMON && code != USCRIPT_INHERITED) {
            script = splitter->getScript();
            lang = splitter->getLang();
            break;
        }
    }
}

void addLineNumberArea(LineArea* line)
{
    if (!line)
        return;
    FContext* context = line->getFContext();
    if ((context && context->isTrialPass()) || !lineNumberApplies(line))
        return;
    for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (auto* t = kw_cast<TextArea>(c); t && t->isLineNumberArea() && t->getLineNumberInfo())
            return;
        if (c->isLineNumberArea() && kw_cast<InlineViewportArea>(c))
            return; // a number wrapped to stand upright
    }
    AreaRoot* root = lineNumberCounterOf(line);
    FObject* block = line->getGeneratedBy();
    if (!root || !block)
        return;
    KwPtr<TextArea> number(kw_cast<TextArea>(block->createArea(KwName(KN_TextArea), line).get()));
    if (!number)
        return;
    const int32_t counted = root->nextLineNumber(line);
    const bool hidden = lineNumberKeyword(block, KN_kwr_line_number, line, KN_none) == KN_hide;
    number->makeLineNumberText(line, hidden ? -1 : counted);
    // Opening and closing book the area in the line's content, which the
    // number beside the line is not part of.
    const RyLengthRange content = line->getContentAmount();
    number->begin();
    number->finish();
    line->setContentAmount(content);
    // On a turned page the number is wrapped to read upright; it then
    // registers with the flow outside its wrapper.
    wrapLineNumberUpright(line, number.get());
    number->registerLineNumberArea();
    // Beginning placed the area after the content: it is placed again.
    number->makeLineNumberText(line, number->getLineNumber());
    number->makeGlyphAreas();
}

// --- The record ---------------------------------------------------------------

int32_t TextArea::getLineNumber() const
{
    return lineNumberInfo_ ? lineNumberInfo_->lineNumber : 0;
}

void TextArea::clearLineNumber()
{
    setFlag2(AreaFlag2::LINE_NUMBER_AREA, false);
    setTextFlag(TextAreaFlag::LINE_NUMBER_AT_END | TextAreaFlag::LINE_NUMBER_OUTER_FLOW, false);
    if (lineNumberInfo_) {
        lineNumberInfo_->nextNumberArea = nullptr;
        lineNumberInfo_->lineNumber = 0;
    }
}

Area* TextArea::getNextNumberArea() const
{
    return lineNumberInfo_ ? lineNumberInfo_->nextNumberArea.get() : nullptr;
}

void TextArea::setNextNumberArea(Area* area)
{
    if (!lineNumberInfo_)
        lineNumberInfo_ = std::make_unique<LineNumberInfo>();
    lineNumberInfo_->nextNumberArea = KwPtr<Area>(area);
}

// --- Making the number ----------------------------------------------------------

void TextArea::makeLineNumberText(LineArea* line, int32_t n)
{
    if (!lineNumberInfo_)
        lineNumberInfo_ = std::make_unique<LineNumberInfo>();
    const FObject* block = line ? line->getGeneratedBy() : nullptr;

    // The text: the formatted number, or an invisible placeholder that
    // keeps the line's number area measured.
    UnicodeString text;
    if (n >= 1 && line) {
        UnicodeString prefix;
        text = line->getFormattedPageNumber(&prefix, nullptr, PNT_LINE, n);
        if (!text.isEmpty())
            text = prefix + text;
    }
    if (text.isEmpty() || n < 1) {
        text = u".";
        n = n < 0 ? n : 0;
    }
    lineNumberInfo_->lineNumber = n;

    // Script and language: Latin unless the text holds another script.
    RynCommon::RyScript script;
    RynCommon::RyLang lang;
    RySettings* settings = getSettings();
    lineSideTextScript(text, settings, script, lang);

    // The font of the number.
    RynFont::RyFont* font = nullptr;
    KwLength size = block ? block->getFontSize() : KwLength(12.0f);
    float sizeAdjust = block ? block->getFontSizeAdjust() : 0.0f;
    if (block) {
        const KwValue sizeValue = block->getComputedProperty(FPName(KN_kwr_line_number_font_size), line);
        if (sizeValue.isNumeric()) {
            const KwLength given(sizeValue);
            if (!given.isAuto() && given > KwLength(0))
                size = given;
        }
        const UnicodeString family
            = block->getComputedProperty(FPName(KN_kwr_line_number_font_family), line).toString();
        int32_t weight = 400;
        const KwValue w = block->getComputedProperty(FPName(KN_kwr_line_number_font_weight), line);
        if (w.isNumeric())
            weight = static_cast<int32_t>(w.getRealValue());
        else if (w.isName() && w.getNameValue() == KN_bold)
            weight = 700;
        const KwName style = lineNumberKeyword(block, KN_kwr_line_number_font_style, line, KN_normal);
        // Without a family of its own the number takes the block's font.
        RynFont::RyFontManager* manager = settings ? settings->getFontManager() : nullptr;
        if (manager && !family.isEmpty())
            font = manager->selectFont(family, block->getWritingMode(), script, lang, weight, style,
                                       KwValue(KwName(KN_normal)), KwName(KN_normal));
        if (!font)
            font = script.getCode() == USCRIPT_LATIN
                ? block->selectFont(RynCommon::RyScript(), RynCommon::RyLang(), 0xFFFF, 0)
                : block->selectFont(script, lang, text.char32At(0), 0);
    }
    setTextRun(text, font, size, sizeAdjust, script);
    if (line)
        setWritingMode(line->getWritingMode());

    // Colour, decoration and background.
    if (n < 1) {
        setTrait(FPName(KN_color), KwValue(KwColor::getTransparent()));
    } else if (block) {
        const KwValue color = block->getComputedProperty(FPName(KN_kwr_line_number_color), line);
        setTrait(FPName(KN_color), color.isNull() ? block->getComputedProperty(FPName(KN_color), line) : color);
        const KwValue decoration = block->getComputedProperty(FPName(KN_kwr_line_number_text_decoration), line);
        if (!decoration.isNull())
            setTrait(FPName(KN_text_decoration), decoration);
        const KwValue background = block->getComputedProperty(FPName(KN_kwr_line_number_background_color), line);
        if (background.isColor() && !background.getColorValue().isInvalid()
            && !background.getColorValue().isTransparent())
            setTrait(FPName(KN_background_color), background);
    }

    measure(nullptr);
    setBlockExtent();

    // The side.
    lineNumberInfo_->position = lineNumberKeyword(block, KN_kwr_line_number_position, line, KN_start);
    const bool atEnd = lineNumberAtEndFor(line ? static_cast<Area*>(line) : this, lineNumberInfo_->position);
    setTextFlag(TextAreaFlag::LINE_NUMBER_AT_END, atEnd);

    // Inline placement: outside the content edge of the line's parent. A
    // number wrapped to read upright is placed through its wrapper.
    Area* wrapper = sizeUprightLineNumber(this);
    Area* placed = wrapper ? wrapper : this;
    KwLength w = placed->getIPDim();
    if (block) {
        const KwValue widthValue = block->getComputedProperty(FPName(KN_kwr_line_number_width), line);
        const KwLength width = widthValue.isNumeric() ? KwLength(widthValue) : KwLength::getAuto();
        if (!width.isAuto() && width > KwLength(kLineNumberWidthFloor)) {
            const bool even = lineNumberPageIsEven(line);
            switch (lineNumberKeyword(block, KN_kwr_line_number_text_align, line, KN_auto).getID()) {
            case KN_center:
                w = w + (width - w) * 0.5f;
                break;
            case KN_left:
            case KN_start:
                if (!atEnd)
                    w = width;
                break;
            case KN_right:
            case KN_end:
                if (atEnd)
                    w = width;
                break;
            case KN_inside:
                if (even && !atEnd)
                    w = width;
                break;
            case KN_outside:
                if (!even && atEnd)
                    w = width;
                break;
            default:
                break;
            }
        }
    }
    KwLength offset(0);
    if (block) {
        const KwValue o = block->getComputedProperty(FPName(KN_kwr_line_number_offset), line);
        if (o.isNumeric())
            offset = KwLength(o);
        if (offset.isAuto())
            offset = KwLength(0);
    }
    const RySide side(atEnd ? RY_SIDE_END : RY_SIDE_START);
    const Area* parent = line ? line->getParentArea() : nullptr;
    const KwLength edge = parent ? parent->getBorderPlusPadding(side) : KwLength(0);
    placed->setPosition(side, KwLength(0) - (edge + offset + w));

    // Block placement within the line.
    KwName align = lineNumberKeyword(block, KN_kwr_line_number_display_align, line, KN_auto);
    if (align == KN_auto)
        align = KwName(getWritingMode().isVerticalText() || wrapper ? KN_center : KN_after);
    if (wrapper) {
        // Upright, the number has no baseline in common with its line: it
        // stands at the line's before edge, middle or after edge.
        wrapper->setBaselineOffset(KwLength(0));
        if (line) {
            const RySide before(RY_SIDE_BEFORE);
            const KwLength room = line->getBPDim() - wrapper->getBPDim();
            const KwLength at = wrapper->getPosition(before) - line->getPosition(before);
            const float share = align == KN_before ? 0.0f : align == KN_center ? 0.5f : 1.0f;
            wrapper->setBaselineOffset(at - room * share);
        }
        return;
    }
    // Before and centre move the number from where its baseline puts it
    // to the line's before edge or middle (in vertical text the baseline
    // is central, so a shift by the room alone would not centre it); after
    // keeps the baseline.
    setBaselineOffset(KwLength(0));
    if (line && (align == KN_before || align == KN_center)) {
        const RySide before(RY_SIDE_BEFORE);
        const KwLength room = line->getBPDim() - getBPDim();
        const KwLength at = getPosition(before) - line->getPosition(before);
        setBaselineOffset(align == KN_before ? at : at - room * 0.5f);
    }
}

// --- The chain ------------------------------------------------------------------

void TextArea::registerLineNumberArea()
{
    FlowReferenceArea* flow = lineNumberFlowOf(this, hasTextFlag(TextAreaFlag::LINE_NUMBER_OUTER_FLOW));
    if (!flow)
        return;
    if (!lineNumberInfo_)
        lineNumberInfo_ = std::make_unique<LineNumberInfo>();
    lineNumberAppend(flow, this);
    setFlag2(AreaFlag2::LINE_NUMBER_AREA, true);
    // The flow joins the chains around it, until one ends with it already.
    for (FlowReferenceArea* inner = flow; FlowReferenceArea* outer = lineNumberFlowOf(inner, false);
         inner = outer) {
        if (!lineNumberAppend(outer, inner))
            break;
    }
}

void TextArea::remakeLineNumberArea(bool renumber)
{
    FlowReferenceArea* flow = lineNumberFlowOf(this, hasTextFlag(TextAreaFlag::LINE_NUMBER_OUTER_FLOW));
    AreaRoot* root = lineNumberCounterOf(this);
    if (!flow || !root || !lineNumberInfo_)
        return;
    const Area* page = flow->getContainingPage();
    const KwName reset = root->getLineNumberReset();
    if (reset == KN_column || (reset == KN_page && lineNumberContinuesFromOtherPage(flow, page))) {
        lineNumberRestart(root);
        renumber = true;
    }
    const KwName position = lineNumberInfo_->position;
    const bool sideDependent
        = position == KN_alternate || position == KN_inside || position == KN_outside;
    const bool sideChanged = sideDependent
        && hasTextFlag(TextAreaFlag::LINE_NUMBER_AT_END) != lineNumberAtEndFor(this, position);

    auto remake = [&](TextArea* member) {
        if (!renumber && !sideChanged)
            return;
        LineArea* line = lineOfLineNumber(member);
        int32_t n = member->getLineNumber();
        if (renumber)
            n = root->nextLineNumber(line);
        if (member->getLineNumber() == -1)
            n = -1;
        member->makeLineNumberText(line, n);
        member->makeGlyphAreas();
    };

    // The members of this flow, and nested flows passed their own chains.
    TextArea* lastInFlow = nullptr;
    Area* member = this;
    FlowReferenceArea* other = nullptr;
    while (member) {
        auto* text = kw_cast<TextArea>(member);
        if (!text) {
            member->remakeLineNumberArea(renumber);
        } else if (lineNumberIsInside(text, flow) || !text->getParentArea()) {
            remake(text);
            lastInFlow = text;
        } else {
            other = lineNumberFlowOf(text, text->hasTextFlag(TextAreaFlag::LINE_NUMBER_OUTER_FLOW));
            break;
        }
        member = member->getNextNumberArea();
    }
    if (other && member) {
        // The chain runs on into another flow: it is cut here and the rest
        // becomes that flow's chain.
        if (lastInFlow) {
            FlowLineNumbering& chain = flow->makeLineNumbering();
            chain.last = KwPtr<Area>(lastInFlow);
            KwPtr<Area> hold(member);
            lastInFlow->setNextNumberArea(nullptr);
            if (reset == KN_column
                || (reset == KN_page && other->getContainingPage() != page)) {
                lineNumberRestart(root);
                renumber = true;
            }
            FlowLineNumbering& moved = other->makeLineNumbering();
            moved.continuesFrom = hold;
            TextArea* lastText = nullptr;
            for (Area* m = hold.get(); m; m = m->getNextNumberArea()) {
                if (auto* t = kw_cast<TextArea>(m)) {
                    remake(t);
                    lastText = t;
                }
            }
            if (lastText)
                moved.last = KwPtr<Area>(lastText);
        }
    }
    if (reset == KN_column)
        lineNumberRestart(root);
}

void resetLineNumberingFrom(Area* area)
{
    if (FlowReferenceArea* flow = lineNumberFlowOf(area, false))
        flow->clearLineNumbersFrom(area);
}

} // namespace RynEngine
