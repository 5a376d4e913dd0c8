/*
 * Keeps a colour as one 32-bit word, with the kind in the top byte and the display RGB in the low
 * 24 bits, next to the float components it was specified with. The constructors work out the
 * display RGB at once, so later reads need no conversion. Three reserved words stand for
 * transparent, invalid and current colour. They carry no kind byte or RGB of their own, so code
 * must compare the whole word with them before it splits the word. Text output and the component
 * getters choose their reading of the components by kind.
 */
#include <KwCommon/KwColor.h>

#include "KwColorNames.h"
#include "KwValueFormat.h"

#include <KwCommon/KwValue.h>

#include <algorithm>
#include <cmath>

namespace KwCommonNS {

namespace {

// The mask keeps stray high bits in rgb from changing the kind.
constexpr uint32_t kindWord(KwColor::ColorType kind, uint32_t rgb)
{
    return (static_cast<uint32_t>(kind) << 24) | (rgb & 0xFFFFFF);
}

int clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

// A channel of the display colour at a tint: full tint keeps the channel,
// zero tint gives white.
uint32_t tintRgb(uint32_t rgb, float tint)
{
    float t = KwColor::zeroone(tint);
    // For tint 0.5 and channel 0 this is 255 - 0.5 * 255 = 127.5, which rounds to 128.
    auto ch
        = [t](int c) { return clamp255(static_cast<int>(std::lround(255.0f - t * (255 - c)))); };
    return KwColor::getRGB(ch(KwColor::getR(rgb)), ch(KwColor::getG(rgb)), ch(KwColor::getB(rgb)));
}

} // namespace

KwColor::KwColor(uint32_t packed)
{
    // Reserved words pass through whole. Any other input loses its top byte, so 0x12345678 becomes
    // 0x345678 with kind byte zero, and a caller cannot slip in another kind this way.
    if (packed == TRANSPARENT_WORD || packed == INVALID_WORD || packed == CURRENT_WORD)
        word_ = packed;
    else
        word_ = packed & 0xFFFFFF;
}

KwColor::KwColor(RGBCOLOR c)
    : KwColor(static_cast<uint32_t>(c))
{
}

KwColor::KwColor(int r, int g, int b)
    : word_(getRGB(r, g, b))
{
}

KwColor::KwColor(float c, float m, float y, float k)
    : KwColor(c, m, y, k, cmyk2rgb(c, m, y, k))
{
}

// Takes the display colour from the caller instead of deriving it from the inks. rgb2cmyk()
// depends on this to keep the exact RGB it started from, free of rounding on the way through CMYK.
KwColor::KwColor(float c, float m, float y, float k, uint32_t packedRgb)
    : word_(kindWord(COLOR_CMYK, packedRgb))
    , comp_ { zeroone(c), zeroone(m), zeroone(y), zeroone(k), 0 }
    , count_(4)
{
}

KwColor::KwColor(float gray)
    : comp_ { zeroone(gray), 0, 0, 0, 0 }
    , count_(1)
{
    // A gray of 0.5 gives 0.5 * 255 + 0.5 = 128, so the display colour is 0x808080, while comp_[0]
    // keeps the unrounded 0.5.
    int l = round255(gray);
    word_ = kindWord(COLOR_GRAY, getRGB(l, l, l));
}

KwColor::KwColor(KwName name)
{
    // The two special keywords are tested first because the name table does not hold them. A text
    // that matches nothing leaves word_ unassigned here.
    const UnicodeString& t = name.toString();
    uint32_t rgb = 0;
    if (t.caseCompare(u"transparent", 0) == 0)
        word_ = TRANSPARENT_WORD;
    else if (t.caseCompare(u"currentcolor", 0) == 0)
        word_ = CURRENT_WORD;
    else if (findNamedColor(t, rgb))
        word_ = rgb;
}

KwColor::KwColor(const KwValue& value)
    : KwColor(value.getColorValue())
{
}

// values holds a tint (count 1), four CMYK inks (count 4) or a tint followed by the inks (count
// 5). Any other count is not read and leaves full tint and zero inks. Slot 0 of comp_ is the tint
// and slots 1 to 4 are the inks, whichever form came in.
KwColor::KwColor(
    const KwColor& alternate, const UnicodeString& name, int count, const float* values)
    : comp_ { 1, 0, 0, 0, 0 }
    , count_(5)
    , name_(name)
{
    bool hasAlt
        = !alternate.isInvalid() && !alternate.isTransparent() && !alternate.isCurrentColor();
    if (count == 1 || count == 5)
        comp_[0] = zeroone(values[0]);
    if (count == 4 || count == 5) {
        // The inks are the last four values: count - 4 is 0 for four values and 1 for five, which
        // skips the tint.
        for (int i = 0; i < 4; ++i)
            comp_[i + 1] = zeroone(values[count - 4 + i]);
        sepFlags_ |= SEP_HAS_CMYK;
    }
    if (count == 1 || count == 5)
        sepFlags_ |= SEP_HAS_TINT;
    // A usable alternate wins over the inks as source of the display colour. altRgb_ holds the
    // colour at full tint in both cases.
    if (hasAlt) {
        altRgb_ = alternate.getRGB();
        sepFlags_ |= SEP_HAS_RGB;
    } else if (sepFlags_ & SEP_HAS_CMYK) {
        altRgb_ = cmyk2rgb(comp_[1], comp_[2], comp_[3], comp_[4]);
    }
    // Only the display word is tinted: altRgb_ 0xFF0000 at tint 0.5 shows as 0xFF8080.
    word_ = kindWord(COLOR_SEPARATION, tintRgb(altRgb_, comp_[0]));
}

KwColor::KwColor(
    const UnicodeString& profile, const float* components, int count, const KwColor& fallback)
    : count_(static_cast<uint8_t>(std::clamp(count, 0, 4)))
    , name_(profile)
{
    // Components are stored as given, without the clamp to 0..1 that the other kinds apply. At
    // most four are read, and a negative count reads none.
    for (int i = 0; i < count_; ++i)
        comp_[i] = components[i];
    // A reserved fallback has no RGB to borrow, so the display colour is black then.
    bool real = !fallback.isInvalid() && !fallback.isTransparent() && !fallback.isCurrentColor();
    word_ = kindWord(COLOR_ICC, real ? fallback.getRGB() : 0);
}

KwColor KwColor::fromBGR(uint32_t bgr)
{
    // All ones must be caught before the split, which ignores the top byte and would yield white.
    // Otherwise red sits in the lowest byte: 0x00FF8000 becomes RGB 0x0080FF.
    if (bgr == 0xFFFFFFFFu)
        return getTransparent();
    return KwColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
        static_cast<int>((bgr >> 16) & 0xFF));
}

