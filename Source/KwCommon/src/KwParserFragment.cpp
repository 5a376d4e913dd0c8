/*
 * Reads link targets and their "#" parameters into a KwValue with named items.
 * parsePDFOpenParameters and parseInternalDestination cut the text with split, pass the pieces
 * through forEachParameter and share readOpenParameter, so view settings come out alike in both.
 * parseUriFragmentParameters has its own loop, since it keeps the case of names and parses the
 * values. parseDestinationType stands apart and reads a keyword with an optional zoom. A malformed
 * parameter is mostly passed over without failing the rest.
 */
#include <KwCommon/KwParser.h>

#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <unicode/uchar.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace KwCommonNS {

namespace {

// Only A-Z change, whatever the locale; the argument is already a copy, so the caller's string
// stays as it is.
UnicodeString asciiLower(UnicodeString s)
{
    for (int32_t i = 0; i < s.length(); ++i) {
        char16_t c = s[i];
        if (c >= u'A' && c <= u'Z')
            s.setCharAt(i, char16_t(c + 32));
    }
    return s;
}

// set ends at its NUL, so a NUL character in the text never counts as a separator.
bool isOneOf(char16_t c, const char16_t* set)
{
    for (; *set; ++set) {
        if (*set == c)
            return true;
    }
    return false;
}

// The pieces of the text between separators; empty pieces are dropped.
std::vector<UnicodeString> split(const UnicodeString& text, const char16_t* separators)
{
    std::vector<UnicodeString> out;
    int32_t start = 0;
    // Runs one step past the last character so that the end of the text closes the last piece as a
    // separator would. The length is tested first, so text[i] is read only inside the text.
    for (int32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || isOneOf(text[i], separators)) {
            UnicodeString piece(text, start, i - start);
            piece.trim();
            if (!piece.isEmpty())
                out.push_back(piece);
            start = i + 1;
        }
    }
    return out;
}

// A whole text read as a finite number.
bool readNumber(const UnicodeString& text, double& out)
{
    UnicodeString s(text);
    s.trim();
    if (s.isEmpty())
        return false;
    // parseNumber gets a bare pointer, hence the terminated buffer; s must not change while begin
    // and end are in use.
    const char16_t* begin = s.getTerminatedBuffer();
    const char16_t* end = begin;
    out = KwUtil::parseNumber(begin, &end, true);
    // The number must reach the end of the text: "12x" stops at the x and is refused.
    return end == begin + s.length() && std::isfinite(out);
}

