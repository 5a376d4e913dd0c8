/*
 * Shapes a Devanagari run in place. devanagariProc makes one record per code point, has the
 * records cut into syllables, then analyses, reorders and substitutes syllable by syllable before
 * writing the results back into the string's glyph positions. The record vector is the shared
 * state: syllables are index ranges into it, and the flags set by one step gate the next, so
 * cutting must come before analysis, analysis before reordering, and reordering before
 * substitution. Inserted records move everything behind them, so forward passes carry a shift, and
 * the write-back runs from the last syllable to the first.
 */
#include <RynText/RyText.h>

#include "RyOpenTypeTags.h"
#include "RyShapingRun.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Devanagari over the font's OpenType layout for 'deva': the text is cut
// into syllables by a grammar of character classes; in each cluster the
// reph, the base consonant, the half-form candidates and the below-base RA
// are found, the pre-base matra, the reph and the trailing marks are put
// into glyph order, the substitution features run with per-glyph gates,
// and the positioning features place the marks. A mark with nothing to
// attach to is shown on a dotted circle when the font has one.
namespace RynText {

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::GlyphIDArray;
using KwFontService_NS::GlyphIDClassPair;
using KwFontService_NS::GlyphIDPosition;

namespace {

// The numeric order carries meaning: devaIsMatra and devaIsMark test ranges, and devaReorder sorts
// trailing marks by value and takes anything above DEVA_MATRA_POST as a place the reph must stay
// in front of. Renumbering a class changes glyph order.
enum DevaClass : uint8_t {
    DEVA_OTHER = 0,
    DEVA_LETTER_A = 1,
    DEVA_VOWEL = 2,
    DEVA_RA = 3,
    DEVA_CONSONANT = 4,
    DEVA_CONSONANT_NUKTA = 5,
    DEVA_VIRAMA = 6,
    DEVA_NUKTA = 7,
    DEVA_MATRA_PRE = 8,
    DEVA_MATRA_BELOW = 9,
    DEVA_MATRA_ABOVE = 10,
    DEVA_MATRA_POST = 11,
    DEVA_BINDU = 14,
    DEVA_ANUDATTA = 15,
    DEVA_UDATTA = 16,
    DEVA_VISARGA = 17,
    DEVA_DIGIT = 18,
    DEVA_ZWNJ = 19,
    DEVA_ZWJ = 20,
};

// Character flags.
constexpr uint8_t CH_CONSONANT = 0x01;
constexpr uint8_t CH_BASE = 0x02;
// Set on both the RA and its virama, so the pair can be moved as a unit and the 'rphf' gate can
// recognise it.
constexpr uint8_t CH_REPH = 0x04;
constexpr uint8_t CH_BELOW_RA = 0x08;
// This flag and the next sit on the record in front of the joiner, not on the joiner itself, which
// gets CH_CLOSING_JOINER.
constexpr uint8_t CH_BEFORE_ZWNJ = 0x10;
constexpr uint8_t CH_BEFORE_ZWJ = 0x20;
constexpr uint8_t CH_CLOSING_JOINER = 0x40;
// Syllable flags.
constexpr uint16_t SYL_INVALID = 0x8000;
// A character outside the cluster grammar, such as a digit; its glyph is neither substituted nor
// positioned here.
constexpr uint16_t SYL_STANDALONE = 0x4000;
constexpr uint16_t SYL_JOINER = 0x40;
constexpr uint16_t SYL_NUKTA = 0x01;
constexpr uint16_t SYL_BASE = 0x02;
constexpr uint16_t SYL_REPH = 0x04;
constexpr uint16_t SYL_BELOW_RA = 0x08;
constexpr uint16_t SYL_PRE_MATRA = 0x10;

// String text flags: the run goes on with a ZWJ, or with a ZWNJ.
constexpr int TEXT_NEXT_ZWJ = 0x20;
constexpr int TEXT_NEXT_ZWNJ = 0x80;

// Classes drive every later decision. Code points of the block without a rule of their own, such
// as 0x0950 or 0x0964, end as DEVA_OTHER and so form standalone syllables.
uint8_t devaClassOf(UChar32 c)
{
    if (c == 0x200C)
        return DEVA_ZWNJ;
    if (c == 0x200D)
        return DEVA_ZWJ;
    if (c < 0x0900 || c > 0x097F)
        return DEVA_OTHER;
    if (c == 0x0905)
        return DEVA_LETTER_A;
    if (c == 0x0904 || (c >= 0x0906 && c <= 0x0914) || c == 0x0960 || c == 0x0961)
        return DEVA_VOWEL;
    // RA and the precomposed nukta letters 0x0929, 0x0931 and 0x0934 lie inside the general
    // consonant range 0x0915 to 0x0939, so they have to be tested before it.
    if (c == 0x0930)
        return DEVA_RA;
    if (c == 0x0929 || c == 0x0931 || c == 0x0934 || (c >= 0x0958 && c <= 0x095F))
        return DEVA_CONSONANT_NUKTA;
    if (c >= 0x0915 && c <= 0x0939)
        return DEVA_CONSONANT;
    switch (c) {
    case 0x094D: return DEVA_VIRAMA;
    case 0x093C: return DEVA_NUKTA;
    case 0x093F: return DEVA_MATRA_PRE;
    case 0x093E: case 0x0940: return DEVA_MATRA_POST;
    case 0x0901: case 0x0902: return DEVA_BINDU;
    case 0x0952: return DEVA_ANUDATTA;
    case 0x0951: case 0x0953: case 0x0954: return DEVA_UDATTA;
    case 0x0903: return DEVA_VISARGA;
    default: break;
    }
    if ((c >= 0x0941 && c <= 0x0944) || c == 0x0962 || c == 0x0963)
        return DEVA_MATRA_BELOW;
    if (c >= 0x0945 && c <= 0x0948)
        return DEVA_MATRA_ABOVE;
    if (c >= 0x0949 && c <= 0x094C)
        return DEVA_MATRA_POST;
    if (c >= 0x0966 && c <= 0x096F)
        return DEVA_DIGIT;
    return DEVA_OTHER;
}

bool devaIsConsonant(uint8_t cls)
{
    return cls == DEVA_RA || cls == DEVA_CONSONANT || cls == DEVA_CONSONANT_NUKTA;
}
bool devaIsMatra(uint8_t cls)
{
    return cls >= DEVA_MATRA_PRE && cls <= DEVA_MATRA_POST;
}
bool devaIsModifier(uint8_t cls)
{
    return cls == 13 || cls == DEVA_BINDU || cls == DEVA_VISARGA;
}
bool devaIsStress(uint8_t cls)
{
    return cls == DEVA_ANUDATTA || cls == DEVA_UDATTA;
}
// The classes that cannot open a syllable: devaCutSyllables marks a syllable starting with one of
// them as invalid, which later earns it a dotted circle.
bool devaIsMark(uint8_t cls)
{
    return (cls >= DEVA_VIRAMA && cls <= DEVA_MATRA_POST) || (cls >= 13 && cls <= DEVA_VISARGA);
}
bool devaIsJoiner(uint8_t cls)
{
    return cls == DEVA_ZWNJ || cls == DEVA_ZWJ;
}

// One character (or one glyph a lookup added) of a syllable.
struct DevaRecord {
    // Stays 0 for a glyph added by a lookup, which is why devaWriteBack checks units before asking
    // for the character's direction.
    UChar32 code = 0;
    uint8_t cls = DEVA_OTHER;
    uint8_t flags = 0;
    uint8_t units = 0; // code units it stands for: 1, or 0 for an added glyph
    // When a substitution uses up this record the glyph becomes kNoGlyph but the record stays, so
    // that its code units can still be counted in the write-back.
    GlyphIDClassPair glyph;
};

struct DevaSyllable {
    // Index into the records; devanagariProc adds the number of records inserted before it, after
    // which it no longer equals the index into the positions.
    int start = 0;
    int length = 0;
    // How many of matra, modifier and stress mark end the syllable, 0 to 3, not counting a closing
    // joiner.
    int trailing = 0;
    uint16_t flags = 0;
};

// Cuts the text into syllables and sets the joiner flags of the records.
void devaCutSyllables(std::vector<DevaRecord>& chars, std::vector<DevaSyllable>& syllables)
{
    const int n = static_cast<int>(chars.size());
    // Past the end it answers 0xFF, which matches no class, so the lookaheads below need no bounds
    // checks of their own.
    auto clsAt = [&](int i) { return i < n ? chars[static_cast<size_t>(i)].cls : static_cast<uint8_t>(0xFF); };
    int i = 0;
    while (i < n) {
        DevaSyllable syllable;
        syllable.start = i;
        // Leading joiners belong to the syllable that follows them. If the text ends first, they
        // get no syllable and their positions stay as they were.
        while (i < n && devaIsJoiner(clsAt(i)))
            ++i;
        if (i >= n)
            break;
        const uint8_t first = clsAt(i);
        bool trailingAllowed = true;
        bool matraAllowed = true;
        // A stray mark is a syllable of one mark with nothing trailing, so two stray marks in a
        // row make two invalid syllables.
        if (devaIsMark(first)) {
            syllable.flags |= SYL_INVALID;
            ++i;
            trailingAllowed = false;
        } else if (devaIsConsonant(first)) {
            // Each round takes a consonant, its nukta if one follows, and a virama. A consonant
            // after the virama goes round again. For 0915 094D 0937 093F, i goes 0, 1, 2, 3 and
            // stops at the matra, which the trailing part then takes, giving length 4 and trailing
            // 1.
            for (;;) {
                if ((clsAt(i) == DEVA_RA || clsAt(i) == DEVA_CONSONANT) && clsAt(i + 1) == DEVA_NUKTA)
                    ++i;
                ++i;
                if (clsAt(i) != DEVA_VIRAMA)
                    break;
                ++i;
                if (devaIsConsonant(clsAt(i)))
                    continue;
                // A virama with no consonant behind it ends the cluster, so a matra after it
                // starts an invalid syllable instead of joining this one.
                trailingAllowed = false;
                if (devaIsJoiner(clsAt(i)))
                    ++i; // the joiner closes the syllable (flags below)
                break;
            }
        } else if (first == DEVA_LETTER_A || first == DEVA_VOWEL) {
            ++i;
            if (clsAt(i) == DEVA_NUKTA)
                ++i;
            // Other independent vowels take no matra, but modifiers and stress marks may still
            // follow them.
            matraAllowed = first == DEVA_LETTER_A;
        } else {
            syllable.flags |= SYL_STANDALONE;
            ++i;
            trailingAllowed = false;
        }
        if (trailingAllowed) {
            // At most one mark of each kind is taken, in this order. A second matra is left over
            // and begins an invalid syllable.
            if (matraAllowed && devaIsMatra(clsAt(i))) {
                ++i;
                ++syllable.trailing;
            }
            if (devaIsModifier(clsAt(i))) {
                ++i;
                ++syllable.trailing;
            }
            if (devaIsStress(clsAt(i))) {
                ++i;
                ++syllable.trailing;
            }
            if (devaIsJoiner(clsAt(i)))
                ++i;
        }
        // A joiner that ends a cluster closes it.
        if (!(syllable.flags & (SYL_INVALID | SYL_STANDALONE)) && i - 1 > syllable.start && devaIsJoiner(clsAt(i - 1))) {
            DevaRecord& joiner = chars[static_cast<size_t>(i - 1)];
            joiner.flags |= CH_CLOSING_JOINER;
            syllable.flags |= SYL_JOINER;
            // The record before the joiner remembers its kind, since the half-form gate looks
            // there. For 0915 094D 200D the virama at index 1 gets CH_BEFORE_ZWJ. The length test
            // above guarantees that i - 2 lies inside the syllable.
            chars[static_cast<size_t>(i - 2)].flags |= joiner.cls == DEVA_ZWJ ? CH_BEFORE_ZWJ : CH_BEFORE_ZWNJ;
        }
        syllable.length = i - syllable.start;
        syllables.push_back(syllable);
    }
}

// Finds the reph, the consonants, the base and the below-base RA.
void devaAnalyse(std::vector<DevaRecord>& rec, DevaSyllable& syllable)
{
    const int start = syllable.start;
    const int end = start + syllable.length;
    int i = start;
    // A reph needs RA and virama at the very start with a consonant right behind. More than two
    // records are required, so the third may be read.
    if (syllable.length > 2 && rec[static_cast<size_t>(start)].cls == DEVA_RA
        && rec[static_cast<size_t>(start) + 1].cls == DEVA_VIRAMA
        && !(rec[static_cast<size_t>(start) + 1].flags & (CH_BEFORE_ZWJ | CH_BEFORE_ZWNJ))
        && devaIsConsonant(rec[static_cast<size_t>(start) + 2].cls)) {
        rec[static_cast<size_t>(start)].flags |= CH_REPH;
        rec[static_cast<size_t>(start) + 1].flags |= CH_REPH;
        syllable.flags |= SYL_REPH;
        // Skipping the pair keeps the reph's RA from being taken as a consonant or as the base.
        i += 2;
    }
    int base = -1;
    for (; i < end; ++i) {
        DevaRecord& r = rec[static_cast<size_t>(i)];
        // Excluding the reph matters for RA, virama, RA: the second RA then becomes the base
        // instead of a below-base form hanging from the reph.
        const bool afterConsonantVirama = i - 2 >= start && rec[static_cast<size_t>(i) - 1].cls == DEVA_VIRAMA
            && devaIsConsonant(rec[static_cast<size_t>(i) - 2].cls) && !(rec[static_cast<size_t>(i) - 2].flags & CH_REPH);
        if (r.cls == DEVA_RA && afterConsonantVirama) {
            rec[static_cast<size_t>(i) - 1].flags |= CH_BELOW_RA;
            r.flags |= CH_BELOW_RA;
            syllable.flags |= SYL_BELOW_RA;
        } else if (devaIsConsonant(r.cls)) {
            r.flags |= CH_CONSONANT;
            // Overwritten by each later consonant, so the last one that is not a below-base RA
            // wins: 0915 094D 0937 has its base at index 2, while 0915 094D 0930 keeps it at index
            // 0.
            base = i;
        } else if (r.cls == DEVA_NUKTA) {
            syllable.flags |= SYL_NUKTA;
        } else if (r.cls == DEVA_MATRA_PRE) {
            syllable.flags |= SYL_PRE_MATRA;
        }
    }
    if (base >= 0) {
        rec[static_cast<size_t>(base)].flags |= CH_BASE;
        syllable.flags |= SYL_BASE;
    }
}

// Puts the syllable's records into glyph order.
void devaReorder(std::vector<DevaRecord>& rec, DevaSyllable& syllable)
{
    const auto start = static_cast<ptrdiff_t>(syllable.start);
    auto begin = rec.begin() + start;
    // The closing joiner stays last; everything below moves records only in front of it.
    const ptrdiff_t end = start + syllable.length - ((syllable.flags & SYL_JOINER) ? 1 : 0);
    int trailing = syllable.trailing;
    ptrdiff_t rephAt = start;
    if ((syllable.flags & SYL_PRE_MATRA) && trailing > 0) {
        // The matra is the first of the trailing marks, so it lies exactly this many records
        // before the end. The rotation brings it to the front and slides the records between one
        // place to the right.
        const ptrdiff_t matra = end - trailing;
        const uint8_t joinerFlags = rec[static_cast<size_t>(matra)].flags & (CH_BEFORE_ZWJ | CH_BEFORE_ZWNJ);
        std::rotate(begin, rec.begin() + matra, rec.begin() + matra + 1);
        // If the matra stood directly before the closing joiner, the joiner flag went to the front
        // with it. It is handed to the record that now stands last, so the flag keeps describing
        // what precedes the joiner.
        if ((syllable.flags & SYL_JOINER) && trailing == 1 && joinerFlags) {
            rec[static_cast<size_t>(start)].flags &= static_cast<uint8_t>(~(CH_BEFORE_ZWJ | CH_BEFORE_ZWNJ));
            rec[static_cast<size_t>(end) - 1].flags |= joinerFlags;
        }
        --trailing;
        // The reph pair, if there is one, was pushed one place to the right by the matra.
        rephAt = start + 1;
    }
    // The marks were cut as matra, modifier, stress, so sorting by class has an effect when a
    // visarga (17) is followed by a stress mark (15 or 16): the stress mark goes first.
    if (trailing >= 2) {
        std::stable_sort(rec.begin() + (end - trailing), rec.begin() + end,
            [](const DevaRecord& a, const DevaRecord& b) { return a.cls < b.cls; });
    }
    if ((syllable.flags & SYL_REPH) && (rec[static_cast<size_t>(rephAt)].flags & CH_REPH)) {
        // The reph goes behind the base and its matra but in front of modifiers and stress marks.
        // For 0930 094D 0915 093E 0902, to is 4 and the order becomes 0915 093E 0930 094D 0902.
        ptrdiff_t to = end;
        for (ptrdiff_t k = end - trailing; k < end; ++k) {
            if (rec[static_cast<size_t>(k)].cls > DEVA_MATRA_POST) {
                to = k;
                break;
            }
        }
        if (to - rephAt > 2)
            std::rotate(rec.begin() + rephAt, rec.begin() + rephAt + 2, rec.begin() + to);
    }
    if (syllable.flags & SYL_BELOW_RA) {
        // Turns the first flagged virama and RA into RA and virama. After the base the two are
        // swapped: 0915 094D 0930 becomes 0915 0930 094D. Before the base, as in 0915 094D 0930
        // 094D 0937, the flagged virama changes places with the one behind the RA, leaving a plain
        // virama after the first consonant.
        bool basePassed = false;
        for (ptrdiff_t k = start; k < end; ++k) {
            DevaRecord& r = rec[static_cast<size_t>(k)];
            if (r.flags & CH_BELOW_RA) {
                if (basePassed && k + 1 < end)
                    std::swap(r, rec[static_cast<size_t>(k) + 1]);
                else if (!basePassed && k + 2 < end)
                    std::swap(r, rec[static_cast<size_t>(k) + 2]);
                break;
            }
            if (r.flags & CH_BASE)
                basePassed = true;
        }
    }
}

// The kept glyphs of records [begin, end) and the record of each.
void devaReadGlyphs(const std::vector<DevaRecord>& rec, int begin, int end, GlyphIDArray& glyphs, std::vector<int>& at)
{
    // Records without a glyph are left out, so lookups see the surviving glyphs as neighbours;
    // at[] leads from a glyph index back to its record.
    glyphs.clear();
    at.clear();
    for (int k = begin; k < end; ++k) {
        if (rec[static_cast<size_t>(k)].glyph.hasGlyph()) {
            glyphs.push_back(rec[static_cast<size_t>(k)].glyph);
            at.push_back(k);
        }
    }
}

// Whether a feature may start at record k.
bool devaMayStart(uint32_t feature, const std::vector<DevaRecord>& rec, int k, int textEnd)
{
    // Only the record where a match would begin is tested here; the rest of the match is up to the
    // font's lookup.
    const DevaRecord& r = rec[static_cast<size_t>(k)];
    if (r.flags & CH_CLOSING_JOINER)
        return false;
    if (feature == otTag("rphf"))
        return (r.flags & CH_REPH) != 0;
    if (feature == otTag("blwf"))
        return (r.flags & CH_BELOW_RA) != 0;
    if (feature == otTag("half")) {
        if (!(r.flags & CH_CONSONANT) || k + 1 >= textEnd)
            return false;
        // Consonants before the base may always take their half form. The base may do so if the
        // next kept record stands before a ZWJ: 0915 094D 200D gives a half form, 0915 094D alone
        // keeps the full letter.
        if (!(r.flags & CH_BASE))
            return true;
        for (int n = k + 1; n < textEnd; ++n) {
            if (rec[static_cast<size_t>(n)].glyph.hasGlyph())
                return (rec[static_cast<size_t>(n)].flags & CH_BEFORE_ZWJ) != 0;
        }
        return true;
    }
    return true;
}

// Applied in this order, each feature matching the glyphs that earlier ones left behind, so moving
// a tag changes what later lookups can find.
constexpr uint32_t kDevaGsub[] = { otTag("nukt"), otTag("akhn"), otTag("rphf"), otTag("blwf"), otTag("half"),
    otTag("vatu"), otTag("pres"), otTag("abvs"), otTag("blws"), otTag("psts"), otTag("haln") };
// devanagariProc passes the number of tags as a literal 3, which must change together with this
// list.
constexpr uint32_t kDevaGpos[] = { otTag("abvm"), otTag("blwm"), otTag("dist") };

// Runs the substitution features over one syllable; lookup outputs longer
// than their match get records of their own. Answers whether anything was
// substituted; syllable.length follows inserted records.
bool devaSubstitute(const KwFontService_NS::FS_GSUBGPOSInfo* info, std::vector<DevaRecord>& rec, DevaSyllable& syllable)
{
    GlyphIDArray glyphs;
    GlyphIDArray output;
    GlyphIDArray output2;
    std::vector<int> at;
    bool changed = false;
    for (uint32_t feature : kDevaGsub) {
        if (feature == otTag("nukt") && !(syllable.flags & SYL_NUKTA))
            continue;
        if (feature == otTag("rphf") && !(syllable.flags & SYL_REPH))
            continue;
        if (!FS_FontInfo::hasGSUBFeature(info, feature))
            continue;
        devaReadGlyphs(rec, syllable.start, syllable.start + syllable.length, glyphs, at);
        for (int i = 0; i < glyphs.size();) {
            // Gates look at the text's records: the half form of the base
            // asks for the next kept character of the whole text.
            if (!devaMayStart(feature, rec, at[static_cast<size_t>(i)], static_cast<int>(rec.size()))) {
                ++i;
                continue;
            }
            int end = i;
            output.clear();
            output2.clear();
            const int produced = FS_FontInfo::processGSUB(info, feature, glyphs, end, output, output2, 1);
            // No output, or an end that did not move, counts as no match; stepping on by one keeps
            // the loop from standing still.
            if (produced <= 0 || end <= i) {
                ++i;
                continue;
            }
            changed = true;
            const int matched = std::min(end, glyphs.size()) - i;
            const int written = std::min(produced, output.size());
            const int lastMatched = at[static_cast<size_t>(i + matched - 1)];
            // Outputs overwrite the matched records from the left and leftover records are
            // emptied. With three glyphs matched and one written, the first record holds the
            // ligature and the other two hold kNoGlyph.
            for (int k = 0; k < std::min(written, matched); ++k)
                rec[static_cast<size_t>(at[static_cast<size_t>(i + k)])].glyph = output[k];
            for (int k = written; k < matched; ++k)
                rec[static_cast<size_t>(at[static_cast<size_t>(i + k)])].glyph.glyphID = Shaping::kNoGlyph;
            if (written > matched) {
                // Added records have zero units and no flags, so they claim no text and cannot
                // start 'rphf', 'blwf' or 'half'.
                std::vector<DevaRecord> added(static_cast<size_t>(written - matched));
                for (int k = matched; k < written; ++k)
                    added[static_cast<size_t>(k - matched)].glyph = output[k];
                rec.insert(rec.begin() + lastMatched + 1, added.begin(), added.end());
                syllable.length += written - matched;
            }
            // Emptied or inserted records make both glyphs and at[] stale, so they are read again
            // before the scan goes on behind the output.
            devaReadGlyphs(rec, syllable.start, syllable.start + syllable.length, glyphs, at);
            i += std::max(1, written);
        }
    }
    return changed;
}

// Writes a syllable's records over its positions [from, from + count).
// Glyphs in text order take their own code units; a reordered syllable is
// one cluster, its first glyph standing for all its code units, so that
// the text of the glyphs reads as written.
void devaWriteBack(const RyFont& font, const std::vector<DevaRecord>& rec, const DevaSyllable& syllable,
    std::vector<GlyphIDPosition>& positions, int from, int count, bool reordered)
{
    std::vector<GlyphIDPosition> written(static_cast<size_t>(syllable.length));
    int pending = 0;
    int all = 0;
    int firstKept = -1;
    // Walking backwards lets the units of glyphless records gather in pending until the nearest
    // kept glyph before them takes them. A ligature over three letters gets 1 + 2 = 3.
    for (int k = syllable.length; k-- > 0;) {
        const DevaRecord& r = rec[static_cast<size_t>(syllable.start + k)];
        GlyphIDPosition& position = written[static_cast<size_t>(k)];
        // Joiners lose their glyph even if the font has one for them, but their units still count.
        if (devaIsJoiner(r.cls) || !r.glyph.hasGlyph()) {
            position.clearGlyph();
            pending += r.units;
            continue;
        }
        const auto cls = font.getGlyphClassDef(r.glyph.glyphID);
        const bool zeroAdvance = cls == KwFontService_NS::GLYPHCLASS_MARK
            || (r.units && u_charDirection(r.code) == U_DIR_NON_SPACING_MARK);
        position.setGlyph(r.glyph.glyphID, cls, font.getGlyphWidthRaw(r.glyph.glyphID), zeroAdvance);
        position.setCorrespondLength(r.units + pending);
        all += r.units + pending;
        pending = 0;
        firstKept = k;
    }
    // In a reordered syllable glyph order no longer follows the text, so single lengths would
    // point at the wrong characters. For 0915 093F the matra glyph, now first, takes 2 and the
    // consonant 0.
    if (reordered && firstKept >= 0) {
        for (GlyphIDPosition& position : written)
            position.setCorrespondLength(0);
        written[static_cast<size_t>(firstKept)].setCorrespondLength(all + pending);
    }
    // The range may grow, which moves all positions behind it; the caller therefore has to work
    // from the end of the run.
    positions.erase(positions.begin() + from, positions.begin() + from + count);
    positions.insert(positions.begin() + from, written.begin(), written.end());
}

} // namespace

// Answers false when the string or font is absent or the glyphs cannot be made. A font without
// substitutions for 'deva' counts as success and leaves the glyphs as makeGlyphIDInfo set them.
bool RyText::devanagariProc(RyStringWithGlyphInfo* string)
{
    RyFont* font = createFont();
    if (!string || !font || !string->makeGlyphIDInfo(font, nullptr))
        return false;
    const KwFontService_NS::FS_GSUBGPOSInfo* info = font->getGSUBGPOSInfo(otTag("deva"));
    if (!FS_FontInfo::hasGSUBInfo(info))
        return true;

    // One record per glyph position, that is per code point.
    const UnicodeString& text = string->getReplacedText();
    std::vector<GlyphIDPosition>& positions = string->getGlyphIDInfo();
    std::vector<DevaRecord> rec;
    rec.reserve(positions.size());
    // The second condition keeps positions[rec.size()] in range should there be fewer positions
    // than code points.
    for (int i = 0; i < text.length() && rec.size() < positions.size(); i = text.moveIndex32(i, 1)) {
        DevaRecord r;
        r.code = text.char32At(i);
        r.cls = devaClassOf(r.code);
        r.units = 1;
        r.glyph = positions[rec.size()].getGlyphIDClassPair();
        rec.push_back(r);
    }
    const int n = static_cast<int>(rec.size());
    std::vector<DevaSyllable> syllables;
    devaCutSyllables(rec, syllables);
    if (n > 0) {
        const int flags = string->getCtrlFlag();
        // A joiner beyond the run's end acts on the last record as one inside the run would. This
        // has to happen before the loop below, as the reph test and the half-form gate read these
        // flags.
        if (flags & TEXT_NEXT_ZWJ)
            rec.back().flags |= CH_BEFORE_ZWJ;
        if (flags & TEXT_NEXT_ZWNJ)
            rec.back().flags |= CH_BEFORE_ZWNJ;
    }

    const unsigned short dottedCircle = font->getGlyphIDCash(0x25CC);
    // Each syllable's shaping: records inserted into one syllable move the
    // ones after it, so the syllables keep the offset of the records.
    std::vector<int> recordStart(syllables.size());
    // The positions still have their old layout at write-back time, so the unshifted start and the
    // old length are kept beside the changing syllable.
    std::vector<int> originalLength(syllables.size());
    std::vector<bool> touched(syllables.size(), false);
    std::vector<bool> reorderedSyllable(syllables.size(), false);
    int shift = 0;
    for (size_t s = 0; s < syllables.size(); ++s) {
        DevaSyllable& syllable = syllables[s];
        recordStart[s] = syllable.start;
        originalLength[s] = syllable.length;
        // If a dotted circle was inserted into a first syllable of length 1, the second one starts
        // at record 2 while its recordStart stays 1.
        syllable.start += shift;
        const int before = syllable.length;
        if (syllable.flags & SYL_INVALID) {
            if (dottedCircle != Shaping::kNoGlyph) {
                // The circle goes in front of the mark, but behind a pre-base matra, which is
                // drawn to the left of its base. The search ends inside the syllable, because an
                // invalid one always has a mark after its joiners.
                int at = syllable.start;
                while (devaIsJoiner(rec[static_cast<size_t>(at)].cls))
                    ++at;
                if (rec[static_cast<size_t>(at)].cls == DEVA_MATRA_PRE)
                    ++at;
                DevaRecord circle;
                circle.code = 0x25CC;
                circle.glyph = GlyphIDClassPair(dottedCircle, font->getGlyphClassDef(dottedCircle));
                rec.insert(rec.begin() + at, circle);
                ++syllable.length;
                touched[s] = true;
            }
        } else if (!(syllable.flags & SYL_STANDALONE)) {
            devaAnalyse(rec, syllable);
            devaReorder(rec, syllable);
            const bool reordered = (syllable.flags & (SYL_PRE_MATRA | SYL_REPH | SYL_BELOW_RA)) != 0;
            const bool substituted = devaSubstitute(info, rec, syllable);
            // A closing joiner alone is reason enough to write back, since that is where its glyph
            // is removed.
            touched[s] = reordered || substituted || (syllable.flags & SYL_JOINER);
            reorderedSyllable[s] = reordered;
        }
        shift += syllable.length - before;
    }

    // Back into the positions from the last syllable, so that the earlier
    // ones keep their places; then the marks are positioned per syllable.
    int firstChanged = -1;
    for (size_t s = syllables.size(); s-- > 0;) {
        const DevaSyllable& syllable = syllables[s];
        const int from = recordStart[s];
        int count = originalLength[s];
        if (touched[s]) {
            devaWriteBack(*font, rec, syllable, positions, from, count, reorderedSyllable[s]);
            count = syllable.length;
            // The loop runs downwards, so the last assignment leaves the lowest changed position.
            firstChanged = from;
        }
        // Each call is limited to one syllable, so marks cannot attach across a syllable border.
        // Syllables that were not rewritten are positioned too.
        if (!(syllable.flags & SYL_STANDALONE))
            Shaping::applyGposFeatures(info, kDevaGpos, 3, positions, false, nullptr, from, from + count);
    }
    // The minimum keeps an earlier substitution already recorded on the string.
    if (firstChanged >= 0)
        string->setFirstSubstituted(std::min(string->getFirstSubstituted(), firstChanged));
    string->setSubstitutedType(SUBST_DEVANAGARI);
    return true;
}

} // namespace RynText
