#pragma once

#include <cstdint>

namespace RynEngine {

// Syntax and behaviour flags of a property-definition row (bit 0 and bits
// 29 to 31 stay clear).
namespace FPFlag {
constexpr uint32_t LIST = 1u << 1; // space-separated list of values
constexpr uint32_t CSV = 1u << 2; // comma-separated list of values
constexpr uint32_t CPLX = 1u << 3; // other compound syntax given as free text
constexpr uint32_t INT = 1u << 4; // integer
constexpr uint32_t NUM = 1u << 5; // real number
constexpr uint32_t LEN = 1u << 6; // length
constexpr uint32_t LRANGE = 1u << 7; // length range
constexpr uint32_t LCOND = 1u << 8; // length with conditionality
constexpr uint32_t BPIP = 1u << 9; // length pair by direction
constexpr uint32_t SPACE = 1u << 10; // space
constexpr uint32_t KEEP = 1u << 11; // keep
constexpr uint32_t ANGLE = 1u << 12;
constexpr uint32_t TIME = 1u << 13;
constexpr uint32_t FREQ = 1u << 14;
constexpr uint32_t COLOR = 1u << 15;
constexpr uint32_t CHAR = 1u << 16; // character
constexpr uint32_t STR = 1u << 17; // string
constexpr uint32_t NAME = 1u << 18;
constexpr uint32_t ID = 1u << 19; // id or idref
constexpr uint32_t LANG = 1u << 20; // language or script code
constexpr uint32_t URI = 1u << 21; // URI specification
constexpr uint32_t DPI = 1u << 22; // resolution
constexpr uint32_t NNEG = 1u << 23; // negative values are invalid
constexpr uint32_t INH = 1u << 24; // inherited
constexpr uint32_t PCT = 1u << 25; // percentage
constexpr uint32_t SH = 1u << 26; // shorthand
constexpr uint32_t EXT = 1u << 27; // extension property (FO side)
constexpr uint32_t TRAIT = 1u << 28; // area trait not derived from a property

constexpr uint32_t COMPLEX_MASK = LIST | CSV | CPLX;
constexpr uint32_t NUMBER_MASK = INT | NUM;
constexpr uint32_t LENGTH_MASK = LEN | LRANGE | LCOND | BPIP | SPACE;
constexpr uint32_t COMPOUND_MASK = LRANGE | LCOND | BPIP | SPACE | KEEP;
constexpr uint32_t STRING_ETC_MASK = CHAR | STR | NAME | ID | LANG | URI;
// Bits 4 to 15, 22 and 25: values are read with the numeric parser.
constexpr uint32_t NUMERIC_MASK = 0xFFF0u | DPI | PCT;
} // namespace FPFlag

// Vocabulary kinds of a row.
enum FPKind : int32_t {
    FP_KIND_BOTH = 0, // standard property of both vocabularies
    FP_KIND_FO = 1, // standard XSL-FO property
    FP_KIND_CSS = 2, // standard CSS property
    FP_KIND_EXT = 3, // extension property of both vocabularies
    FP_KIND_FO_EXT = 4, // extension property of the FO vocabulary only
    FP_KIND_CSS_EXT = 5, // extension property of CSS only
    FP_KIND_FO_EXT_CSS_STD = 6, // FO extension with a standard CSS form
    FP_KIND_FO_STD_CSS_EXT = 7, // FO property with a prefixed CSS form
    FP_KIND_XML = 8, // attribute in the XML namespace
    FP_KIND_TRAIT = 9, // area trait not derived from a property
};

// Property groups. The nine common property sets have the ids 31 to 39 in
// alphabetical order, the ids element classes list as their groups.
enum FPGroup : int32_t {
    FP_GROUP_NONE = 0,
    FP_GROUP_AREA_ALIGNMENT = 1,
    FP_GROUP_AREA_DIMENSION = 2,
    FP_GROUP_BLOCK_AND_LINE = 3,
    FP_GROUP_CHARACTER = 4,
    FP_GROUP_COLOR = 5,
    FP_GROUP_ABSOLUTE_POSITION = 31,
    FP_GROUP_ACCESSIBILITY = 32,
    FP_GROUP_AURAL = 33,
    FP_GROUP_BORDER_PADDING_BACKGROUND = 34,
    FP_GROUP_FONT = 35,
    FP_GROUP_HYPHENATION = 36,
    FP_GROUP_MARGIN_BLOCK = 37,
    FP_GROUP_MARGIN_INLINE = 38,
    FP_GROUP_RELATIVE_POSITION = 39,
    FP_GROUP_FLOAT = 40,
    FP_GROUP_KEEPS_AND_BREAKS = 41,
    FP_GROUP_LAYOUT = 42,
    FP_GROUP_LEADER_AND_RULE = 43,
    FP_GROUP_MISCELLANEOUS = 44,
    FP_GROUP_PAGINATION = 45,
    FP_GROUP_DYNAMIC_EFFECTS = 46,
    FP_GROUP_INDEXING = 47,
    FP_GROUP_MARKERS = 48,
    FP_GROUP_NUMBER_CONVERSION = 49,
    FP_GROUP_SHORTHAND = 50,
    FP_GROUP_TABLE = 51,
    FP_GROUP_WRITING_MODE = 52,
    FP_GROUP_COUNT = 53
};

// Trait-mapping classes; stored and reported, never decided on.
enum FPTraitMapping : int32_t {
    FP_TRAIT_MAPPING_NONE = 0,
    FP_TRAIT_MAPPING_ACTION,
    FP_TRAIT_MAPPING_DISAPPEARS,
    FP_TRAIT_MAPPING_FONT_SELECTION,
    FP_TRAIT_MAPPING_FORMATTING,
    FP_TRAIT_MAPPING_FORMATTING_AND_RENDERING,
    FP_TRAIT_MAPPING_MAGIC,
    FP_TRAIT_MAPPING_REFERENCE,
    FP_TRAIT_MAPPING_REFINE,
    FP_TRAIT_MAPPING_RENDERING,
    FP_TRAIT_MAPPING_SEE_PROSE,
    FP_TRAIT_MAPPING_SHORTHAND,
    FP_TRAIT_MAPPING_SPECIFICATION,
    FP_TRAIT_MAPPING_VALUE_CHANGE,
    FP_TRAIT_MAPPING_COUNT
};

// One row of the property-definition table (constant, compiled in).
struct FPTableRow {
    int32_t kind;
    int32_t name; // KwNameEnum id of the local name; 0 only in row 0
    const char* initial; // initial value text, possibly empty
    const char* keywords; // keywords separated by single spaces
    uint32_t flags;
    int32_t traitMapping; // FPTraitMapping
    int32_t group; // FPGroup
};

} // namespace RynEngine