KwColor::ColorType KwColor::getColorType() const
{
    if (word_ == TRANSPARENT_WORD)
        return COLOR_TRANSPARENT;
    if (word_ == INVALID_WORD)
        return COLOR_INVALID;
    if (word_ == CURRENT_WORD)
        return COLOR_CURRENT;
    return static_cast<ColorType>(word_ >> 24);
}

// Reserved words are returned unmasked, so the result is not always 24 bits. The conversions below
// take a result above 0xFFFFFF as having no RGB and return the colour unchanged.
uint32_t KwColor::getRGB() const
{
    if (word_ == TRANSPARENT_WORD || word_ == INVALID_WORD || word_ == CURRENT_WORD)
        return word_;
    return word_ & 0xFFFFFF;
}

uint32_t KwColor::getRGB(int r, int g, int b)
{
    return (static_cast<uint32_t>(clamp255(r)) << 16) | (static_cast<uint32_t>(clamp255(g)) << 8)
        | static_cast<uint32_t>(clamp255(b));
}

// The meaning of a slot depends on the kind: slot 0 is cyan for CMYK but the tint for a
// separation.
float KwColor::getComponent(int i) const
{
    if (i < 0 || i >= 5)
        return 0;
    return comp_[i];
}

float KwColor::getCyan() const
{
    // Separation inks sit one slot higher because the tint comes first. Kinds without inks give 0;
    // nothing is converted from RGB.
    return isSeparation() ? comp_[1] : isCMYK() ? comp_[0] : 0;
}

