/*
 * Folds font-variant keywords, one per call, into a few small packed words. Keywords that exclude
 * each other share a field, so the later call wins, while independent ones add up across calls.
 * Keywords that need a number store it beside their flag and are ignored when the number is below
 * 1. An unknown keyword changes nothing.
 */
#include <RynText/RyText.h>

#include <KwCommon/KwNameEnum.h>

namespace RynText {

using namespace KwCommonNS;

void RyText::FontVariants::setValue(KwName keyword, int value)
{
    const uint16_t index = static_cast<uint16_t>(value);
    // Indexes count from 1. With 0 or a negative value the keywords that need an index leave both
    // their flag and their stored index as they were.
    const bool indexed = value >= 1;
    // Clears the field before writing it, so of two rival keywords only the later stays. In
    // numerals, lining (1) then tabular gives 1 | 8 = 9; oldstyle after that gives (9 & ~0x3) | 2
    // = 10, with tabular kept.
    auto setBits = [](uint16_t& word, uint16_t mask, uint16_t bits) {
        word = static_cast<uint16_t>((word & ~mask) | bits);
    };
    // The three callers share one mode field and one alternateIndex, so mode and number must be
    // replaced together.
    auto setMode = [&](uint16_t mode) {
        if (!indexed)
            return;
        setBits(alternates, MODE_MASK, mode);
        alternateIndex = index;
    };
    switch (keyword.getID()) {
    case KN_common_ligatures:
        setBits(alternates, 0x3, 1);
        break;
    case KN_no_common_ligatures:
        setBits(alternates, 0x3, 2);
        break;
    case KN_small_caps:
        capitals = CAPS_SMALL;
        break;
    case KN_all_small_caps:
        capitals = CAPS_ALL_SMALL;
        break;
    case KN_petite_caps:
        capitals = CAPS_PETITE;
        break;
    case KN_all_petite_caps:
        capitals = CAPS_ALL_PETITE;
        break;
    case KN_titling_caps:
        capitals = CAPS_TITLING;
        break;
    case KN_unicase:
        capitals = CAPS_UNICASE;
        break;
    case KN_lining_nums:
        setBits(numerals, 0x3, 1);
        break;
    case KN_oldstyle_nums:
        setBits(numerals, 0x3, 2);
        break;
    case KN_proportional_nums:
        setBits(numerals, 0xC, 4);
        break;
    case KN_tabular_nums:
        setBits(numerals, 0xC, 8);
        break;
    case KN_diagonal_fractions:
        setBits(numerals, 0x30, 16);
        break;
    case KN_stacked_fractions:
        setBits(numerals, 0x30, 32);
        break;
    case KN_slashed_zero:
        // A lone bit outside the three two-bit fields, so later numeral keywords leave it set.
        numerals |= 0x40;
        break;
    case KN_historical_forms:
        alternates |= 0x4;
        break;
    case KN_stylistic:
        // Flag and index change together, so a set bit comes with a usable number. The index is
        // separate from those of swash, ornaments and annotation, which lets them combine.
        if (indexed) {
            alternates |= 0x8;
            stylisticIndex = index;
        }
        break;
    case KN_swash:
        if (indexed) {
            alternates |= 0x40;
            swashIndex = index;
        }
        break;
    case KN_ornaments:
        if (indexed) {
            alternates |= 0x80;
            ornamentsIndex = index;
        }
        break;
    case KN_annotation:
        if (indexed) {
            alternates |= 0x100;
            annotationIndex = index;
        }
        break;
    case KN_ruby:
        alternates |= 0x200;
        break;
    case KN_all:
        setMode(MODE_ALL_ALTERNATES);
        break;
    case KN_cid:
        setMode(MODE_GLYPH_BY_CID);
        break;
    case KN_gid:
        setMode(MODE_GLYPH_BY_ID);
        break;
    case KN_hojo_kanji:
        // The values are single bits but are assigned, not ORed: jis78 followed by traditional
        // leaves 128, not 130.
        eastAsian = 1;
        break;
    case KN_jis78:
        eastAsian = 2;
        break;
    case KN_jis83:
        eastAsian = 4;
        break;
    case KN_jis90:
        eastAsian = 8;
        break;
    case KN_jis04:
        eastAsian = 16;
        break;
    case KN_nlckanji:
        eastAsian = 32;
        break;
    case KN_simplified:
        eastAsian = 64;
        break;
    case KN_traditional:
        eastAsian = 128;
        break;
    case KN_full_width:
        setBits(width, 0x3, 1);
        break;
    case KN_proportional_width:
        setBits(width, 0x3, 2);
        break;
    default:
        break;
    }
}

} // namespace RynText
