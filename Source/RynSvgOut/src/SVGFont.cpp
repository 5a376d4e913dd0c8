/*
 * Gives fonts an identity and turns their numeric attributes into the texts of SVG font
 * attributes. setFontAttribute stores the values and builds the quoted reference name;
 * toFontAttributeTexts later copies that name and translates the other attributes. Some negative
 * numbers stand for keywords, so a size is matched against them before it is formatted as a
 * length.
 */
#include <RynSvgOut/SVGFont.h>
#include <RynSvgOut/SVGTransformText.h>

#include <tuple>

namespace RynSvgOutNS {

namespace {

bool hasSpace(const UnicodeString& s)
{
    return s.indexOf(u' ') >= 0;
}

UnicodeString quoted(const UnicodeString& s)
{
    return UnicodeString(u'\'').append(s).append(u'\'');
}

// Only a space causes quoting: Arial stays bare, while Times New Roman becomes 'Times New Roman'.
UnicodeString quotedIfSpaced(const UnicodeString& s)
{
    return hasSpace(s) ? quoted(s) : s;
}

// The keyword of a size value -9 to -1, or nullptr for a length.
const char16_t* sizeKeyword(float v)
{
    static const char16_t* const kKeywords[] = {u"xx-small", u"x-small", u"small", u"medium",
                                               u"large",    u"x-large", u"xx-large", u"larger",
                                               u"smaller"};
    // Only exact whole values match: -9 gives index 0, xx-small, and -6 gives index 3, medium,
    // while -6.5 falls through as a length.
    for (int i = -9; i <= -1; ++i)
        if (v == static_cast<float>(i))
            return kKeywords[i + 9];
    return nullptr;
}

// 400 and any unlisted weight become normal; 700 is written as bold.
const char16_t* weightText(FONTWEIGHT w)
{
    switch (w) {
    case 100: return u"100";
    case 200: return u"200";
    case 300: return u"300";
    case 500: return u"500";
    case 600: return u"600";
    case 700: return u"bold";
    case 800: return u"800";
    case 900: return u"900";
    default: return u"normal";
    }
}

const char16_t* stretchText(FONTSTRECH s)
{
    static const char16_t* const kStretch[] = {
        u"wider",          u"narrower",       u"ultra-condensed", u"extra-condensed", u"condensed",
        u"semi-condensed", u"semi-expanded",  u"expanded",        u"extra-expanded",  u"ultra-expanded"};
    // -10 gives index 0, wider, and -1 gives index 9, ultra-expanded; values outside that range, 0
    // included, become normal.
    return s >= -10 && s <= -1 ? kStretch[s + 10] : u"normal";
}

} // namespace

SVGFont::~SVGFont() = default;

// Size, stretch, variant and reference name take no part, so two sizes of one face compare equal.
// operator< uses the same five fields; keep the two in step, or ordered containers will disagree
// with equality.
bool SVGFont::operator==(const SVGFont& o) const
{
    return attr_.familyName == o.attr_.familyName && attr_.weight == o.attr_.weight &&
           attr_.style == o.attr_.style && attr_.embedGlyphs == o.attr_.embedGlyphs &&
           attr_.embed == o.attr_.embed;
}

bool SVGFont::operator<(const SVGFont& o) const
{
    // A set flag orders first: compare the negations.
    return std::make_tuple(std::cref(attr_.familyName), attr_.weight, attr_.style, !attr_.embedGlyphs,
                           !attr_.embed) <
           std::make_tuple(std::cref(o.attr_.familyName), o.attr_.weight, o.attr_.style,
                           !o.attr_.embedGlyphs, !o.attr_.embed);
}

void SVGFont::setFontAttribute(const UnicodeString& name, KwCommonNS::KwLength size, FONTWEIGHT weight,
                               FSTYLE style, const UnicodeString& family, bool familyOnly)
{
    attr_.familyName = name;
    attr_.size = size;
    attr_.weight = weight;
    attr_.style = style;
    // With familyOnly the name is left out of the reference. Otherwise a differing family follows
    // as a fallback: name Arial Bold with family Arial gives 'Arial Bold','Arial'.
    if (familyOnly)
        attr_.referenceName = quotedIfSpaced(family);
    else if (name != family && !family.isEmpty())
        attr_.referenceName = UnicodeString(u'\'').append(name).append(u"','").append(family).append(u'\'');
    else
        attr_.referenceName = quotedIfSpaced(name);
}

void toFontAttributeTexts(const FONTATTRIBUTE& font, SVGFontAttributeTexts& texts)
{
    texts.family = font.familyName;
    const float size = font.size.getValue();
    if (const char16_t* keyword = sizeKeyword(size))
        texts.size = keyword;
    else
        texts.size = svgNumberText(size);
    const float adjust = font.sizeAdjust.getValue();
    // The marker value is tested before formatting, so it comes out as none and not as a number.
    texts.sizeAdjust = adjust == static_cast<float>(SVG_FONTADJUST_NONE) ? UnicodeString(u"none")
                                                                          : svgNumberText(adjust);
    texts.weight = weightText(font.weight);
    texts.style = font.style == 1 ? u"italic" : font.style == 2 ? u"oblique" : u"normal";
    texts.variant = font.variant == 1 ? u"small-caps" : u"normal";
    texts.stretch = stretchText(font.stretch);
    texts.referenceName = font.referenceName;
}

} // namespace RynSvgOutNS
