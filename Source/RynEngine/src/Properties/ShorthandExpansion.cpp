/*
 * Replaces the shorthand properties of an element by their longhands, stored as explicit
 * properties. expandShorthands walks the attributes and gives each shorthand to one Expander,
 * which splits the value into a TokenList, lets expand pick the routine for the name, gathers the
 * longhands in a Result and hands that to write. What the element already states explicitly wins,
 * since write fills gaps and adds missing components. Trouble met on the way is collected in
 * error_ and reported once per attribute, after which the longhands that were understood are still
 * written.
 */
#include "Properties/PropertyRefiner.h"

#include "PropertyRefinerUtil.h"

#include <RynEngine/FOTree/FObject.h>
#include "Properties/FPEvaluator.h"
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyPaper.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwTokenizer.h>

#include <array>
#include <optional>
#include <vector>

namespace RynEngine {

namespace {

using RynCommon::RyLang;
using RynCommon::RyPaper;

// The values a shorthand's text was split into. The first few live in the
// object itself; long values (font families) spill over into the heap.
class TokenList {
public:
    void push(const KwValue& v)
    {
        // The inline slots are filled first, so the ninth token (index 8) becomes spill_[0];
        // operator[] subtracts the same amount.
        if (count_ < inline_.size())
            inline_[count_] = v;
        else
            spill_.push_back(v);
        ++count_;
    }
    size_t size() const { return count_; }
    // The index must be below size(): a higher one reads an unused slot or runs past the spilled
    // values.
    const KwValue& operator[](size_t i) const
    {
        return i < inline_.size() ? inline_[i] : spill_[i - inline_.size()];
    }

private:
    std::array<KwValue, 8> inline_;
    std::vector<KwValue> spill_;
    size_t count_ = 0;
};

// The longhands a shorthand gives values to, in the order they were first
// set. No shorthand sets more than twelve.
class Result {
public:
    void set(KwNameEnum name, const KwValue& v)
    {
        // Setting a name again replaces its value but keeps its place, so the order of first
        // setting holds.
        for (size_t i = 0; i < count_; ++i) {
            if (items_[i].name == name) {
                items_[i].value = v;
                return;
            }
        }
        // Beyond sixteen names a new one is dropped. The border shorthand is the largest user,
        // with three parts on four sides.
        if (count_ < items_.size())
            items_[count_++] = { name, v };
    }
    // A null value counts as not set. background uses this to take a longhand back by setting it
    // to null.
    bool has(KwNameEnum name) const { return !get(name).isNull(); }
    const KwValue& get(KwNameEnum name) const
    {
        for (size_t i = 0; i < count_; ++i) {
            if (items_[i].name == name)
                return items_[i].value;
        }
        // A missing name yields the shared null value, so the reference stays valid and callers
        // can test the result without a check of their own.
        return KwValue::NULL_VALUE;
    }
    size_t size() const { return count_; }
    KwNameEnum nameAt(size_t i) const { return items_[i].name; }
    const KwValue& valueAt(size_t i) const { return items_[i].value; }

private:
    struct Item {
        KwNameEnum name = KN__empty;
        KwValue value;
    };
    std::array<Item, 16> items_;
    size_t count_ = 0;
};

// Keywords that the common name table does not list. They enter the
// process table when the library is loaded, before any document is read:
// a document's own scope gives a text the process name only when the
// process table holds it already.
const KwName kAutoMove("auto-move");
const KwName kAutoNext("auto-next");
const KwName kIcon("icon");
const KwName kIntrude("intrude");
const KwName kKeep("keep");
const KwName kKeepFloat("keep-float");
const KwName kLandscape("landscape");
const KwName kMessageBox("message-box");
const KwName kMulticol("multicol");
const KwName kNext("next");
const KwName kPortrait("portrait");
const KwName kSidenote("sidenote");
const KwName kSkip("skip");
const KwName kSmallCaption("small-caption");
const KwName kStatusBar("status-bar");
const KwName kUnlessRoom("unless-room");

bool isName(const KwValue& v, KwName n)
{
    return v.isName() && v.getNameValue() == n;
}

bool isOneOf(KwName n, std::initializer_list<KwName> names)
{
    for (KwName e : names) {
        if (n == e)
            return true;
    }
    return false;
}

bool isBorderStyleKeyword(KwName n)
{
    return isOneOf(n,
        { KN_none, KN_hidden, KN_dotted, KN_dashed, KN_solid, KN_double, KN_groove, KN_ridge,
            KN_inset, KN_outset, KN_dot_dash, KN_dot_dot_dash, KN_wave, KN_triple, KN_double_wave,
            KN_thick_thin, KN_thin_thick, KN_thin_thick_thin, KN_emboss, KN_imprint });
}

KwValue compound(KwNameEnum n1, const KwValue& v1, KwNameEnum n2, const KwValue& v2)
{
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(n1), v1);
    v.setNamedItem(KwName(n2), v2);
    return v;
}


// The token for top, right, bottom, left (0 to 3) of n tokens.
const KwValue& fourValue(const TokenList& t, int side)
{
    // With tokens 1 2 3 the answer is top 1, right 2, bottom 3 and left 2, because a missing left
    // repeats right and a missing bottom repeats top. There must be at least one token, and tokens
    // after the fourth are not looked at.
    const size_t n = t.size();
    switch (side) {
    case 0:
        return t[0];
    case 1:
        return n >= 2 ? t[1] : t[0];
    case 2:
        return n >= 3 ? t[2] : t[0];
    default:
        return n >= 4 ? t[3] : (n >= 2 ? t[1] : t[0]);
    }
}

// The border shorthand of one absolute side, and the side of one.
KwNameEnum borderSideShorthand(RySideEnum side)
{
    switch (side) {
    case RY_SIDE_TOP:
        return KN_border_top;
    case RY_SIDE_RIGHT:
        return KN_border_right;
    case RY_SIDE_BOTTOM:
        return KN_border_bottom;
    // Anything but top, right and bottom ends here, relative sides included, so callers pass
    // absolute sides.
    default:
        return KN_border_left;
    }
}

RySideEnum sideOfBorderShorthand(KwName shorthand)
{
    for (RySideEnum s : kFourSides) {
        if (shorthand == borderSideShorthand(s))
            return s;
    }
    // The names without a side of their own, KN_border and KN_change_bar, end here; border handles
    // both before it asks.
    return RY_SIDE_NONE;
}

// The row of an attribute as an XSL-FO element stores it: the extension
// rows of the CSS vocabulary (the border-parts families) are kept without
// a namespace, and only a look-up in every vocabulary finds them.
FPName attributeName(KwName ns, KwName local)
{
    FPName name(ns, local);
    // The second look-up is tried just for names without a namespace, so an attribute from a
    // foreign namespace does not pass for one of these rows.
    if (name.isUndefined() && ns.isEmpty())
        name = FPName(local);
    return name;
}

KwNameEnum sideName(RySideEnum side, KwNameEnum prefix)
{
    // The prefix and side must be a pair that RySide can join; for other pairs this is the ID of
    // the empty name.
    return static_cast<KwNameEnum>(RySide(side).concatName(KwName(prefix)).getID());
}

// Sets two longhands at once.
void setPair(Result& r, KwNameEnum a, const KwValue& va, KwNameEnum b, const KwValue& vb)
{
    r.set(a, va);
    r.set(b, vb);
}

// One element's expansion.
class Expander {
public:
    Expander(FObject* element, FPEvaluator& evaluator)
        : e_(element)
        , ev_(evaluator)
        , css_(element->isCSS())
    {
        // Read once for the whole element. blocked, margin and pageBreak rely on it.
        mode_ = KwWritingMode(e_->getStoredPropertyValue(FPName(KN_writing_mode)).getNameValue());
    }

