/*
 * Checks the process-wide name table that maps texts to small integer ids and back. Built-in names
 * have fixed ids from 0 up to KN__BUILTIN_COUNT, and texts interned later get the ids that follow.
 * The tests share one table that keeps what they add, so they use texts with their own prefixes
 * and compare against sizes taken at their start instead of fixed totals. Beyond single lookups
 * they cover interning from several threads at once, the time taken to load many long names, and
 * generated ids.
 */
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwName.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <vector>

using namespace KwCommonNS;

namespace {

// A text becomes a name only when asked for by name: interning is for good.
static_assert(!std::is_convertible_v<const UnicodeString&, KwName>);
// The three checks cover the implicit route for UnicodeString, UTF-16 and UTF-8 literals; a
// function taking a KwName therefore can't be handed a text by accident and grow the table.
static_assert(!std::is_convertible_v<const char16_t*, KwName>);
static_assert(!std::is_convertible_v<const char*, KwName>);
// Construction by an explicit KwName(text) must still work; the tests below depend on it.
static_assert(std::is_constructible_v<KwName, const UnicodeString&>);
static_assert(std::is_constructible_v<KwName, const char*>);
// A constant already has its id, so it may convert silently, as in comparisons with KN_block.
static_assert(std::is_convertible_v<KwNameEnum, KwName>);
// A name is no bigger than its int32_t id. A pointer or a cached text added to the class would
// break this, and with it the low cost of copying names.
static_assert(sizeof(KwName) == 4);

// One row ties a constant to its number and its text, so a change to any of the three shows up as
// a mismatch.
struct FixedName {
    KwNameEnum id;
    // The number is written out instead of taken from the constant, since comparing the constant
    // with itself would never notice a renumbering.
    int32_t value;
    // The text as UTF-8. It can't be derived from the constant: KN_kwr_ligature stands for
    // "ligature" and KN__text for "#text".
    const char* text;
};

// Ids other modules and stored files rely on; each must keep its value and text.
constexpr FixedName kFixedNames[] = {
    { KN__empty, 0, "" },
    { KN_AbsoluteViewportArea, 5, "AbsoluteViewportArea" },
    { KN_BlockArea, 18, "BlockArea" },
    { KN_BlockViewportArea, 19, "BlockViewportArea" },
    { KN_GlyphArea, 64, "GlyphArea" },
    { KN_GraphicArea, 65, "GraphicArea" },
    { KN_GraphicViewportArea, 66, "GraphicViewportArea" },
    { KN_InlineArea, 87, "InlineArea" },
    { KN_LeaderArea, 102, "LeaderArea" },
    { KN_LineArea, 104, "LineArea" },
    { KN_ListBlockArea, 105, "ListBlockArea" },
    { KN_PageViewportArea, 125, "PageViewportArea" },
    { KN_TableAndCaptionArea, 150, "TableAndCaptionArea" },
    { KN_TableArea, 151, "TableArea" },
    { KN_TableCaptionArea, 152, "TableCaptionArea" },
    { KN_TableCellArea, 154, "TableCellArea" },
    { KN_TableRowArea, 157, "TableRowArea" },
    { KN_TableRowGroupArea, 158, "TableRowGroupArea" },
    { KN_TableViewportArea, 159, "TableViewportArea" },
    { KN_TextArea, 161, "TextArea" },
    { KN__text, 188, "#text" },
    { KN_all, 210, "all" },
    { KN_kwr_alternate_glyph, 214, "alternate-glyph" },
    { KN_kwr_alternate_text, 216, "alternate-text" },
    { KN_kwr_annotation_color, 220, "annotation-color" },
    { KN_kwr_annotation_font_family, 224, "annotation-font-family" },
    { KN_kwr_annotation_font_size, 225, "annotation-font-size" },
    { KN_kwr_annotation_text_color, 234, "annotation-text-color" },
    { KN_kwr_placeholder_page_number, 249, "placeholder-page-number" },
    { KN_kwr_placeholder_prefix, 250, "placeholder-prefix" },
    { KN_auto, 252, "auto" },
    { KN_kwr_auto_punctuation_justify, 260, "auto-punctuation-justify" },
    { KN_base, 281, "base" },
    { KN_bidi_override, 296, "bidi-override" },
    { KN_black, 298, "black" },
    { KN_block_progression_dimension, 310, "block-progression-dimension" },
    { KN_border_separation, 352, "border-separation" },
    { KN_change_bar_color, 411, "change-bar-color" },
    { KN_character, 417, "character" },
    { KN_chart, 420, "chart" },
    { KN_color, 437, "color" },
    { KN_column, 440, "column" },
    { KN_column_count, 441, "column-count" },
    { KN_column_rule_color, 446, "column-rule-color" },
    { KN_column_width, 451, "column-width" },
    { KN_condense, 453, "condense" },
    { KN_common_ligatures, 462, "common-ligatures" },
    { KN_kwr_destination_view, 517, "destination-view" },
    { KN_kwr_diagonal_border_color, 521, "diagonal-border-color" },
    { KN_direction, 527, "direction" },
    { KN_empty_cells, 554, "empty-cells" },
    { KN_error_if_overflow, 572, "error-if-overflow" },
    { KN_external_destination, 584, "external-destination" },
    { KN_float, 644, "float" },
    { KN_flow, 648, "flow" },
    { KN_flow_name, 653, "flow-name" },
    { KN_fo, 658, "fo" },
    { KN_folio_prefix, 660, "folio-prefix" },
    { KN_folio_suffix, 661, "folio-suffix" },
    { KN_font_family, 664, "font-family" },
    { KN_footnote, 675, "footnote" },
    { KN_footnote_body, 677, "footnote-body" },
    { KN_kwr_footnote_number, 679, "footnote-number" },
    { KN_kwr_footnote_number_citation, 680, "footnote-number-citation" },
    { KN_format, 693, "format" },
    { KN_grouping_separator, 734, "grouping-separator" },
    { KN_grouping_size, 735, "grouping-size" },
    { KN_height, 741, "height" },
    { KN_hide, 743, "hide" },
    { KN_ns_layout, 757, "http://www.corvane.example/loomset/ns/area-layout" },
    { KN_ns_area_tree, 758, "http://www.corvane.example/loomset/ns/area-tree" },
    { KN_ns_extension, 759, "http://www.corvane.example/loomset/ns/extensions" },
    { KN_ns_settings, 760, "http://www.corvane.example/loomset/ns/settings" },
    { KN_ns_mathml, 761, "http://www.w3.org/1998/Math/MathML" },
    { KN_ns_xslfo, 762, "http://www.w3.org/1999/XSL/Format" },
    { KN_ns_xslt, 763, "http://www.w3.org/1999/XSL/Transform" },
    { KN_ns_svg, 764, "http://www.w3.org/2000/svg" },
    { KN_hyphenation_character, 772, "hyphenation-character" },
    { KN_id, 783, "id" },
    { KN_inline, 826, "inline" },
    { KN_inline_container, 827, "inline-container" },
    { KN_inline_progression_dimension, 828, "inline-progression-dimension" },
    { KN_internal_destination, 840, "internal-destination" },
    { KN_intrinsic_scale_value, 841, "intrinsic-scale-value" },
    { KN_kwr_japanese_glyph_variant, 855, "japanese-glyph-variant" },
    { KN_kansuji, 864, "kansuji" },
    { KN_kwr_kansuji_digits, 865, "kansuji-digits" },
    { KN_kansuji_if_vertical, 866, "kansuji-if-vertical" },
    { KN_kwr_kansuji_letter, 867, "kansuji-letter" },
    { KN_kwr_kansuji_separator, 868, "kansuji-separator" },
    { KN_kwr_kansuji_style, 869, "kansuji-style" },
    { KN_letter_spacing, 922, "letter-spacing" },
    { KN_letter_value, 923, "letter-value" },
    { KN_kwr_ligature, 926, "ligature" },
    { KN_kwr_line_number_offset, 952, "line-number-offset" },
    { KN_kwr_line_number_color, 960, "line-number-color" },
    { KN_kwr_line_number_font_family, 962, "line-number-font-family" },
    { KN_kwr_line_number_font_size, 963, "line-number-font-size" },
    { KN_lr_tb, 1001, "lr-tb" },
    { KN_ltr, 1003, "ltr" },
    { KN_marker, 1011, "marker" },
    { KN_marker_class_name, 1012, "marker-class-name" },
    { KN_master_name, 1014, "master-name" },
    { KN_master_reference, 1015, "master-reference" },
    { KN_maximum, 1022, "maximum" },
    { KN_minimum, 1052, "minimum" },
    { KN_name, 1070, "name" },
    { KN_none, 1097, "none" },
    { KN_kwr_number_transform, 1109, "number-transform" },
    { KN_kwr_number_type, 1110, "number-type" },
    { KN_optimum, 1122, "optimum" },
    { KN_kwr_origin_id, 1126, "origin-id" },
    { KN_outline_color, 1129, "outline-color" },
    { KN_kwr_outline_title, 1137, "outline-title" },
    { KN_overflow, 1146, "overflow" },
    { KN_kwr_overflow_condense, 1147, "overflow-condense" },
    { KN_page, 1169, "page" },
    { KN_page_and_column, 1170, "page-and-column" },
    { KN_page_number, 1177, "page-number" },
    { KN_page_number_citation, 1178, "page-number-citation" },
    { KN_page_number_citation_last, 1179, "page-number-citation-last" },
    { KN_page_sequence, 1183, "page-sequence" },
    { KN_kwr_absolute_page_number, 1207, "absolute-page-number" },
    { KN_position, 1216, "position" },
    { KN_kwr_printer_bin, 1224, "printer-bin" },
    { KN_kwr_printer_duplex, 1225, "printer-duplex" },
    { KN_kwr_punctuation_spacing, 1240, "punctuation-spacing" },
    { KN_punctuation_trim, 1241, "punctuation-trim" },
    { KN_ref_id, 1252, "ref-id" },
    { KN_reference_orientation, 1255, "reference-orientation" },
    { KN_region_name, 1261, "region-name" },
    { KN_replace, 1280, "replace" },
    { KN_retrieve_boundary, 1287, "retrieve-boundary" },
    { KN_retrieve_boundary_within_table, 1288, "retrieve-boundary-within-table" },
    { KN_retrieve_class_name, 1289, "retrieve-class-name" },
    { KN_retrieve_marker, 1290, "retrieve-marker" },
    { KN_retrieve_position, 1291, "retrieve-position" },
    { KN_retrieve_position_within_table, 1292, "retrieve-position-within-table" },
    { KN_retrieve_table_marker, 1293, "retrieve-table-marker" },
    { KN_kwr_reverse_diagonal_border_color, 1295, "reverse-diagonal-border-color" },
    { KN_kwr_revision_bar_color, 1298, "revision-bar-color" },
    { KN_rtl, 1322, "rtl" },
    { KN_scale_option, 1335, "scale-option" },
    { KN_scaling_value_citation, 1340, "scaling-value-citation" },
    { KN_sheet, 1352, "sheet" },
    { KN_show_destination, 1355, "show-destination" },
    { KN_small_caps, 1374, "small-caps" },
    { KN_kwr_space_preservation, 1379, "space-preservation" },
    { KN_space_after, 1384, "space-after" },
    { KN_kwr_space_after_punctuation, 1385, "space-after-punctuation" },
    { KN_space_before, 1386, "space-before" },
    { KN_kwr_space_between_digit_and_punctuation, 1388, "space-between-digit-and-punctuation" },
    { KN_space_end, 1390, "space-end" },
    { KN_space_start, 1391, "space-start" },
    { KN_span, 1392, "span" },
    { KN_static_content, 1417, "static-content" },
    { KN_kwr_suppress_duplicate_citation, 1431, "suppress-duplicate-citation" },
    { KN_table, 1440, "table" },
    { KN_table_and_caption, 1441, "table-and-caption" },
    { KN_table_body, 1443, "table-body" },
    { KN_table_caption, 1444, "table-caption" },
    { KN_table_cell, 1445, "table-cell" },
    { KN_table_column, 1446, "table-column" },
    { KN_table_footer, 1447, "table-footer" },
    { KN_table_header, 1449, "table-header" },
    { KN_table_row, 1453, "table-row" },
    { KN_tb_lr, 1458, "tb-lr" },
    { KN_tb_rl, 1461, "tb-rl" },
    { KN_kwr_table_and_caption_align, 1468, "table-and-caption-align" },
    { KN_kwr_text_autospace_width, 1471, "text-autospace-width" },
    { KN_text_justify, 1477, "text-justify" },
    { KN_text_kashida_space, 1478, "text-kashida-space" },
    { KN_target_id, 1508, "target-id" },
    { KN_traditional, 1512, "traditional" },
    { KN_usage_context_of_suppress_at_line_break, 1541, "usage-context-of-suppress-at-line-break" },
    { KN_value, 1554, "value" },
    { KN_voice_family, 1560, "voice-family" },
    { KN_white, 1564, "white" },
    { KN_wrapper, 1582, "wrapper" },
    { KN_writing_mode, 1583, "writing-mode" },
    { KN_xsl_region_body, 1613, "xsl-region-body" },
    { KN_xyz, 1626, "xyz" },
    { KN_z_index, 1630, "z-index" },
    { KN_allow_end, 1692, "allow-end" },
    { KN_body, 1727, "body" },
    { KN_cid, 1776, "cid" },
    { KN_column_span, 1797, "column-span" },
    { KN_force_end, 1870, "force-end" },
    { KN_gid, 1884, "gid" },
    { KN_html, 1906, "html" },
    { KN_ns_chartml, 1910, "http://www.corvane.example/loomset/ns/chart" },
    { KN_ns_xlink, 1914, "http://www.w3.org/1999/xlink" },
    { KN_kwr_remove_leading_linefeed, 1926, "remove-leading-linefeed" },
    { KN_inline_table_cell, 1936, "inline-table-cell" },
    { KN_ruby, 2055, "ruby" },
    { KN_start_except_first, 2081, "start-except-first" },
    { KN_kwr_suppress_prefix, 2088, "suppress-prefix" },
    { KN_kwr_suppress_folio_suffix, 2089, "suppress-folio-suffix" },
    { KN_kwr_text_replace, 2113, "text-replace" },
    { KN_overflow_wrap, 2155, "overflow-wrap" },
    { KN_all_petite_caps, 2171, "all-petite-caps" },
    { KN_all_small_caps, 2172, "all-small-caps" },
    { KN_annotation, 2175, "annotation" },
    { KN_diagonal_fractions, 2183, "diagonal-fractions" },
    { KN_inline_size, 2193, "inline-size" },
    { KN_block_size, 2194, "block-size" },
    { KN_max_inline_size, 2196, "max-inline-size" },
    { KN_max_block_size, 2197, "max-block-size" },
    { KN_min_inline_size, 2199, "min-inline-size" },
    { KN_min_block_size, 2200, "min-block-size" },
    { KN_contain_intrinsic_inline_size, 2201, "contain-intrinsic-inline-size" },
    { KN_contain_intrinsic_block_size, 2202, "contain-intrinsic-block-size" },
    { KN_full_width, 2210, "full-width" },
    { KN_historical_forms, 2212, "historical-forms" },
    { KN_hojo_kanji, 2213, "hojo-kanji" },
    { KN_kwr_inline_annotation, 2216, "inline-annotation" },
    { KN_jis04, 2218, "jis04" },
    { KN_jis78, 2219, "jis78" },
    { KN_jis83, 2220, "jis83" },
    { KN_jis90, 2221, "jis90" },
    { KN_lining_nums, 2227, "lining-nums" },
    { KN_nlckanji, 2230, "nlckanji" },
    { KN_no_common_ligatures, 2231, "no-common-ligatures" },
    { KN_oldstyle_nums, 2232, "oldstyle-nums" },
    { KN_ornaments, 2233, "ornaments" },
    { KN_petite_caps, 2235, "petite-caps" },
    { KN_proportional_nums, 2236, "proportional-nums" },
    { KN_proportional_width, 2237, "proportional-width" },
    { KN_kwr_ruby_font_size, 2252, "ruby-font-size" },
    { KN_kwr_side_note_gap, 2256, "side-note-gap" },
    { KN_kwr_side_note_offset, 2257, "side-note-offset" },
    { KN_kwr_side_note_width, 2258, "side-note-width" },
    { KN_kwr_side_note_min_height, 2259, "side-note-min-height" },
    { KN_simplified, 2268, "simplified" },
    { KN_slashed_zero, 2270, "slashed-zero" },
    { KN_stacked_fractions, 2271, "stacked-fractions" },
    { KN_stylistic, 2274, "stylistic" },
    { KN_swash, 2276, "swash" },
    { KN_tabular_nums, 2279, "tabular-nums" },
    { KN_kwr_text_emphasis_offset, 2285, "text-emphasis-offset" },
    { KN_kwr_text_emphasis_size, 2289, "text-emphasis-size" },
    { KN_titling_caps, 2294, "titling-caps" },
    { KN_unicase, 2297, "unicase" },
};

TEST(KwNameTableTest, FixedIdsKeepTheirValuesAndTexts)
{
    // Checks each row three ways: constant to number, id to text, and text to id.
    for (const FixedName& f : kFixedNames) {
        // Inserting a constant in the middle of the enumeration shifts those after it: one new
        // entry before KN_auto would turn 252 into 253 and fail here.
        EXPECT_EQ(static_cast<int32_t>(f.id), f.value) << "case: " << f.text;
        EXPECT_EQ(KwName(f.id).toUTF8(), f.text) << "case: " << f.value;
        // Interns the text if it is missing from the built-in names; it would then get an id past
        // the built-in range and differ from the row's value.
        EXPECT_EQ(KwName(f.text).getID(), f.value) << "case: " << f.text;
    }
}

TEST(KwNameTableTest, BuiltInTableIsDenseUniqueAndRoundTrips)
{
    std::unordered_set<std::string> seen;
    // Visits all ids below the count, including those that kFixedNames doesn't list.
    for (int32_t id = 0; id < KN__BUILTIN_COUNT; ++id) {
        const UnicodeString& text = KwNameTable::getSharedNameString(id);
        // Id 0 is the empty name and must be the sole one with an empty text; a hole in the table
        // would show up here as a second one.
        EXPECT_EQ(text.isEmpty(), id == 0) << "text at id " << id;
        std::string utf8;
        text.toUTF8String(utf8);
        // insert() reports false in second when the text was there before. If two ids shared a
        // text, a lookup by that text could return just one of them.
        EXPECT_TRUE(seen.insert(utf8).second) << "text used twice: " << utf8 << " at " << id;
        // The interning lookup must find the existing entry rather than add another one.
        EXPECT_EQ(KwNameTable::getSharedNameEnum(text).getID(), id) << "case: " << utf8;
        // The lookup that doesn't intern has to agree with the interning one for built-in texts.
        EXPECT_EQ(KwNameTable::findSharedNameEnum(text).getID(), id) << "case: " << utf8;
    }
    // At least, not exactly, because other tests in the same process may have interned names
    // already.
    EXPECT_GE(KwNameTable::size(), static_cast<int32_t>(KN__BUILTIN_COUNT));
}

TEST(KwNameTableTest, NamesAreCaseSensitiveAndUnknownIdsHaveNoText)
{
    // "block" is built in, so folding case during lookup would make these two equal.
    EXPECT_NE(KwName("BLOCK"), KwName(KN_block));
    // Ids outside the table, negative or up to the largest int32_t, give the empty text instead of
    // reading past the store.
    EXPECT_TRUE(KwNameTable::getSharedNameString(-1).isEmpty());
    EXPECT_TRUE(KwNameTable::getSharedNameString(0x7fffffff).isEmpty());
    EXPECT_TRUE(KwName::fromRaw(0x7ffffff0).toString().isEmpty());
    // fromRaw keeps the number as it is, even when no text belongs to it. A name can therefore
    // have an empty text and still not be the empty name, whose id is 0.
    EXPECT_EQ(KwName::fromRaw(0x7ffffff0).getID(), 0x7ffffff0);
    EXPECT_TRUE(KwName(UnicodeString()).isEmpty());
    // Holds as long as no other code in the process interns this text, so it must not be reused in
    // another test.
    EXPECT_TRUE(KwNameTable::findSharedNameEnum(u"never-interned-text-7c1f").isEmpty());
}

TEST(KwNameTableTest, NewTextsGetIdsAboveTheBuiltInRangeInOrder)
{
    // Neither text may have been interned separately before, and nothing may intern another name
    // between these two lines, or the ids would not be neighbours.
    KwName a(u"kwnametest-first-new-text");
    KwName b(u"kwnametest-second-new-text");
    EXPECT_GE(a.getID(), static_cast<int32_t>(KN__BUILTIN_COUNT));
    // New ids are handed out one after another without gaps, which the size check in the threaded
    // test also builds on.
    EXPECT_EQ(b.getID(), a.getID() + 1);
    // Asking again returns the id from the first time and doesn't use up a new one.
    EXPECT_EQ(KwName(u"kwnametest-first-new-text"), a);
    EXPECT_EQ(a.toUTF8(), "kwnametest-first-new-text");
}

TEST(KwNameTableTest, InterningFromSeveralThreadsGivesOneIdPerText)
{
    // Enough texts to fill several chunks of the store and grow its index
    // while other threads read.
    constexpr int kThreads = 8;
    constexpr int kTexts = 6000;
    // Taken before the threads start. The final size check needs all 6000 texts to be new at this
    // point, so their prefix must stay reserved for this test.
    const int32_t before = KwNameTable::size();
    // Both tables get their full size up front and are indexed by thread first. Each thread writes
    // just its own row and nothing is reallocated, so the rows need no lock.
    std::vector<std::vector<int32_t>> ids(kThreads, std::vector<int32_t>(kTexts));
    // Holds the address at which each thread first saw a text, to compare once the table has
    // grown.
    std::vector<std::vector<const UnicodeString*>> texts(
        kThreads, std::vector<const UnicodeString*>(kTexts));
    std::vector<std::thread> threads;
    // Holds the threads back until all have been created, so that they compete for the same new
    // texts instead of running one after another.
    std::atomic<bool> go { false };
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads start; the other
        // variables are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([t, &ids, &texts, &go] {
            while (!go.load())
                std::this_thread::yield();
            // Each thread walks the texts in its own order and reads back
            // built-in names and its own earlier names in between.
            for (int k = 0; k < kTexts; ++k) {
                // Thread 1 visits 13, 20, 27 and so on. Being coprime, the step reaches every
                // index exactly once, so each row is completely filled; a step sharing a factor
                // with kTexts would leave zeros and null pointers behind.
                int i = (k * 7 + t * 13) % kTexts; // 7 and kTexts are coprime
                UnicodeString text(u"kwnametest-thread-text-");
                text += UnicodeString::fromUTF8(std::to_string(i));
                KwName name(text);
                ids[t][i] = name.getID();
                // Keeps the address of the table's own text, not of a copy. The local name is gone
                // after this pass, so this relies on toString() returning a reference to storage
                // outside the name.
                texts[t][i] = &name.toString();
                // Reads a built-in name while other threads are adding entries.
                EXPECT_EQ(KwName(KN_table).toUTF8(), "table");
                if (k % 16 == 0) {
                    // The index this thread handled at step k / 2, so its slot is already filled.
                    // For t = 1 and k = 16 it is 8 * 7 + 13 = 69, the same as i at step 8. At k =
                    // 0 it is the entry written just above.
                    int j = (k / 2 * 7 + t * 13) % kTexts;
                    // Looks the text up through the stored address, which tests both that the text
                    // is still readable and that the index still finds it during growth.
                    EXPECT_EQ(KwNameTable::findSharedNameEnum(*texts[t][j]).getID(), ids[t][j]);
                }
            }
        });
    }
    // Set after the last thread has been created. The joins that follow make the threads' writes
    // visible here, so the checks below read the rows without locks.
    go = true;
    for (std::thread& th : threads)
        th.join();

    std::unordered_set<int32_t> distinct;
    for (int i = 0; i < kTexts; ++i) {
        // Starts at 1 because thread 0 is the reference the others are compared with.
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(ids[t][i], ids[0][i]) << "text " << i;
        distinct.insert(ids[0][i]);
        // Rebuilds the name from its bare id, so the text has to come from the table.
        const KwName name = KwName::fromRaw(ids[0][i]);
        EXPECT_EQ(name.toUTF8(), "kwnametest-thread-text-" + std::to_string(i));
        // A text stays where it was first read, however much the table grew.
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(&name.toString(), texts[t][i]) << "text " << i;
    }
    // Agreement between threads isn't enough, as two texts could still share an id; the set would
    // then hold fewer than kTexts entries.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kTexts));
    // Threads racing to add the same text must not use up extra ids, so the table grows by the
    // number of texts and not by the number of attempts.
    EXPECT_EQ(KwNameTable::size(), before + kTexts);
}

