/*
 * Looks up, inherits and writes the attributes of MathML elements. Lookups parse stored text on
 * each read and can climb the ancestors, while initAttribute copies inherited values onto the
 * element itself, so a parent has to be set up before its children. List attributes are split into
 * parsed values, which the item getters read by index, falling back to the last entry. The style
 * record at the end is a map keyed by name ID that initAttribute fills from the document's options
 * first.
 */
#include <RynGraphic/MathMLElement.h>

#include "MathMLLength.h"

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLOptionValue.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwParser.h>

namespace RynGraphicMathML {

using namespace RynCommon;
using icu::UnicodeString;

namespace {

KwName mml(MathMLNameEnum n) { return MathMLName(n); }

const KwName& extensionNs()
{
    static const KwName ns(KwCommonNS::KN_ns_extension);
    return ns;
}

const KwName& extensionPrefix()
{
    static const KwName prefix(u"kwr");
    return prefix;
}

// Every read parses the stored text again, so that a length, a name or a
// colour written as text comes back as a value of that kind.
KwValue reparse(const KwValue& stored)
{
    if (stored.isNull())
        return KwValue();
    // Values stored with a type of their own come back unchanged; only text goes through the
    // parser.
    if (!stored.isString())
        return stored;
    return KwCommonNS::KwParser::parse(stored.toString(), 0);
}

bool isMstyle(const MathMLElement* e) { return e->getMathMLLocalName() == MML_mstyle; }

// The text split at runs of blanks into at most 100 pieces, the last
// holding the unsplit rest.
std::vector<UnicodeString> splitAtBlanks(const UnicodeString& text)
{
    constexpr int32_t kMaxPieces = 100;
    std::vector<UnicodeString> pieces;
    int32_t i = 0;
    const int32_t n = text.length();
    while (i < n) {
        // With 99 pieces already taken, the remaining text goes in whole as the hundredth, blanks
        // included.
        if (int32_t(pieces.size()) == kMaxPieces - 1) {
            pieces.push_back(text.tempSubString(i));
            break;
        }
        int32_t j = i;
        while (j < n && text[j] != u' ')
            ++j;
        // A leading blank would yield an empty first piece, so callers trim the text beforehand.
        pieces.push_back(text.tempSubString(i, j - i));
        while (j < n && text[j] == u' ')
            ++j;
        i = j;
    }
    return pieces;
}

// The text split at "}", blanks, "{" into at most 100 rows.
std::vector<UnicodeString> splitRows(const UnicodeString& text)
{
    constexpr int32_t kMaxRows = 100;
    std::vector<UnicodeString> rows;
    int32_t start = 0;
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        // Once 99 rows are held no further break is looked for, and the rest becomes the last row.
        if (text[i] != u'}' || int32_t(rows.size()) == kMaxRows - 1)
            continue;
        int32_t j = i + 1;
        while (j < n && text[j] == u' ')
            ++j;
        // A closing brace ends a row only when an opening one follows. "left right} {center" gives
        // "left right" and "center"; a brace standing elsewhere stays in its row for the caller to
        // strip.
        if (j < n && text[j] == u'{') {
            rows.push_back(text.tempSubString(start, i - start));
            start = j + 1;
            i = j;
        }
    }
    // Runs even for empty text, so the result holds at least one row.
    rows.push_back(text.tempSubString(start));
    return rows;
}

// The colour of a style text: what follows "color:" up to the first
// blank; false when the text names none.
bool colourOfStyle(const KwValue& style, KwValue& colour)
{
    UnicodeString text = style.toString();
    text.trim();
    const int32_t at = text.indexOf(u"color:");
    if (at < 0)
        return false;
    // Skips the six characters of "color:". The word starts right there, so "color:red" gives
    // "red", while a blank after the colon gives an empty word.
    int32_t start = at + 6;
    int32_t end = start;
    while (end < text.length() && text[end] != u' ')
        ++end;
    const UnicodeString word = text.tempSubString(start, end - start);
    colour = word.isEmpty() ? KwValue(UnicodeString(), KwCommonNS::KW_UNIT_NONE)
                            : KwCommonNS::KwParser::parse(word, 0);
    return true;
}

// One mathvariant value and the font settings it stands for. family is the option getter that
// supplies the font family; null means the variant leaves the family alone.
struct Variant {
    MathMLNameEnum name;
    MathMLNameEnum weight;
    MathMLNameEnum style;
    KwValue (MathMLOptionValue::*family)() const;
};

constexpr Variant kVariants[] = {
    { MML_normal, MML_normal, MML_normal, nullptr },
    { MML_bold, MML_bold, MML_normal, nullptr },
    { MML_italic, MML_normal, MML_italic, nullptr },
    { MML_bold_italic, MML_bold, MML_italic, nullptr },
    { MML_double_struck, MML_normal, MML_normal, &MathMLOptionValue::getMathMLSettingsDoubleStruck },
    { MML_bold_fraktur, MML_bold, MML_normal, &MathMLOptionValue::getMathMLSettingsFraktur },
    { MML_script, MML_normal, MML_normal, &MathMLOptionValue::getMathMLSettingsScript },
    { MML_bold_script, MML_bold, MML_normal, &MathMLOptionValue::getMathMLSettingsScript },
    { MML_fraktur, MML_normal, MML_normal, &MathMLOptionValue::getMathMLSettingsFraktur },
    { MML_sans_serif, MML_normal, MML_normal, &MathMLOptionValue::getMathMLSettingsSansSerif },
    { MML_bold_sans_serif, MML_bold, MML_normal, &MathMLOptionValue::getMathMLSettingsSansSerif },
    { MML_sans_serif_italic, MML_normal, MML_italic, &MathMLOptionValue::getMathMLSettingsSansSerif },
    { MML_sans_serif_bold_italic, MML_bold, MML_italic, &MathMLOptionValue::getMathMLSettingsSansSerif },
    { MML_monospace, MML_normal, MML_normal, &MathMLOptionValue::getMathMLSettingsMonospace },
};

const MathMLOptionValue& optionsOf(const MathMLElement* e)
{
    // Serves elements without a document. Being static, it outlives the call, so the returned
    // reference stays valid.
    static const MathMLOptionValue kDefaults;
    const MathMLDocument* d = e->getMathMLDocument();
    return d ? d->getMathMLOptionValue() : kDefaults;
}

} // namespace