// Accepts whole numbers from 1 to 2147483647; 3.5 fails the floor test. The range is checked
// before the cast, which is undefined for a double that does not fit. On false, out is untouched.
bool readPage(const UnicodeString& text, int32_t& out)
{
    double d;
    if (!readNumber(text, d) || d < 1 || d > 2147483647.0 || d != std::floor(d))
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

// Stores a length in points; a text that is no number leaves the item unset.
void setLength(KwValue& result, KwName item, const UnicodeString& text)
{
    double d;
    if (readNumber(text, d))
        result.setNamedItem(item, KwValue(float(d), KW_UNIT_PT));
}

// A page reference: a page number, or a signed count from the page that
// holds the reference. Results below 1 or beyond the integer range are
// refused.
bool readPageReference(const UnicodeString& text, int32_t page, int32_t& out)
{
    UnicodeString s(text);
    s.trim();
    if (s.isEmpty())
        return false;
    const char16_t sign = s[0];
    const bool relative = sign == u'+' || sign == u'-';
    if (relative)
        s.remove(0, 1);
    // Digits only: no fractions, exponents or a second sign.
    if (s.isEmpty() || s.length() > 10)
        return false;
    for (int32_t i = 0; i < s.length(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    }
    // Ten digits give at most 9999999999, so neither this sum nor the addition of page can
    // overflow 64 bits. The range is checked afterwards.
    int64_t n = 0;
    for (int32_t i = 0; i < s.length(); ++i)
        n = n * 10 + (s[i] - u'0');
    // On page 5, "+2" gives 7 and "-4" gives 1, while "-5" gives 0 and is refused below.
    if (relative)
        n = int64_t(page) + (sign == u'-' ? -n : n);
    if (n < 1 || n > 2147483647)
        return false;
    out = static_cast<int32_t>(n);
    return true;
}

// Calls take(name, value) for each item written name=value: the name
// lower-cased, the value %XX-unescaped, both trimmed; other items are
// passed over.
template <class Take> void forEachParameter(const std::vector<UnicodeString>& items, Take&& take)
{
    for (const UnicodeString& item : items) {
        int32_t eq = item.indexOf(u'=');
        // Passes over items without "=" and items with nothing before it. Only the first "="
        // divides, so the value of "a=b=c" is "b=c".
        if (eq <= 0)
            continue;
        UnicodeString name = asciiLower(UnicodeString(item, 0, eq));
        name.trim();
        // Unescaping comes after the splitting, so an escaped "&" (%26) or "#" (%23) belongs to
        // the value and separates nothing.
        UnicodeString value = KwUri::unescape(UnicodeString(item, eq + 1));
        value.trim();
        take(name, value);
    }
}

// Item names that are no built-in names, made once.
struct ItemNames {
    KwName lastpage{u"lastpage"};
    KwName nameddest{u"nameddest"};
    KwName zoom{u"zoom"};
    KwName view{u"view"};
    KwName file{u"file"};
    KwName action{u"action"};
    KwName javascript{u"javascript"};
};

// The names are made on the first call and shared from then on; C++ guarantees that this happens
// once even with several threads.
const ItemNames& itemNames()
{
    static const ItemNames names;
    return names;
}

// One name=value of PDF open parameters.
void readOpenParameter(KwValue& result, const UnicodeString& name, const UnicodeString& value)
{
    if (name == u"page") {
        // The search starts at index 1, so a leading minus is not taken for the dash of a range.
        // "3-7" gives page 3 and lastpage 7.
        int32_t dash = value.indexOf(u'-', 1);
        int32_t first, last;
        if (dash > 0) {
            // Both ends are read before either is stored, so a range with one bad end sets
            // nothing.
            if (readPage(UnicodeString(value, 0, dash), first)
                    && readPage(UnicodeString(value, dash + 1), last)) {
                result.setNamedItem(KwName(KN_page), KwValue(first));
                result.setNamedItem(itemNames().lastpage, KwValue(last));
            }
        } else if (readPage(value, first)) {
            result.setNamedItem(KwName(KN_page), KwValue(first));
        }
    } else if (name == u"lastpage") {
        int32_t last;
        if (readPage(value, last))
            result.setNamedItem(itemNames().lastpage, KwValue(last));
    } else if (name == u"nameddest") {
        if (!value.isEmpty())
            result.setNamedItem(itemNames().nameddest, KwValue(KwNameScope::getDataName(value)));
    } else if (name == u"zoom") {
        // Written as zoom[,left[,top]]: "150,10,20" gives a zoom of 150%, the view xyz, left 10pt
        // and top 20pt. Without a readable zoom the rest is dropped as well.
        std::vector<UnicodeString> parts = split(value, u",");
        double zoom;
        if (parts.empty() || !readNumber(parts[0], zoom))
            return;
        result.setNamedItem(itemNames().zoom, KwValue(float(zoom), KW_UNIT_PERCENT));
        result.setNamedItem(itemNames().view, KwValue(KwName(KN_xyz)));
        if (parts.size() > 1)
            setLength(result, KN_left, parts[1]);
        if (parts.size() > 2)
            setLength(result, KN_top, parts[2]);
    } else if (name == u"view") {
        std::vector<UnicodeString> parts = split(value, u",");
        if (parts.empty())
            return;
        UnicodeString view = asciiLower(parts[0]);
        static const char16_t* const views[] = {u"fit",  u"fith",  u"fitv", u"fitb",
                                                u"fitbh", u"fitbv", u"xyz"};
        // An unknown keyword sets nothing, not even its number.
        bool known = false;
        for (const char16_t* v : views)
            known = known || view == v;
        if (!known)
            return;
        result.setNamedItem(itemNames().view, KwValue(KwName(view)));
        // The horizontal fits take a top and the vertical ones a left: "FitH,200" gives the view
        // fith and top 200pt. Numbers after the other keywords are not read.
        if (parts.size() > 1) {
            if (view == u"fith" || view == u"fitbh")
                setLength(result, KN_top, parts[1]);
            else if (view == u"fitv" || view == u"fitbv")
                setLength(result, KN_left, parts[1]);
        }
    } else if (name == u"viewrect") {
        std::vector<UnicodeString> parts = split(value, u",");
        double d;
        if (parts.size() != 4)
            return;
        // All four numbers are checked before anything is stored, so a bad one leaves no partial
        // rectangle.
        for (const UnicodeString& p : parts) {
            if (!readNumber(p, d))
                return;
        }
        result.setNamedItem(itemNames().view, KwValue(KwName(KN_fitr)));
        setLength(result, KN_left, parts[0]);
        setLength(result, KN_top, parts[1]);
        setLength(result, KN_width, parts[2]);
        setLength(result, KN_height, parts[3]);
    } else if (!value.isEmpty()) {
        // Parameters not known here are kept as text under their own name, unless they are empty.
        result.setNamedItem(KwNameScope::getDataName(name), KwValue(value, KW_UNIT_NONE));
    }
}

} // namespace

// With fragmentOnly the whole text is parameters. Otherwise the part before the first "#" is the
// file: "a.pdf#page=3" gives the file a.pdf and page 3, and a text without "#" is all file.
KwValue KwParser::parsePDFOpenParameters(const UnicodeString& text, bool fragmentOnly)
{
    KwValue result;
    UnicodeString fragment(text);
    fragment.trim();
    if (!fragmentOnly) {
        int32_t hash = fragment.indexOf(u'#');
        UnicodeString file(fragment, 0, hash < 0 ? fragment.length() : hash);
        file.trim();
        if (!file.isEmpty())
            result.setNamedItem(itemNames().file, KwValue(file, KW_UNIT_NONE));
        fragment = hash < 0 ? UnicodeString() : UnicodeString(fragment, hash + 1);
    }
    std::vector<UnicodeString> items = split(fragment, u"&#");
    // A single item without "=" is the name of a destination, as in "#chapter1". It does not go
    // through forEachParameter, so it is unescaped here. Beside other items such a bare word is
    // passed over.
    if (items.size() == 1 && items[0].indexOf(u'=') < 0) {
        result.setNamedItem(itemNames().nameddest, KwValue(KwNameScope::getDataName(KwUri::unescape(items[0]))));
        return result;
    }
    forEachParameter(items, [&result](const UnicodeString& name, const UnicodeString& value) {
        readOpenParameter(result, name, value);
    });
    return result;
}

// page is the page that holds the link, from which signed references count. An empty value means
// that there is no usable destination.
KwValue KwParser::parseInternalDestination(const UnicodeString& text, int32_t page)
{
    UnicodeString dest(text);
    dest.trim();
    if (dest.startsWith(u"#")) {
        dest.remove(0, 1);
        dest.trim();
    }
    if (dest.isEmpty())
        return KwValue();
    const ItemNames& names = itemNames();
    KwValue result;
    // Without "=" the text is one page reference or one name: "12" and "+1" are pages, "intro" is
    // a name.
    if (dest.indexOf(u'=') < 0) {
        const char16_t first = dest[0];
        int32_t n;
        if (readPageReference(dest, page, n))
            result.setNamedItem(KwName(KN_page), KwValue(n));
        else if (first == u'+' || first == u'-' || (first >= u'0' && first <= u'9'))
            return KwValue(); // a page out of range (element ids start otherwise)
        else
            result.setNamedItem(names.nameddest, KwValue(KwNameScope::getDataName(dest)));
        return result;
    }

    // The view parameters are read apart and kept only for a page.
    KwValue view;
    // The first usable target wins. In "page=0&nameddest=a" the page is refused and target stays
    // false, so the name is taken. View parameters and javascript are handled before the target
    // test and so count wherever they stand.
    bool target = false;
    bool pageTarget = false;
    forEachParameter(split(dest, u"&#"), [&](const UnicodeString& name, const UnicodeString& value) {
        if (name == u"view" || name == u"zoom" || name == u"viewrect") {
            readOpenParameter(view, name, value);
        } else if (name == u"javascript") {
            if (!value.isEmpty())
                result.setNamedItem(names.javascript, KwValue(value, KW_UNIT_NONE));
        } else if (target || value.isEmpty()) {
            return;
        } else if (name == u"page") {
            int32_t n;
            if (readPageReference(value, page, n)) {
                result.setNamedItem(KwName(KN_page), KwValue(n));
                target = pageTarget = true;
            }
        } else if (name == u"nameddest" || name == u"id") {
            result.setNamedItem(names.nameddest, KwValue(KwNameScope::getDataName(value)));
            target = true;
        } else if (name == u"action") {
            result.setNamedItem(names.action, KwValue(value, KW_UNIT_NONE));
            target = true;
        }
    });
    if (pageTarget) {
        // Copies only the items that were read; the others are null in view and stay unset in the
        // result.
        for (KwName item : {names.view, names.zoom, KwName(KN_left), KwName(KN_top),
                            KwName(KN_width), KwName(KN_height)}) {
            const KwValue& v = view.getNamedItem(item);
            if (!v.isNull())
                result.setNamedItem(item, v);
        }
    }
    return result;
}

// The part before "#" becomes src, left out when empty. Only "&" separates parameters here.
KwValue KwParser::parseUriFragmentParameters(const UnicodeString& text)
{
    UnicodeString uri(text);
    uri.trim();
    if (uri.isEmpty())
        return KwValue();
    KwValue result;
    int32_t hash = uri.indexOf(u'#');
    UnicodeString src(uri, 0, hash < 0 ? uri.length() : hash);
    src.trim();
    if (!src.isEmpty())
        result.setNamedItem(KwName(KN_src), KwValue(src, KW_UNIT_NONE));
    if (hash < 0)
        return result;
    for (const UnicodeString& item : split(UnicodeString(uri, hash + 1), u"&")) {
        int32_t eq = item.indexOf(u'=');
        if (eq <= 0)
            continue;
        UnicodeString name(item, 0, eq);
        name.trim();
        UnicodeString value = KwUri::unescape(UnicodeString(item, eq + 1));
        value.trim();
        // parse gives a typed value where the text is a single token, and the text itself
        // otherwise. Parameters with an empty name or value are dropped.
        if (!name.isEmpty() && !value.isEmpty())
            result.setNamedItem(KwNameScope::getDataName(name), parse(value, 0));
    }
    return result;
}

// Gives the keyword alone or an array of keyword and zoom, so callers must expect both: "XYZ,
// 150%" gives the array of xyz and 150%, "Fit" only the name fit.
KwValue KwParser::parseDestinationType(const UnicodeString& text)
{
    UnicodeString t(text);
    t.trim();
    int32_t end = 0;
    while (end < t.length() && t[end] != u',' && !u_isWhitespace(t[end]))
        ++end;
    // Nothing stands before the first comma or space: the text is empty or starts with a comma.
    if (end == 0)
        return KwValue();
    UnicodeString keyword(t, 0, end);
    for (int32_t i = 0; i < keyword.length(); ++i) {
        if (keyword[i] >= u'A' && keyword[i] <= u'Z')
            keyword.setCharAt(i, static_cast<char16_t>(keyword[i] + (u'a' - u'A')));
    }
    KwValue name(KwNameScope::getDataName(keyword));
    UnicodeString rest(t, end);
    rest.trim();
    // One comma may stand between keyword and zoom; white space alone serves as well.
    if (rest.startsWith(u",")) {
        rest.remove(0, 1);
        rest.trim();
    }
    if (rest.isEmpty())
        return name;
    // A zoom that cannot be used does not spoil the keyword, which is returned alone. The negated
    // comparison also catches NaN, for which "> 0" is false.
    const KwValue zoom = parse(rest);
    if (!zoom.isPercentage() || !(zoom.getRealValue(KW_UNIT_PERCENT) > 0)
        || !std::isfinite(zoom.getRealValue(KW_UNIT_PERCENT)))
        return name;
    KwValue view = KwValue::makeArray();
    view.appendItem(name);
    view.appendItem(zoom);
    return view;
}

} // namespace KwCommonNS
