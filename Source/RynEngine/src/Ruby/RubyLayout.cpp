// Ruby layout: where each ruby text stands over (or under) its base, how
// the base and text are spread when one is wider, how far a wide text may
// reach over the characters before the ruby, and the room the ruby takes
// in its line.
#include "Ruby/RubyLayout.h"

#include "FOTree/FONodeTests.h"
#include "LineLayout/EmphasisPosition.h"
#include "Ruby/RubyAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynFont/RyFontManager.h>
#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <KwCommon/KwLang.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>

namespace RynEngine {

namespace RubyLayout {

namespace {

// Words of an alignment or overhang value.
template <typename F>
void forEachRubyWord(const UnicodeString& value, F&& f)
{
    int32_t i = 0;
    const int32_t n = value.length();
    while (i < n) {
        while (i < n && (value[i] == u' ' || value[i] == u'\t' || value[i] == u','))
            ++i;
        int32_t j = i;
        while (j < n && !(value[j] == u' ' || value[j] == u'\t' || value[j] == u','))
            ++j;
        if (j > i)
            f(UnicodeString(value, i, j - i));
        i = j;
    }
}

// The runs of text areas of a ruby base or text: the first line's inline
// children.
Area* rubyFirstLine(Area* block)
{
    for (Area* c = block ? block->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (c->isLineArea())
            return c;
    return nullptr;
}

struct RubyRun {
    int32_t characters = 0;
    float width = 0;
};

RubyRun measureRubyRun(Area* line)
{
    RubyRun run;
    for (Area* c = line ? line->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        if (auto* text = kw_cast<TextArea>(c)) {
            run.characters += text->getText().countChar32();
            const KwLength w = text->getIPDimRange().getOptimum();
            run.width += w.isAuto() ? 0.0f : w.getValue();
        } else {
            run.characters += 1;
            const KwLength w = c->getIPDimRange().getLength();
            run.width += (w.isAuto() ? 0.0f : w.getValue())
                + c->getBorderPlusPadding(RySide(RY_SIDE_START)).getValue()
                + c->getBorderPlusPadding(RySide(RY_SIDE_END)).getValue();
        }
    }
    return run;
}

// Cuts the text areas of a line into one area per character, so that each
// character can be placed with the gap before it.
void splitRubyRunToCharacters(Area* line)
{
    for (Area* c = line ? line->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        auto* text = kw_cast<TextArea>(c);
        if (!text)
            continue;
        const UnicodeString s = text->getText();
        if (s.countChar32() <= 1)
            continue;
        const int32_t cut = s.moveIndex32(0, 1);
        // The continuation follows in the line and is cut in turn.
        text->splitForBreak(UnicodeString(s, 0, cut), UnicodeString(s, cut), 1);
    }
}

// Places the inline areas of a line one after another from x with the gap
// between characters.
void placeRubyRun(Area* line, float x, float gap)
{
    if (gap != 0)
        splitRubyRunToCharacters(line);
    for (Area* c = line ? line->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        auto* normal = kw_cast<NormalArea>(c);
        if (!normal)
            continue;
        normal->setStackPosition(RyLengthRange(KwLength::fromPoints(x)));
        float w = 0;
        if (auto* text = kw_cast<TextArea>(c)) {
            const KwLength natural = text->getIPDimRange().getOptimum();
            w = natural.isAuto() ? 0.0f : natural.getValue();
            const int32_t n = text->getText().countChar32();
            if (gap != 0 && n > 1) {
                RyLengthRange ipd = text->getIPDimRange();
                ipd.setLength(KwLength::fromPoints(w + gap * float(n - 1)));
                text->setIPDimRange(ipd);
                w += gap * float(n - 1);
            } else if (!natural.isAuto()) {
                RyLengthRange ipd = text->getIPDimRange();
                ipd.setLength(natural);
                text->setIPDimRange(ipd);
            }
        } else {
            const KwLength l = c->getIPDimRange().getLength();
            w = (l.isAuto() ? 0.0f : l.getValue())
                + c->getBorderPlusPadding(RySide(RY_SIDE_START)).getValue()
                + c->getBorderPlusPadding(RySide(RY_SIDE_END)).getValue();
        }
        x += w + gap;
    }
}

FObject* rubyElementOf(Area* container)
{
    Area* ruby = container ? container->getParentArea() : nullptr;
    return ruby && ruby->isRubyArea() ? ruby->getGeneratedBy() : nullptr;
}

UnicodeString rubyValueText(const KwValue& v)
{
    return v.isNull() ? UnicodeString() : valueText(v);
}

uint32_t containerAlignment(Area* container, int32_t textCharacters)
{
    uint32_t deflt = kDefaultAlignment;
    if (Formatter* formatter = container->getFormatter())
        if (RySettings* settings = formatter->getSettings())
            deflt = alignmentFlags(settings->getRubyAlign(), kDefaultAlignment, false);
    uint32_t flags = deflt;
    if (FObject* ruby = rubyElementOf(container))
        flags = alignmentFlags(rubyValueText(ruby->getComputedProperty(FPName(KN_ruby_align))),
                               deflt, container->getWritingMode().isVerticalText());
    if (textCharacters <= 1)
        flags &= kAlignPositionMask;
    return flags;
}

RubyTextArea* rubyTextOf(Area* container, RubyBaseArea** base, Area** flow)
{
    Area* f = nullptr;
    for (Area* c = container->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isFlowReferenceArea()) {
            f = c;
            break;
        }
    if (flow)
        *flow = f;
    RubyBaseArea* b = nullptr;
    RubyTextArea* t = nullptr;
    for (Area* c = f ? f->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        if (!b)
            b = kw_cast<RubyBaseArea>(c);
        if (!t)
            t = kw_cast<RubyTextArea>(c);
    }
    if (base)
        *base = b;
    return t;
}

// The text area just before the ruby in its line (inside inline areas
// that end there), passing whitespace-only texts, whose widths add to the
// room the overhang may take; null when another kind of area comes first.
TextArea* rubyPrecedingText(Area* ruby, float& spaces, bool& otherRuby)
{
    spaces = 0;
    otherRuby = false;
    Area* a = ruby;
    while (a) {
        Area* prev = a->getPreviousSiblingArea();
        if (!prev) {
            Area* parent = a->getParentArea();
            if (!parent || parent->isLineArea() || !parent->isInline())
                return nullptr;
            a = parent;
            continue;
        }
        while (prev && !kw_cast<TextArea>(prev) && prev->isInline() && !prev->isInlineBlock()
               && !prev->isRubyArea() && prev->getLastChildArea())
            prev = prev->getLastChildArea();
        if (prev->isRubyArea()) {
            otherRuby = true;
            return nullptr;
        }
        auto* text = kw_cast<TextArea>(prev);
        if (!text)
            return nullptr;
        const UnicodeString s = text->getText();
        bool blank = !s.isEmpty();
        for (int32_t i = 0; i < s.length() && blank; ++i)
            blank = KwChar::isWhitespace(s[i]);
        if (!blank)
            return text;
        const KwLength w = text->getIPDimRange().getLength();
        spaces += w.isAuto() ? 0.0f : w.getValue();
        a = prev;
    }
    return nullptr;
}

// How far the last reading of a ruby reaches past the ruby's end (over
// the content after it).
float rubyEndProtrusion(Area* ruby)
{
    Area* container = ruby->getLastChildArea();
    if (!container || !container->isRubyContainerArea())
        return 0;
    Area* line = rubyFirstLine(rubyTextOf(container, nullptr, nullptr));
    auto* first = kw_cast<NormalArea>(line ? line->getFirstChildArea() : nullptr);
    const KwLength width = container->getIPDimRange().getLength();
    if (!first || width.isAuto())
        return 0;
    const KwLength lead = first->getStackPosition().getLength();
    return std::max(0.0f, (lead.isAuto() ? 0.0f : lead.getValue()) + measureRubyRun(line).width - width.getValue());
}

// How far the ruby's first text may reach over the content before the
// ruby.
float allowedStartOverhang(Area* ruby, const RubyTextMetrics& first)
{
    FObject* fo = ruby->getGeneratedBy();
    const uint32_t flags
        = overhangFlags(fo ? rubyValueText(fo->getComputedProperty(FPName(KN_kwr_ruby_overhang)))
                           : UnicodeString());
    if (!(flags & kOverhangStart))
        return 0;
    const KwLength rubySize = ruby->getFontSize();
    float limit = first.overhangLimit.getValue();
    if (!rubySize.isAuto())
        limit = std::min(limit, rubySize.getValue());
    if (!(limit > 0))
        return 0;
    float spaces = 0;
    bool otherRuby = false;
    TextArea* text = rubyPrecedingText(ruby, spaces, otherRuby);
    if (!text)
        return otherRuby ? 0.0f : spaces;
    const UnicodeString s = text->getText();
    const UChar32 c = s.char32At(s.moveIndex32(s.length(), -1));
    const bool sameSize = text->getFontSize().isAlmostEqual(rubySize, 0.01f);
    const NeighbourClass kind = classifyNeighbour(c, sameSize);
    if (!mayOverhang(kind, flags, true))
        return spaces;
    // A ruby just before that text may already reach over it from the
    // other side: the two readings share the text and never overlap.
    if (Area* before = text->getPreviousSiblingArea(); before && before->isRubyArea()) {
        const KwLength w = text->getIPDimRange().getLength();
        const float room = (w.isAuto() ? 0.0f : w.getValue()) - rubyEndProtrusion(before);
        limit = std::min(limit, std::max(0.0f, room));
    }
    return spaces + limit;
}

// How far the ruby's last text may reach over the text after the ruby.
float allowedEndOverhang(Area* ruby, const RubyTextMetrics& last, TextArea* next)
{
    FObject* fo = ruby->getGeneratedBy();
    const uint32_t flags
        = overhangFlags(fo ? rubyValueText(fo->getComputedProperty(FPName(KN_kwr_ruby_overhang)))
                           : UnicodeString());
    if (!(flags & kOverhangEnd) || !next)
        return 0;
    const KwLength rubySize = ruby->getFontSize();
    float limit = last.overhangLimit.getValue();
    if (!rubySize.isAuto())
        limit = std::min(limit, rubySize.getValue());
    const UnicodeString s = next->getText();
    if (!(limit > 0) || s.isEmpty())
        return 0;
    const bool sameSize = next->getFontSize().isAlmostEqual(rubySize, 0.01f);
    return mayOverhang(classifyNeighbour(s.char32At(0), sameSize), flags, false) ? limit : 0.0f;
}

// The text of a text area, read in place (this runs for every text area
// of a line).
const UnicodeString& rubyAreaText(const TextArea* text)
{
    static const UnicodeString none;
    const RynFont::RyStringWithGlyphInfo* s = text->getTextRun().getStringWithGlyphInfo();
    if (!s)
        return none;
    return s->isFinished() ? s->getFinishedText() : s->getNormalizedText();
}

bool rubyAreaTextIsBlank(const TextArea* text)
{
    const UnicodeString& s = rubyAreaText(text);
    if (s.isEmpty())
        return false;
    for (int32_t i = 0; i < s.length(); ++i)
        if (!KwChar::isWhitespace(s[i]))
            return false;
    return true;
}

// The ruby that an area follows in its line, passing the ends of inline
// areas and texts of whitespace only, whose widths add to spaces; null
// when other content comes first or the area is part of a ruby.
Area* rubyBefore(const Area* text, float& spaces)
{
    spaces = 0;
    const Area* a = text;
    Area* ruby = nullptr;
    while (!ruby) {
        Area* prev = a->getPreviousSiblingArea();
        if (!prev) {
            Area* parent = a->getParentArea();
            if (!parent || parent->isLineArea() || !parent->isInline() || parent->isInlineBlock())
                return nullptr;
            a = parent;
            continue;
        }
        while (!prev->isRubyArea() && !kw_cast<TextArea>(prev) && prev->isInline() && !prev->isInlineBlock()
               && prev->getLastChildArea())
            prev = prev->getLastChildArea();
        if (prev->isRubyArea()) {
            ruby = prev;
            break;
        }
        auto* blank = kw_cast<TextArea>(prev);
        if (!blank || !rubyAreaTextIsBlank(blank))
            return nullptr;
        const KwLength w = blank->getIPDimRange().getLength();
        spaces += w.isAuto() ? 0.0f : w.getValue();
        a = prev;
    }
    for (const Area* up = text->getParentArea(); up; up = up->getParentArea())
        if (up->isRubyBaseArea() || up->isRubyTextArea())
            return nullptr;
    return ruby;
}

// Moves what follows the area in its line back by the amount (inline
// areas with their content, whose places count from the line's start),
// and the line's running extent with them.
void moveAfterAreaBack(Area* from, float amount)
{
    const RyLengthRange back(KwLength::fromPoints(amount));
    auto shift = [&back](Area* first, auto& self) -> void {
        for (Area* c = first; c; c = c->getNextSiblingArea()) {
            if (auto* normal = kw_cast<NormalArea>(c)) {
                RyLengthRange p = normal->getStackPosition();
                p -= back;
                normal->setStackPosition(p);
            }
            if (c->isInline() && !c->isText() && !c->isInlineBlock() && !c->isReferenceArea())
                self(c->getFirstChildArea(), self);
        }
    };
    Area* a = from;
    for (; a && !a->isLineArea(); a = a->getParentArea())
        shift(a->getNextSiblingArea(), shift);
    if (auto* line = kw_cast<LineArea>(a)) {
        RyLengthRange extent = line->getContentAmount();
        extent -= back;
        line->setContentAmount(extent);
    }
}

// The line of a ruby base whose text areas carry emphasis marks: the
// base's own line, or that of the base of a ruby nested at its start.
Area* rubyEmphasisLine(Area* base)
{
    Area* line = rubyFirstLine(base);
    if (!line)
        return nullptr;
    for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (auto* t = kw_cast<TextArea>(c); t && t->hasTextFlag(TextAreaFlag::HAS_EMPHASIS))
            return line;
    Area* nested = line->getFirstChildArea();
    Area* container = nested && nested->isRubyArea() ? nested->getFirstChildArea() : nullptr;
    RubyBaseArea* innerBase = nullptr;
    if (container && container->isRubyContainerArea())
        rubyTextOf(container, &innerBase, nullptr);
    return innerBase ? rubyFirstLine(innerBase) : nullptr;
}

} // namespace

uint32_t alignmentFlags(const UnicodeString& value, uint32_t deflt, bool vertical)
{
    uint32_t flags = 0;
    int32_t words = 0;
    bool onlyAuto = true;
    forEachRubyWord(value, [&](const UnicodeString& w) {
        ++words;
        if (w == u"auto")
            return;
        onlyAuto = false;
        if (w == u"center")
            flags &= ~kAlignPositionMask;
        else if (w == u"start")
            flags = (flags & ~kAlignPositionMask) | kAlignStart;
        else if (w == u"end")
            flags = (flags & ~kAlignPositionMask) | kAlignEnd;
        else if (w == u"start-if-vertical")
            flags = (flags & ~kAlignPositionMask) | (vertical ? kAlignStart : kAlignCenter);
        else if (w == u"distribute-letter")
            flags = (flags & ~kDistributionMask) | kDistributeLetter;
        else if (w == u"distribute-space")
            flags = (flags & ~kDistributionMask) | kDistributeSpace;
        else if (w == u"line-edge")
            flags = (flags & ~kDistributionMask) | kDistributeLineEdge;
    });
    if (words == 0 || onlyAuto)
        return deflt;
    return flags;
}

uint32_t overhangFlags(const UnicodeString& value)
{
    uint32_t flags = 0;
    bool any = false;
    forEachRubyWord(value, [&](const UnicodeString& w) {
        any = true;
        if (w == u"auto")
            flags |= kOverhangStart | kOverhangEnd | kNoOverhangKanji;
        else if (w == u"start")
            flags |= kOverhangStart;
        else if (w == u"end")
            flags |= kOverhangEnd;
        else if (w == u"none")
            flags |= 0x100; // a side of its own: no overhang at all
        else if (w == u"except-kanji")
            flags |= kNoOverhangKanji;
        else if (w == u"except-katakana")
            flags |= kNoOverhangKatakana;
        else if (w == u"except-start-open-parenthesis")
            flags |= kNoOverhangOpening;
        else if (w == u"except-end-close-parenthesis")
            flags |= kNoOverhangClosing;
    });
    if (!any)
        return kOverhangStart | kOverhangEnd | kNoOverhangKanji;
    if (flags & 0x100)
        return 0;
    if (!(flags & (kOverhangStart | kOverhangEnd)))
        flags |= kOverhangStart | kOverhangEnd;
    return flags;
}

Distribution distribute(float free, int32_t characters, uint32_t flags, float edgeLimit)
{
    Distribution d;
    const uint32_t spread = flags & kDistributionMask;
    const uint32_t position = flags & kAlignPositionMask;
    auto byPosition = [&]() {
        if (position == kAlignCenter)
            d.lead = d.trail = free / 2;
        else if (position == kAlignStart)
            d.trail = free;
        else if (position == kAlignEnd)
            d.lead = free;
    };
    if (characters <= 0 || free < 0) {
        if (spread == 0)
            byPosition();
        else if (spread <= kDistributeLineEdge)
            d.lead = d.trail = free / 2;
        return d;
    }
    if (spread == 0) {
        byPosition();
    } else if (spread == kDistributeLetter) {
        if (characters > 1)
            d.gap = free / float(characters - 1);
        else
            byPosition();
    } else if (spread == kDistributeSpace || spread == kDistributeLineEdge) {
        d.gap = free / float(characters);
        d.lead = d.trail = d.gap / 2;
        if (characters > 1 && !std::isnan(edgeLimit) && edgeLimit < d.lead) {
            d.lead = d.trail = edgeLimit;
            d.gap = (free - 2 * edgeLimit) / float(characters - 1);
        }
    }
    return d;
}

NeighbourClass classifyNeighbour(int32_t c, bool sameSize)
{
    if (KwChar::isWhitespace(c) || !KwChar::isZenkaku(c))
        return NeighbourClass::None;
    if (!sameSize)
        return NeighbourClass::None;
    const int8_t type = u_charType(c);
    if (type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION)
        return NeighbourClass::Opening;
    if (type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION)
        return NeighbourClass::Closing;
    if (c == 0x30FC)
        return NeighbourClass::Katakana;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (script == USCRIPT_HAN || script == USCRIPT_SIMPLIFIED_HAN || script == USCRIPT_TRADITIONAL_HAN)
        return NeighbourClass::Kanji;
    if (script == USCRIPT_KATAKANA)
        return NeighbourClass::Katakana;
    return NeighbourClass::OtherFullWidth;
}

bool mayOverhang(NeighbourClass kind, uint32_t flags, bool start)
{
    if (!(flags & (start ? kOverhangStart : kOverhangEnd)))
        return false;
    switch (kind) {
    case NeighbourClass::Kanji:
        return !(flags & kNoOverhangKanji);
    case NeighbourClass::Katakana:
        return !(flags & kNoOverhangKatakana);
    case NeighbourClass::Opening:
        return !(start && (flags & kNoOverhangOpening));
    case NeighbourClass::Closing:
        return !(!start && (flags & kNoOverhangClosing));
    case NeighbourClass::OtherFullWidth:
        return true;
    default:
        return false;
    }
}

// A ruby length property: a number counts in units of the given size (font
// size or advance), a length as itself; anything else (none) gives deflt.
static KwLength rubyLengthOrTimes(const KwValue& v, float unit, KwLength deflt)
{
    if (v.isAbsoluteLength())
        return v.getLengthValue();
    if (v.isNumber())
        return KwLength::fromPoints(unit * v.getRealValue());
    return deflt;
}

RubyTextMetrics rubyTextMetrics(const Area* textArea)
{
    RubyTextMetrics m;
    const FObject* fo = textArea ? textArea->getGeneratedBy() : nullptr;
    if (!fo || !textArea->isRubyTextArea())
        return m;
    const KwLength size = fo->getFontSize();
    const float fs = size.isAuto() ? 0.0f : size.getValue();
    m.offset = rubyLengthOrTimes(fo->getComputedProperty(FPName(KN_kwr_ruby_offset)), fs, KwLength(0));
    const KwName position = fo->getComputedProperty(FPName(KN_kwr_ruby_position)).getNameValue();
    m.after = position == KwName(KN_after) || position == KwName(KN_below)
        || position == KwName(KN_under);

    // The base before the text, and a ruby nested in that base, whose text
    // the outer text has to clear.
    Area* base = textArea->getPreviousSiblingArea();
    const KwLength baseBpd = base ? base->getBPDim() : KwLength(0);
    RubyTextMetrics inner;
    if (Area* baseLine = rubyFirstLine(base)) {
        Area* first = baseLine->getFirstChildArea();
        if (first && first->isRubyArea())
            if (Area* container = first->getFirstChildArea())
                if (RubyTextArea* innerText = rubyTextOf(container, nullptr, nullptr))
                    inner = rubyTextMetrics(innerText);
    }
    m.extentBefore = inner.extentBefore;
    m.extentAfter = inner.extentAfter;
    // The base line of a nested ruby is already as tall as the inner
    // texts: the outer text clears it by being placed against that line.
    if (m.after) {
        m.extentAfter += KwLength::fromPoints(fs) + m.offset;
        m.shift = -m.offset;
    } else {
        m.extentBefore += KwLength::fromPoints(fs) + m.offset;
        m.shift = KwLength::fromPoints(fs) + (baseBpd.isAuto() ? KwLength(0) : baseBpd) + m.offset;
    }
    const float ratio = RynFont::RyFontManager::getFontStretchRatio(fo->getComputedProperty(FPName(KN_font_stretch)));
    m.advance = KwLength::fromPoints(fs * (ratio > 0 ? ratio : 1.0f));
    // Limits in advances (a number) or as lengths; a distributed text
    // without an edge limit ("none") may keep any space at its ends.
    const float adv = m.advance.getValue();
    m.edgeSpaceLimit = rubyLengthOrTimes(
        fo->getComputedProperty(FPName(KN_kwr_ruby_edge_space_limit)), adv, KwLength::getAuto());
    m.overhangLimit = rubyLengthOrTimes(
        fo->getComputedProperty(FPName(KN_kwr_ruby_overhang_limit)), adv, m.advance);
    if (m.overhangLimit.isAuto())
        m.overhangLimit = m.advance;
    return m;
}

// A text wider than its base is condensed once, towards the base's width
// but not below its condense limit: its text areas take the font at the
// new stretch and are measured again, and the element keeps that stretch
// with condensing switched off, so that it is not condensed twice.
static void condenseRubyTextOnce(Area* textArea)
{
    FObject* fo = textArea->getGeneratedBy();
    const KwValue limitValue = fo ? fo->getComputedProperty(FPName(KN_kwr_ruby_condense_limit)) : KwValue();
    if (limitValue.isNull() || (limitValue.isName() && limitValue.getNameValue() == KwName(KN_none)))
        return;
    const float limit = RynFont::RyFontManager::getFontStretchRatio(limitValue);
    const float current
        = RynFont::RyFontManager::getFontStretchRatio(fo->getComputedProperty(FPName(KN_font_stretch)));
    if (!(limit > 0) || !(limit < current))
        return;
    Area* line = rubyFirstLine(textArea);
    const RubyRun b = measureRubyRun(rubyFirstLine(textArea->getPreviousSiblingArea()));
    const RubyRun t = measureRubyRun(line);
    if (!(t.width > b.width + 0.001f))
        return;
    const float ratio = std::max(limit, current * b.width / t.width);
    fo->setPropertyValue(FPName(KN_font_stretch), KwValue(ratio * 100.0f, KW_UNIT_PERCENT));
    fo->setPropertyValue(FPName(KN_kwr_ruby_condense_limit), KwValue(KwName(KN_none)));
    for (Area* c = line ? line->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        auto* text = kw_cast<TextArea>(c);
        if (!text)
            continue;
        const bool hadGlyphs = text->getFirstChildArea() != nullptr;
        const RynCommon::RyScript script(text->getScript());
        const UnicodeString content = text->getText();
        text->setTextRun(content,
            fo->selectFont(script, RynCommon::RyLang(text->getLang()), content.isEmpty() ? 0 : content.char32At(0), 0),
            fo->getFontSize(), fo->getFontSizeAdjust(), script);
        text->measure(nullptr);
        if (hadGlyphs)
            text->makeGlyphAreas();
    }
}

void closeRubyText(Area* textArea)
{
    if (!textArea || !textArea->isRubyTextArea())
        return;
    condenseRubyTextOnce(textArea);
    moveEmphasisPastReading(textArea);
    const RubyTextMetrics m = rubyTextMetrics(textArea);
    // The ruby layout places the text itself: it takes no room in the
    // container's stacking.
    textArea->setBPDim(KwLength(0));
    textArea->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
    if (!m.shift.isAlmostZero(0.001f * 72.0f / 25.4f))
        if (Area* line = rubyFirstLine(textArea))
            for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea())
                c->setBaselineOffset(m.shift);
}

void measureContainer(Area* containerArea)
{
    auto* container = kw_cast<RubyContainerArea>(containerArea);
    if (!container)
        return;
    RubyBaseArea* base = nullptr;
    Area* flow = nullptr;
    RubyTextArea* text = rubyTextOf(container, &base, &flow);
    if (!flow)
        return;
    Area* baseLine = rubyFirstLine(base);
    Area* textLine = rubyFirstLine(text);
    const RubyRun b = measureRubyRun(baseLine);
    const RubyRun t = measureRubyRun(textLine);
    const uint32_t flags = containerAlignment(container, t.characters);
    const RubyTextMetrics metrics = rubyTextMetrics(text);
    const float edge = metrics.edgeSpaceLimit.isAuto() ? std::nanf("") : metrics.edgeSpaceLimit.getValue();

    // A text narrower than its base is spread over the base; a wider one
    // spreads the base's characters under it.
    float width = b.width;
    if (t.width <= b.width) {
        const Distribution d = distribute(b.width - t.width, t.characters, flags, edge);
        placeRubyRun(baseLine, 0, 0);
        placeRubyRun(textLine, d.lead, d.gap);
    } else {
        width = t.width;
        const Distribution d = distribute(t.width - b.width, b.characters, flags, std::nanf(""));
        placeRubyRun(baseLine, d.lead, d.gap);
        placeRubyRun(textLine, 0, 0);
    }
    if (baseLine)
        baseLine->setIPDimRange(RyLengthRange(KwLength::fromPoints(width)));
    if (textLine)
        textLine->setIPDimRange(RyLengthRange(KwLength::fromPoints(width)));
    const RyLengthRange ipd(KwLength::fromPoints(width));
    flow->setIPDimRange(ipd);
    flow->setPosition(RySide(RY_SIDE_START), KwLength(0));
    container->setIPDimRange(ipd);
    container->setFlag(AreaFlag::IPDIM_SPECIFIED, true);

}

// The ruby is as tall as its base line plus the room of its tallest texts
// before and after it, so that its line makes room for the readings.
void sizeRubyForLine(Area* ruby)
{
    KwLength before(0);
    KwLength after(0);
    for (Area* c = ruby->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!c->isRubyContainerArea())
            continue;
        const RubyTextMetrics m = rubyTextMetrics(rubyTextOf(c, nullptr, nullptr));
        before = std::max(before, m.extentBefore);
        after = std::max(after, m.extentAfter);
    }
    const KwLength depth = ruby->getTextDepth();
    ruby->setBPDim(ruby->getTextAltitude() + depth + before + after);
    ruby->setBaselineAfter(depth + after);
}

// The parts of a ruby container and what its base and text measure.
struct RubyContainerParts {
    RubyContainerArea* container = nullptr;
    RubyBaseArea* base = nullptr;
    Area* flow = nullptr;
    RubyTextArea* text = nullptr;
    RubyRun b;
    RubyRun t;
    uint32_t flags = 0;
};

bool rubyContainerParts(Area* area, RubyContainerParts& p)
{
    p.container = kw_cast<RubyContainerArea>(area);
    if (!p.container)
        return false;
    p.text = rubyTextOf(p.container, &p.base, &p.flow);
    if (!p.text || !p.flow)
        return false;
    p.b = measureRubyRun(rubyFirstLine(p.base));
    p.t = measureRubyRun(rubyFirstLine(p.text));
    p.flags = containerAlignment(p.container, p.t.characters);
    return true;
}

// Narrows a container whose text is wider than its base to the width:
// the base is spread over it again and the text starts at textStart from
// the container's start (before it when negative).
void narrowRubyContainer(const RubyContainerParts& p, float width, float textStart)
{
    const Distribution d = distribute(width - p.b.width, p.b.characters, p.flags, std::nanf(""));
    placeRubyRun(rubyFirstLine(p.base), d.lead, d.gap);
    placeRubyRun(rubyFirstLine(p.text), textStart, 0);
    const RyLengthRange ipd(KwLength::fromPoints(width));
    p.flow->setIPDimRange(ipd);
    p.container->setIPDimRange(ipd);
}

// Moves the areas from the given one to the end of its line back by the
// amount, and the line's running extent with them.
void moveRestOfLineBack(Area* from, float amount)
{
    for (Area* c = from; c; c = c->getNextSiblingArea())
        if (auto* normal = kw_cast<NormalArea>(c)) {
            RyLengthRange p = normal->getStackPosition();
            p -= RyLengthRange(KwLength::fromPoints(amount));
            normal->setStackPosition(p);
        }
    if (auto* line = kw_cast<LineArea>(from ? from->getContainingLineArea() : nullptr)) {
        RyLengthRange extent = line->getContentAmount();
        extent -= RyLengthRange(KwLength::fromPoints(amount));
        line->setContentAmount(extent);
    }
}

// The ruby is as wide as its containers together.
void sizeRubyAlongLine(Area* ruby)
{
    float total = 0;
    for (Area* c = ruby->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!c->isRubyContainerArea())
            continue;
        const KwLength w = c->getIPDimRange().getLength();
        total += w.isAuto() ? 0.0f : w.getValue();
    }
    ruby->setIPDimRange(RyLengthRange(KwLength::fromPoints(total)));
}