// Lookups.

KwValue MathMLElement::getAttribute(KwName name) const
{
    // The value is looked up on this element alone; the overload with a kind adds the climb
    // through ancestors.
    return hasAttribute(name) ? reparse(KwElement::getAttribute(name)) : KwValue();
}

bool MathMLElement::hasAttribute(KwName name, ATTRTYPE kind) const
{
    if (hasAttribute(name))
        return true;
    if (kind == ATTR_OWN)
        return false;
    for (const MathMLElement* e = getParentElement(); e; e = e->getParentElement())
        if ((kind == ATTR_INHERIT || isMstyle(e)) && e->hasAttribute(name))
            return true;
    return false;
}

// The element's own attribute wins, then the nearest ancestor's. ATTR_OWN stops at the element,
// ATTR_INHERIT accepts any ancestor up to math, and other kinds accept only mstyle ancestors.
// hasAttribute with a kind follows the same path, so the two agree on what is found.
KwValue MathMLElement::getAttribute(KwName name, ATTRTYPE kind) const
{
    if (hasAttribute(name))
        return getAttribute(name);
    if (kind == ATTR_OWN)
        return KwValue();
    for (const MathMLElement* e = getParentElement(); e; e = e->getParentElement())
        if ((kind == ATTR_INHERIT || isMstyle(e)) && e->hasAttribute(name))
            return e->getAttribute(name);
    return KwValue();
}

// Recurses upward one parent at a time, with any kind but ATTR_OWN. The default is handed back as
// given, without parsing, once math is reached without a match.
KwValue MathMLElement::getAttributeWithDefault(KwName name, ATTRTYPE kind, const KwValue& defaultValue) const
{
    if (hasAttribute(name))
        return getAttribute(name);
    const MathMLElement* parent = getParentElement();
    if (kind == ATTR_OWN || !parent)
        return defaultValue;
    return parent->getAttributeWithDefault(name, kind, defaultValue);
}

// Starts at this element, so an mstyle sees its own attribute; the nearest mstyle carrying the
// name wins.
KwValue MathMLElement::getMstyleAttribute(KwName name) const
{
    for (const MathMLElement* e = this; e; e = e->getParentElement())
        if (isMstyle(e) && e->hasAttribute(name))
            return e->getAttribute(name);
    return KwValue();
}