float KwColor::getMagenta() const
{
    return isSeparation() ? comp_[2] : isCMYK() ? comp_[1] : 0;
}

float KwColor::getYellow() const
{
    return isSeparation() ? comp_[3] : isCMYK() ? comp_[2] : 0;
}

float KwColor::getBlack() const
{
    return isSeparation() ? comp_[4] : isCMYK() ? comp_[3] : 0;
}

float KwColor::getTint() const
{
    return isSeparation() ? comp_[0] : 1.0f;
}

void KwColor::adjustSeparationFlags(bool hasRgb, bool tintGiven, bool hasCmyk)
{
    if (!isSeparation())
        return;
    // Replaces all three flags together. Components and colours stay as they are; toString() uses
    // the flags to decide which parts to write.
    sepFlags_ = static_cast<uint8_t>(
        (hasRgb ? SEP_HAS_RGB : 0) | (tintGiven ? SEP_HAS_TINT : 0) | (hasCmyk ? SEP_HAS_CMYK : 0));
}

KwName KwColor::getColorName() const
{
    if (word_ == TRANSPARENT_WORD || word_ == INVALID_WORD || word_ == CURRENT_WORD)
        return KwName();
    // Matches the display RGB whatever the kind, so a gray of 0 is also named black.
    switch (getRGB()) {
    case 0x000000:
        return KwName(KN_black);
    case 0x0000FF:
        return KwName(KN_blue);
    case 0x00FFFF:
        return KwName(KN_cyan);
    case 0x00FF00:
        return KwName(KN_green);
    case 0xFF00FF:
        return KwName(KN_magenta);
    case 0xFF0000:
        return KwName(KN_red);
    case 0xFFFFFF:
        return KwName(KN_white);
    case 0xFFFF00:
        return KwName(KN_yellow);
    default:
        return KwName();
    }
}

KwColor KwColor::rgb2cmyk() const
{
    if (isCMYK() || getRGB() > 0xFFFFFF)
        return *this;
    float c[4];
    rgb2cmyk(getRGB(), c);
    return KwColor(c[0], c[1], c[2], c[3], getRGB());
}

KwColor KwColor::rgb2gray() const
{
    if (isGray() || getRGB() > 0xFFFFFF)
        return *this;
    return KwColor(rgb2gray(getRGB()));
}

void KwColor::rgb2cmyk(uint32_t rgb, float cmyk[4])
{
    float r = getR(rgb) / 255.0f;
    float g = getG(rgb) / 255.0f;
    float b = getB(rgb) / 255.0f;
    float k = 1.0f - std::max({ r, g, b });
    // Black would divide by zero below, since 1 - k is 0, so it is written as pure black ink.
    if (k >= 1.0f) {
        cmyk[0] = cmyk[1] = cmyk[2] = 0;
        cmyk[3] = 1;
        return;
    }
    // Black is taken out first and the rest is scaled to what remains. For 0x800000, k is about
    // 0.498, cyan is 0, and magenta and yellow are both 1.
    cmyk[0] = (1.0f - r - k) / (1.0f - k);
    cmyk[1] = (1.0f - g - k) / (1.0f - k);
    cmyk[2] = (1.0f - b - k) / (1.0f - k);
    cmyk[3] = k;
}

float KwColor::rgb2gray(uint32_t rgb)
{
    return (0.299f * getR(rgb) + 0.587f * getG(rgb) + 0.114f * getB(rgb)) / 255.0f;
}

