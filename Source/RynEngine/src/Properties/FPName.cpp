/*
 * Resolves a written property name to a row of FPTable and answers questions about the name from
 * that row. The constructors choose which vocabularies may be searched, and init does the search
 * and sets three shared fields: the row, the name as specified and the prefix. Row 0 stands for an
 * undefined property, so the row pointer is set even when nothing matches. Prefix, namespace and
 * qualified name are then derived from the stored prefix or, failing that, from the kind of the
 * row. The static helpers split and join compound names such as space-before.optimum and normalise
 * attribute names.
 */
#include <RynEngine/Properties/FPName.h>

#include "FPNameText.h"
#include "FPTable.h"

#include <KwCommon/KwXmlUtil.h>

#include <unicode/locid.h>

namespace RynEngine {

namespace {

// Kind lists of the look-ups, tried in order.
struct KindList {
    // Number of entries in use. Unused slots are zero, and 0 is itself a kind that some lists
    // contain, so a loop must stop at count and not at the first zero.
    int32_t count;
    int32_t kinds[4];
};
constexpr KindList kFO = {3, {1, 0, 7}};
constexpr KindList kFOExt = {3, {4, 3, 6}};
constexpr KindList kCss = {4, {2, 0, 6, 7}};
constexpr KindList kCssExt = {2, {5, 3}};
constexpr KindList kTrait = {1, {9}};
constexpr KindList kXml = {1, {8}};

// Returns a row index, or 0 when the name is empty or has no row of a listed kind. The first kind
// with a match wins, so the order inside a list is its priority.
int32_t findIn(KwName name, const KindList& list)
{
    if (name.isEmpty())
        return 0;
    // The list is recognised by address, so kFO itself must be passed and not a copy. It takes the
    // direct look-up instead of the search by kind.
    if (&list == &kFO)
        return FPTable::findFO(name.getID());
    for (int32_t i = 0; i < list.count; ++i) {
        int32_t r = FPTable::find(name.getID(), list.kinds[i]);
        if (r)
            return r;
    }
    return 0;
}

// The text before the first "." when one stands after the first character.
int32_t compoundDot(const UnicodeString& t)
{
    int32_t dot = t.indexOf(u'.');
    // A dot in first place leaves no main part and does not count: ".optimum" gives -1, while
    // "space-before.optimum" gives 12.
    return dot > 0 ? dot : -1;
}

UnicodeString mainPart(const UnicodeString& t)
{
    int32_t dot = compoundDot(t);
    return dot < 0 ? t : UnicodeString(t, 0, dot);
}

} // namespace

FPName::FPName() : row_(FPTable::row(0)) {}

FPName::FPName(KwNameEnum name)
{
    // The common case first: a property of the formatting-object
    // vocabulary, found with one table read.
    const int32_t found = FPTable::findFO(name);
    row_ = FPTable::row(found);
    if (found)
        specified_ = KwName(name);
    else
        init(KwName(name), VOC_ALL);
}

FPName::FPName(KwName name) : FPName()
{
    init(name, VOC_ALL);
}

FPName::FPName(const KwValue& value) : FPName()
{
    init(value.getNameValue(), VOC_ALL);
}

// The namespace decides which vocabularies are searched; afterwards the row or prefix found is
// checked against it, and a mismatch makes the name undefined. The prefix is assigned after init
// in each branch because init clears it.
FPName::FPName(KwName namespaceUri, KwName localName) : FPName()
{
    if (namespaceUri.isEmpty() || namespaceUri == KN_ns_xslfo) {
        init(localName, VOC_FO);
        // A row that belongs to CSS alone is not a property of the formatting-object namespace,
        // even if the look-up reached it.
        if (row_->kind == FP_KIND_CSS || row_->kind == FP_KIND_CSS_EXT)
            setUndefined();
        else if (!isUndefined())
            prefix_ = namespaceUri.isEmpty() ? KwName() : KwName(KN_fo);
    } else if (namespaceUri == KN_ns_xml) {
        init(localName, VOC_XML);
        prefix_ = KwName(KN_xml);
    } else if (namespaceUri == KN_ns_extension) {
        init(localName, VOC_FO | VOC_EXT);
        prefix_ = KwName(KN_kwr);
    } else if (namespaceUri == FPTable::TRAIT_NAMESPACE) {
        init(localName, VOC_TRAIT);
        prefix_ = KwName(FPTable::TRAIT_PREFIX);
    } else if (namespaceUri == FPTable::CSS_NAMESPACE) {
        init(localName, VOC_CSS);
        // init may already have taken a prefix from a vendor-style CSS name. Only a name without
        // one gets the css prefix.
        if (prefix_.isEmpty())
            prefix_ = KwName(KN_css);
        // The css prefix needs a row that is a CSS property and the fo prefix one that is a
        // formatting-object property. The trait, xml and kw prefixes stand without a further test.
        bool stands = prefix_ == FPTable::TRAIT_PREFIX || prefix_ == KN_xml || prefix_ == KN_kw
            || (prefix_ == KN_css && isCssProperty()) || (prefix_ == KN_fo && isFOProperty());
        if (!stands)
            setUndefined();
    } else {
        // getNamespaceUri answers only with the namespaces handled above or with an empty name, so
        // a name in any other namespace ends up undefined.
        init(localName, VOC_ALL);
        if (getNamespaceUri() != namespaceUri)
            setUndefined();
    }
}

// Leaves specified_ alone, so the name as written can still be read from an undefined property.
void FPName::setUndefined()
{
    row_ = FPTable::row(0);
    prefix_ = KwName();
}

// Searches the permitted vocabularies in a fixed order: formatting objects, CSS, traits, xml. The
// first match wins. An empty name gives row 0 and leaves the earlier specified_ in place;
// otherwise specified_ keeps the full spelling, including any prefix and sub-part, which the
// sub-part getters rely on.
void FPName::init(KwName name, int32_t vocabularies)
{
    if (!name.isEmpty())
        specified_ = name;
    prefix_ = KwName();
    row_ = FPTable::row(0);
    if (name.isEmpty())
        return;

    // Parts of the name are looked up as names the table already knows: a
    // part that is no name can name no row. The text is read only when the
    // name itself is not found.
    const UnicodeString* textOf = nullptr;
    auto text = [&]() -> const UnicodeString& {
        if (!textOf)
            textOf = &name.toString();
        return *textOf;
    };
    int32_t found = 0;
    if (vocabularies & VOC_FO) {
        // Extension rows come first only when exactly these two vocabularies are asked for, as for
        // a name in the extension namespace. In a search of all vocabularies they come after the
        // standard rows.
        if (vocabularies == (VOC_FO | VOC_EXT))
            found = findIn(name, kFOExt);
        if (!found)
            found = findIn(name, kFO);
        if (found) {
            row_ = FPTable::row(found);
            return;
        }
        // The local part of a QName (fo:color), then its main part
        // (space-before.optimum); substrings are made only when the name
        // has a colon or a dot.
        const UnicodeString& t = text();
        // With no colon the index is -1, so localStart becomes 0 and the local part is the whole
        // text. For "fo:color" the colon is at 2 and the local part starts at 3.
        const int32_t colon = t.indexOf(u':');
        const int32_t localStart = colon + 1;
        KwName local = name;
        if (colon >= 0) {
            local = knownName(UnicodeString(t, localStart));
            if (local != name)
                found = findIn(local, kFO);
        }
        if (!found) {
            // Searching from localStart keeps the prefix out of the main part. In
            // "fo:space-before.optimum" the dot is at 15, which gives the 12 characters from 3 on.
            // A dot right at localStart leaves nothing to look up and is passed over.
            const int32_t dot = t.indexOf(u'.', localStart);
            if (dot > localStart)
                found = findIn(knownName(UnicodeString(t, localStart, dot - localStart)), kFO);
        }
        if (!found && (vocabularies & VOC_EXT))
            found = findIn(local, kFOExt);
    }
    if (!found && (vocabularies & VOC_CSS)) {
        found = findIn(name, kCss);
        if (!found) {
            UnicodeString localText = text();
            KwName local = name;
            // A negative result means there is no vendor prefix, and local and localText then
            // remain the whole name.
            const int32_t sep = vendorSeparator(localText);
            if (sep >= 0) {
                localText = UnicodeString(text(), sep + 1);
                local = knownName(localText);
                const KwName prefix = getPrefixFromCssName(name);
                // Stored before the look-ups, so the prefix remains even when none of them finds a
                // row.
                prefix_ = prefix;
                // The kw prefix can stand before names of several vocabularies, so the extension
                // rows are tried first, then CSS, formatting objects and xml. A match among the
                // xml rows changes the prefix to xml, so that getNamespaceUri answers with the xml
                // namespace.
                if (prefix == KN_kw) {
                    found = findIn(local, kCssExt);
                    if (!found)
                        found = findIn(local, kCss);
                    if (!found)
                        found = findIn(local, kFO);
                    if (!found) {
                        found = findIn(local, kXml);
                        if (found)
                            prefix_ = KwName(KN_xml);
                    }
                } else if (prefix == KN_fo) {
                    found = findIn(local, kFO);
                } else {
                    found = findIn(local, kCss);
                }
            }
            // The main part of a compound name is looked up among the formatting-object rows only,
            // after the vendor prefix has been removed.
            if (!found) {
                const int32_t dot = compoundDot(localText);
                if (dot > 0)
                    found = findIn(knownName(UnicodeString(localText, 0, dot)), kFO);
            }
            if (!found && (vocabularies & VOC_EXT))
                found = findIn(local, kCssExt);
        }
    }
    // Traits and xml names are matched by the full name; no prefix or sub-part is split off for
    // them.
    if (!found && (vocabularies & VOC_TRAIT))
        found = findIn(name, kTrait);
    if (!found && (vocabularies & VOC_XML))
        found = findIn(name, kXml);
    row_ = FPTable::row(found);
}

int32_t FPName::getRowIndex() const
{
    return FPTable::indexOf(row_);
}

// Inverse of getRowIndex. Index 0, a negative index or one past the table gives an undefined name.
// The specified name is set to the local name, so the result has no sub-part.
FPName FPName::fromRowIndex(int32_t index)
{
    FPName n;
    if (index > 0 && index < FPTable::rowCount()) {
        n.row_ = FPTable::row(index);
        n.specified_ = n.getLocalName();
    }
    return n;
}

int32_t FPName::getRowCount()
{
    return FPTable::rowCount();
}

// A prefix stored by the constructor or init wins, even for an undefined name. Otherwise the kind
// of the row decides, and standard kinds have no prefix.
KwName FPName::getPrefix() const
{
    if (!prefix_.isEmpty())
        return prefix_;
    if (isUndefined())
        return KwName();
    switch (row_->kind) {
    case FP_KIND_EXT:
    case FP_KIND_FO_EXT:
    case FP_KIND_CSS_EXT:
    case FP_KIND_FO_EXT_CSS_STD:
    case FP_KIND_FO_STD_CSS_EXT:
        return KwName(KN_kw);
    case FP_KIND_XML:
        return KwName(KN_xml);
    case FP_KIND_TRAIT:
        return KwName(FPTable::TRAIT_PREFIX);
    default:
        return KwName();
    }
}

// Both kw and kwr lead to the extension namespace. A property without a prefix has an empty
// namespace, even if it is a standard formatting-object property.
KwName FPName::getNamespaceUri() const
{
    KwName p = getPrefix();
    if (p == KN_kw || p == KN_kwr)
        return KwName(KN_ns_extension);
    if (p == KN_xml)
        return KwName(KN_ns_xml);
    if (p == KN_css)
        return KwName(FPTable::CSS_NAMESPACE);
    if (p == KN_fo)
        return KwName(KN_ns_xslfo);
    if (p == FPTable::TRAIT_PREFIX)
        return KwName(FPTable::TRAIT_NAMESPACE);
    return KwName();
}

// The kw prefix is left out, so such a property appears under its bare local name; other prefixes
// are written.
KwName FPName::getQName() const
{
    KwName p = getPrefix();
    if (p.isEmpty() || p == KN_kw)
        return getLocalName();
    return KwXmlUtil::makeQName(p, getLocalName());
}

KwValue FPName::getInitialValue() const
{
    return FPTable::initialValue(getRowIndex());
}

bool FPName::takesEnumToken(KwName keyword) const
{
    if (keyword.isEmpty())
        return false;
    int32_t count = 0;
    const KwName* words = FPTable::keywords(getRowIndex(), count);
    for (int32_t i = 0; i < count; ++i) {
        if (words[i] == keyword)
            return true;
    }
    return false;
}

KwName FPName::getTraitMapping() const
{
    return FPTable::traitMappingName(row_->traitMapping);
}

KwName FPName::getGroup() const
{
    return FPTable::groupName(row_->group);
}

// Names the shorthand that sets this property, or an empty name when there is none listed here.
// The group of the row narrows the choice first, so a property must be in the expected group for
// its name to be compared.
KwName FPName::getShorthandName() const
{
    const int32_t n = row_->name;
    auto is = [n](KwNameEnum e) { return n == e; };
    switch (row_->group) {
    case FP_GROUP_AREA_ALIGNMENT:
        if (is(KN_alignment_adjust) || is(KN_alignment_baseline) || is(KN_baseline_shift)
            || is(KN_dominant_baseline))
            return KwName(KN_vertical_align);
        return KwName();
    case FP_GROUP_BLOCK_AND_LINE:
        if (is(KN_line_height))
            return KwName(KN_font);
        if (is(KN_linefeed_treatment) || is(KN_white_space_collapse) || is(KN_white_space_treatment)
            || is(KN_wrap_option))
            return KwName(KN_white_space);
        return KwName();
    case FP_GROUP_FONT:
        return KwName(KN_font);
    case FP_GROUP_AURAL:
        if (is(KN_pause_after) || is(KN_pause_before))
            return KwName(KN_pause);
        if (is(KN_cue_after) || is(KN_cue_before))
            return KwName(KN_cue);
        return KwName();
    case FP_GROUP_BORDER_PADDING_BACKGROUND: {
        const UnicodeString& t = getLocalName().toString();
        if (t.length() < 3)
            return KwName();
        // The third letter is enough to tell this group's families apart: "background" has c,
        // "padding" has d and "border" has r. The length test above keeps the index within the
        // text.
        switch (t.charAt(2)) {
        case u'c':
            return KwName(KN_background);
        case u'd':
            return KwName(KN_padding);
        case u'r':
            return KwName(KN_border);
        default:
            return KwName();
        }
    }
    case FP_GROUP_HYPHENATION:
        if (is(KN_country) || is(KN_language))
            return KwName(KN_lang);
        return KwName();
    case FP_GROUP_MARGIN_BLOCK:
        return KwName(KN_margin);
    case FP_GROUP_KEEPS_AND_BREAKS:
        if (is(KN_break_after) || is(KN_keep_with_next))
            return KwName(KN_page_break_after);
        if (is(KN_break_before) || is(KN_keep_with_previous))
            return KwName(KN_page_break_before);
        if (is(KN_keep_together))
            return KwName(KN_page_break_inside);
        return KwName();
    case FP_GROUP_SHORTHAND:
        // A shorthand can itself be part of a wider one: border-left answers border. One that is
        // not listed here answers with its own name.
        if (is(KN_background_position))
            return KwName(KN_background);
        if (is(KN_border_bottom) || is(KN_border_color) || is(KN_border_left) || is(KN_border_right)
            || is(KN_border_style) || is(KN_border_top) || is(KN_border_width)
            || is(KN_border_parts) || is(KN_border_parts_alt))
            return KwName(KN_border);
        return isShorthand() ? getLocalName() : KwName();
    default:
        if (is(KN_absolute_position) || is(KN_relative_position))
            return KwName(KN_position);
        if (is(KN_border_separation))
            return KwName(KN_border_spacing);
        if (is(KN_list_style_position) || is(KN_list_style_image) || is(KN_list_style_type))
            return KwName(KN_list_style);
        if (is(KN_page_height) || is(KN_page_width))
            return KwName(KN_size);
        return KwName();
    }
}

KwName FPName::getMainPartFromCompoundName(KwName name)
{
    const UnicodeString& t = name.toString();
    return compoundDot(t) < 0 ? name : internName(mainPart(t));
}

// Splits at the first dot, so "space-before.optimum" gives optimum and everything after that dot
// is kept, later dots included. A name without a usable dot gives an empty name.
KwName FPName::getSubPartFromCompoundName(KwName name)
{
    const UnicodeString& t = name.toString();
    int32_t dot = compoundDot(t);
    // tempSubString does not copy; it refers to the characters of t, so it must be used while that
    // text is still alive, as it is within this call.
    return dot < 0 ? KwName() : internName(t.tempSubString(dot + 1));
}

KwName FPName::makeCompoundName(KwName main, KwName sub)
{
    if (sub.isEmpty())
        return main;
    UnicodeString t(main.toString());
    t += u'.';
    t += sub.toString();
    return internName(t);
}

// A name that equals the row's local name has no sub-part. The dot is looked for in the specified
// spelling, since the row holds only the main part.
bool FPName::hasSubPart() const
{
    return specified_ != getLocalName() && specified_.toString().indexOf(u'.') >= 0;
}

KwName FPName::getSubPart() const
{
    if (specified_ == getLocalName())
        return KwName();
    return getSubPartFromCompoundName(specified_);
}

// Rebuilds the name from the local name and the sub-part, which drops a written prefix:
// "fo:space-before.optimum" becomes "space-before.optimum".
KwName FPName::getCompoundName() const
{
    if (specified_ == getLocalName())
        return specified_;
    return makeCompoundName(getLocalName(), getSubPartFromCompoundName(specified_));
}

bool FPName::isInheritEtcKeyword(KwName keyword)
{
    return keyword == KN_inherit || keyword == KN_initial || keyword == KN_unset;
}

// Rewrites both arguments in place so that id and lang end up in one namespace however they were
// written: id goes to the formatting-object namespace and lang to the xml one. An xlink href
// becomes an extension attribute under a new local name. The result is true only for an attribute
// without a namespace that is neither id nor lang; it is left as it was.
bool FPName::normalizeAttributeNamespace(KwName& namespaceUri, KwName& localName)
{
    const bool id = localName == KN_id;
    const bool lang = localName == KN_lang;
    if (namespaceUri.isEmpty()) {
        if (!id && !lang)
            return true;
        namespaceUri = KwName(id ? KN_ns_xslfo : KN_ns_xml);
    } else if (namespaceUri == KN_ns_xml) {
        if (id)
            namespaceUri = KwName(KN_ns_xslfo);
    } else if (namespaceUri == KN_ns_xhtml) {
        if (id)
            namespaceUri = KwName(KN_ns_xslfo);
        else if (lang)
            namespaceUri = KwName(KN_ns_xml);
    } else if (namespaceUri == KN_ns_xlink) {
        if (localName == KN_href) {
            namespaceUri = KwName(KN_ns_extension);
            localName = KwName(KN_kwr_xlink_href);
        }
    }
    return false;
}

KwName FPName::lowerCaseName(KwName name)
{
    UnicodeString t(name.toString());
    t.toLower(icu::Locale::getRoot());
    return t == name.toString() ? name : internName(t);
}

} // namespace RynEngine