KwValue MathMLElement::getAttributeMathsize() const
{
    KwValue result(1.0f, KwCommonNS::KW_UNIT_NUMBER);
    const KwName mathsize = mml(MML_mathsize);
    const KwName fontsize = mml(MML_fontsize);
    for (const MathMLElement* e = this; e; e = e->getParentElement()) {
        if (e->hasAttribute(mathsize))
            return e->getAttribute(mathsize);
        if (e->hasAttribute(fontsize))
            return e->getAttribute(fontsize);
        // A size from the style record is only remembered while the climb goes on, so a mathsize
        // or fontsize attribute further out still overrides it. With nothing found, the plain
        // number 1 remains.
        if (e->hasStyleAttribute(fontsize))
            result = e->getStyleAttribute(fontsize);
    }
    return result;
}

KwValue MathMLElement::getClassName() const { return getAttribute(mml(MML_class)); }
KwValue MathMLElement::getMathElementStyle() const { return getAttribute(mml(MML_style)); }
KwValue MathMLElement::getId() const { return getAttribute(mml(MML_id)); }
KwValue MathMLElement::getXref() const { return getAttribute(mml(MML_xref)); }
KwValue MathMLElement::getHref() const { return getAttribute(mml(MML_href)); }

// Extension attributes.

KwValue MathMLElement::getAttributeMathMLExt(KwName name) const
{
    return hasAttributeMathMLExt(name) ? reparse(getAttributeNS(extensionNs(), name)) : KwValue();
}

bool MathMLElement::hasAttributeMathMLExt(KwName name) const { return hasAttributeNS(extensionNs(), name); }

void MathMLElement::setAttributeMathMLExt(KwName name, const KwValue& value)
{
    setAttributeNS(extensionNs(), extensionPrefix(), name, value);
}

void MathMLElement::removeAttributeMathMLExt(KwName name) { removeAttributeNS(extensionNs(), name); }

// Writes.

void MathMLElement::setNewAttribute(KwName name, const KwValue& value)
{
    if (!hasAttribute(name))
        setAttribute(name, value);
}

// Copies only what the parent itself carries, without looking further up; math takes nothing, as
// getParentElement answers null there.
void MathMLElement::setAttributeWithDefault(KwName name)
{
    const MathMLElement* parent = getParentElement();
    if (!hasAttribute(name) && parent && parent->hasAttribute(name))
        setAttribute(name, parent->getAttribute(name));
}

// An absent attribute is set to the value, with two exceptions: the name inherited copies the
// parent's attribute if it has one, and a name with ID 0 sets nothing. When the attribute is
// already there, a name with ID 0 removes it and any other value overwrites it.
void MathMLElement::setAttributeWithDefault(KwName name, const KwValue& value)
{
    const bool emptyName = value.isName() && value.getNameValue().getID() == 0;
    if (!hasAttribute(name)) {
        if (value.isName() && MathMLName(value.getNameValue()) == MML_inherited) {
            const MathMLElement* parent = parentMathML();
            if (parent && parent->hasAttribute(name))
                setAttribute(name, parent->getAttribute(name));
        } else if (!emptyName) {
            setAttribute(name, value);
        }
        return;
    }
    if (emptyName)
        removeAttribute(name);
    else
        setAttribute(name, value);
}

// Leaves at least one entry in out, which getAttributeListItem depends on. A list taken from the
// parent is also written onto this element, so later reads find it as an own attribute; the
// default is only put into out.
void MathMLElement::setAttributeList(KwName name, bool inherit, const KwValue& defaultValue, MathMLValueList& out)
{
    out.clear();
    UnicodeString text;
    if (hasAttribute(name)) {
        // Calls the base class for the raw text, because this class's getAttribute would parse the
        // whole list as a single value.
        text = KwElement::getAttribute(name).toString();
    } else {
        const MathMLElement* parent = parentMathML();
        if (!inherit || !parent || !parent->hasAttribute(name)) {
            out.push_back(defaultValue);
            return;
        }
        text = parent->KwElement::getAttribute(name).toString();
        setAttribute(name, KwValue(text, KwCommonNS::KW_UNIT_NONE));
    }
    text.trim();
    for (const UnicodeString& piece : splitAtBlanks(text))
        out.push_back(KwCommonNS::KwParser::parse(piece, 0));
    if (out.empty())
        out.push_back(defaultValue);
}

