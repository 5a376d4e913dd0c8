#include <RynText/RyText.h>

#include "RyOpenTypeTags.h"
#include "RyShapingRun.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>

#include <KwCommon/KwError.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// Thai in fonts that carry the customary private-use presentation glyphs
// (U+F700 to U+F71B): every consonant, vowel and tone mark gets the glyph
// of the variant that keeps the marks from colliding, and a mark that
// cannot follow the character before it is drawn as U+F71B and reported.
// The text keeps its characters; only the glyphs change.
namespace RynText {

using KwFontService_NS::GlyphIDPosition;

namespace {

enum ThaiClass : int {
    THAI_OTHER = 0,
    THAI_CONSONANT = 5,
    THAI_SIGN = 6,
    THAI_LEADING_VOWEL = 7,
    THAI_FOLLOWING_VOWEL = 8,
    THAI_UPPER_VOWEL = 9,
    THAI_LOWER_VOWEL = 10,
    THAI_UPPER_SIGN = 11,
    THAI_THANTHAKHAT = 12,
    THAI_PHINTHU = 13,
    THAI_TONE = 14,
    THAI_DIGIT = 15,
};

enum ThaiShape : int { SHAPE_NONE = -1, SHAPE_PLAIN = 0, SHAPE_TALL = 1, SHAPE_DESCENDER = 2, SHAPE_REMOVABLE = 3 };

constexpr char16_t kSaraAm = 0x0E33;
constexpr char16_t kSaraAa = 0x0E32;
constexpr char16_t kNikhahit = 0x0E4D;
constexpr int kNotPlaceable = 8;
constexpr int kThaiCannotBePlaced = 21442;

int thaiClassOf(char16_t c)
{
    if (c < 0x0E00 || c > 0x0E5F)
        return THAI_OTHER;
    if (c >= 0x0E01 && c <= 0x0E2F)
        return THAI_CONSONANT;
    switch (c) {
    case 0x0E3F: case 0x0E46: case 0x0E4F: case 0x0E5A: case 0x0E5B:
        return THAI_SIGN;
    case 0x0E30: case 0x0E32: case 0x0E33: case 0x0E45:
        return THAI_FOLLOWING_VOWEL;
    case 0x0E31: case 0x0E34: case 0x0E35: case 0x0E36: case 0x0E37:
        return THAI_UPPER_VOWEL;
    case 0x0E38: case 0x0E39:
        return THAI_LOWER_VOWEL;
    case 0x0E47: case 0x0E4D: case 0x0E4E:
        return THAI_UPPER_SIGN;
    case 0x0E4C:
        return THAI_THANTHAKHAT;
    case 0x0E3A:
        return THAI_PHINTHU;
    default:
        break;
    }
    if (c >= 0x0E40 && c <= 0x0E44)
        return THAI_LEADING_VOWEL;
    if (c >= 0x0E48 && c <= 0x0E4B)
        return THAI_TONE;
    if (c >= 0x0E50 && c <= 0x0E59)
        return THAI_DIGIT;
    return THAI_OTHER;
}

int thaiShapeOf(char16_t c)
{
    switch (c) {
    case 0x0E1B: case 0x0E1D: case 0x0E1F:
        return SHAPE_TALL;
    case 0x0E0E: case 0x0E0F: case 0x0E24: case 0x0E26:
        return SHAPE_DESCENDER;
    case 0x0E0D: case 0x0E10:
        return SHAPE_REMOVABLE;
    default:
        return SHAPE_PLAIN;
    }
}

// Whether a character of class next may follow one of class previous.
bool thaiMayFollow(int previous, int next)
{
    static constexpr uint16_t kFollow[16] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x81FF, 0x81FF, 0x81FF,
        0xD1FF, 0xD1FF, 0xD1FF, 0x81FF, 0xD1FF, 0x81FF, 0xFFFF };
    return (kFollow[previous] >> next) & 1;
}

bool isThaiMark(int cls)
{
    return cls >= THAI_UPPER_VOWEL && cls <= THAI_TONE;
}

// Columns of the shape table: the variant of an upper mark, a lower mark
// and a tone mark over a consonant of each shape.
struct ThaiShapeRow {
    int upper;
    int lower;
    int tone;
};
constexpr ThaiShapeRow kThaiShapes[4] = { { 0, 0, 4 }, { 1, 0, 3 }, { 0, 2, 4 }, { 0, 6, 4 } };

char16_t thaiVariant(char16_t c, int variant)
{
    switch (variant) {
    case 1:
        switch (c) {
        case 0x0E31: return 0xF710;
        case 0x0E34: return 0xF701;
        case 0x0E35: return 0xF702;
        case 0x0E36: return 0xF703;
        case 0x0E37: return 0xF704;
        case 0x0E47: return 0xF712;
        case 0x0E4D: return 0xF711;
        default: return c;
        }
    case 2:
        if (c >= 0x0E38 && c <= 0x0E3A)
            return static_cast<char16_t>(0xF718 + (c - 0x0E38));
        return c;
    case 3:
    case 4:
    case 5:
        if (c >= 0x0E48 && c <= 0x0E4C) {
            const char16_t base = variant == 3 ? 0xF705 : variant == 4 ? 0xF70A : 0xF713;
            return static_cast<char16_t>(base + (c - 0x0E48));
        }
        return c;
    case 6:
        return c == 0x0E0D ? 0xF70F : c == 0x0E10 ? 0xF700 : c;
    case kNotPlaceable:
        return 0xF71B;
    default:
        return c;
    }
}

void reportThaiPlacement(KwCommonNS::KwError* error, char16_t c, char16_t previous)
{
    if (!error)
        return;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "U+%04X cannot be placed after U+%04X.", static_cast<unsigned>(c),
        static_cast<unsigned>(previous));
    const UnicodeString message(buffer, -1, US_INV);
    // One record serves the run: a second character that cannot be placed
    // adds its sentence rather than hide the first.
    if (error->getErrorCode() == kThaiCannotBePlaced && !error->getRawMessage().isEmpty()) {
        error->appendMessage(UnicodeString(u" ") + message);
        return;
    }
    *error = KwCommonNS::KwError(kThaiCannotBePlaced, message);
}