// Where a container's text starts now (its lead; negative before the
// container) and the room left after it (its trail).
Distribution placedRubyText(const RubyContainerParts& p)
{
    Distribution d;
    Area* line = rubyFirstLine(p.text);
    if (auto* first = kw_cast<NormalArea>(line ? line->getFirstChildArea() : nullptr)) {
        const KwLength at = first->getStackPosition().getLength();
        d.lead = at.isAuto() ? 0.0f : at.getValue();
    }
    const KwLength w = p.container->getIPDimRange().getLength();
    d.trail = (w.isAuto() ? p.b.width : w.getValue()) - d.lead - p.t.width;
    return d;
}

// How far the reading of a container reaches past its container's end
// into the next one (0 when it ends within).
float readingOverEnd(const RubyContainerParts& p)
{
    return std::max(0.0f, -placedRubyText(p).trail);
}

// A narrow reading moves along its base toward its end by up to want (as a
// whole, without the spaces between its characters): first over the room
// after it in its own container, then over the room before the next
// reading, pushing that reading on in turn when that is not enough. A
// reading that reaches into the next container keeps at least one advance
// of its own over its base; the last reading never leaves its container.
// Returns how far the reading moved.
float pushReadingTowardEnd(const std::vector<RubyContainerParts>& parts, size_t k, float want)
{
    const RubyContainerParts& p = parts[k];
    if (!(want > 0) || p.t.width > p.b.width)
        return 0;
    const Distribution placed = placedRubyText(p);
    const float lead = std::max(0.0f, placed.lead);
    const float own = std::max(0.0f, placed.trail);
    float move = std::min(want, own);
    if (want > move + 0.001f && k + 1 < parts.size() && !(parts[k + 1].t.width > parts[k + 1].b.width)) {
        const float advance = rubyTextMetrics(p.text).advance.getValue();
        const float cap = std::min(want, p.b.width - advance - lead);
        if (cap > move) {
            const float into = cap - own;
            const float nextLead = std::max(0.0f, placedRubyText(parts[k + 1]).lead);
            const float pushed = into > nextLead ? pushReadingTowardEnd(parts, k + 1, into - nextLead) : 0.0f;
            move = own + std::min(into, nextLead + pushed);
        }
    }
    if (move > 0.001f)
        placeRubyRun(rubyFirstLine(p.text), lead + move, 0);
    return move;
}