    void expandAttribute(KwName ns, KwName local, const KwValue& value, const UnicodeString& text);

private:
    void split(const KwValue& value, FPName shorthand, TokenList& out);
    void appendResult(const KwValue& r, FPName shorthand, TokenList& out);
    // False for a shorthand without an expansion.
    bool expand(FPName shorthand, const KwValue& whole, const TokenList& t, Result& r);
    void write(FPName shorthand, const Result& r);

    bool blocked(KwNameEnum absolute) const
    {
        // Which relative side lies on top or left depends on the writing mode, so the mode goes
        // along. Callers leave out a longhand for which this answers true.
        return PropertyRefiner::hasRelativeCounterpart(e_, mode_, FPName(absolute));
    }

    void background(const TokenList& t, Result& r, bool positionOnly);
    void border(KwName shorthand, const TokenList& t, Result& r);
    void borderPart(KwNameEnum part, const TokenList& t, Result& r);
    void margin(const TokenList& t, Result& r);
    void padding(const TokenList& t, Result& r);
    void font(const TokenList& t, Result& r);
    void lang(const TokenList& t, Result& r, const UnicodeString& text);
    void size(const TokenList& t, Result& r);
    void pageBreak(KwName shorthand, const KwValue& v, Result& r);
    void floatShorthand(const TokenList& t, Result& r);

