/*
 * Tests the sides of a box and translates them, and the property names built from them, between
 * writing-mode terms (before, after, start, end) and page terms (top, bottom, left, right). A side
 * is held by its name, and the position getIndex finds for it drives the tests, the writing-mode
 * table and the name look-ups. Property names are translated in three steps: findSplit takes a
 * name apart into prefix and side, the side is mapped, and concatName joins the two again. An
 * empty RySide or KwName is the answer where nothing fits. The tables are constants, so no call
 * has to come first.
 */
#include <RynEngine/Properties/RySide.h>

#include <cstddef>

namespace RynEngine {

namespace {

// The order must follow RySideEnum: the constructor indexes this array with an enum value, and
// getIndex turns a position here back into one.
constexpr KwNameEnum kSideNames[8] = {
    KN_before, KN_after, KN_start, KN_end, KN_top, KN_bottom, KN_left, KN_right,
};

// The absolute side of before, after, start and end in each base writing
// mode (lr-tb, rl-tb, tb-rl, bt-rl, lr-bt, rl-bt, tb-lr, bt-lr).
constexpr RySideEnum T = RY_SIDE_TOP, B = RY_SIDE_BOTTOM, L = RY_SIDE_LEFT, R = RY_SIDE_RIGHT;
// Row by writing mode, column by relative side. In row 2 (tb-rl) before is right and start is top.
// Each row names all four absolute sides once, which lets toRelative search it backwards.
constexpr RySideEnum kAbsolute[8][4] = {
    {T, B, L, R},
    {T, B, R, L},
    {R, L, T, B},
    {R, L, B, T},
    {B, T, L, R},
    {B, T, R, L},
    {L, R, T, B},
    {L, R, B, T},
};

// Side-specific names. concat: made by concatName; split: taken apart by
// getSideFromName and removeSideFromName.
struct SideName {
    // The two flags differ where a pair of prefix and side has more than one name. KN_margin with
    // before is joined to KN_space_before, yet KN_margin_before, which is not joined from
    // anything, can still be taken apart.
    KwNameEnum prefix;
    RySideEnum side;
    KwNameEnum name;
    bool concat;
    bool split;
};

// A name may appear in several rows, but in no more than one with split set, so findSplit has a
// single answer. Pairs without a row, such as border precedence on the top side, have no name at
// all.
constexpr SideName kSideNameTable[] = {
#define RY_FOUR_SIDED(prefix, part)                                                             \
    {KN_##prefix, RY_SIDE_BEFORE, KN_border_before_##part, true, true},                        \
        {KN_##prefix, RY_SIDE_AFTER, KN_border_after_##part, true, true},                      \
        {KN_##prefix, RY_SIDE_START, KN_border_start_##part, true, true},                      \
        {KN_##prefix, RY_SIDE_END, KN_border_end_##part, true, true},                          \
        {KN_##prefix, RY_SIDE_TOP, KN_border_top_##part, true, true},                          \
        {KN_##prefix, RY_SIDE_BOTTOM, KN_border_bottom_##part, true, true},                    \
        {KN_##prefix, RY_SIDE_LEFT, KN_border_left_##part, true, true},                        \
        {KN_##prefix, RY_SIDE_RIGHT, KN_border_right_##part, true, true},
    RY_FOUR_SIDED(border_color, color)
    RY_FOUR_SIDED(border_style, style)
    RY_FOUR_SIDED(border_width, width)
#undef RY_FOUR_SIDED
    {KN_padding, RY_SIDE_BEFORE, KN_padding_before, true, true},
    {KN_padding, RY_SIDE_AFTER, KN_padding_after, true, true},
    {KN_padding, RY_SIDE_START, KN_padding_start, true, true},
    {KN_padding, RY_SIDE_END, KN_padding_end, true, true},
    {KN_padding, RY_SIDE_TOP, KN_padding_top, true, true},
    {KN_padding, RY_SIDE_BOTTOM, KN_padding_bottom, true, true},
    {KN_padding, RY_SIDE_LEFT, KN_padding_left, true, true},
    {KN_padding, RY_SIDE_RIGHT, KN_padding_right, true, true},
    {KN_border_precedence, RY_SIDE_BEFORE, KN_border_before_precedence, true, true},
    {KN_border_precedence, RY_SIDE_AFTER, KN_border_after_precedence, true, true},
    {KN_border_precedence, RY_SIDE_START, KN_border_start_precedence, true, true},
    {KN_border_precedence, RY_SIDE_END, KN_border_end_precedence, true, true},
    // Margins and spaces: the relative sides are spaces, the absolute ones
    // margins, whichever of the two prefixes is given.
    {KN_space, RY_SIDE_BEFORE, KN_space_before, true, true},
    {KN_space, RY_SIDE_AFTER, KN_space_after, true, true},
    {KN_space, RY_SIDE_START, KN_space_start, true, true},
    {KN_space, RY_SIDE_END, KN_space_end, true, true},
    {KN_space, RY_SIDE_TOP, KN_margin_top, true, false},
    {KN_space, RY_SIDE_BOTTOM, KN_margin_bottom, true, false},
    {KN_space, RY_SIDE_LEFT, KN_margin_left, true, false},
    {KN_space, RY_SIDE_RIGHT, KN_margin_right, true, false},
    {KN_margin, RY_SIDE_BEFORE, KN_space_before, true, false},
    {KN_margin, RY_SIDE_AFTER, KN_space_after, true, false},
    {KN_margin, RY_SIDE_START, KN_space_start, true, false},
    {KN_margin, RY_SIDE_END, KN_space_end, true, false},
    {KN_margin, RY_SIDE_TOP, KN_margin_top, true, true},
    {KN_margin, RY_SIDE_BOTTOM, KN_margin_bottom, true, true},
    {KN_margin, RY_SIDE_LEFT, KN_margin_left, true, true},
    {KN_margin, RY_SIDE_RIGHT, KN_margin_right, true, true},
    {KN_margin, RY_SIDE_BEFORE, KN_margin_before, false, true},
    {KN_margin, RY_SIDE_AFTER, KN_margin_after, false, true},
    {KN_margin, RY_SIDE_START, KN_margin_start, false, true},
    {KN_margin, RY_SIDE_END, KN_margin_end, false, true},
    {KN_position, RY_SIDE_TOP, KN_top_position, true, true},
    {KN_position, RY_SIDE_BOTTOM, KN_bottom_position, true, true},
    {KN_position, RY_SIDE_LEFT, KN_left_position, true, true},
    {KN_position, RY_SIDE_RIGHT, KN_right_position, true, true},
    {KN_region, RY_SIDE_BEFORE, KN_region_before, true, true},
    {KN_region, RY_SIDE_AFTER, KN_region_after, true, true},
    {KN_region, RY_SIDE_START, KN_region_start, true, true},
    {KN_region, RY_SIDE_END, KN_region_end, true, true},
    {KN_relative_position, RY_SIDE_TOP, KN_kwr_relative_offset_y, true, false},
    {KN_relative_position, RY_SIDE_LEFT, KN_kwr_relative_offset_x, true, false},
    {KN_border_parts, RY_SIDE_TOP, KN_border_top_parts, true, true},
    {KN_border_parts, RY_SIDE_BOTTOM, KN_border_bottom_parts, true, true},
    {KN_border_parts, RY_SIDE_LEFT, KN_border_left_parts, true, true},
    {KN_border_parts, RY_SIDE_RIGHT, KN_border_right_parts, true, true},
    {KN_border_parts_alt, RY_SIDE_TOP, KN_border_top_parts_alt, true, true},
    {KN_border_parts_alt, RY_SIDE_BOTTOM, KN_border_bottom_parts_alt, true, true},
    {KN_border_parts_alt, RY_SIDE_LEFT, KN_border_left_parts_alt, true, true},
    {KN_border_parts_alt, RY_SIDE_RIGHT, KN_border_right_parts_alt, true, true},
};

// concatName answers from a table made by the compiler: a row per prefix
// the side-name table concatenates, a column per side, -1 where there is no
// such name. Layout asks for side names in its inner loops (a table's cell
// borders, every border and padding of a block).
constexpr KwNameEnum kConcatPrefixes[] = {
    KN_border_color, KN_border_style, KN_border_width, KN_padding, KN_border_precedence,
    KN_space, KN_margin, KN_position, KN_region, KN_relative_position, KN_border_parts,
    KN_border_parts_alt,
};
constexpr size_t kConcatPrefixCount = sizeof(kConcatPrefixes) / sizeof(kConcatPrefixes[0]);

struct ConcatIndex {
    // Wider than a plain name so that -1 can stand beside the name values.
    int32_t name[kConcatPrefixCount][8];
};

constexpr ConcatIndex makeConcatIndex()
{
    ConcatIndex t {};
    for (size_t p = 0; p < kConcatPrefixCount; ++p) {
        for (int32_t side = 0; side < 8; ++side) {
            // The zero left by the initialisation would not do as a mark, because concatName takes
            // any value from 0 up as a name.
            t.name[p][side] = -1;
            // The first row that concatenates, as a search of the table finds.
            for (const SideName& s : kSideNameTable) {
                if (s.concat && s.side == side && s.prefix == kConcatPrefixes[p]) {
                    t.name[p][side] = s.name;
                    break;
                }
            }
        }
    }
    return t;
}

// Being constexpr, the index is computed by the compiler, so it is ready even for code that runs
// while other globals are being set up.
constexpr ConcatIndex kConcatIndex = makeConcatIndex();

// Every prefix of a concatenating row has its row in the index.
constexpr bool concatPrefixesComplete()
{
    for (const SideName& s : kSideNameTable) {
        if (!s.concat)
            continue;
        bool found = false;
        for (KwNameEnum p : kConcatPrefixes)
            found = found || p == s.prefix;
        if (!found)
            return false;
    }
    return true;
}
// Without this check, a prefix added to the table but not to the list would compile, and
// concatName would answer the empty name for it.
static_assert(concatPrefixesComplete(), "a prefix of the side-name table is missing from kConcatPrefixes");

// Returns a pointer into the constant table, which stays valid for the whole run, or null when the
// name carries no side that can be taken off.
const SideName* findSplit(KwName name)
{
    for (const SideName& s : kSideNameTable) {
        if (s.split && name == s.name)
            return &s;
    }
    return nullptr;
}

// Dimension names that follow the writing mode's direction instead of a
// side: (absolute name when vertical, absolute name otherwise, relative
// name).
struct DimensionName {
    // This is the member toAbsoluteName compares with the given name; a match then picks one of
    // the two below.
    KwNameEnum relative;
    KwNameEnum verticalAbsolute;
    KwNameEnum horizontalAbsolute;
};

// In vertical text lines run down the page, so the inline size is a height and the block size a
// width; in horizontal text it is the other way round.
constexpr DimensionName kToAbsolute[] = {
    {KN_block_progression_dimension, KN_width, KN_height},
    {KN_block_size, KN_width, KN_height},
    {KN_inline_progression_dimension, KN_height, KN_width},
    {KN_inline_size, KN_height, KN_width},
    {KN_max_block_size, KN_max_width, KN_max_height},
    {KN_max_inline_size, KN_max_height, KN_max_width},
    {KN_min_block_size, KN_min_width, KN_min_height},
    {KN_min_inline_size, KN_min_height, KN_min_width},
};

} // namespace

// A name outside the eight is ignored and name_ keeps its default.
RySide::RySide(KwName name)
{
    for (KwNameEnum s : kSideNames) {
        if (name == s)
            name_ = name;
    }
}

RySide::RySide(RySideEnum side)
{
    // The range check keeps RY_SIDE_NONE and stray values from indexing past the names; such a
    // side stays empty.
    if (side >= RY_SIDE_BEFORE && side <= RY_SIDE_RIGHT)
        name_ = KwName(kSideNames[side]);
}

RySideEnum RySide::getIndex() const
{
    for (int32_t i = 0; i < 8; ++i) {
        if (name_ == kSideNames[i])
            return static_cast<RySideEnum>(i);
    }
    return RY_SIDE_NONE;
}

bool RySide::isAbsolute() const
{
    // One comparison is enough because the four absolute sides come last in the enum. It relies on
    // RY_SIDE_NONE sorting below RY_SIDE_TOP, otherwise an empty side would count as absolute.
    return getIndex() >= RY_SIDE_TOP;
}

bool RySide::isRelative() const
{
    RySideEnum i = getIndex();
    return i >= RY_SIDE_BEFORE && i <= RY_SIDE_END;
}

// An absolute side is neither block nor inline here, whatever the writing mode; map it with
// toRelative first. In the same way isHorizontal and isVertical need toAbsolute before they say
// anything about a relative side.
bool RySide::isBlock() const
{
    RySideEnum i = getIndex();
    return i == RY_SIDE_BEFORE || i == RY_SIDE_AFTER;
}

bool RySide::isInline() const
{
    RySideEnum i = getIndex();
    return i == RY_SIDE_START || i == RY_SIDE_END;
}

bool RySide::isHorizontal() const
{
    RySideEnum i = getIndex();
    return i == RY_SIDE_LEFT || i == RY_SIDE_RIGHT;
}

bool RySide::isVertical() const
{
    RySideEnum i = getIndex();
    return i == RY_SIDE_TOP || i == RY_SIDE_BOTTOM;
}

// Start in rl-tb reads row 1, column 2 and gives right. A mode without an index from 0 to 7 gives
// the empty side, even for a side that is already absolute.
RySide RySide::toAbsolute(KwWritingMode mode) const
{
    const int32_t m = mode.getIndex();
    if (m < 0 || m >= 8)
        return RySide();
    if (isRelative())
        return RySide(kAbsolute[m][getIndex()]);
    return *this;
}

RySide RySide::toRelative(KwWritingMode mode) const
{
    const int32_t m = mode.getIndex();
    if (m < 0 || m >= 8)
        return RySide();
    if (!isAbsolute())
        return *this;
    // Looks for the column holding this side: left in rl-tb is found in column 3 of row 1, so the
    // answer is end.
    for (int32_t r = 0; r < 4; ++r) {
        if (kAbsolute[m][r] == getIndex())
            return RySide(static_cast<RySideEnum>(r));
    }
    return RySide();
}

RySide RySide::toOpposite() const
{
    RySideEnum i = getIndex();
    // An empty side has to leave here, since flipping a bit of RY_SIDE_NONE would make up another
    // value. For real sides the flip stays inside a pair: left is 6 and 6 ^ 1 is 7, right.
    if (i == RY_SIDE_NONE)
        return RySide();
    // Sides come in pairs: before/after, start/end, top/bottom, left/right.
    return RySide(static_cast<RySideEnum>(i ^ 1));
}

RySide RySide::rotate(KwOrientation orientation) const
{
    const int32_t degrees = orientation.getNormalized();
    // A half turn also exchanges relative sides, before with after and start with end. Quarter
    // turns move absolute sides alone and return a relative one unchanged.
    if (degrees == 180)
        return toOpposite();
    if (degrees != 90 && degrees != 270)
        return *this;
    // At 90 degrees the sides go round counter-clockwise: bottom, right, top, left and back to
    // bottom. 270 degrees runs the same ring the other way.
    const bool quarter = degrees == 90;
    switch (getIndex()) {
    case RY_SIDE_BOTTOM:
        return RySide(quarter ? RY_SIDE_RIGHT : RY_SIDE_LEFT);
    case RY_SIDE_RIGHT:
        return RySide(quarter ? RY_SIDE_TOP : RY_SIDE_BOTTOM);
    case RY_SIDE_TOP:
        return RySide(quarter ? RY_SIDE_LEFT : RY_SIDE_RIGHT);
    case RY_SIDE_LEFT:
        return RySide(quarter ? RY_SIDE_BOTTOM : RY_SIDE_TOP);
    default:
        return *this;
    }
}

// Finds the row of the prefix, then reads the name for this side directly. KN_margin on before
// gives KN_space_before and on top KN_margin_top; an unknown prefix or a -1 cell gives the empty
// name.
KwName RySide::concatName(KwName prefix) const
{
    const RySideEnum side = getIndex();
    if (side < 0 || side >= 8)
        return KwName();
    for (size_t p = 0; p < kConcatPrefixCount; ++p) {
        if (prefix == kConcatPrefixes[p]) {
            const int32_t n = kConcatIndex.name[p][side];
            return n < 0 ? KwName() : KwName(static_cast<KwNameEnum>(n));
        }
    }
    return KwName();
}

// KN_padding_left gives left here and KN_padding from removeSideFromName. Names from rows without
// split, such as KN_kwr_relative_offset_y, give the empty answer in both.
RySide RySide::getSideFromName(KwName name)
{
    const SideName* s = findSplit(name);
    return s ? RySide(s->side) : RySide();
}

KwName RySide::removeSideFromName(KwName name)
{
    const SideName* s = findSplit(name);
    return s ? KwName(s->prefix) : KwName();
}

KwName RySide::toRelativeName(KwName name, KwWritingMode mode)
{
    const bool vertical = mode.isVerticalText();
    if (name == KN_height || name == KN_max_height || name == KN_min_height
        || name == KN_width || name == KN_max_width || name == KN_min_width) {
        const bool height = name == KN_height || name == KN_max_height || name == KN_min_height;
        // Equal flags mean the inline direction: height in vertical text (true and true) or width
        // in horizontal text (false and false). The max and min names give the same answer as the
        // plain one.
        return KwName(height == vertical ? KN_inline_progression_dimension : KN_block_progression_dimension);
    }
    const SideName* s = findSplit(name);
    if (!s)
        return KwName();
    // KN_margin_left in lr-tb is split into margin and left, left becomes start, and margin with
    // start joins to KN_space_start. A name that is already relative keeps its side.
    return RySide(s->side).toRelative(mode).concatName(KwName(s->prefix));
}

KwName RySide::toAbsoluteName(KwName name, KwWritingMode mode)
{
    const bool vertical = mode.isVerticalText();
    for (const DimensionName& d : kToAbsolute) {
        if (name == d.relative)
            return KwName(vertical ? d.verticalAbsolute : d.horizontalAbsolute);
    }
    const SideName* s = findSplit(name);
    if (!s)
        return KwName();
    // KN_space_start in rl-tb becomes space with right and so KN_margin_right. KN_region_before
    // ends empty, as regions have no absolute names, and so does KN_width, which neither table
    // lists.
    return RySide(s->side).toAbsolute(mode).concatName(KwName(s->prefix));
}

} // namespace RynEngine