// The mirror image: a narrow reading moves toward its start past what the
// reading before it already reaches over, pushing that reading back when
// its own room is not enough.
float pushReadingTowardStart(const std::vector<RubyContainerParts>& parts, size_t k, float want)
{
    const RubyContainerParts& p = parts[k];
    if (!(want > 0) || p.t.width > p.b.width)
        return 0;
    const Distribution placed = placedRubyText(p);
    const float lead = placed.lead;
    const float reached = k > 0 ? readingOverEnd(parts[k - 1]) : 0.0f;
    const float own = std::max(0.0f, lead - reached);
    float move = std::min(want, own);
    if (want > move + 0.001f && k > 0 && reached < 0.001f && !(parts[k - 1].t.width > parts[k - 1].b.width)) {
        const float advance = rubyTextMetrics(p.text).advance.getValue();
        // The reading's end stays at least one advance after its base's
        // start.
        const float cap = std::min(want, lead + p.t.width - advance);
        if (cap > move) {
            const float into = cap - own;
            const float prevTrail = std::max(0.0f, placedRubyText(parts[k - 1]).trail);
            const float pushed
                = into > prevTrail ? pushReadingTowardStart(parts, k - 1, into - prevTrail) : 0.0f;
            move = own + std::min(into, prevTrail + pushed);
        }
    }
    if (move > 0.001f)
        placeRubyRun(rubyFirstLine(p.text), lead - move, 0);
    return move;
}