// Reads a list of rows such as "{left right} {center}", which becomes one row of two values and
// one of a single value. Unlike setAttributeList, it writes the attribute even when the default
// text is used. out ends with at least one row and no row is empty, as getAttributeListListItem
// needs.
void MathMLElement::setAttributeListList(KwName name, bool inherit, const UnicodeString& defaultText,
                                         MathMLValueListList& out)
{
    out.clear();
    UnicodeString text;
    const MathMLElement* parent = getParentElement();
    if (hasAttribute(name)) {
        text = KwElement::getAttribute(name).toString();
    } else {
        text = inherit && parent && parent->hasAttribute(name) ? parent->KwElement::getAttribute(name).toString()
                                                              : defaultText;
        setAttribute(name, KwValue(text, KwCommonNS::KW_UNIT_NONE));
    }
    text.trim();
    // Removes the outermost braces, since splitRows only consumes the pairs between rows.
    if (text.startsWith(u"{"))
        text.remove(0, 1);
    if (text.endsWith(u"}"))
        text.truncate(text.length() - 1);
    if (text.isEmpty())
        text = defaultText;
    for (UnicodeString row : splitRows(text)) {
        // The default text may come in with its outer braces still on, so they are stripped from
        // each row here as well.
        int32_t lead = 0;
        while (lead < row.length() && row[lead] == u'{')
            ++lead;
        row.remove(0, lead);
        int32_t end = row.length();
        while (end > 0 && row[end - 1] == u'}')
            --end;
        row.truncate(end);
        row.trim();
        // An empty row gets the word left, so that it still yields one value.
        if (row.isEmpty())
            row = u"left";
        out.emplace_back();
        for (const UnicodeString& piece : splitAtBlanks(row))
            out.back().push_back(KwCommonNS::KwParser::parse(piece, 0));
    }
}

// An index past the end, or a negative one, gives the last entry: item 5 of a three-entry list is
// entry 2. The list must not be empty, because back() needs an element.
const KwValue& MathMLElement::getAttributeListItem(int32_t i, const MathMLValueList& list) const
{
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : list.back();
}

const KwValue& MathMLElement::getAttributeListListItem(int32_t i, int32_t j, const MathMLValueListList& lists) const
{
    // The last row repeats in the same way for row indices out of range.
    const MathMLValueList& row = i >= 0 && size_t(i) < lists.size() ? lists[size_t(i)] : lists.back();
    return getAttributeListItem(j, row);
}

// Modes.

bool MathMLElement::isInlineMode() const
{
    // A displaystyle on the nearest enclosing mstyle that has one decides alone: true means not
    // inline, whatever math says. Otherwise only display block on the math element turns inline
    // mode off, and an element outside any math counts as inline.
    const KwValue v = getMstyleAttribute(mml(MML_displaystyle));
    if (!v.isNull())
        return !v.isTrue();
    const MathMLElement* math = name_ == MML_math ? this : getAncestorElement(mml(MML_math));
    if (!math)
        return true;
    const MathMLName display(math->getAttribute(mml(MML_display)));
    return display != MML_block;
}

// The axis lies above the baseline, and y grows downward, so its height is subtracted from the
// base point. That height is taken at the em ratio times the effective math size; without a length
// converter the size factor is 1.
double MathMLElement::getAxisY() const
{
    const MathMLDocument* d = getMathMLDocument();
    const MathMLLength* length = d ? d->getMathMLLength() : nullptr;
    const double s = length ? length->getEffectiveEmSize(getAttributeMathsize(), emRatio_, false) : 1.0;
    return getBasePoint().y - optionsOf(this).getMathAxisY(emRatio_ * s);
}

// Set-up.

