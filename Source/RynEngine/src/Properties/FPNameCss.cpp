/*
 * Splits a CSS property name into a prefix and a local part, joins the two again, and settles
 * which prefix a property finally carries. Joining does not always restore the spelling it started
 * from: fo, kw and kwr all come back as "-kw-", and css and epub as no prefix. Keyword normalising
 * has its own prefix stripping to match a value against the keywords a property takes.
 */
#include <RynEngine/Properties/FPName.h>

#include "FPNameText.h"
#include "FPTable.h"

#include <unicode/locid.h>

namespace RynEngine {

namespace {

bool vendorIs(const UnicodeString& t, int32_t sep, const char16_t* vendor)
{
    // Compares only the characters between the first one and the separator: in "-fo-color" sep is
    // 3, so the two characters "fo" are compared.
    return t.compare(1, sep - 1, UnicodeString(vendor)) == 0;
}

} // namespace

KwName FPName::getPrefixFromCssName(KwName name)
{
    const UnicodeString& t = name.toString();
    int32_t sep = vendorSeparator(t);
    if (sep < 0)
        return KwName();
    if (vendorIs(t, sep, u"fo"))
        return KwName(KN_fo);
    if (vendorIs(t, sep, u"kw") || vendorIs(t, sep, u"kwr"))
        return KwName(KN_kw);
    if (vendorIs(t, sep, u"css") || vendorIs(t, sep, u"epub"))
        return KwName(KN_css);
    // An unlisted vendor keeps both separators, so makeCssName() can simply put it in front:
    // "-moz-x" gives "-moz-".
    return internName(t.tempSubString(0, sep + 1));
}

KwName FPName::getLocalPartFromCssName(KwName name)
{
    const UnicodeString& t = name.toString();
    int32_t sep = vendorSeparator(t);
    return sep < 0 ? name : internName(t.tempSubString(sep + 1));
}

KwName FPName::makeCssName(KwName prefix, KwName localName)
{
    if (prefix.isEmpty() || prefix == KN_css)
        return localName;
    UnicodeString t;
    if (prefix == KN_kw || prefix == KN_kwr || prefix == KN_fo)
        t = UnicodeString(u"-kw-");
    else
        t = prefix.toString();
    t += localName.toString();
    return internName(t);
}

bool FPName::removeKWprefix(UnicodeString& text)
{
    if (startsWith(text, u"-kw-")) {
        text.remove(0, 4);
        return true;
    }
    if (startsWith(text, u"-epub-")) {
        text.remove(0, 6);
        return true;
    }
    return false;
}

bool FPName::isIgnorableName(const UnicodeString& text)
{
    if (startsWith(text, u"-kw-"))
        return false;
    // The second hyphen is sought from index 2, so "-moz-x" is ignorable while "--x" is not.
    if (!text.isEmpty() && (text.charAt(0) == u'-' || text.charAt(0) == u'_'))
        return text.indexOf(u'-', 2) >= 0;
    return startsWith(text, u"mso-") || startsWith(text, u"prince-");
}

KwName FPName::getCssName() const
{
    return makeCssName(getPrefix(), getLocalName());
}

bool FPName::normalizeCssEnumValue(KwName& keyword) const
{
    UnicodeString lower(keyword.toString());
    lower.toLower(icu::Locale::getRoot());
    KwName k = knownName(lower);
    // The full spelling is tried first, so a prefixed keyword the property itself takes is not
    // stripped; keyword changes only on success.
    if (takesEnumToken(k)) {
        keyword = k;
        return true;
    }
    if (removeKWprefix(lower)) {
        k = knownName(lower);
        if (takesEnumToken(k)) {
            keyword = k;
            return true;
        }
    }
    return false;
}

void FPName::fixPrefix(const FObject* element)
{
    // Only CSS-styled elements take the CSS prefixes; there are none before
    // the CSS documents exist.
    (void)element;
}

void FPName::fixCssPrefix()
{
    if (!prefix_.isEmpty() && prefix_ != KN_kw)
        return;
    switch (row_->kind) {
    case FP_KIND_EXT:
    case FP_KIND_CSS_EXT:
    case FP_KIND_FO_STD_CSS_EXT:
        prefix_ = KwName(KN_kw);
        break;
    case FP_KIND_BOTH:
    case FP_KIND_CSS:
    case FP_KIND_FO_EXT_CSS_STD:
        if (!isUndefined())
            prefix_ = KwName(KN_css);
        break;
    case FP_KIND_FO:
    case FP_KIND_FO_EXT: {
        // The name is looked up again as a CSS one; when that succeeds the row changes too, so
        // later queries see the CSS definition.
        FPName css;
        css.init(getLocalName(), VOC_CSS | VOC_EXT);
        if (css.isUndefined()) {
            prefix_ = KwName(isExtProperty() ? KN_kw : KN_fo);
        } else {
            row_ = css.row_;
            prefix_ = KwName(css.isCssExtProperty() ? KN_kw : KN_css);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace RynEngine