// Neighbouring containers of one ruby share their free room: a text wider
// than its base reaches over the room that the next (or previous) text
// leaves over its own base; when that is not enough, the narrow text
// moves along its base toward the far side (as a whole, without the
// spaces between its characters) and pushes the readings beyond it on,
// and only what no room takes spaces the bases apart. The wide text keeps
// its first (or last) character over its own base.
void shareRoomBetweenContainers(Area* ruby)
{
    std::vector<RubyContainerParts> parts;
    for (Area* c = ruby->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        RubyContainerParts p;
        if (!rubyContainerParts(c, p))
            return; // a container without its text: nothing is shared
        parts.push_back(p);
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const RubyContainerParts& a = parts[i];
        const RubyContainerParts& b = parts[i + 1];
        const Distribution placedA = placedRubyText(a);
        const KwLength widthA = a.container->getIPDimRange().getLength();
        const float slackA = (widthA.isAuto() ? a.t.width : widthA.getValue()) - a.b.width;
        if (a.t.width > a.b.width && b.t.width < b.b.width && slackA > 0.001f && placedA.trail > -0.001f) {
            // The earlier text keeps its place and reaches into the lead
            // of the next text, which moves on toward its end when the
            // lead is not enough.
            const float lead = std::max(0.0f, placedRubyText(b).lead);
            const float moved = slackA > lead ? pushReadingTowardEnd(parts, i + 1, slackA - lead) : 0.0f;
            const float use = std::min(slackA, lead + moved);
            if (use > 0.001f) {
                narrowRubyContainer(a, a.b.width + slackA - use, placedA.lead);
                moveRestOfLineBack(b.container, use);
            }
        } else if (b.t.width > b.b.width && a.t.width < a.b.width) {
            // The later text starts in the trail of the earlier one, which
            // moves on toward its start for the rest.
            const float excess = b.t.width - b.b.width;
            const float trail = std::max(0.0f, placedA.trail);
            const float moved = excess > trail ? pushReadingTowardStart(parts, i, excess - trail) : 0.0f;
            const float use = std::min(excess, trail + moved);
            if (use > 0.001f) {
                narrowRubyContainer(b, b.t.width - use, -use);
                moveRestOfLineBack(b.container->getNextSiblingArea(), use);
            }
        }
    }
}