// The walk's state: the consonant carrying the marks and the vowel seen
// over or under it.
struct ThaiState {
    int shape = SHAPE_NONE;
    int vowel = 0; // 0 none, 1 upper, 2 lower

    void reset()
    {
        shape = SHAPE_NONE;
        vowel = 0;
    }
    const ThaiShapeRow& row() const { return kThaiShapes[shape < 0 ? 0 : shape]; }
};

// The variant of a placed character of class cls, next being the class of
// the character after it; updates the state.
int thaiPlacedVariant(ThaiState& state, char16_t c, int cls, int next)
{
    switch (cls) {
    case THAI_CONSONANT:
        state.shape = thaiShapeOf(c);
        state.vowel = 0;
        return (next == THAI_LOWER_VOWEL || next == THAI_PHINTHU) ? state.row().lower : 0;
    case THAI_UPPER_VOWEL:
    case THAI_UPPER_SIGN:
        state.vowel = 1;
        return state.shape < 0 ? 0 : state.row().upper;
    case THAI_LOWER_VOWEL:
    case THAI_PHINTHU:
        state.vowel = 2;
        return state.shape < 0 ? 0 : state.row().lower;
    case THAI_TONE:
    case THAI_THANTHAKHAT: {
        int variant;
        if (state.vowel == 0)
            variant = state.row().tone;
        else if (state.shape == SHAPE_TALL)
            variant = state.vowel == 1 ? 5 : 3;
        else
            variant = state.vowel == 2 ? 4 : 0;
        state.reset();
        return variant;
    }
    default:
        state.reset();
        return 0;
    }
}

// A font without the private-use variants but with mark positioning for
// Thai places the marks itself: its 'mark' and 'mkmk' features run over
// the glyphs as they do for Hebrew. The text stays as it is; the glyphs
// are kept for measuring and drawing through the first-changed index.
void thaiPositionMarks(const RyFont& font, RyStringWithGlyphInfo& string)
{
    const KwFontService_NS::FS_GSUBGPOSInfo* info = font.getGSUBGPOSInfo(otTag("thai"));
    static constexpr uint32_t kThaiGpos[] = { otTag("mark"), otTag("mkmk") };
    if (!KwFontService_NS::FS_FontInfo::hasGPOSFeature(info, kThaiGpos[0])
        && !KwFontService_NS::FS_FontInfo::hasGPOSFeature(info, kThaiGpos[1]))
        return;
    const bool made = !string.hasGlyphIDInfo();
    if (made && !string.makeGlyphIDInfo(&font, nullptr))
        return;
    if (Shaping::applyGposFeatures(info, kThaiGpos, 2, string.getGlyphIDInfo(), false))
        string.setFirstSubstituted(0);
    else if (made)
        string.clearGlyphIDInfo();
}