    FObject* e_;
    FPEvaluator& ev_;
    bool css_;
    KwWritingMode mode_;
    // Raised by the routines for a token they cannot place, while they go on with the rest.
    // expandAttribute clears it for each attribute and reports it once.
    bool error_ = false;
    bool silent_ = false; // an error already reported with its own message
};

void Expander::appendResult(const KwValue& r, FPName shorthand, TokenList& out)
{
    // An evaluated expression may return a text of several values. Other results, and texts
    // without a space, are one token as they stand.
    if (!r.isUnknownString() || r.getStringValue().indexOf(u' ') < 0) {
        out.push(r);
        return;
    }
    KwTokenizer t(r.getStringValue(), ev_.getTokenizerType());
    for (;;) {
        const int32_t start = t.getPtr();
        KwValue tok = t.nextTokenValue();
        if (tok.isNull())
            return;
        if (FPName::continuesExpression(tok, t)) {
            // The evaluator has to read the expression from its first token, so the token just
            // taken goes back.
            t.pushBack();
            KwValue v = ev_.evaluateExpression(t, shorthand);
            if (v.isNull() || t.getPtr() <= start)
                return;
            // Pushed without being split again, so text that comes out of a nested expression is
            // not taken apart a second time.
            out.push(v);
        } else {
            out.push(tok);
        }
    }
}

void Expander::split(const KwValue& value, FPName shorthand, TokenList& out)
{
    // The items of an array are tokens already and are taken over one by one.
    if (value.isArray()) {
        for (int32_t i = 0; i < value.getItemCount(); ++i)
            out.push(value.getItem(i));
        return;
    }
    // A value that is already typed, such as a length or a colour, makes a single token.
    if (!value.isUnknownString()) {
        out.push(value);
        return;
    }
    KwTokenizer t(value.getStringValue(), ev_.getTokenizerType());
    for (;;) {
        const int32_t start = t.getPtr();
        KwValue tok = t.nextTokenValueSigned();
        if (tok.isNull())
            return;
        if (!FPName::continuesExpression(tok, t)) {
            out.push(tok);
            continue;
        }
        t.pushBack();
        KwValue v = ev_.evaluateExpression(t, shorthand);
        // A null result ends the splitting, and so does an expression
        // that read nothing.
        if (v.isNull() || t.getPtr() <= start)
            return;
        // Goes through appendResult because one expression in the text can stand for several
        // tokens.
        appendResult(v, shorthand, out);
    }
}

void Expander::background(const TokenList& t, Result& r, bool positionOnly)
{
    for (size_t i = 0; i < t.size(); ++i) {
        const KwValue& v = t[i];
        KwNameEnum place = KN__empty;
        KwName n = v.isName() ? v.getNameValue() : KwName();
        // In background-position a colour fails this test, matches none of the position cases and
        // ends as an error further down.
        if (v.isColor() && !positionOnly) {
            place = KN_background_color;
        } else if (v.isNumeric() || n == KN_center) {
            // The first number or center goes to the horizontal position and the second to the
            // vertical; a third is an error. After top the vertical place is taken by the keyword,
            // so "top 30%" still gives 30% to the horizontal one.
            if (!r.has(KN_background_position_horizontal))
                place = KN_background_position_horizontal;
            else if (!r.has(KN_background_position_vertical))
                place = KN_background_position_vertical;
            else {
                error_ = true;
                continue;
            }
        } else if (n == KN_top || n == KN_bottom) {
            place = KN_background_position_vertical;
        } else if (n == KN_left || n == KN_right) {
            // Handles "center left". Center was first put down as horizontal; now it moves to
            // vertical, and the null value frees the horizontal place, so that left can take it
            // below without counting as a duplicate.
            if (isName(r.get(KN_background_position_horizontal), KN_center)
                && !r.has(KN_background_position_vertical))
                setPair(r, KN_background_position_vertical, KwValue(KN_center),
                    KN_background_position_horizontal, KwValue());
            place = KN_background_position_horizontal;
        } else if (positionOnly) {
            error_ = true;
            continue;
        } else if (n == KN_fixed || n == KN_scroll) {
            place = KN_background_attachment;
        } else if (isOneOf(n, { KN_no_repeat, KN_repeat, KN_repeat_x, KN_repeat_y })) {
            place = KN_background_repeat;
        } else if (n == KN_none) {
            place = KN_background_image;
        } else if (n == KN_transparent) {
            place = KN_background_color;
        } else if (v.isName()) {
            // A name not matched above is a colour if the evaluator knows it as one, and otherwise
            // is taken for an image.
            place = ev_.evaluateColorName(n).isColor() ? KN_background_color : KN_background_image;
        } else {
            place = KN_background_image;
        }
        // A second value for the same longhand is an error, and the first one stays.
        if (r.has(place)) {
            error_ = true;
            continue;
        }
        r.set(place, v);
    }
    // A position given on one axis is centred on the other, so "top" means horizontally centred.
    // With no position at all, both longhands stay unset.
    const bool h = r.has(KN_background_position_horizontal);
    const bool vt = r.has(KN_background_position_vertical);
    if (h && !vt)
        r.set(KN_background_position_vertical, KwValue(KN_center));
    else if (vt && !h)
        r.set(KN_background_position_horizontal, KwValue(KN_center));
}

void Expander::border(KwName shorthand, const TokenList& t, Result& r)
{
    // Parts not given stay null and write passes over them: "1pt solid" stores a width and a style
    // and leaves the colour alone.
    KwValue width, style, color;
    for (size_t i = 0; i < t.size(); ++i) {
        const KwValue& v = t[i];
        KwValue* part = nullptr;
        if (v.isColor())
            part = &color;
        else if (v.isNumeric())
            part = &width;
        else if (v.isName()) {
            KwName n = v.getNameValue();
            // Keywords that are neither a border style nor one of the three widths are taken for
            // colours, without checking that such a colour exists.
            part = isBorderStyleKeyword(n)                     ? &style
                : isOneOf(n, { KN_thin, KN_medium, KN_thick }) ? &width
                                                               : &color;
        }
        // Catches tokens of no fitting kind as well as a part given twice; for the latter the
        // first value stays.
        if (!part || !part->isNull()) {
            error_ = true;
            continue;
        }
        *part = v;
    }
    if (shorthand == KN_change_bar) {
        r.set(KN_change_bar_width, width);
        r.set(KN_change_bar_style, style);
        r.set(KN_change_bar_color, color);
        return;
    }
    if (shorthand == KN_border) {
        // The whole border goes to the relative sides, which hold in whatever writing mode
        // applies, so blocked need not be asked.
        for (RySideEnum s : kRelativeSides) {
            r.set(sideName(s, KN_border_width), width);
            r.set(sideName(s, KN_border_style), style);
            r.set(sideName(s, KN_border_color), color);
        }
        return;
    }
    const RySideEnum side = sideOfBorderShorthand(shorthand);
    const std::pair<KwNameEnum, const KwValue*> parts[] = {
        { sideName(side, KN_border_width), &width },
        { sideName(side, KN_border_style), &style },
        { sideName(side, KN_border_color), &color },
    };
    for (const auto& p : parts) {
        // One side alone is an absolute side, so a longhand with a relative counterpart on the
        // element is left to that counterpart.
        if (!p.second->isNull() && !blocked(p.first))
            r.set(p.first, *p.second);
    }
}

// border-color, border-style and border-width.
void Expander::borderPart(KwNameEnum part, const TokenList& t, Result& r)
{
    if (t.size() == 1) {
        // A single value is the same on all sides, so outside CSS it can go to the relative names;
        // CSS elements get the absolute ones.
        const RySideEnum* sides = css_ ? kFourSides : kRelativeSides;
        for (int i = 0; i < 4; ++i)
            r.set(sideName(sides[i], part), t[0]);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        KwNameEnum longhand = sideName(kFourSides[i], part);
        FPName sideShorthand(borderSideShorthand(kFourSides[i]));
        // A border shorthand for this very side is the more specific one. With border-top also on
        // the element, "1pt 2pt" for border-width sets right, bottom and left and leaves the top
        // to border-top, whichever attribute comes first.
        if (e_->hasExplicitProperty(sideShorthand) || blocked(longhand))
            continue;
        r.set(longhand, fourValue(t, i));
    }
    // The surplus is reported, but the first four values have been used by then.
    if (t.size() > 4)
        error_ = true;
}

void Expander::margin(const TokenList& t, Result& r)
{
    if (t.size() == 1 && !css_) {
        // Sides in the writing mode: before, after, start, end.
        RySideEnum sides[4] = { RY_SIDE_TOP, RY_SIDE_BOTTOM, RY_SIDE_LEFT, RY_SIDE_RIGHT };
        // The array keeps the order before, after, start, end. Vertical text puts before on the
        // right and start at the top; in horizontal right-to-left text just start and end change
        // places.
        if (mode_.isVerticalText()) {
            sides[0] = RY_SIDE_RIGHT;
            sides[1] = RY_SIDE_LEFT;
            sides[2] = RY_SIDE_TOP;
            sides[3] = RY_SIDE_BOTTOM;
        } else if (mode_.isRtlOrBtt()) {
            std::swap(sides[2], sides[3]);
        }
        // A margin gives way to an explicit space on the same side, and at start and end also to
        // an explicit indent. With start-indent given, margin="10pt" in lr-tb sets top, bottom and
        // right and leaves out the left margin.
        const bool skip[4] = {
            e_->hasExplicitProperty(FPName(KN_space_before)),
            e_->hasExplicitProperty(FPName(KN_space_after)),
            e_->hasExplicitProperty(FPName(KN_space_start))
                || e_->hasExplicitProperty(FPName(KN_start_indent)),
            e_->hasExplicitProperty(FPName(KN_space_end))
                || e_->hasExplicitProperty(FPName(KN_end_indent)),
        };
        for (int i = 0; i < 4; ++i) {
            if (!skip[i])
                r.set(sideName(sides[i], KN_margin), t[0]);
        }
        return;
    }
    // CSS elements and lists of several values come here, where explicit spaces and indents are
    // not asked about.
    for (int i = 0; i < 4; ++i)
        r.set(sideName(kFourSides[i], KN_margin), fourValue(t, i));
    if (t.size() > 4)
        error_ = true;
}

void Expander::padding(const TokenList& t, Result& r)
{
    if (t.size() == 1) {
        const RySideEnum* sides = css_ ? kFourSides : kRelativeSides;
        for (int i = 0; i < 4; ++i)
            r.set(sideName(sides[i], KN_padding), t[0]);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        KwNameEnum longhand = sideName(kFourSides[i], KN_padding);
        // Several values name absolute sides, so a side with a relative counterpart on the element
        // is skipped. The single value above needs no such test outside CSS, as it is stored under
        // the relative names.
        if (!blocked(longhand))
            r.set(longhand, fourValue(t, i));
    }
    if (t.size() > 4)
        error_ = true;
}

// Separates sizes from numbers in units that font does not accept, which are an error there. Plain
// numbers do not get this far, as font takes them for weights first.
bool isFontSizeUnit(KwUnitType u)
{
    return (u >= 2 && u <= 12) || u == 26 || u == 27 || u == 29 || (u >= 32 && u <= 37)
        || (u >= 39 && u <= 42);
}

void Expander::font(const TokenList& t, Result& r)
{
    static constexpr KwNameEnum kSystemFontParts[] = { KN_font_style, KN_font_variant,
        KN_font_weight, KN_font_size, KN_line_height, KN_font_family };
    bool systemFont = false;
    // A part given twice is an error; a size ends the reading of parts.
    auto place = [&](KwNameEnum part, const KwValue& v) {
        if (r.has(part) && !systemFont)
            error_ = true;
        else
            r.set(part, v);
        // Tells the loop whether the size was just placed; the parts before it may come in any
        // order, but after it just the line height and family follow.
        return part == KN_font_size;
    };
    size_t i = 0;
    bool sized = false;
    for (; i < t.size() && !sized; ++i) {
        const KwValue& v = t[i];
        if (v.isNumeric()) {
            // A bare number is a weight and not a size, so "700 12pt" gives weight 700 and size
            // 12pt.
            if (v.isInteger() || v.getUnitType() == KW_UNIT_NUMBER)
                place(KN_font_weight, v);
            else if (isFontSizeUnit(v.getUnitType()))
                sized = place(KN_font_size, v);
            else
                error_ = true;
        } else if (v.isName()) {
            KwName n = v.getNameValue();
            // Keywords in none of the lists below are passed over without an error. For "normal"
            // that is enough, since parts still missing at the end are set to it.
            if (isOneOf(n, { KN_italic, KN_oblique, KN_backslant }))
                place(KN_font_style, v);
            else if (isOneOf(n, { KN_bold, KN_bolder, KN_lighter }))
                place(KN_font_weight, v);
            else if (n == KN_small_caps)
                place(KN_font_variant, v);
            else if (isOneOf(n,
                         { KN_xx_small, KN_x_small, KN_small, KN_medium, KN_large, KN_x_large,
                             KN_xx_large, KN_xxx_small, KN_xxx_large, KN_smaller, KN_larger }))
                sized = place(KN_font_size, v);
            else if (isOneOf(n,
                         { KN_caption, kIcon, KN_menu, kMessageBox, kSmallCaption, kStatusBar })) {
                systemFont = true;
                // One keyword stands for a whole system font, so six parts are filled at once and
                // the loop ends as it does after a size.
                for (KwNameEnum part : kSystemFontParts)
                    r.set(part, evaluateSystemFont(n, KwName(part)));
                sized = true;
            }
        } else {
            error_ = true;
        }
    }
    if (sized && i < t.size()) {
        // The line height hangs on the size: of the tokens 12pt, "/", 14pt, Times the first was
        // taken by the loop, 14pt becomes the line height and the family starts at Times.
        if (t[i].isDelimiter() && t[i].getStringValue() == UnicodeString(u"/")) {
            ++i;
            if (i < t.size())
                r.set(KN_line_height, t[i++]);
            else
                error_ = true; // a "/" with no line height after it
        }
        // The family list is put together again as one text. Words are joined by single spaces and
        // delimiters are attached without one, so Times, New, Roman, a comma and serif give "Times
        // New Roman, serif".
        UnicodeString family;
        for (; i < t.size(); ++i) {
            if (t[i].isDelimiter()) {
                family += t[i].getStringValue();
                continue;
            }
            if (!family.isEmpty())
                family += u' ';
            family += t[i].getStringValue();
        }
        if (!family.isEmpty())
            r.set(KN_font_family, KwValue(family, KW_UNIT_NONE));
    }
    // Size and family are required unless a system font gave them. Without them the defaults below
    // are not set, though parts already placed stay in the result and are written.
    if (!systemFont && (!r.has(KN_font_size) || !r.has(KN_font_family))) {
        error_ = true;
        return;
    }
    // The shorthand also resets what it does not mention, so that "12pt Times" gives normal style,
    // variant, weight and line height instead of leaving them to other sources.
    for (KwNameEnum part : { KN_font_style, KN_font_variant, KN_font_weight, KN_line_height }) {
        if (!r.has(part))
            r.set(part, KwValue(KN_normal));
    }
    // The shorthand has no token for these two, so it resets them in every successful case.
    r.set(KN_font_size_adjust, KwValue(KN_none));
    r.set(KN_font_stretch, KwValue(KN_normal));
}

void Expander::lang(const TokenList& t, Result& r, const UnicodeString& text)
{
    // A language is one tag; with more tokens nothing is set.
    if (t.size() > 1) {
        error_ = true;
        return;
    }
    UnicodeString tag = t[0].getStringValue();
    // A tag without a three-letter ISO code is unknown. It is reported here with the tag itself,
    // and silent_ keeps expandAttribute from adding the general message.
    if (RyLang(tag).getISO3Language().isEmpty()) {
        e_->reportError(11156, tag);
        silent_ = true;
        return;
    }
    (void)text;
    // The first dash divides the tag: "en-US" gives language en and country US, while "en" alone
    // gives country none.
    int32_t dash = tag.indexOf(u'-');
    if (dash < 0) {
        r.set(KN_language, KwValue(tag, KW_UNIT_TEXT));
        r.set(KN_country, KwValue(KN_none));
        return;
    }
    r.set(KN_language, KwValue(UnicodeString(tag, 0, dash), KW_UNIT_TEXT));
    r.set(KN_country, KwValue(UnicodeString(tag, dash + 1), KW_UNIT_TEXT));
}

void Expander::size(const TokenList& t, Result& r)
{
    RySettings* settings = RefinerUtil::settingsOf(e_);
    KwValue width, height;
    KwName orientation;
    for (size_t i = 0; i < t.size(); ++i) {
        const KwValue& v = t[i];
        if (isName(v, KN_auto)) {
            // Without settings auto sets nothing, and both sides may stay null to the end.
            if (settings) {
                width = KwValue(settings->getDefaultPageWidth());
                height = KwValue(settings->getDefaultPageHeight());
            }
        } else if (isName(v, kLandscape) || isName(v, kPortrait)) {
            // Kept aside until the sizes are known, so the keyword may stand before or after them.
            orientation = v.getNameValue();
        } else if (v.isName() || v.isString()) {
            KwLength w, h;
            // A paper name sets both sides at once and replaces what was read before it. Lengths
            // fill the width first and then the height.
            if (RyPaper::searchPaper(v.getStringValue(), w, h)) {
                width = KwValue(w);
                height = KwValue(h);
            } else {
                error_ = true;
            }
        } else if (v.isLength()) {
            if (width.isNull())
                width = v;
            else if (height.isNull())
                height = v;
            else
                error_ = true;
        } else {
            error_ = true;
        }
    }
    // An orientation on its own, as in "landscape", applies to the default page, so the defaults
    // are fetched before the sides are compared. One length without a second makes a square page.
    if (width.isNull() && height.isNull() && settings) {
        width = KwValue(settings->getDefaultPageWidth());
        height = KwValue(settings->getDefaultPageHeight());
    } else if (height.isNull()) {
        height = width;
    }
    // Relative units are resolved for the comparison and the check below, while the values stored
    // at the end keep the form they were given in.
    auto absolute = [&](const KwValue& v, KwNameEnum name) {
        return KwLength(resolveRelativeUnits(v, FPName(name), e_));
    };
    if (!orientation.isEmpty() && !width.isNull()) {
        KwLength w = absolute(width, KN_page_width), h = absolute(height, KN_page_height);
        // Landscape wants the height below the width: 210 by 297 fails that and is swapped to 297
        // by 210. Portrait swaps just when the height is below the width, so a page already
        // upright stays.
        if ((orientation == kLandscape && !(h < w)) || (orientation == kPortrait && h < w))
            swapValues(width, height);
    }
    const float tolerance = 0.001f * 2.8346457f;
    for (auto [name, v] :
        { std::pair { KN_page_width, width }, std::pair { KN_page_height, height } }) {
        if (v.isNull())
            continue;
        KwLength l = absolute(v, name);
        // A side of almost zero or less is an error and is not written, while the other side still
        // can be. Auto has no size to test and passes.
        if (!l.isAuto() && l.isAlmostZeroOrNegative(tolerance)) {
            error_ = true;
            continue;
        }
        r.set(name, v);
    }
}

void Expander::pageBreak(KwName shorthand, const KwValue& v, Result& r)
{
    // The before shorthands pair a break before with keeping to the previous element, and the
    // after shorthands a break after with keeping to the next.
    const bool before = shorthand == KN_page_break_before || shorthand == KN_column_break_before;
    const KwNameEnum brk = before ? KN_break_before : KN_break_after;
    const KwNameEnum keep = before ? KN_keep_with_previous : KN_keep_with_next;
    KwName n = v.getNameValue();
    const KwValue autoV(KN_auto), alwaysV(KN_always);
    // The column shorthands know three keywords, and "always" breaks the column here where the
    // page shorthands break the page.
    if (shorthand == KN_column_break_before || shorthand == KN_column_break_after) {
        if (n == KN_always)
            setPair(r, brk, KwValue(KN_column), keep, autoV);
        else if (n == KN_auto)
            setPair(r, brk, autoV, keep, autoV);
        else if (n == KN_avoid)
            setPair(r, brk, autoV, keep, alwaysV);
        else
            error_ = true;
        return;
    }
    // In CSS with pages running right to left, a left page is an odd one and a right page an even
    // one. The keywords are exchanged here, because the chain below maps left to even.
    if (css_ && mode_.getPagingDirection() == KW_DIR_RL) {
        // The current page's writing mode is the element's own while no
        // page is being formatted.
        if (n == KN_left)
            n = KwName(KN_odd_page);
        else if (n == KN_right)
            n = KwName(KN_even_page);
    }
    // Each keyword sets both the break and the keep, so a forced break is not countered by a keep
    // and "avoid" leaves no break behind. The page and column variants of avoid put always on one
    // component and auto on the other.
    if (n == KN_always || n == KN_page)
        setPair(r, brk, KwValue(KN_page), keep, autoV);
    else if (n == KN_auto)
        setPair(r, brk, autoV, keep, autoV);
    else if (n == KN_avoid)
        setPair(r, brk, autoV, keep, alwaysV);
    else if (n == KN_avoid_column)
        setPair(r, brk, autoV, keep, compound(KN_within_page, autoV, KN_within_column, alwaysV));
    else if (n == KN_avoid_page)
        setPair(r, brk, autoV, keep, compound(KN_within_page, alwaysV, KN_within_column, autoV));
    else if (n == KN_column)
        setPair(r, brk, KwValue(KN_column), keep, autoV);
    else if (n == KN_left || n == KN_even_page)
        setPair(r, brk, KwValue(KN_even_page), keep, autoV);
    else if (n == KN_right || n == KN_odd_page)
        setPair(r, brk, KwValue(KN_odd_page), keep, autoV);
    else
        error_ = true;
}

void Expander::floatShorthand(const TokenList& t, Result& r)
{
    // Holds a keyword such as left or center whose axis is not yet known, until a later token
    // decides it or the tokens end.
    KwValue held;
    for (size_t i = 0; i < t.size(); ++i) {
        const KwValue& v = t[i];
        KwName n = v.getNameValue();
        // Tokens that are not names are passed over without an error, and so are names that none
        // of the lists below contain.
        if (!v.isName())
            continue;
        // Before and after belong to the y axis for certain, so a waiting keyword must be meant
        // for x: "left before" gives x left and y before. Start and end decide the other way
        // round.
        if (n == KN_before || n == KN_after) {
            r.set(KN_kwr_float_y, v);
            if (!held.isNull()) {
                r.set(KN_kwr_float_x, held);
                held = KwValue();
            }
        } else if (n == KN_start || n == KN_end) {
            r.set(KN_kwr_float_x, v);
            if (!held.isNull()) {
                r.set(KN_kwr_float_y, held);
                held = KwValue();
            }
        } else if (isOneOf(n,
                       { KN_top, KN_bottom, KN_left, KN_right, KN_center, KN_inside, KN_outside,
                           KN_none })) {
            // With neither axis set, the first keyword waits and a second one settles both in
            // order: "right top" gives x right and y top. With one axis set, the keyword takes the
            // free one, and with both set it is an error.
            const bool x = r.has(KN_kwr_float_x), y = r.has(KN_kwr_float_y);
            if (!x && !y) {
                if (held.isNull()) {
                    held = v;
                } else {
                    setPair(r, KN_kwr_float_x, held, KN_kwr_float_y, v);
                    held = KwValue();
                }
            } else if (!x) {
                r.set(KN_kwr_float_x, v);
            } else if (!y) {
                r.set(KN_kwr_float_y, v);
            } else {
                error_ = true;
            }
        } else if (isOneOf(n, { KN_normal, KN_page, KN_column, kMulticol })) {
            r.set(KN_float_reference, v);
        } else if (isOneOf(n,
                       { KN_footnote, kSidenote, kKeep, kKeepFloat, kNext, kAutoNext, kAutoMove,
                           KN_hide })) {
            r.set(KN_kwr_float_move, v);
        } else if (n == KN_wrap || n == kSkip) {
            r.set(KN_kwr_float_wrap, v);
        } else if (n == kUnlessRoom) {
            r.set(KN_kwr_float_condition, v);
        } else if (n == kIntrude) {
            r.set(KN_kwr_float_intrusion, v);
        }
    }
    // A keyword left waiting was the only one for a place, and goes to the x axis.
    if (!held.isNull() && !r.has(KN_kwr_float_x))
        r.set(KN_kwr_float_x, held);
}

// Shorthands of one keyword and their longhands' values.
struct KeywordRow {
    KwNameEnum keyword;
    // In the order of the matching parts array; the two are read with the same index, so a change
    // to one order must be made in the other.
    KwNameEnum values[4];
};

constexpr KeywordRow kVerticalAlign[] = {
    { KN_baseline, { KN_baseline, KN_auto, KN_baseline, KN_auto } },
    { KN_top, { KN_before_edge, KN_auto, KN_baseline, KN_auto } },
    { KN_text_top, { KN_text_before_edge, KN_auto, KN_baseline, KN_auto } },
    { KN_middle, { KN_middle, KN_auto, KN_baseline, KN_auto } },
    { KN_central, { KN_central, KN_auto, KN_baseline, KN_auto } },
    { KN_bottom, { KN_after_edge, KN_auto, KN_baseline, KN_auto } },
    { KN_text_bottom, { KN_text_after_edge, KN_auto, KN_baseline, KN_auto } },
    { KN_sub, { KN_baseline, KN_auto, KN_sub, KN_auto } },
    { KN_super, { KN_baseline, KN_auto, KN_super, KN_auto } },
};
// Goes column by column with kVerticalAlign: super gives baseline, auto, super and auto to these
// four in turn.
constexpr KwNameEnum kVerticalAlignParts[]
    = { KN_alignment_baseline, KN_alignment_adjust, KN_baseline_shift, KN_dominant_baseline };

// For pre-line the row reads: linefeeds preserved, white space collapsed, white space around
// linefeeds ignored, lines wrapped.
constexpr KeywordRow kWhiteSpace[] = {
    { KN_normal, { KN_treat_as_space, KN_true, KN_ignore_if_surrounding_linefeed, KN_wrap } },
    { KN_nowrap, { KN_treat_as_space, KN_true, KN_ignore_if_surrounding_linefeed, KN_no_wrap } },
    { KN_pre, { KN_preserve, KN_false, KN_preserve, KN_no_wrap } },
    { KN_pre_line, { KN_preserve, KN_true, KN_ignore_if_surrounding_linefeed, KN_wrap } },
    { KN_pre_wrap, { KN_preserve, KN_false, KN_preserve, KN_wrap } },
};
constexpr KwNameEnum kWhiteSpaceParts[]
    = { KN_linefeed_treatment, KN_white_space_collapse, KN_white_space_treatment, KN_wrap_option };

// Every longhand of a shorthand, for the inherit-like value.
bool inheritLikeParts(KwName shorthand, Result& r, const KwValue& v)
{
    // Gives the one value to all the listed longhands. The answer true tells expand that the work
    // is done; the false at the end sends other shorthands on to their usual branch.
    auto all = [&](std::initializer_list<KwNameEnum> parts) {
        for (KwNameEnum p : parts)
            r.set(p, v);
        return true;
    };
    switch (static_cast<KwNameEnum>(shorthand)) {
    case KN_background:
        return all({ KN_background_attachment, KN_background_color, KN_background_image,
            KN_background_repeat, KN_background_position_horizontal,
            KN_background_position_vertical });
    case KN_background_position:
        return all({ KN_background_position_horizontal, KN_background_position_vertical });
    case KN_font:
        return all({ KN_font_style, KN_font_variant, KN_font_weight, KN_font_size, KN_line_height,
            KN_font_family, KN_font_size_adjust, KN_font_stretch });
    case KN_lang:
        return all({ KN_language, KN_country });
    case KN_position:
        return all({ KN_relative_position, KN_absolute_position });
    case KN_size:
        return all({ KN_page_width, KN_page_height });
    case KN_vertical_align:
        return all({ KN_alignment_baseline, KN_alignment_adjust, KN_baseline_shift,
            KN_dominant_baseline });
    case KN_white_space:
        return all({ KN_linefeed_treatment, KN_white_space_collapse, KN_white_space_treatment,
            KN_wrap_option });
    case KN_page_break_after:
        return all({ KN_break_after, KN_keep_with_next });
    case KN_page_break_before:
        return all({ KN_break_before, KN_keep_with_previous });
    case KN_page_break_inside:
        return all({ KN_keep_together });
    case KN_list_style:
        return all({ KN_list_style_type, KN_list_style_position, KN_list_style_image });
    case KN_text_emphasis:
        return all({ KN_text_emphasis_style, KN_text_emphasis_color });
    default:
        return false;
    }
}

bool Expander::expand(FPName shorthand, const KwValue& whole, const TokenList& t, Result& r)
{
    const KwName name = shorthand.getLocalName();
    const size_t n = t.size();
    if (n == 1 && isInheritLikeValue(whole) && inheritLikeParts(name, r, whole))
        return true;
    // expandAttribute returns early for an empty list, so there is a first token here.
    const KwValue& first = t[0];
    switch (static_cast<KwNameEnum>(name)) {
    case KN_background:
        background(t, r, false);
        return true;
    case KN_background_position:
        background(t, r, true);
        return true;
    case KN_border:
    case KN_border_top:
    case KN_border_right:
    case KN_border_bottom:
    case KN_border_left:
    case KN_change_bar:
        // These shorthands are missing from inheritLikeParts, as their longhands depend on the
        // side. Left to border, such a keyword would be taken for a colour and would not reach
        // width and style.
        if (n == 1 && isInheritLikeValue(whole)) {
            if (name == KN_change_bar) {
                for (KwNameEnum p :
                    { KN_change_bar_width, KN_change_bar_style, KN_change_bar_color })
                    r.set(p, whole);
            } else if (name == KN_border) {
                for (RySideEnum s : kRelativeSides)
                    for (KwNameEnum p : { KN_border_width, KN_border_style, KN_border_color })
                        r.set(sideName(s, p), whole);
            } else {
                RySideEnum s = sideOfBorderShorthand(name);
                for (KwNameEnum p : { KN_border_width, KN_border_style, KN_border_color }) {
                    // As in border, a side with a relative counterpart is left out.
                    if (!blocked(sideName(s, p)))
                        r.set(sideName(s, p), whole);
                }
            }
            return true;
        }
        border(name, t, r);
        return true;
    case KN_border_color:
        borderPart(KN_border_color, t, r);
        return true;
    case KN_border_style:
        borderPart(KN_border_style, t, r);
        return true;
    case KN_border_width:
        borderPart(KN_border_width, t, r);
        return true;
    case KN_border_radius: {
        // All four corners get the same value. Two tokens become an array of two, which goes to
        // each corner as a pair.
        KwValue v = first;
        if (n >= 2)
            v = KwValue(std::vector<KwValue> { t[0], t[1] });
        for (KwNameEnum c : { KN_border_top_left_radius, KN_border_top_right_radius,
                 KN_border_bottom_left_radius, KN_border_bottom_right_radius })
            r.set(c, v);
        error_ = error_ || n > 2;
        return true;
    }
    case KN_border_spacing: {
        // A bare 0 is turned into a zero length, so that both components hold lengths. The first
        // token is the inline direction and the second the block direction; one token serves both.
        auto zero = [](const KwValue& v) {
            return v.isNumber() && v.getRealValue() == 0 ? KwValue(KwLength(0)) : v;
        };
        r.set(KN_border_separation,
            compound(KN_inline_progression_direction, zero(first), KN_block_progression_direction,
                zero(n >= 2 ? t[1] : first)));
        error_ = error_ || n > 2;
        return true;
    }
    case KN_bleed:
    case KN_kwr_crop_offset: {
        static constexpr KwNameEnum bleed[]
            = { KN_bleed_top, KN_bleed_right, KN_bleed_bottom, KN_bleed_left };
        static constexpr KwNameEnum crop[] = { KN_kwr_crop_offset_top, KN_kwr_crop_offset_right,
            KN_kwr_crop_offset_bottom, KN_kwr_crop_offset_left };
        // Both shorthands give their four sides in the order fourValue uses, top, right, bottom,
        // left, so the name arrays must keep it.
        const KwNameEnum* sides = name == KN_bleed ? bleed : crop;
        for (int i = 0; i < 4; ++i)
            r.set(sides[i], fourValue(t, i));
        error_ = error_ || n > 4;
        return true;
    }
    case KN_cue:
    case KN_pause: {
        const bool cue = name == KN_cue;
        r.set(cue ? KN_cue_before : KN_pause_before, first);
        // One value serves before and after alike.
        r.set(cue ? KN_cue_after : KN_pause_after, n >= 2 ? t[1] : first);
        error_ = error_ || n > 2;
        return true;
    }
    case KN_margin:
        margin(t, r);
        return true;
    case KN_padding:
        padding(t, r);
        return true;
    case KN_font:
        font(t, r);
        return true;
    case KN_lang:
        lang(t, r, whole.getStringValue());
        return true;
    case KN_position: {
        // One CSS position keyword becomes two properties, and the one not meant is reset:
        // relative gives relative and auto, absolute and fixed give static and the keyword itself.
        KwName k = first.getNameValue();
        if (n != 1 || !first.isName())
            error_ = true;
        else if (k == KN_absolute)
            setPair(r, KN_relative_position, KwValue(KN_static), KN_absolute_position,
                KwValue(KN_absolute));
        else if (k == KN_fixed)
            setPair(r, KN_relative_position, KwValue(KN_static), KN_absolute_position,
                KwValue(KN_fixed));
        else if (k == KN_relative)
            setPair(r, KN_relative_position, KwValue(KN_relative), KN_absolute_position,
                KwValue(KN_auto));
        else if (k == KN_static)
            setPair(r, KN_relative_position, KwValue(KN_static), KN_absolute_position,
                KwValue(KN_auto));
        else
            error_ = true;
        return true;
    }
    case KN_size:
        size(t, r);
        return true;
    case KN_vertical_align: {
        const KwNameEnum* values = nullptr;
        for (const KeywordRow& row : kVerticalAlign) {
            if (isName(first, row.keyword))
                values = row.values;
        }
        // A value that matches no row, such as a length or percentage, becomes the alignment
        // adjust: "20%" gives baseline, 20%, baseline and auto.
        for (int i = 0; i < 4; ++i) {
            if (values)
                r.set(kVerticalAlignParts[i], KwValue(values[i]));
            else
                r.set(kVerticalAlignParts[i],
                    i == 1 ? first : KwValue(i == 3 ? KN_auto : KN_baseline));
        }
        return true;
    }
    case KN_white_space: {
        for (const KeywordRow& row : kWhiteSpace) {
            if (n == 1 && isName(first, row.keyword)) {
                for (int i = 0; i < 4; ++i)
                    r.set(kWhiteSpaceParts[i], KwValue(row.values[i]));
                return true;
            }
        }
        // Reached when no row matched or several tokens were given; no longhand is set then.
        error_ = true;
        return true;
    }
    case KN_page_break_before:
    case KN_page_break_after:
    case KN_column_break_before:
    case KN_column_break_after:
        if (n != 1)
            error_ = true;
        else
            pageBreak(name, first, r);
        return true;
    case KN_page_break_inside: {
        KwName k = first.getNameValue();
        // The keyword is spread over two components: avoid gives always to page and column,
        // avoid-page gives always to the page and auto to the column.
        const KwValue a(KN_auto), w(KN_always);
        if (n == 1 && k == KN_auto)
            r.set(KN_keep_together, compound(KN_within_page, a, KN_within_column, a));
        else if (n == 1 && k == KN_avoid)
            r.set(KN_keep_together, compound(KN_within_page, w, KN_within_column, w));
        else if (n == 1 && k == KN_avoid_column)
            r.set(KN_keep_together, compound(KN_within_page, a, KN_within_column, w));
        else if (n == 1 && k == KN_avoid_page)
            r.set(KN_keep_together, compound(KN_within_page, w, KN_within_column, a));
        else
            error_ = true;
        return true;
    }
    case KN_text_emphasis: {
        // Style keywords and strings make the style; anything else is the
        // colour.
        std::vector<KwValue> style;
        for (size_t i = 0; i < n; ++i) {
            const bool styleToken = t[i].isString()
                || (t[i].isName()
                    && isOneOf(t[i].getNameValue(),
                        { KN_none, KN_filled, KN_open, KN_dot, KN_circle, KN_double_circle,
                            KN_triangle, KN_sesame }));
            if (styleToken)
                style.push_back(t[i]);
            else if (r.has(KN_text_emphasis_color))
                error_ = true;
            else
                r.set(KN_text_emphasis_color, t[i]);
        }
        // "filled dot" is two style tokens and is stored as an array, whereas a single one is
        // stored bare.
        if (style.size() == 1)
            r.set(KN_text_emphasis_style, style.front());
        else if (!style.empty())
            r.set(KN_text_emphasis_style, KwValue(style));
        return true;
    }
    case KN_list_style:
        for (size_t i = 0; i < n; ++i) {
            // Whatever is not a name counts as the image, inside and outside are the position, and
            // remaining names, "none" included, are the type. A part given twice is an error and
            // the first stays.
            KwNameEnum part = !t[i].isName()                              ? KN_list_style_image
                : isOneOf(t[i].getNameValue(), { KN_inside, KN_outside }) ? KN_list_style_position
                                                                          : KN_list_style_type;
            if (r.has(part))
                error_ = true;
            else
                r.set(part, t[i]);
        }
        return true;
    case KN_float:
        floatShorthand(t, r);
        return true;
    case KN_border_parts:
    case KN_border_parts_alt: {
        const bool alt = name == KN_border_parts_alt;
        // Each of the four sides gets the complete text, untouched.
        KwValue text(
            whole.isUnknownString() ? whole.getStringValue() : whole.toString(), KW_UNIT_NONE);
        for (RySideEnum s : kFourSides)
            r.set(sideName(s, alt ? KN_border_parts_alt : KN_border_parts), text);
        return true;
    }
    case KN_column_rule:
    case KN_column_span:
    case KN_columns:
        // Accepted without setting a longhand. Falling to the default instead would report a valid
        // attribute as an error.
        return true;
    default:
        return false;
    }
}

void Expander::write(FPName shorthand, const Result& r)
{
    // The longhands of float are stored in the extension namespace, so their names are built
    // differently from the others.
    const bool extension = shorthand.getLocalName() == KN_float;
    for (size_t i = 0; i < r.size(); ++i) {
        const KwValue& v = r.valueAt(i);
        if (v.isNull())
            continue;
        FPName longhand = extension ? FPName(KwName::fromRaw(KN_ns_extension), KwName(r.nameAt(i)))
                                    : FPName(KwName(r.nameAt(i)));
        if (longhand.isUndefined())
            continue;
        // Because an expansion is stored as explicit too, the first shorthand in attribute order
        // wins when two of them give the same longhand. A plain explicit value meets neither
        // branch below and stays as it is.
        KwValue explicitValue = e_->getExplicitProperty(longhand);
        if (explicitValue.isNull()) {
            e_->setExplicitProperty(longhand, v);
        } else if (explicitValue.isCompound()) {
            // Explicit components are copied first and just the missing ones are added. With
            // keep-with-next.within-page="always" given, an avoid-column that brings auto for the
            // page and always for the column ends as always for both.
            KwValue merged = KwValue::makeCompound();
            const KwNamedValueMap* have = explicitValue.getNamedValueMap();
            for (int32_t k = 0; k < have->size(); ++k)
                merged.setNamedItem(have->getName(k), have->getValue(k));
            if (v.isCompound()) {
                const KwNamedValueMap* add = v.getNamedValueMap();
                for (int32_t k = 0; k < add->size(); ++k) {
                    if (!have->has(add->getName(k)))
                        merged.setNamedItem(add->getName(k), add->getValue(k));
                }
            } else if (!have->has(KwName())) {
                // An unnamed component given explicitly wins like any
                // explicit longhand.
                merged.setNamedItem(KwName(), v);
            }
            e_->setExplicitProperty(longhand, merged);
        }
    }
}

void Expander::expandAttribute(
    KwName ns, KwName local, const KwValue& value, const UnicodeString& text)
{
    // The comma makes the normalising run first, since it can change ns and local; then the
    // namespace is tested. On a CSS element an attribute without a namespace is no property and is
    // left alone.
    if (css_ && (FPName::normalizeAttributeNamespace(ns, local), ns.isEmpty()))
        return;
    FPName shorthand = css_ ? FPName(ns, local) : attributeName(ns, local);
    if (!shorthand.isShorthand() || value.isNull())
        return;
    TokenList tokens;
    // The border-parts families go to their sides as the text stands: its
    // "repeat(" group is read by the border view, not evaluated here.
    const KwName name = shorthand.getLocalName();
    if (name == KN_border_parts || name == KN_border_parts_alt)
        tokens.push(value);
    else
        split(value, shorthand, tokens);
    // A value without tokens is dropped without a report. The routines read the first token
    // unchecked, so they must not be reached in that case.
    if (tokens.size() == 0)
        return;
    error_ = false;
    silent_ = false;
    Result result;
    if (!expand(shorthand, value, tokens, result))
        error_ = true;
    if (error_ && !silent_)
        RefinerUtil::reportInvalidValue(e_, shorthand, KwName(), text);
    // Runs after an error as well: from "1pt solid 2pt" for a border the second width is reported,
    // while 1pt and solid still take effect.
    write(shorthand, result);
}

} // namespace

