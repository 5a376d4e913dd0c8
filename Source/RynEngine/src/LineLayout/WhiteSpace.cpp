// White-space treatment of text before it is laid out.
#include "LineLayout/WhiteSpace.h"

#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool is(KwName name, const char16_t* text)
{
    return name.toString() == UnicodeString(text);
}

// Removes the blanks directly before (before) or after (after) each
// linefeed.
void dropBlanksAroundLinefeeds(UnicodeString& text, bool before, bool after)
{
    UnicodeString out;
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text.charAt(i);
        if (isBlank(c)) {
            int32_t j = i;
            while (j < n && isBlank(text.charAt(j)))
                ++j;
            const bool precedesLf = before && j < n && text.charAt(j) == u'\n';
            const bool followsLf = after && i > 0 && text.charAt(i - 1) == u'\n';
            if (!precedesLf && !followsLf)
                out.append(text, i, j - i);
            i = j - 1;
            continue;
        }
        out.append(c);
    }
    text = out;
}

// Each run of blanks becomes one space, none next to a linefeed. Text
// without such a run is left as it is; the rest is copied in pieces between
// the runs that change.
void collapseSpaces(UnicodeString& text)
{
    const int32_t n = text.length();
    // Read from the buffer: the text does not change while it is scanned.
    const char16_t* units = text.getBuffer();
    UnicodeString out;
    int32_t copied = 0;
    for (int32_t i = 0; i < n;) {
        if (!isBlank(units[i])) {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j < n && isBlank(units[j]))
            ++j;
        const bool followsLf = i > 0 && units[i - 1] == u'\n';
        const bool precedesLf = j < n && units[j] == u'\n';
        const bool keepSpace = !followsLf && !precedesLf;
        if (!(keepSpace && j - i == 1 && units[i] == u' ')) {
            out.append(text, copied, i - copied);
            if (keepSpace)
                out.append(u' ');
            copied = j;
        }
        i = j;
    }
    if (copied == 0)
        return;
    out.append(text, copied, n - copied);
    text = out;
}

} // namespace

void applyWhiteSpaceTreatment(const WhiteSpaceTraits& traits, UnicodeString& text,
                              bool expandTabs)
{
    const KwName lf = traits.linefeedTreatment;
    const KwName ws = traits.whiteSpaceTreatment;
    const bool wsIgnore = ws == KwName(KN_ignore) || is(ws, u"ignore");

    if (lf == KwName(KN_preserve) || is(lf, u"preserve")) {
        const bool surrounding = ws == KwName(KN_ignore_if_surrounding_linefeed);
        const bool before = surrounding || is(ws, u"ignore-if-before-linefeed");
        const bool after = surrounding || is(ws, u"ignore-if-after-linefeed");
        if ((before || after) && text.indexOf(u'\n') >= 0)
            dropBlanksAroundLinefeeds(text, before, after);
    }
    if (wsIgnore) {
        text.findAndReplace(UnicodeString(u' '), UnicodeString());
        text.findAndReplace(UnicodeString(u'\t'), UnicodeString());
    }
    if (is(lf, u"treat-as-space"))
        text.findAndReplace(UnicodeString(u'\n'), wsIgnore ? UnicodeString() : UnicodeString(u' '));
    else if (is(lf, u"ignore"))
        text.findAndReplace(UnicodeString(u'\n'), UnicodeString());
    else if (is(lf, u"treat-as-zero-width-space"))
        text.findAndReplace(UnicodeString(u'\n'), UnicodeString(char16_t(0x200B)));

    if (traits.whiteSpaceCollapse)
        collapseSpaces(text);
    else if (expandTabs)
        text.findAndReplace(UnicodeString(u'\t'), UnicodeString(u"    "));
}

} // namespace RynEngine