uint32_t KwColor::cmyk2rgb(float c, float m, float y, float k)
{
    // For inks 0, 0.5, 1 and black 0.2, kk is 0.8 and the channels are 204, 102 and 0.
    float kk = 1.0f - zeroone(k);
    return getRGB(round255((1.0f - zeroone(c)) * kk), round255((1.0f - zeroone(m)) * kk),
        round255((1.0f - zeroone(y)) * kk));
}

int KwColor::round255(float f)
{
    // Adding 0.5 and truncating rounds to nearest only for values that are not negative, which
    // zeroone() ensures.
    return static_cast<int>(zeroone(f) * 255.0f + 0.5f);
}

float KwColor::zeroone(float f)
{
    // Written as a negated test so that NaN, for which every comparison is false, also ends as 0.
    if (!(f > 0.0f))
        return 0.0f;
    return f < 1.0f ? f : 1.0f;
}

namespace {

UnicodeString hexText(uint32_t rgb)
{
    static const char16_t digits[] = u"0123456789abcdef";
    UnicodeString s(u"#");
    for (int shift = 20; shift >= 0; shift -= 4)
        s += digits[(rgb >> shift) & 0xF];
    return s;
}

// Puts a separator before each number, so s must already hold an item for the list to continue
// from.
void appendNumbers(UnicodeString& s, const float* v, int n)
{
    for (int i = 0; i < n; ++i) {
        s += u", ";
        s += formatFloat(v[i]);
    }
}

// Leaves the parenthesis open for toString() to close. Without withRgb the three channels are
// omitted altogether, not written as zeros.
UnicodeString rgbIccStart(uint32_t rgb, bool withRgb)
{
    UnicodeString s(u"rgb-icc(");
    if (withRgb) {
        s += formatInteger(KwColor::getR(rgb)) + u", " + formatInteger(KwColor::getG(rgb)) + u", "
            + formatInteger(KwColor::getB(rgb)) + u", ";
    }
    return s;
}

} // namespace

UnicodeString KwColor::toString(bool svg) const
{
    switch (getColorType()) {
    case COLOR_TRANSPARENT:
        return UnicodeString(svg ? u"none" : u"transparent");
    case COLOR_CURRENT:
        return UnicodeString(u"currentColor");
    case COLOR_INVALID:
        return UnicodeString();
    default:
        break;
    }
    uint32_t rgb = getRGB();
    if (svg) {
        UnicodeString s = hexText(rgb);
        if (isCMYK()) {
            // Only CMYK adds its own components after the hex colour; the other kinds are reduced
            // to hex in SVG text.
            s += u" device-cmyk(";
            s += formatFloat(comp_[0]);
            appendNumbers(s, comp_ + 1, 3);
            s += u")";
        }
        return s;
    }
    UnicodeString s;
    switch (getColorType()) {
    case COLOR_CMYK:
        s = rgbIccStart(rgb, true) + u"#CMYK";
        appendNumbers(s, comp_, 4);
        break;
    case COLOR_GRAY:
        s = rgbIccStart(rgb, true) + u"#Grayscale";
        appendNumbers(s, comp_, 1);
        break;
    case COLOR_SEPARATION:
        // Writes the full-tint altRgb_ rather than the tinted rgb, because the tint itself follows
        // as the first number. The inks follow it only when they were given.
        s = rgbIccStart(altRgb_, hasSeparationRGB()) + u"#Separation, " + quoteText(name_);
        appendNumbers(s, comp_, hasSeparationCMYK() ? 5 : 1);
        break;
    case COLOR_ICC:
        s = rgbIccStart(rgb, true) + quoteText(name_);
        appendNumbers(s, comp_, count_);
        break;
    default:
        return hexText(rgb);
    }
    return s + u")";
}

// The kind is compared through word_, so a gray and an RGB colour that look alike are unequal.
// Components are compared exactly, with no tolerance.
bool KwColor::operator==(const KwColor& o) const
{
    if (word_ != o.word_ || count_ != o.count_ || altRgb_ != o.altRgb_ || name_ != o.name_)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (comp_[i] != o.comp_[i])
            return false;
    }
    return true;
}

} // namespace KwCommonNS