// The glyphs of the variants over the text as written: the text keeps its
// characters (readers and searches see Thai, not private-use code points)
// and each character's glyph is its variant's, a split SARA AM adding a
// glyph of its own (correspond length 0). A variant the font lacks shows
// the character's own glyph.
void thaiWriteGlyphs(const RyFont& font, RyStringWithGlyphInfo& string, const UnicodeString& output,
    const UnicodeString& standsFor, const std::vector<int32_t>& map)
{
    if (!string.makeGlyphIDInfo(&font, nullptr))
        return;
    std::vector<GlyphIDPosition> positions(static_cast<size_t>(output.length()));
    std::vector<bool> first(positions.size(), map.empty());
    for (size_t k = 0; k + 1 < map.size(); ++k) {
        if (map[k] >= 0 && static_cast<size_t>(map[k]) < first.size())
            first[static_cast<size_t>(map[k])] = true;
    }
    int firstChanged = -1;
    for (int j = 0; j < output.length(); ++j) {
        GlyphIDPosition& position = positions[static_cast<size_t>(j)];
        unsigned short glyph = font.getGlyphIDCash(output.charAt(j));
        if (glyph == Shaping::kNoGlyph)
            glyph = font.getGlyphIDCash(standsFor.charAt(j));
        if (glyph == Shaping::kNoGlyph) {
            position.setGlyph(Shaping::kNoGlyph, KwFontService_NS::GLYPHCLASS_NONE, 0, false);
        } else {
            const bool mark = u_charDirection(standsFor.charAt(j)) == U_DIR_NON_SPACING_MARK;
            position.setGlyph(glyph, font.getGlyphClassDef(glyph), font.getGlyphWidthRaw(glyph), mark);
        }
        position.setCorrespondLength(first[static_cast<size_t>(j)] ? 1 : 0);
        if (firstChanged < 0 && output.charAt(j) != standsFor.charAt(j))
            firstChanged = j;
    }
    string.setGlyphIDInfo(positions);
    string.setFirstSubstituted(std::min(string.getFirstSubstituted(), std::max(firstChanged, 0)));
}

} // namespace

bool RyText::thaiProc(RyStringWithGlyphInfo* string, KwCommonNS::KwError* error)
{
    RyFont* font = createFont();
    if (!string || !font)
        return false;
    if (font->getGlyphIDCash(0xF701) == Shaping::kNoGlyph) {
        thaiPositionMarks(*font, *string);
        return false;
    }
    const UnicodeString& text = string->getReplacedText();
    const int length = text.length();
    UnicodeString output;
    UnicodeString standsFor; // for each output character, the one it shows
    std::vector<int32_t> map;
    bool changed = false;
    ThaiState state;
    bool previousPlaced = true;
    int lastToneAt = -1; // output index of a tone mark that got variant 4 just before
    int k = 0;
    for (; k < length; ++k) {
        const char16_t c = text.charAt(k);
        if (c == 0xFFFF)
            break;
        const int cls = thaiClassOf(c);
        bool placed = true;
        if (k > 0) {
            const char16_t previous = text.charAt(k - 1);
            const int previousClass = thaiClassOf(previous);
            if (c == kSaraAm) {
                if (previousClass >= THAI_SIGN && previousClass <= THAI_PHINTHU)
                    placed = false;
                else if (previousClass == THAI_TONE)
                    placed = k >= 2 && thaiClassOf(text.charAt(k - 2)) == THAI_CONSONANT;
            } else {
                placed = thaiMayFollow(previousClass, cls);
            }
            if (placed && isThaiMark(cls))
                placed = previousPlaced;
        }
        if (!map.empty())
            map.push_back(output.length());
        if (!placed) {
            state.reset();
            previousPlaced = false;
            lastToneAt = -1;
            reportThaiPlacement(error, c, text.charAt(k - 1));
            output.append(thaiVariant(c, kNotPlaceable));
            standsFor.append(c);
            changed = true;
            continue;
        }
        previousPlaced = true;
        const int next = k + 1 < length ? thaiClassOf(text.charAt(k + 1)) : THAI_OTHER;
        const bool saraAm = c == kSaraAm;
        const char16_t seen = saraAm ? kNikhahit : c;
        const int variant = thaiPlacedVariant(state, seen, thaiClassOf(seen), next);
        if (saraAm && variant != 0) {
            // Written as NIKHAHIT's variant and SARA AA, which then counts
            // as a following vowel; from here on the text has an index map.
            if (map.empty()) {
                for (int i = 0; i <= k; ++i)
                    map.push_back(i);
            }
            output.append(thaiVariant(kNikhahit, variant));
            output.append(kSaraAa);
            standsFor.append(kNikhahit);
            standsFor.append(kSaraAa);
            thaiPlacedVariant(state, kSaraAa, THAI_FOLLOWING_VOWEL, next);
            changed = true;
            lastToneAt = -1;
            continue;
        }
        if (saraAm && lastToneAt >= 0) {
            // The upper area is taken by SARA AM: the tone mark keeps its
            // own place.
            output.setCharAt(lastToneAt, text.charAt(k - 1));
        }
        lastToneAt = (cls == THAI_TONE && variant == 4) ? output.length() : -1;
        output.append(thaiVariant(c, variant));
        standsFor.append(c);
        if (variant != 0)
            changed = true;
    }
    if (!changed)
        return false;
    // A noncharacter U+FFFF ends the walk; what follows it is kept as it is.
    for (; k < length; ++k) {
        if (!map.empty())
            map.push_back(output.length());
        output.append(text.charAt(k));
        standsFor.append(text.charAt(k));
    }
    if (!map.empty())
        map.push_back(output.length());
    // A tone mark lowered and then given back its place changed nothing.
    if (output == text)
        return false;
    thaiWriteGlyphs(*font, *string, output, standsFor, map);
    return true;
}

} // namespace RynText