void layOutRuby(Area* ruby)
{
    if (!ruby)
        return;
    sizeRubyForLine(ruby);
    struct AlongLine {
        Area* ruby;
        ~AlongLine() { sizeRubyAlongLine(ruby); }
    } alongLine { ruby };
    shareRoomBetweenContainers(ruby);
    // A first text wider than its base may reach over the character before
    // the ruby: the first container narrows by that much and the rest of
    // the ruby moves back with it; a first container narrowed for its
    // neighbour keeps its text over its base.
    RubyContainerParts p;
    if (!rubyContainerParts(ruby->getFirstChildArea(), p))
        return;
    const KwLength firstWidth = p.container->getIPDimRange().getLength();
    if (!firstWidth.isAuto() && firstWidth.getValue() < p.t.width - 0.001f)
        return;
    const float excess = p.t.width - p.b.width;
    const uint32_t position = p.flags & kAlignPositionMask;
    if (!(excess > 0) || position == kAlignStart)
        return;
    const float allowed = allowedStartOverhang(ruby, rubyTextMetrics(p.text));
    // A centred text gives up at most the half that protrudes before the
    // base; an end-aligned one all of it.
    const float v = std::min(allowed, position == kAlignEnd ? excess : excess / 2);
    if (!(v > 0))
        return;
    // The text keeps its place over the characters before the ruby.
    narrowRubyContainer(p, p.t.width - v, -v);
    moveRestOfLineBack(p.container->getNextSiblingArea(), v);
}

