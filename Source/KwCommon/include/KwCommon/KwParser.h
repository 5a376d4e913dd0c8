#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// Reads values from text.
class KWCOMMON_API KwParser {
public:
    // The value of a text with the tokenizer type (see KwTokenizer). A text
    // of one token gives that token's value (a leading sign belongs to a
    // number; a quoted string gives its content as a text of unit 21); any
    // other text, the empty text included, comes back unchanged as an
    // unparsed text (unit 0).
    static KwValue parse(const UnicodeString& text, int32_t type = 0);
    // Like parse, but numbers stay text: a one-token number comes back as
    // an unparsed text.
    static KwValue parseNonNumeric(const UnicodeString& text, int32_t type = 0);
    // A colour value from a colour text, or the null value. Read forms
    // (keywords and function names ASCII case-insensitive):
    //  - colour keywords (KwColor(KwName));
    //  - "#rgb", "#rrggbb";
    //  - rgb(r, g, b) with integers 0-255 or percentages, and with css also
    //    rgba(r, g, b, a) (alpha 0 gives transparent, other alphas are
    //    ignored);
    //  - cmyk(c, m, y, k) and device-cmyk(c, m, y, k) with numbers 0-1 or
    //    percentages (with css the commas may be left out);
    //  - rgb-icc(r, g, b, profile, values...) where r, g, b may be left out:
    //    profile "#CMYK" c m y k; "#Grayscale" level; "#Separation" or
    //    "#SpotColor" name tint [c m y k]; "#Registration" tint [c m y k]
    //    (a separation named "All"); "#Fallback" the fallback alone; any
    //    other name an ICC colour with up to four components.
    static KwValue parseColor(const UnicodeString& text, bool css);

    // The open parameters of a PDF reference as a compound value, or the
    // null value when the text holds none. With fragmentOnly false the text
    // is a URI or path: the part before the first "#" becomes the item
    // "file" (a text) and the fragment holds the parameters; with
    // fragmentOnly true the whole text (an optional leading "#" aside) holds
    // them. Parameters are separated by "&" or "#", written name=value,
    // names in any case, values %XX-escaped as in URIs:
    //   page=3        item "page" (integer, 1 or more)
    //   page=3-5      items "page" 3 and "lastpage" 5
    //   lastpage=5    item "lastpage" (integer): the last page to show
    //   nameddest=n   item "nameddest" (a name)
    //   zoom=z[,l,t]  items "zoom" (percentage), "left" and "top" (lengths
    //                 in points); the view becomes "xyz"
    //   view=V[,p]    item "view" (a name in lower case: fit, fith, fitv,
    //                 fitb, fitbh, fitbv, xyz) with "top" for fith and
    //                 fitbh, "left" for fitv and fitbv
    //   viewrect=l,t,w,h  view "fitr" with "left", "top", "width",
    //                 "height" (lengths in points)
    // A fragment made of one item without "=" is a named destination. Other
    // names become text items under their lower-cased name; values that
    // cannot be read are left out.
    static KwValue parsePDFOpenParameters(const UnicodeString& text, bool fragmentOnly);

    // An internal destination as a compound value, or the null value when
    // the text names none. page is the number of the page that holds the
    // reference (1 when there is none); signed page numbers count from it.
    // A leading "#" is passed over. Forms:
    //   sec-1        an element id: item "nameddest" (a name)
    //   7, +1, -2    a page: item "page" (integer, 1 or more)
    //   name=value   parameters separated by "&" or "#", names in any case,
    //                values %XX-escaped:
    //     page=N (also +N, -N), and with a page the view parameters view,
    //     zoom and viewrect as parsePDFOpenParameters reads them;
    //     nameddest=id or id=id (item "nameddest");
    //     action=Name (item "action", a text: a named action such as
    //     NextPage, PrevPage, FirstPage, LastPage or Print);
    //     javascript=code (item "javascript", a text).
    // At most one of element id, page and named action is kept, the first
    // written; view items without a page, unknown names and values that
    // cannot be read are left out.
    static KwValue parseInternalDestination(const UnicodeString& text, int32_t page);

    // The view of a link target: a destination keyword (fit, fitb, fith,
    // fitbh, fitv, fitbv, fitr, xyz, xyz-left, xyz-left-top, xyz-top ...)
    // as a name in lower case, or, when a positive percentage follows it
    // (after blanks or a comma), an array of the name and that zoom. The
    // null value for a text without a keyword; anything after the keyword
    // that is not such a zoom is passed over.
    static KwValue parseDestinationType(const UnicodeString& text);

    // The parameters of a URI's fragment as a compound value: the item "src"
    // holds the URI without its fragment (a text) and each name=value of the
    // fragment (separated by "&", %XX-escaped) becomes an item of that name
    // with the value that parse(value) gives. The null value for an empty
    // text.
    static KwValue parseUriFragmentParameters(const UnicodeString& text);
};

} // namespace KwCommonNS
