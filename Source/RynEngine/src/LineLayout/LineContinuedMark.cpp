// The continued-line mark: a short text (an arrow, say) that a block sets
// in the end margin of every line whose content goes on on the next line,
// as program listings mark their wrapped lines.
#include <RynEngine/LineLayout/TextArea.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyChar.h>
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <KwCommon/KwNameEnum.h>

#include "LineSideAreas.h"
#include "OwnFont.h"

namespace RynEngine {

namespace {

// The longest mark taken; the rest of a longer text is cut.
constexpr int32_t kContinuedMarkLimit = 64;

TextArea* continuedMarkOf(const LineArea* line)
{
    for (Area* c = line->getLastChildArea(); c; c = c->getPreviousSiblingArea()) {
        if (!c->isLineNumberArea())
            break;
        if (auto* t = kw_cast<TextArea>(c); t && t->hasTextFlag(TextAreaFlag::LINE_CONTINUED_MARK))
            return t;
    }
    return nullptr;
}

// Whether the line's content ends in a forced line break.
bool continuedMarkAfterForcedBreak(const LineArea* line)
{
    for (Area* c = line->getLastChildArea(); c;) {
        if (c->isLineNumberArea()) {
            c = c->getPreviousSiblingArea();
            continue;
        }
        if (c->isText()) {
            const UnicodeString s = c->getText();
            return !s.isEmpty() && RynCommon::RyChar::isHardBreak(s.char32At(s.length() - 1));
        }
        if (c->isInline() && !c->isReferenceArea() && c->getLastChildArea()) {
            c = c->getLastChildArea();
            continue;
        }
        return false;
    }
    return false;
}

} // namespace

void addLineContinuedMark(LineArea* line)
{
    if (!line)
        return;
    FObject* block = line->getGeneratedBy();
    FContext* context = line->getFContext();
    TextArea* existing = continuedMarkOf(line);
    const bool continues = line->getNextContinued() && !continuedMarkAfterForcedBreak(line);
    if (!continues) {
        // Joined again with its continuation: the mark goes.
        if (existing)
            line->removeChild(existing);
        return;
    }
    if (existing || !block || (context && context->isTrialPass()) || !lineTakesSideAreas(line))
        return;
    const KwValue value = block->getComputedProperty(FPName(KN_kwr_line_continued_mark), line);
    UnicodeString mark = value.isString() ? value.getStringValue() : value.toString();
    if (value.isNull() || mark.isEmpty())
        return;
    if (mark.length() > kContinuedMarkLimit)
        mark.truncate(kContinuedMarkLimit);
    KwPtr<TextArea> area(kw_cast<TextArea>(block->createArea(KwName(KN_TextArea), line).get()));
    if (!area)
        return;
    area->setTextFlag(TextAreaFlag::LINE_CONTINUED_MARK, true);
    area->setFlag2(AreaFlag2::LINE_NUMBER_AREA, true);
    area->makeLineContinuedMark(line, mark);
    // Opening and closing book the area in the line's content, which the
    // mark beside the line is not part of.
    const RyLengthRange content = line->getContentAmount();
    area->begin();
    area->finish();
    line->setContentAmount(content);
    // Beginning placed the area after the content: it is placed again.
    area->makeLineContinuedMark(line, mark);
    area->makeGlyphAreas();
}

void TextArea::makeLineContinuedMark(LineArea* line, const UnicodeString& mark)
{
    const FObject* block = line ? line->getGeneratedBy() : nullptr;
    if (!block)
        return;
    RynCommon::RyScript script;
    RynCommon::RyLang lang;
    lineSideTextScript(mark, getSettings(), script, lang);

    // The font: the mark's own size, family, style and weight, each
    // falling back to the block's.
    KwLength size = block->getFontSize();
    const KwValue sizeValue = block->getComputedProperty(FPName(KN_kwr_line_continued_mark_font_size), line);
    if (sizeValue.isNumeric()) {
        const KwLength given(sizeValue);
        if (!given.isAuto() && given > KwLength(0))
            size = given;
    }
    OwnFontNames names;
    names.family = KN_kwr_line_continued_mark_font_family;
    names.style = KN_kwr_line_continued_mark_font_style;
    names.weight = KN_kwr_line_continued_mark_font_weight;
    const bool latin = script.getCode() == USCRIPT_LATIN;
    RynFont::RyFont* font = latin
        ? selectOwnFont(*block, *line, names, RynCommon::RyScript(), RynCommon::RyLang(), 0xFFFF, 0)
        : selectOwnFont(*block, *line, names, script, lang, mark.char32At(0), 0);
    setTextRun(mark, font, size, block->getFontSizeAdjust(), script);
    setWritingMode(line->getWritingMode());

    const KwValue color = block->getComputedProperty(FPName(KN_kwr_line_continued_mark_color), line);
    setTrait(FPName(KN_color), color.isColor() ? color : block->getComputedProperty(FPName(KN_color), line));
    const KwValue background
        = block->getComputedProperty(FPName(KN_kwr_line_continued_mark_background_color), line);
    if (background.isColor() && !background.getColorValue().isInvalid()
        && !background.getColorValue().isTransparent())
        setTrait(FPName(KN_background_color), background);

    measure(nullptr);
    setBlockExtent();

    // Outside the end content edge of the line's parent, by its end border,
    // padding and the mark's offset.
    KwLength offset(0);
    const KwValue o = block->getComputedProperty(FPName(KN_kwr_line_continued_mark_offset), line);
    if (o.isNumeric()) {
        const KwLength given(o);
        if (!given.isAuto())
            offset = given;
    }
    const RySide end(RY_SIDE_END);
    const Area* parent = line->getParentArea();
    const KwLength edge = parent ? parent->getBorderPlusPadding(end) : KwLength(0);
    setPosition(end, KwLength(0) - (edge + offset + getIPDim()));

    // Centred on the line in vertical text (shifted from where its
    // baseline puts it by what centring needs); on the line's alignment
    // otherwise.
    setBaselineOffset(KwLength(0));
    if (getWritingMode().isVerticalText()) {
        const RySide before(RY_SIDE_BEFORE);
        const KwLength at = getPosition(before) - line->getPosition(before);
        setBaselineOffset(at - (line->getBPDim() - getBPDim()) * 0.5f);
    }
}

} // namespace RynEngine