namespace {

// The ruby at one end of a line (inside inline areas that begin or end
// there), or null.
Area* rubyAtLineEdge(Area* line, bool last)
{
    Area* a = last ? line->getLastChildArea() : line->getFirstChildArea();
    auto passed = [](Area* x) {
        auto* text = kw_cast<TextArea>(x);
        return x->isLineNumberArea() || !kw_cast<NormalArea>(x) || (text && rubyAreaTextIsBlank(text));
    };
    while (a && passed(a))
        a = last ? a->getPreviousSiblingArea() : a->getNextSiblingArea();
    while (a && !a->isRubyArea() && a->isInline() && !a->isText() && !a->isInlineBlock()
           && !a->isReferenceArea() && (last ? a->getLastChildArea() : a->getFirstChildArea()))
        a = last ? a->getLastChildArea() : a->getFirstChildArea();
    return a && a->isRubyArea() ? a : nullptr;
}

} // namespace

float readingReachAtLineStart(Area* line)
{
    RubyContainerParts p;
    Area* ruby = line ? rubyAtLineEdge(line, false) : nullptr;
    if (!ruby || !rubyContainerParts(ruby->getFirstChildArea(), p))
        return 0;
    return std::max(0.0f, -placedRubyText(p).lead);
}

void settleLineEdges(Area* line)
{
    if (!line)
        return;
    // A reading that reached over the content after its ruby, when that
    // content went to the next line: the container widens again so that
    // the reading ends within it.
    RubyContainerParts p;
    if (Area* ruby = rubyAtLineEdge(line, true); ruby && rubyContainerParts(ruby->getLastChildArea(), p)) {
        const Distribution placed = placedRubyText(p);
        if (placed.trail < -0.001f) {
            const KwLength w = p.container->getIPDimRange().getLength();
            narrowRubyContainer(p, (w.isAuto() ? p.b.width : w.getValue()) - placed.trail, placed.lead);
            sizeRubyAlongLine(ruby);
            moveAfterAreaBack(p.container, placed.trail);
        }
    }
    // A reading that reached over the content before its ruby, when the
    // ruby now begins the line: the container widens at its start and the
    // reading starts within it.
    if (Area* ruby = rubyAtLineEdge(line, false); ruby && rubyContainerParts(ruby->getFirstChildArea(), p)) {
        const Distribution placed = placedRubyText(p);
        if (placed.lead < -0.001f) {
            const KwLength w = p.container->getIPDimRange().getLength();
            narrowRubyContainer(p, (w.isAuto() ? p.b.width : w.getValue()) - placed.lead, 0);
            sizeRubyAlongLine(ruby);
            moveAfterAreaBack(p.container, placed.lead);
        }
    }
}

