// Emphasis marks: a small mark set over or under each emphasised character
// (beside it in vertical text). The text splitter gives every emphasised
// character a text area of its own; each such area carries its mark as an
// EmphasisArea child, centred on it and placed beyond its before or after
// edge.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynText/RyTextSplitter.h>

#include <KwCommon/KwNameEnum.h>

#include <unicode/uchar.h>

#include "EmphasisPosition.h"
#include "OwnFont.h"

namespace RynEngine {

namespace {

// The longest mark string taken from a literal style; the rest is cut.
constexpr int32_t EMPHASIS_MARK_LIMIT = 16;

// The font manager's widest search: the families, the script's fallback
// list, the default family and the fallback family list.
constexpr int32_t EMPHASIS_LAST_FALLBACK_LEVEL = 3;

struct EmphasisShape {
    KwNameEnum name;
    char16_t filled;
    char16_t open;
};

constexpr EmphasisShape EMPHASIS_SHAPES[] = {
    { KN_dot, 0x2022, 0x25E6 },
    { KN_circle, 0x25CF, 0x25CB },
    { KN_double_circle, 0x25C9, 0x25CE },
    { KN_triangle, 0x25B2, 0x25B3 },
    { KN_sesame, 0xFE45, 0xFE46 },
};

bool emphasisNamed(const KwValue& v, KwNameEnum name)
{
    return v.isName() && v.getNameValue() == KwName(name);
}

// Reads one keyword of a style; false for a token that is no keyword.
// Tokens are compared as text: the document's strings never become names.
bool emphasisKeyword(const UnicodeString& token, const EmphasisShape*& shape, bool& open,
                     bool& any)
{
    if (token == KwName(KN_filled).toString() || token == KwName(KN_open).toString()) {
        open = token == KwName(KN_open).toString();
        any = true;
        return true;
    }
    for (const EmphasisShape& s : EMPHASIS_SHAPES) {
        if (token == KwName(s.name).toString()) {
            shape = &s;
            any = true;
            return true;
        }
    }
    return false;
}

bool emphasisKeyword(const KwValue& v, const EmphasisShape*& shape, bool& open, bool& any)
{
    return v.isName() && emphasisKeyword(v.getNameValue().toString(), shape, open, any);
}

// A length or a multiple of base (a number or a percentage).
KwLength emphasisLength(const KwValue& v, KwLength base, KwLength fallback)
{
    if (v.isLength())
        return v.getLengthValue();
    if (v.isNumeric())
        return base * static_cast<float>(v.getRealValue(KW_UNIT_NUMBER));
    return fallback;
}

// Whether text-emphasis-skip leaves the character without a mark: its
// keywords name the classes skipped (spaces, punctuation, symbols, narrow
// characters; ambiguous width counts as wide in CJK text).
bool emphasisSkips(const KwValue& skip, UChar32 c, bool cjk)
{
    // The keywords as text: a list may come as names or as one string.
    const UnicodeString all = UnicodeString(u" ") + skip.toString() + u" ";
    auto named = [&all](KwNameEnum name) {
        return all.indexOf(UnicodeString(u" ") + KwName(name).toString() + u" ") >= 0;
    };
    const bool spaces = named(KN_spaces);
    const bool punctuation = named(KN_punctuation);
    const bool symbols = named(KN_symbols);
    const bool narrow = named(KN_narrow);
    switch (u_charType(c)) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        if (spaces)
            return true;
        break;
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
        if (punctuation)
            return true;
        break;
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
        if (symbols)
            return true;
        break;
    default:
        break;
    }
    if (narrow) {
        const int32_t width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        const bool wide = width == U_EA_WIDE || width == U_EA_FULLWIDTH
            || (cjk && width == U_EA_AMBIGUOUS);
        if (!wide)
            return true;
    }
    return false;
}

// Whether the font has a glyph for every character of the mark.
bool emphasisFontHas(const RynFont::RyFont& font, const UnicodeString& mark)
{
    for (int32_t i = 0; i < mark.length(); i = mark.moveIndex32(i, 1))
        if (font.getGlyphIDCash(mark.char32At(i)) == 0xFFFF)
            return false;
    return true;
}

} // namespace

// The mark text of an emphasis style: empty for none. A name, a list or a
// string made only of style keywords names a standard mark; any other
// string is the mark itself.
static UnicodeString emphasisMarkText(const KwValue& style, bool vertical)
{
    if (style.isNull() || emphasisNamed(style, KN_none))
        return UnicodeString();
    const EmphasisShape* shape = nullptr;
    bool open = false;
    bool any = false;
    bool keywords = true;
    UnicodeString literal;
    if (style.isString()) {
        literal = style.getStringValue();
        int32_t at = 0;
        while (keywords && at < literal.length()) {
            while (at < literal.length() && literal.charAt(at) == u' ')
                ++at;
            int32_t end = at;
            while (end < literal.length() && literal.charAt(end) != u' ')
                ++end;
            if (end > at)
                keywords = emphasisKeyword(literal.tempSubStringBetween(at, end), shape, open, any);
            at = end;
        }
    } else if (style.getItemCount() > 0) {
        for (int32_t i = 0; i < style.getItemCount() && keywords; ++i)
            keywords = emphasisKeyword(style.getItem(i), shape, open, any);
        literal = style.toString();
    } else {
        keywords = emphasisKeyword(style, shape, open, any);
        literal = style.toString();
    }
    if (!keywords || !any) {
        if (literal.length() > EMPHASIS_MARK_LIMIT)
            literal.truncate(EMPHASIS_MARK_LIMIT);
        return literal;
    }
    if (!shape)
        shape = &EMPHASIS_SHAPES[vertical ? 4 : 1];
    return UnicodeString(open ? shape->open : shape->filled);
}

