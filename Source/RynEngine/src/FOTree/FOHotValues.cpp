#include "FOHotValues.h"

namespace RynEngine {

int32_t FOHotValues::slotOf(KwNameEnum name)
{
    // Properties whose percentages refer to an area or to the formatting
    // context (dimensions, margins, paddings, indents, spaces, leader and
    // column widths), writing-mode and direction (worked out from the page
    // sequence) are not listed. The percentages of those listed refer to
    // the font size, the parent's line-height or nothing.
    switch (name) {
    case KN_font_family: return 0;
    case KN_font_weight: return 1;
    case KN_font_style: return 2;
    case KN_font_stretch: return 3;
    case KN_font_size: return 4;
    case KN_font_variant: return 5;
    case KN_font_size_adjust: return 6;
    case KN_language: return 7;
    case KN_country: return 8;
    case KN_script: return 9;
    case KN_white_space_treatment: return 10;
    case KN_white_space_collapse: return 11;
    case KN_usage_context_of_suppress_at_line_break: return 12;
    case KN_linefeed_treatment: return 13;
    case KN_wrap_option: return 14;
    case KN_column_count: return 15;
    case KN_text_align: return 16;
    case KN_text_align_last: return 17;
    case KN_relative_position: return 18;
    case KN_alignment_baseline: return 19;
    case KN_word_wrap: return 20;
    case KN_text_decoration: return 21;
    case KN_line_stacking_strategy: return 22;
    case KN_kwr_auto_punctuation_justify: return 23;
    case KN_text_justify: return 24;
    case KN_visibility: return 25;
    case KN_dominant_baseline: return 26;
    case KN_hanging_punctuation: return 27;
    case KN_box_sizing: return 28;
    case KN_kwr_line_break_mode: return 29;
    case KN_hyphenate: return 30;
    case KN_hyphenation_character: return 31;
    case KN_hyphenation_push_character_count: return 32;
    case KN_hyphenation_remain_character_count: return 33;
    case KN_kwr_hyphenation_minimum_word_length: return 34;
    case KN_hyphenation_ladder_count: return 35;
    case KN_kwr_hyphenate_hyphenated_word: return 36;
    case KN_word_break: return 37;
    case KN_kwr_ligature: return 38;
    case KN_kwr_japanese_glyph_variant: return 39;
    case KN_kwr_kerning_mode: return 40;
    case KN_color: return 41;
    case KN_kwr_overflow_condense: return 42;
    case KN_line_height_shift_adjustment: return 43;
    case KN_kwr_alternate_glyph: return 44;
    case KN_kwr_justify_nbsp: return 45;
    case KN_kwr_soft_hyphen_treatment: return 46;
    case KN_text_emphasis_style: return 47;
    case KN_score_spaces: return 48;
    case KN_punctuation_trim: return 49;
    case KN_glyph_orientation_horizontal: return 50;
    case KN_kwr_text_align_first: return 51;
    case KN_widows: return 52;
    case KN_orphans: return 53;
    case KN_line_height: return 54;
    case KN_text_altitude: return 55;
    case KN_text_depth: return 56;
    case KN_baseline_shift: return 57;
    case KN_alignment_adjust: return 58;
    case KN_keep_together: return 59;
    case KN_break_after: return 60;
    case KN_break_before: return 61;
    case KN_kwr_hyphenation_zone: return 62;
    default: return -1;
    }
}

} // namespace RynEngine