void MathMLElement::initAttribute()
{
    // The option defaults go in before the early return, so math also has them and the parent's
    // record is inherited after them.
    style_.setStyleOptionValue(optionsOf(this));
    if (name_ == MML_math)
        return;
    const MathMLElement* parent = parentMathML();

    // mathvariant becomes font attributes.
    const KwName mathvariant = mml(MML_mathvariant);
    // This has to come before the inheritance loop below, which fills only attributes that are
    // absent. bold-fraktur, for example, sets weight bold, style normal and the Fraktur family
    // from the options; plain bold sets no family, so that one can still come from the parent.
    if (hasAttribute(mathvariant)) {
        const MathMLName variant(getAttribute(mathvariant));
        for (const Variant& v : kVariants) {
            if (variant != v.name)
                continue;
            setAttribute(mml(MML_fontweight), KwValue(mml(v.weight)));
            setAttribute(mml(MML_fontstyle), KwValue(mml(v.style)));
            if (v.family)
                setAttribute(mml(MML_fontfamily), (optionsOf(this).*v.family)());
            break;
        }
    }

    // Font attributes come down from the parent.
    for (MathMLNameEnum n : { MML_fontfamily, MML_fontweight, MML_fontstyle }) {
        const KwName attr = mml(n);
        // Only the direct parent is asked, so a value from further up arrives because each level
        // copied it when it was set up.
        if (!hasAttribute(attr) && parent)
            setAttribute(attr, parent->getAttribute(attr));
    }

    // The text colour: own, inherited or from a style text.
    const KwName mathcolor = mml(MML_mathcolor);
    const KwName color = mml(MML_color);
    // The nearest element that names a colour in any form wins; within one element mathcolor comes
    // before color, and color before the style text.
    if (!hasAttribute(mathcolor)) {
        KwValue found;
        for (const MathMLElement* e = this; e; e = e->getParentElement()) {
            if (e->hasAttribute(mathcolor)) {
                found = e->getAttribute(mathcolor);
                break;
            }
            if (e->hasAttribute(color)) {
                found = e->getAttribute(color);
                break;
            }
            if (e->hasAttribute(mml(MML_style)) && colourOfStyle(e->KwElement::getAttribute(mml(MML_style)), found))
                break;
        }
        setAttribute(mathcolor, found);
        // The value just stored is read back through getAttribute, which parses text into a typed
        // value. If that gives null, color on this element or an enclosing mstyle is tried, and
        // mathcolor is rewritten only with a value that is not null.
        KwValue v = getAttribute(mathcolor, ATTR_INHERIT);
        if (v.isNull())
            v = getAttribute(color, ATTR_MSTYLE);
        if (!v.isNull())
            setAttribute(mathcolor, v);
    }

    const KwName mathbackground = mml(MML_mathbackground);
    // The background is likewise copied one level at a time from the parent, so it too depends on
    // the parent being set up first.
    if (!hasAttribute(mathbackground) && parent)
        setAttribute(mathbackground, parent->getAttribute(mathbackground));

    // The CSS declarations in force: the parent's, then the own ones.
    if (name_ != MML_style) {
        if (parent)
            style_.inherit(parent->style_);
        if (hasAttribute(mml(MML_style)))
            style_.appendStyleAttributeList(KwElement::getAttribute(mml(MML_style)));
    }

    // The operator shift lives in the extension namespace, so it has its own accessors, but it
    // comes down from the parent like the font attributes.
    const KwName shift = mml(MML_operator_shift);
    if (!hasAttributeMathMLExt(shift) && parent)
        setAttributeMathMLExt(shift, parent->getAttributeMathMLExt(shift));
}

// The style record.

KwValue MathMLStyleAttribute::getStyleAttribute(KwName name) const
{
    // Entries are keyed by the name's ID; a name that was never appended gives a null value.
    const auto it = map_.find(name.getID());
    return it == map_.end() ? KwValue() : it->second;
}

// Seeds the record with the document's settings. scriptminsize is the entry that getMinEmRatio
// reads later.
void MathMLStyleAttribute::setStyleOptionValue(const MathMLOptionValue& options)
{
    appendStyleAttribute(mml(MML_displaystyle), KwValue(options.getMstyleDisplaystyle()));
    appendStyleAttribute(mml(MML_scriptsizemultiplier),
        KwValue(static_cast<float>(options.getMstyleScriptsizemultiplier()), KwCommonNS::KW_UNIT_NUMBER));
    appendStyleAttribute(mml(MML_scriptminsize), options.getMstyleScriptminsize());
    appendStyleAttribute(mml(MML_background), KwValue(options.getMstyleBackground()));
}

void MathMLStyleAttribute::appendStyleAttributeList(const KwValue&)
{
    // Reading the CSS declarations of a style text is not built: the text
    // adds nothing to the record.
}

} // namespace RynGraphicMathML