bool TextArea::makeEmphasisMark()
{
    FObject* by = getGeneratedBy();
    AreaTree* tree = getAreaTree();
    if (!by || !tree || isLoaded())
        return false;
    const RynCommon::RyScript script(getScript());
    if (!RynText::RyTextSplitter::isEmphasisScript(script))
        return false;
    // The area carries its object's writing mode.
    const bool vertical = getWritingMode().isVerticalText();
    const UnicodeString mark
        = emphasisMarkText(by->getComputedProperty(FPName(KN_text_emphasis_style)), vertical);
    if (mark.isEmpty())
        return false;
    const KwValue skip = by->getComputedProperty(FPName(KN_kwr_text_emphasis_skip), this);
    if (!skip.isNull() && !emphasisNamed(skip, KN_none)) {
        const UnicodeString text = getText();
        const bool cjk = script.isCJK() || getLang().toScript().isCJK();
        if (!text.isEmpty() && emphasisSkips(skip, text.char32At(0), cjk))
            return false;
    }

    // The mark's font: the emphasis font properties at the emphasis size,
    // each unset one the object's own; when that font has no glyph for the
    // mark, the object's families again at the manager's last fallback
    // level (which adds the fallback family list).
    const KwLength size = emphasisLength(by->getComputedProperty(FPName(KN_kwr_text_emphasis_size)),
                                         by->getFontSize(), by->getFontSize() * 0.5f);
    const RynCommon::RyLang lang;
    OwnFontNames names;
    names.family = KN_kwr_text_emphasis_font_family;
    names.style = KN_kwr_text_emphasis_font_style;
    names.weight = KN_kwr_text_emphasis_font_weight;
    names.stretch = KN_kwr_text_emphasis_font_stretch;
    RynFont::RyFont* font = selectOwnFont(*by, *this, names, script, lang, mark.char32At(0), 0);
    if (!font || !emphasisFontHas(*font, mark))
        if (RynFont::RyFont* fallback = by->selectFont(script, lang, mark.char32At(0), EMPHASIS_LAST_FALLBACK_LEVEL))
            font = fallback;
    if (!font)
        return false;
    // No font has the mark: it is made all the same (its place is kept)
    // and reported as a missing glyph once for its face.
    if (!emphasisFontHas(*font, mark))
        reportGlyph(font, mark.char32At(0), by, false);

    KwPtr<Area> made = tree->createArea(KwName(KN_EmphasisArea), by);
    auto* area = kw_cast<EmphasisArea>(made.get());
    if (!area)
        return false;
    appendChild(area);
    area->setWritingMode(getWritingMode());
    area->setTextRun(mark, font, size, by->getFontSizeAdjust(), getScript());
    const KwValue color = by->getComputedProperty(FPName(KN_text_emphasis_color));
    area->setTrait(FPName(KN_color), color.isNull() || !color.isColor() ? KwValue(getColor()) : color);
    area->measure(nullptr);
    const KwLength markSize = area->getFontSize();
    const KwLength depth = font->getDepth(markSize);
    area->setBPDim(font->getAltitude(markSize) + depth);
    area->setBaselineAfter(depth);
    area->setBaselineOffset(KwLength(0));

    area->setMarkOffset(emphasisLength(by->getComputedProperty(FPName(KN_kwr_text_emphasis_offset)),
                                       markSize, KwLength(0)));
    // Where the mark goes: after (under) or before (over, the default).
    const bool after = emphasisPositionIsAfter(by->getComputedProperty(FPName(KN_text_emphasis_position)));
    const RySide before(RY_SIDE_BEFORE);
    const KwLength markBefore = area->getPosition(before);
    const KwLength baseBefore = getPosition(before);
    const KwLength shift = after
        ? markBefore - baseBefore - getBPDim() - area->getMarkOffset()
        : area->getMarkOffset() + markBefore - baseBefore + area->getBPDim();
    area->setMarkShift(shift);
    area->setBaselineOffset(shift);
    area->centreOn(this);
    area->makeGlyphAreas();
    return true;
}

bool emphasisPositionIsAfter(const KwValue& position)
{
    auto isAfterWord = [](const UnicodeString& w) { return w == u"under" || w == u"after" || w == u"below"; };
    auto itemIsAfter = [&](const KwValue& v) {
        if (v.isName())
            return isAfterWord(v.getNameValue().toString());
        if (!v.isString())
            return false;
        // A document's value stays a string: its words are read as text.
        const UnicodeString s = v.getStringValue();
        int32_t i = 0;
        while (i < s.length()) {
            while (i < s.length() && s[i] == u' ')
                ++i;
            int32_t j = i;
            while (j < s.length() && s[j] != u' ')
                ++j;
            if (j > i && isAfterWord(UnicodeString(s, i, j - i)))
                return true;
            i = j;
        }
        return false;
    };
    const int32_t items = position.getItemCount();
    if (items == 0)
        return itemIsAfter(position);
    for (int32_t i = 0; i < items; ++i)
        if (itemIsAfter(position.getItem(i)))
            return true;
    return false;
}

void EmphasisArea::centreOn(const TextArea* base)
{
    const RySide start(RY_SIDE_START);
    const KwLength at = base->getPosition(start)
        + (base->getIPDimRange().getLength() - getIPDimRange().getLength()) * 0.5f;
    setPosition(start, at);
}

void EmphasisArea::copyFieldsTo(Area* copy) const
{
    TextArea::copyFieldsTo(copy);
    if (auto* c = kw_cast<EmphasisArea>(copy)) {
        c->lengths_[0] = lengths_[0];
        c->lengths_[1] = lengths_[1];
    }
}

} // namespace RynEngine