void afterContent(TextArea* text)
{
    // A text of whitespace only waits for what follows it.
    float spaces = 0;
    Area* ruby = nullptr;
    if (text) {
        const UnicodeString& own = rubyAreaText(text);
        if (!own.isEmpty() && !KwChar::isWhitespace(own[0]))
            ruby = rubyBefore(text, spaces);
    }
    RubyContainerParts p;
    if (!ruby || !rubyContainerParts(ruby->getLastChildArea(), p))
        return;
    const float excess = p.t.width - p.b.width;
    if (!(excess > 0) || (p.flags & kAlignPositionMask) == kAlignEnd)
        return;
    const KwLength w = p.container->getIPDimRange().getLength();
    const float width = w.isAuto() ? p.t.width : w.getValue();
    // Where the text starts in its container (before it after a start
    // overhang); a text that already reaches past the container's end has
    // had its end overhang.
    float textStart = 0;
    if (Area* firstText = rubyFirstLine(p.text) ? rubyFirstLine(p.text)->getFirstChildArea() : nullptr)
        if (auto* normal = kw_cast<NormalArea>(firstText))
            textStart = normal->getStackPosition().getLength().getValue();
    if (textStart + p.t.width > width + 0.001f)
        return;
    const float start = std::max(0.0f, -textStart);
    // The spaces between are overhung first, then the text as far as it
    // allows.
    float o = spaces + allowedEndOverhang(ruby, rubyTextMetrics(p.text), text);
    o = std::min(o, excess - std::min(excess / 2, start));
    // The container never becomes narrower than its base.
    o = std::min(o, width - p.b.width);
    if (!(o > 0.001f))
        return;
    // The container narrows at its end; the text keeps its place, reaching
    // over the next text, which moves back.
    narrowRubyContainer(p, width - o, textStart);
    const RyLengthRange rubyIpd = ruby->getStoredIPDimRange();
    if (!rubyIpd.isAuto())
        ruby->setIPDimRange(rubyIpd - RyLengthRange(KwLength::fromPoints(o)));
    moveAfterAreaBack(ruby, o);
}

float readingReachBefore(const Area* area)
{
    float spaces = 0;
    Area* ruby = area ? rubyBefore(area, spaces) : nullptr;
    return ruby ? rubyEndProtrusion(ruby) : 0.0f;
}

void moveEmphasisPastReading(Area* textArea)
{
    Area* base = textArea ? textArea->getPreviousSiblingArea() : nullptr;
    if (!base || !base->isRubyBaseArea())
        return;
    Area* line = rubyEmphasisLine(base);
    if (!line)
        return;
    const RubyTextMetrics m = rubyTextMetrics(textArea);
    for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* t = kw_cast<TextArea>(c);
        if (!t || !t->hasTextFlag(TextAreaFlag::HAS_EMPHASIS))
            continue;
        // Only marks on the reading's side move.
        FObject* by = t->getGeneratedBy();
        const bool after = by && emphasisPositionIsAfter(by->getComputedProperty(FPName(KN_text_emphasis_position)));
        if (after != m.after)
            continue;
        for (Area* e = t->getFirstChildArea(); e; e = e->getNextSiblingArea()) {
            auto* mark = kw_cast<EmphasisArea>(e);
            if (!mark)
                continue;
            // The reading's extent takes the place of the mark's offset.
            const KwLength w = after ? mark->getMarkOffset() - m.extentAfter
                                     : m.extentBefore - mark->getMarkOffset();
            if (!w.isAlmostZero(0.001f * 72.0f / 25.4f))
                mark->setBaselineOffset(mark->getMarkShift() + w);
        }
    }
}