// Documents whose element names are long and differ only in their last
// characters: every name is new to the table, so each costs a hash of the
// whole text. A hash that samples long texts puts them all in one bucket
// and makes loading quadratic.
TEST(KwNameTableTest, LongDistinctElementNamesLoadAboutAsFastAsShortOnes)
{
    // Large enough for bad hashing to stand out: with all names in one bucket, loading would take
    // about 800 million comparisons.
    constexpr int kElements = 40000;
    // Length of a whole long name, digits included.
    constexpr size_t kLongName = 128;
    // Each element takes about the same number of bytes in both documents:
    // the short one pads with attribute text what the long names take.
    auto document = [&](const std::string& stem, bool longNames) {
        // For i = 7 in run 0 the short name is "snt0-7" and gets 122 filler characters in its
        // attribute, while the long one is filled up to 128 characters and has an empty attribute.
        // An element takes 136 bytes either way, so the two times differ by the handling of names
        // and not by the amount of input.
        std::string xml = "<root>";
        // More than the 136 bytes an element needs, so appending doesn't reallocate the string.
        xml.reserve(size_t(kElements) * (2 * kLongName + 16));
        std::string name;
        for (int i = 0; i < kElements; ++i) {
            const std::string digits = std::to_string(i);
            name = stem;
            if (longNames) {
                // The filler goes before the digits and depends on position alone, so names with
                // equally many digits share everything up to them. Filling after the digits would
                // put the difference near the front and miss the case being tested.
                while (name.size() + digits.size() < kLongName)
                    name += char('a' + name.size() % 26);
            }
            name += digits;
            xml.append("<").append(name).append(" a=\"");
            if (!longNames)
                xml.append(kLongName - name.size(), 'x');
            xml.append("\"/>");
        }
        return xml + "</root>";
    };
    // Times loadXml alone: the XML is built by the caller, the document is created before the
    // clock starts, and it is destroyed after the result has been computed.
    auto loadSeconds = [](const std::string& xml) {
        KwPtr<KwDocument> doc = makeKw<KwDocument>();
        auto start = std::chrono::steady_clock::now();
        doc->loadXml(xml);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The best of two loads of fresh names each, against noise from other
    // work on the machine.
    double shortTime = 1e9, longTime = 1e9;
    // The run number in the stem keeps the second run's names apart from the first's, and the
    // leading s or l keeps short and long names apart.
    for (int run = 0; run < 2; ++run) {
        const std::string stem = "nt" + std::to_string(run) + "-";
        shortTime = std::min(shortTime, loadSeconds(document("s" + stem, false)));
        longTime = std::min(longTime, loadSeconds(document("l" + stem, true)));
    }
    // Allows four times the short time plus 0.05 s; a short load of 0.02 s gives a limit of 0.13
    // s. The fixed part keeps very quick loads from failing on timer noise, and the factor leaves
    // room for the honest cost of hashing longer texts.
    EXPECT_LT(longTime, 4 * shortTime + 0.05) << "short " << shortTime << " s, long " << longTime << " s";
}

TEST(KwNameTableTest, GeneratedIdsAreUniqueNames)
{
    // Both calls pass the same prefix, so the difference between the names has to come from
    // generateID itself.
    KwName a = KwName::generateID(u"FOBlock");
    KwName b = KwName::generateID(u"FOBlock");
    EXPECT_NE(a, b);
    EXPECT_GE(a.getID(), static_cast<int32_t>(KN__BUILTIN_COUNT));
    // Interning the generated text gives back the same id, so the text was entered in the table
    // and a later lookup by text will find it.
    EXPECT_EQ(KwName(a.toString()), a);
}

} // namespace
