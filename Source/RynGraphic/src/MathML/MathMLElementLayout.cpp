// The default row layout, the root math element, the empty elements, the
// presentation tokens and the small services that tables and radicals use.

#include <RynGraphic/MathMLElement.h>

#include "MathMLElementClasses.h"
#include "MathMLLength.h"
#include "MathMLParseError.h"

#include <RynGraphic/MathMLDocument.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwXmlParser.h>

#include <unicode/uchar.h>

#include <cstdio>

namespace RynGraphicMathML {

using namespace RynCommon;
using icu::UnicodeString;
using KwCommonNS::KwPtr;

namespace {

// Prepares a formula's elements and lays them out, from the root down. Normalising wraps the
// root's content in a row where needed and sets each element's attributes before those of its
// arguments. Layout then walks the tree: an element places its area, lays each child out at the
// next free point and appends the child's border rectangle, while tokens add their text. Layout
// reads attributes such as fontstyle that normalising sets, so it must come second. Line
// intersection, border style and parse error helpers complete the code.
KwName lname(MathMLNameEnum n) { return MathMLName(n); }

// A null element counts as upright, so a missing sibling can be passed straight in.
bool isItalic(const MathMLElement* e) { return e && MathMLName(e->getAttribute(lname(MML_fontstyle))) == MML_italic; }

// The element must not be null here, unlike in isItalic.
bool isNewlineSpace(const MathMLElement* e)
{
    return e->getMathMLLocalName() == MML_mspace && MathMLName(e->getAttribute(lname(MML_linebreak))) == MML_newline;
}

} // namespace

// Normalisation and the default row layout.

void MathMLElement::normalizeArguments()
{
    // The count is not asked for beforehand; the first null argument ends the loop. A replacement
    // is not normalised in its turn, because the index moves on after the swap.
    for (int32_t i = 0;; ++i) {
        MathMLElement* argument = getArgumentElement(i);
        if (!argument)
            break;
        // Holds a reference while the argument normalises itself and may be swapped out of its
        // parent; without it the pointer could dangle when the parent lets go.
        const KwPtr<MathMLElement> keep(argument);
        if (KwPtr<MathMLElement> replacement = argument->normalize())
            replaceChildElement(replacement.get(), argument);
    }
}

KwPtr<MathMLElement> MathMLElement::normalize()
{
    // Attributes come before the arguments so that children can take values over from a parent
    // that is already set up. The null result tells normalizeArguments to keep this element.
    initAttribute();
    normalizeArguments();
    return KwPtr<MathMLElement>();
}

void MathMLElement::recordUnbuiltLayout() const
{
    if (MathMLDocument* d = getMathMLDocument())
        d->recordUnbuiltLayout(getLocalName().toString());
}

void MathMLElement::layout(const MathMLPoint& point, double size)
{
    // A row is the row its children make; every other element laid out
    // here has a layout of its own still to come.
    if (name_ != MML_mrow)
        recordUnbuiltLayout();
    placeAt(point, size);
    for (int32_t i = 0; MathMLElement* argument = getArgumentElement(i); ++i) {
        // The child must be laid out before it is appended, since its rectangle is settled by its
        // own layout, and the next point follows from what was appended before.
        argument->layout(area_.getNextPoint(), size);
        area_.appendChildArea(argument->getBorderRect());
        // The break comes after the mspace itself has been appended. At size 12 the call passes 12
        // and 6.
        if (isNewlineSpace(argument))
            area_.newlineArea(size, 0.5 * size);
    }
}

// The root.

void MathMLMathElement::initAttribute()
{
    const KwName display = lname(MML_display);
    const KwName mode = lname(MML_mode);
    const KwName displaystyle = lname(MML_displaystyle);
    const auto flag = [](bool on) { return KwValue(KwName(on ? u"true" : u"false")); };
    // display wins over mode, and mode over the document's setting. Any value but inline counts as
    // block: display "block" gives displaystyle true, "inline" gives false. mode is dropped once
    // it has been used or overruled.
    if (hasAttribute(display)) {
        setAttribute(displaystyle, flag(MathMLName(getAttribute(display)) != MML_inline));
        removeAttribute(mode);
    } else if (hasAttribute(mode)) {
        setAttribute(displaystyle, flag(MathMLName(getAttribute(mode)) != MML_inline));
        removeAttribute(mode);
    } else {
        const MathMLDocument* d = getMathMLDocument();
        // An element without a document is treated as inline, which gives display inline and
        // displaystyle false.
        const bool inlineMode = !d || d->getInlineMode();
        setAttribute(display, KwValue(lname(inlineMode ? MML_inline : MML_block)));
        setAttribute(displaystyle, flag(!inlineMode));
    }
    // The values from setDocumentDefaults become attributes here, so that call has to come before
    // normalising; a later one changes the getters but not these attributes.
    setNewAttribute(lname(MML_fontfamily), KwValue(getFontFamily(), KwCommonNS::KW_UNIT_NONE));
    setNewAttribute(lname(MML_fontweight), KwValue(getFontWeight()));
    setNewAttribute(lname(MML_fontstyle), KwValue(getFontStyle()));
    setAttribute(KwName(KwCommonNS::KN_language), KwValue(getLanguage()));
    setAttribute(KwName(KwCommonNS::KN_script), KwValue(getScript()));
    setNewAttribute(lname(MML_mathbackground), KwValue(lname(MML_transparent)));
    if (hasAttribute(lname(MML_style)))
        style_.appendStyleAttributeList(KwElement::getAttribute(lname(MML_style)));
    const KwName shift = lname(MML_operator_shift);
    // A shift that is already present is kept; 0 is just the starting value.
    if (!hasAttributeMathMLExt(shift))
        setAttributeMathMLExt(shift, KwValue(int32_t(0)));
    MathMLElement::initAttribute();
}

KwPtr<MathMLElement> MathMLMathElement::normalize()
{
    const MathMLElement* only = getChildElementsCount() == 1 ? getChildElement(0) : nullptr;
    // A lone mrow is used as it is. A lone mi, several children or an empty root lead to a new
    // row, so layout can rely on a single argument.
    if (!only || only->getMathMLLocalName() != MML_mrow) {
        MathMLDocument* d = getMathMLDocument();
        const KwPtr<MathMLElement> row(new (d) MathMLPresentationContainer(d, lname(MML_mrow)));
        inferredMrow(row.get());
    }
    // The row has to be in place first, so that normalizeArguments reaches the content through it.
    // The embellishment step runs last, when replaced arguments have settled.
    initAttribute();
    normalizeArguments();
    setEmbellishedInfo();
    return KwPtr<MathMLElement>();
}

void MathMLMathElement::layout(const MathMLPoint& point, double size)
{
    placeAt(point, size);
    // Just the first argument is laid out, which is enough after normalize has gathered the
    // content in one row. With no argument the area is placed but stays empty.
    if (MathMLElement* row = getFirstArgumentElement()) {
        row->layout(area_.getNextPoint(), size);
        area_.appendChildArea(row->getBorderRect());
    }
}

void MathMLMathElement::setDocumentDefaults(const UnicodeString& fontFamily, int32_t fontWeight, KwName fontStyle,
                                            KwName language, KwName script)
{
    fontFamily_ = fontFamily;
    fontWeight_ = fontWeight;
    fontStyle_ = fontStyle;
    // Language before script: an empty script is derived from language_, which by now holds either
    // the given language or the default locale.
    language_ = language.isEmpty() ? KwName(KwCommonNS::KwLang::getDefaultLocale().toString()) : language;
    script_ = script.isEmpty() ? KwName(KwCommonNS::KwLang(language_).toScript().toString()) : script;
}

// Elements that take no room.

void MathMLGlyphElement::initAttribute()
{
    setAttributeWithDefault(lname(MML_alt));
    setAttributeWithDefault(lname(MML_fontfamily));
    setAttributeWithDefault(lname(MML_index));
    MathMLPresentationElement::initAttribute();
}

void MathMLElement::placeAt(const MathMLPoint& point, double size)
{
    // The point is the left end of the baseline, not a corner of the box. The size is kept as the
    // em ratio for later conversions, so an element must be placed before its em lengths are
    // worked out.
    area_.setBasePoint(point, MATHML_ORG_LEFT_BASELINE);
    emRatio_ = size;
}

// Tokens.

void MathMLPresentationToken::initAttribute()
{
    const MathMLName name = getMathMLLocalName();
    if (name == MML_none)
        setAttributeMathMLExt(lname(MML_space), KwValue(lname(MML_exists)));
    if (name == MML_mi && !hasAttribute(lname(MML_mathvariant)) && !hasAttribute(lname(MML_fontstyle))) {
        const UnicodeString text = getTextValue(0);
        const UChar32 c = text.isEmpty() ? 0 : text.char32At(0);
        // Counts code points, not UTF-16 units, so a letter stored as a surrogate pair is still
        // one letter. "x" becomes italic; "sin" has three letters, "5" is a digit and U+2111 lies
        // in the excluded range, so they get no fontstyle here. A mathvariant or fontstyle already
        // given is respected.
        if (!text.isEmpty() && text.countChar32() == 1 && !u_isdigit(c) && !(c >= 0x2000 && c <= 0x21FF))
            setAttribute(lname(MML_fontstyle), KwValue(lname(MML_italic)));
    }
    setAttributeWithDefault(lname(MML_color));
    MathMLPresentationElement::initAttribute();
}

void MathMLPresentationToken::getItalicSpaces(const MathMLElement* e, double& lspace, double& rspace)
{
    // Both results are cleared first, so each early return leaves (0, 0) behind.
    lspace = 0;
    rspace = 0;
    if (!isItalic(e))
        return;
    const UnicodeString text = e->getTextValue(0);
    const MathMLDocument* d = e->getMathMLDocument();
    const MathMLLength* length = d ? d->getMathMLLength() : nullptr;
    if (text.isEmpty() || !length)
        return;
    const UnicodeString first(text.char32At(0));
    // Steps back one whole code point from the end: index 1 for "ab", but index 0 for a single
    // letter made of two units, which is then first and last at once.
    const UnicodeString last(text.char32At(text.moveIndex32(text.length(), -1)));
    KwValue l = d->getMathMLOptionValue().getMiItalicLspace();
    KwValue r = d->getMathMLOptionValue().getMiItalicRspace();
    const KwName extension = lname(MML_extension);
    // The document options give the general spaces. An entry for the first character under the
    // extension form overrides the left one, and an entry for the last character the right one.
    if (e->hasOperatorAttribute(first, extension, lname(MML_italic_lspace)))
        l = e->getOperatorAttribute(first, extension, lname(MML_italic_lspace));
    if (e->hasOperatorAttribute(last, extension, lname(MML_italic_rspace)))
        r = e->getOperatorAttribute(last, extension, lname(MML_italic_rspace));
    lspace = length->getEffectiveEmSize(l, e->getEmRatio(), false);
    rspace = length->getEffectiveEmSize(r, e->getEmRatio(), false);
}

namespace {

// The characters of the named entities the token layout looks for; the
// entity table is constant, so they are read once.
struct TokenEntities {
    UnicodeString capitalD = KwCommonNS::KwXmlParser::getMathMLEntity(u"CapitalDifferentialD");
    UnicodeString smallD = KwCommonNS::KwXmlParser::getMathMLEntity(u"DifferentialD");
    UnicodeString expE = KwCommonNS::KwXmlParser::getMathMLEntity(u"ExponentialE");
    UnicodeString applyFunction = KwCommonNS::KwXmlParser::getMathMLEntity(u"ApplyFunction");
    UnicodeString invisibleTimes = KwCommonNS::KwXmlParser::getMathMLEntity(u"InvisibleTimes");
    UnicodeString invisibleComma = KwCommonNS::KwXmlParser::getMathMLEntity(u"InvisibleComma");
};

const TokenEntities& tokenEntities()
{
    static const TokenEntities entities;
    return entities;
}

bool isScriptParent(const MathMLElement* parent)
{
    // A null parent becomes an empty name and falls through to false.
    switch (parent ? parent->getMathMLLocalName() : MathMLName()) {
    case MML_mmultiscripts:
    case MML_mover:
    case MML_msub:
    case MML_msubsup:
    case MML_msup:
    case MML_munder:
    case MML_munderover:
        return true;
    default:
        return false;
    }
}

bool isItalicIdentifier(const MathMLElement* e)
{
    // A missing sibling ends here as false. Italic operators and text do not count as identifiers,
    // so they leave a neighbour's space alone.
    if (!isItalic(e))
        return false;
    const MathMLName n = e->getMathMLLocalName();
    return n == MML_ci || n == MML_mi || n == MML_mn;
}

} // namespace

void MathMLPresentationToken::layout(const MathMLPoint& point, double size)
{
    // Placing comes before the early returns, so none, empty tokens and invisible operators still
    // have a valid base point.
    placeAt(point, size);
    const MathMLName name = getMathMLLocalName();
    // mo, mtext and ms have layouts of their own still to come.
    if (name != MML_mi && name != MML_mn && name != MML_none)
        recordUnbuiltLayout();
    if (name == MML_none)
        return;
    UnicodeString text = getTextValue(0);
    if (text.isEmpty())
        return;
    const TokenEntities& entities = tokenEntities();
    // Replaces the local copy alone; getItalicSpaces still reads the entity from the element.
    const auto makeItalic = [&](const char16_t* letter) {
        setAttributeWithDefault(lname(MML_mathvariant), KwValue(lname(MML_italic)));
        text = letter;
    };
    if (text == entities.capitalD)
        makeItalic(u"D");
    else if (text == entities.smallD)
        makeItalic(u"d");
    else if (text == entities.expE)
        makeItalic(u"e");
    else if (text == entities.applyFunction || text == entities.invisibleTimes || text == entities.invisibleComma)
        return;
    if (isItalic(this)) {
        double l = 0, r = 0;
        getItalicSpaces(this, l, r);
        const MathMLElement* parent = getParentElement();
        // Space towards an italic identifier is dropped: with italic a followed by italic b, a
        // keeps its left space and loses the right, and b the reverse. The base of a script parent
        // keeps both, as its siblings are scripts. The next sibling's fontstyle is read before
        // that sibling is laid out, so it must come from normalising.
        if (!(isScriptParent(parent) && parent->getFirstArgumentElement() == this)) {
            if (isItalicIdentifier(getPreviousSiblingArgumentElement()))
                l = 0;
            if (isItalicIdentifier(getNextSiblingArgumentElement()))
                r = 0;
        }
        area_.setTextLspace(l);
        area_.setTextRspace(r);
    }
    const MathMLScale identity(1, 1, 1);
    layoutText(text, identity, 0, true, 0, 0);
    if (name == MML_mn) {
        // "3.14" stores the width of "3", "42" the width of the whole number, and ".5" that of an
        // empty string. The measuring arguments must match those given to layoutText, or the
        // stored width would not fit the drawn digits.
        const int32_t dot = text.indexOf(u'.');
        const UnicodeString integer = dot < 0 ? text : UnicodeString(text, 0, dot);
        const float w = float(getLayoutTextLength(integer, identity, 0, true, 0, 0));
        setAttribute(lname(MML_decimalpoint), KwValue(w, KwCommonNS::KW_UNIT_NUMBER));
    }
}

void MathMLContentToken::layout(const MathMLPoint& point, double size)
{
    placeAt(point, size);
    recordUnbuiltLayout();
    layoutText(getTextValue(0), MathMLScale(1, 1, 1), 0, true, 0, 0);
}

// The fenced element's construction state.

MathMLFencedElement::MathMLFencedElement(MathMLDocument* document, KwName localName)
    : MathMLPresentationContainer(document, localName)
    , firstPair_ { KwValue(lname(MML_infinity)), KwValue(int32_t(1)) }
    , secondPair_ { KwValue(lname(MML_infinity)), KwValue(int32_t(1)) }
{
}

// Services.

MathMLPoint MathMLElement::intersectLines(const MathMLPoint& p1, const MathMLPoint& p2, const MathMLPoint& p3,
                                          const MathMLPoint& p4)
{
    const bool aHorizontal = p1.y == p2.y;
    const bool aVertical = p1.x == p2.x;
    const bool bHorizontal = p3.y == p4.y;
    const bool bVertical = p3.x == p4.x;
    // Each line is written as y = k * x + c. A vertical line gets k = 0 just to avoid dividing by
    // zero, so the branches below must not use its k. The lines (0,0)-(2,2) and (0,2)-(2,0) have k
    // 1 and -1, c 0 and 2, and meet at x = 2 / 2 = 1, y = 1.
    const double kA = aHorizontal || aVertical ? 0 : (p1.y - p2.y) / (p1.x - p2.x);
    const double cA = p1.y - kA * p1.x;
    const double kB = bHorizontal || bVertical ? 0 : (p3.y - p4.y) / (p3.x - p4.x);
    const double cB = p3.y - kB * p3.x;
    // Parallel lines have no single intersection: they meet at the first
    // line's first point.
    if ((aHorizontal && bHorizontal) || (!aHorizontal && !aVertical && !bHorizontal && !bVertical && kA == kB))
        return p1;
    if (aHorizontal) {
        const double y = p1.y;
        // The second line is not horizontal here, so it is either vertical or has a slope to
        // divide by.
        return MathMLPoint(bVertical ? p3.x : (y - cB) / kB, y);
    }
    if (bHorizontal) {
        const double y = p3.y;
        return MathMLPoint(aVertical ? p1.x : (y - cA) / kA, y);
    }
    if (aVertical) {
        if (bVertical)
            return MathMLPoint(p1.x, 0);
        return MathMLPoint(p1.x, cB + kB * p1.x);
    }
    if (!bVertical) {
        // Both lines slope here, and equal slopes have already returned, so the divisor is not
        // zero.
        const double x = (cB - cA) / (kA - kB);
        return MathMLPoint(x, cA + kA * x);
    }
    return MathMLPoint(p3.x, cA + kA * p3.x);
}

KwValue MathMLElement::getSideAttribute() const
{
    return getAttributeWithDefault(lname(MML_side), ATTR_MSTYLE, KwValue(lname(MML_right)));
}

KwName MathMLElement::getPackedLineStyle(uint16_t word, KwName side)
{
    // The word holds four fields of four bits: bottom from bit 4, right from bit 8, top from bit
    // 12, and bits 0 to 3 for any other name. In 0x0210 the right field is 2, dashed, the bottom
    // field 1, solid, and the top field 0, none.
    int32_t shift = 0;
    switch (MathMLName(side)) {
    case MML_border_bottom:
        shift = 4;
        break;
    case MML_border_right:
        shift = 8;
        break;
    case MML_border_top:
        shift = 12;
        break;
    default:
        break;
    }
    const uint16_t field = uint16_t((word >> shift) & 0xF);
    // The lowest bit is tested first, so a field of 3 is solid. A field with neither of the two
    // low bits set gives none.
    if (field & 1)
        return lname(MML_solid);
    if (field & 2)
        return lname(MML_dashed);
    return lname(MML_none);
}

KwCommonNS::KwError makeParseError(int32_t kind, const UnicodeString& detail)
{
    const char16_t* text = u"";
    switch (kind) {
    case 2:
        text = u"Parser system error";
        break;
    case 3:
        text = u"Parser logical error";
        break;
    case 4:
        text = u"Lack of Memory";
        break;
    case 9:
    case 16:
        text = u"MathML TRACE : ";
        break;
    case 11:
        text = u"Unknown element";
        break;
    case 12:
        text = u"Invalid element position";
        break;
    default:
        break;
    }
    char hex[16];
    // Kind 11 prints as 0001. Four digits are a minimum: kind 0 becomes -1 and prints as FFFFFFFF,
    // which the buffer still holds with its terminator.
    std::snprintf(hex, sizeof hex, "%04X", unsigned(kind <= 0 ? kind - 1 : kind - 10));
    UnicodeString message(u"MathML Parser Error (");
    message += UnicodeString(hex, -1, US_INV);
    message += u") ";
    // A kind without a text of its own adds an empty string, so the number is followed directly by
    // the full stop and the detail.
    message += text;
    message += u".";
    message += detail;
    return KwCommonNS::KwError(kind <= 0 ? 0x4809 : 0x4A09, message);
}

} // namespace RynGraphicMathML