void moveEmphasisOfBase(TextArea* text)
{
    // Only a text directly in a ruby base's line has marks to move.
    Area* line = text ? text->getParentArea() : nullptr;
    Area* base = line ? line->getParentArea() : nullptr;
    if (!base || !base->isRubyBaseArea())
        return;
    for (Area* a = base->getNextSiblingArea(); a; a = a->getNextSiblingArea())
        if (a->isRubyTextArea()) {
            moveEmphasisPastReading(a);
            return;
        }
}

namespace {

void releaseRubyContainersIn(Area* parent, RyLengthRange& content, std::vector<Area*>& rubies)
{
    for (Area* c = parent->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isRubyArea()) {
            bool released = false;
            for (Area* k = c->getFirstChildArea(); k; k = k->getNextSiblingArea()) {
                if (!k->isRubyContainerArea())
                    continue;
                if (!k->getFlag(AreaFlag::IPDIM_SPECIFIED)) {
                    released = true;
                    continue;
                }
                Area* textLine = rubyFirstLine(rubyTextOf(k, nullptr, nullptr));
                Area* first = textLine ? textLine->getFirstChildArea() : nullptr;
                if (!first || first->isRubyArea())
                    continue;
                const RyLengthRange was = k->getIPDimRange();
                const KwLength most = textLine->getContentAmount().getMaximum();
                if (was.isAuto() || most.isAuto() || !(was.getMaximum() < most))
                    continue;
                content = RyLengthRange(content.getMinimum(), content.getOptimum(),
                                        content.getMaximum() + (most - was.getMaximum()), content.getLength());
                k->setIPDimRange(RyLengthRange(was.getMinimum(), was.getOptimum(), most, was.getLength()));
                k->setFlag(AreaFlag::IPDIM_SPECIFIED, false);
                released = true;
            }
            if (released)
                rubies.push_back(c);
        } else if (c->isInline() && !c->isText() && !c->isInlineBlock() && !c->isReferenceArea()) {
            releaseRubyContainersIn(c, content, rubies);
        }
    }
}

} // namespace

void releaseRubyContainers(Area* line, RyLengthRange& content, std::vector<Area*>& rubies)
{
    if (line)
        releaseRubyContainersIn(line, content, rubies);
}

namespace {

// The space on one side of a ruby container (before it when before) and
// that of the area beside it in the line, a suppressed space counting 0.
float rubySpaceAround(Area* container, bool before)
{
    auto spaceOf = [](const Area* a, bool start) {
        if (!a)
            return 0.0f;
        const RySpace s = a->getSpace(RySide(start ? RY_SIDE_START : RY_SIDE_END));
        if (s.isSuppressed())
            return 0.0f;
        const KwLength l = s.getLength();
        return l.isAuto() ? 0.0f : l.getValue();
    };
    Area* beside = before ? container->getPreviousSiblingArea() : container->getNextSiblingArea();
    if (!beside)
        if (Area* ruby = container->getParentArea())
            beside = before ? ruby->getPreviousSiblingArea() : ruby->getNextSiblingArea();
    return spaceOf(container, before) + spaceOf(beside, !before);
}

} // namespace

void justify(Area* ruby)
{
    int32_t containers = 0;
    RubyContainerParts single;
    for (Area* c = ruby ? ruby->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        RubyContainerParts p;
        if (!rubyContainerParts(c, p))
            continue;
        ++containers;
        const KwLength w = p.container->getIPDimRange().getLength();
        if (w.isAuto())
            continue;
        // The base's characters spread over the whole container.
        const float width = w.getValue();
        const Distribution d = distribute(width - p.b.width, p.b.characters, kDistributeLetter, std::nanf(""));
        placeRubyRun(rubyFirstLine(p.base), d.lead, d.gap);
        p.flow->setPosition(RySide(RY_SIDE_START), KwLength(0));
        p.flow->setIPDimRange(RyLengthRange(w));
        single = p;
    }
    if (containers != 1 || !single.container)
        return;
    // A single reading is placed again by its own alignment when it fits
    // the container now.
    const RyLengthRange range = single.container->getIPDimRange();
    const float width = range.getLength().getValue();
    const float free = width - single.t.width;
    Area* textLine = rubyFirstLine(single.text);
    if (free >= 0) {
        const RubyTextMetrics m = rubyTextMetrics(single.text);
        const float edge = m.edgeSpaceLimit.isAuto() ? std::nanf("") : m.edgeSpaceLimit.getValue();
        const Distribution d = distribute(free, single.t.characters, single.flags, edge);
        placeRubyRun(textLine, d.lead, d.gap);
        return;
    }
    // One still wider than its container reaches out of it: first over
    // the spaces around the container on the sides its alignment uses,
    // else over the characters it already overhung; where neither is
    // enough it keeps its place. Its overhangs are read from where it
    // stood in the container before the line widened it.
    const uint32_t position = single.flags & kAlignPositionMask;
    const float g = position == kAlignCenter || position == kAlignEnd ? rubySpaceAround(single.container, true) : 0.0f;
    const float h = position == kAlignCenter || position == kAlignStart ? rubySpaceAround(single.container, false) : 0.0f;
    const float lead = placedRubyText(single).lead;
    const KwLength before = range.getOptimum();
    const float startAmount = std::min(0.0f, lead);
    const float endAmount
        = std::min(0.0f, (before.isAuto() ? width : before.getValue()) - lead - single.t.width);
    float at = lead;
    if (free + g + h >= 0) {
        if (position == kAlignCenter)
            at = std::max(free / 2, -g);
        else if (position == kAlignStart)
            at = 0;
        else if (position == kAlignEnd)
            at = free;
        else
            return;
    } else if (free + g + h - (startAmount + endAmount) >= 0) {
        if (!(startAmount < 0))
            at = 0;
        else if (!(endAmount < 0))
            at = free;
        else
            at = std::max(free / 2, startAmount);
    } else {
        return;
    }
    placeRubyRun(textLine, at, 0);
}

} // namespace RubyLayout

} // namespace RynEngine
