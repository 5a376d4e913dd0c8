/*
 * Builds the comparison key of a font name and derives weights from names and numbers.
 */
#include "FS_NormalizedName.h"

namespace KwFontService_NS {

FS_NormalizedName::FS_NormalizedName(const UnicodeString& name) : key_(name), name_(name)
{
    key_.findAndReplace(UnicodeString(u' '), UnicodeString());
    key_.findAndReplace(UnicodeString(u'-'), UnicodeString());
    key_.findAndReplace(UnicodeString(u'\u3000'), UnicodeString());
    key_.toUpper();
}

int weightFromName(const UnicodeString& text)
{
    UnicodeString t(text);
    t.toLower();
    auto has = [&t](const char16_t* word) { return t.indexOf(UnicodeString(word)) >= 0; };
    // The first matching test wins, so a text with both "light" and "bold" counts as light.
    if (has(u"thin"))
        return 100;
    if (has(u"light"))
        return has(u"extra") || has(u"ultra") ? 200 : 300;
    if (has(u"medium"))
        return 500;
    // The prefix is looked for only after "bold" is found, and may stand anywhere in the text.
    if (has(u"bold")) {
        if (has(u"demi") || has(u"semi"))
            return 600;
        return has(u"extra") || has(u"ultra") ? 800 : 700;
    }
    if (has(u"black") || has(u"heavy"))
        return 900;
    return 400;
}

int roundedWeight(int weight)
{
    // Clamping first keeps (w + 99) from overflowing; the result is the
    // same as rounding up and clamping afterwards.
    if (weight <= 0)
        return 100;
    if (weight > 900)
        return 900;
    // Integer division does the rounding up: 401 gives 500 / 100 * 100 = 500, while 400 gives 499
    // / 100 * 100 = 400.
    int r = (weight + 99) / 100 * 100;
    return r < 100 ? 100 : r;
}

} // namespace KwFontService_NS
