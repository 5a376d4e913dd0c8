/*
 * Supplies the lookups behind two per-object caches of property values. FOHotValues turns a
 * property name into a fixed slot that indexes both its value array and its bitmap of known
 * answers, and its store asks holdsPercentage before keeping anything. FOInheritedCache uses a
 * separate numbering that comes from FPTable, with a map created on demand for properties that
 * have no number there. The two numberings are unrelated, so a slot from one must not index the
 * other.
 */
#include "FOHotValues.h"

#include "../Properties/FPTable.h"

namespace RynEngine {

// Each number must be unique and below SLOTS (128): two properties sharing one would read each
// other's answers. The number also picks the bit in known, so KN_space_after with slot 70 uses
// known[1], bit 6. A new property can take the next free number, 93.
int32_t FOHotValues::slotOf(KwNameEnum name)
{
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
    case KN_last_line_end_indent: return 63;
    case KN_start_indent: return 64;
    case KN_end_indent: return 65;
    case KN_text_indent: return 66;
    case KN_word_spacing: return 67;
    case KN_letter_spacing: return 68;
    case KN_space_before: return 69;
    case KN_space_after: return 70;
    case KN_space_start: return 71;
    case KN_space_end: return 72;
    case KN_keep_with_next: return 73;
    case KN_keep_with_previous: return 74;
    case KN_hyphenation_keep: return 75;
    case KN_text_transform: return 76;
    case KN_font_selection_strategy: return 77;
    case KN_z_index: return 78;
    case KN_display_align: return 79;
    case KN_intrusion_displace: return 80;
    case KN_span: return 81;
    case KN_clear: return 82;
    case KN_float: return 83;
    case KN_position: return 84;
    case KN_unicode_bidi: return 85;
    case KN_glyph_orientation_vertical: return 86;
    case KN_treat_as_word_space: return 87;
    case KN_suppress_at_line_break: return 88;
    case KN_kwr_condense_limit_font_size: return 89;
    case KN_kwr_condense_limit_font_stretch: return 90;
    case KN_background_color: return 91;
    case KN_text_shadow: return 92;
    // Callers must test for -1 before find or store, which index their arrays with the slot
    // unchecked.
    default: return -1;
    }
}

// The array gets one entry for each number FPTable can hand out, so find and set index it without
// a bounds check.
FOInheritedCache::FOInheritedCache()
    : values(new KwValue[static_cast<size_t>(FPTable::inheritedSlotCount())])
{
}

// An entry that is null counts as not kept, so no separate flag records which entries were set. A
// null passed to set therefore looks like a miss on the next call.
const KwValue* FOInheritedCache::find(KwName local) const
{
    const int32_t slot = FPTable::inheritedSlot(local.getID());
    // A negative slot means FPTable gives the property no number; the map is then consulted, if a
    // call to set has created it.
    const KwValue& v = slot >= 0 ? values[static_cast<size_t>(slot)]
        : others                 ? others->get(local)
                                 : KwValue::NULL_VALUE;
    return v.isNull() ? nullptr : &v;
}

// Overwrites an earlier value of the same property, including the one that a pointer from find
// refers to when the property has a slot.
void FOInheritedCache::set(KwName local, const KwValue& v)
{
    const int32_t slot = FPTable::inheritedSlot(local.getID());
    if (slot >= 0) {
        values[static_cast<size_t>(slot)] = v;
        return;
    }
    // The map is built on the first property without a number, so objects that never meet one
    // don't pay for it.
    if (!others)
        others = makeKw<KwNamedValueMap>();
    others->set(local, v);
}

// Returns a pointer into this cache, so the caller fills in the record in place. Null tells it to
// use find and set instead.
FOInheritedCache::WalkEnd* FOInheritedCache::walkEnd(KwName local)
{
    if (local == KN_line_height)
        return &lineHeightEnd;
    if (local == KN_leader_length)
        return &leaderLengthEnd;
    return nullptr;
}

// For a compound, one percentage among its items is enough: with a minimum of 10pt and an optimum
// of 50%, the second item makes the answer true and store drops the whole value.
bool FOHotValues::holdsPercentage(const KwValue& v)
{
    if (v.isPercentage())
        return true;
    // The named value map is read only after this test, since a simple value has no items to go
    // through.
    if (!v.isCompound())
        return false;
    const KwNamedValueMap* items = v.getNamedValueMap();
    for (int32_t i = 0; i < items->size(); ++i) {
        if (items->getValue(i).isPercentage())
            return true;
    }
    return false;
}

} // namespace RynEngine