namespace RefinerUtil {

void reportInvalidValue(
    const FObject* element, FPName name, KwName component, const UnicodeString& text)
{
    // CSS elements get a message of their own with the name in its CSS form; the other message
    // takes the qualified name, extended by a component if there is one, as in
    // "space-before.minimum".
    if (element->isCSS()) {
        KwName css = FPName::makeCssName(name.getPrefix(), name.getLocalName());
        element->reportError(12813, UnicodeString(), css.toString(), text);
        return;
    }
    UnicodeString qname = name.getQName().toString();
    if (!component.isEmpty()) {
        qname += u'.';
        qname += component.toString();
    }
    element->reportError(10761, qname, text);
}

} // namespace RefinerUtil

void PropertyRefiner::expandShorthands()
{
    // The flag is set once all attributes are done, so a second call returns at once.
    if (element_->getFlag(FOFlag::EXPANDED))
        return;
    // The evaluator and the inherited writing mode are made at the first
    // shorthand; most elements have none.
    std::optional<FPEvaluator> evaluator;
    // Keeps a reference to the evaluator, so it is declared after it and thereby destroyed before
    // it.
    std::optional<Expander> expander;
    // Longhands are appended behind the attributes read here; none of them
    // is a shorthand.
    const int32_t count = element_->getAttributeCount();
    for (int32_t i = 0; i < count; ++i) {
        // The element's attributes may grow while a shorthand is expanded, so name, value and text
        // are copied first and this reference is not used after the call below.
        const KwAttribute& a = element_->getAttributeAt(i);
        const KwName ns = a.ns;
        const KwName local = a.localName;
        // Only shorthand rows are read further; their values are made now.
        if (!element_->isCSS() && !attributeName(ns, local).isShorthand())
            continue;
        const KwValue value = a.getValue();
        const UnicodeString text = a.getText();
        // Both objects are made once and serve the remaining shorthands of the element; the
        // evaluator must exist before the expander that refers to it.
        if (!expander) {
            evaluator.emplace(element_);
            expander.emplace(element_, *evaluator);
        }
        expander->expandAttribute(ns, local, value, text);
    }
    element_->setFlag(FOFlag::EXPANDED, true);
}

} // namespace RynEngine
