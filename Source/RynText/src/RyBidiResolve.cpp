/*
 * Resolves the bidirectional class and level of each code unit in four passes that work in place
 * on the arrays of one RyBidiInfo. The explicit pass turns embedding codes into levels, the weak
 * and neutral passes reduce the classes by state tables, and the implicit pass raises the levels
 * from the final classes. They must run in that order, since each reads what the one before wrote.
 * Units from ownLength_ up to length_ are only looked ahead at: the manager keeps its status
 * stack, levels and states as they stood after the own units, so that a following call can go on
 * from there.
 */
#include <RynText/RyBidiManager.h>

#include <RynText/RyBidiInfo.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <stdexcept>

namespace RynText {

namespace {

// The tables below hold these ICU values as bare numbers: 0 is L, 1 is R, 2 is EN, 5 is AN and 10
// is ON. A new order here would not reach them.
enum : uint8_t {
    L = U_LEFT_TO_RIGHT,
    R = U_RIGHT_TO_LEFT,
    EN = U_EUROPEAN_NUMBER,
    ES = U_EUROPEAN_NUMBER_SEPARATOR,
    ET = U_EUROPEAN_NUMBER_TERMINATOR,
    AN = U_ARABIC_NUMBER,
    CS = U_COMMON_NUMBER_SEPARATOR,
    B = U_BLOCK_SEPARATOR,
    S = U_SEGMENT_SEPARATOR,
    WS = U_WHITE_SPACE_NEUTRAL,
    ON = U_OTHER_NEUTRAL,
    LRE = U_LEFT_TO_RIGHT_EMBEDDING,
    LRO = U_LEFT_TO_RIGHT_OVERRIDE,
    AL = U_RIGHT_TO_LEFT_ARABIC,
    RLE = U_RIGHT_TO_LEFT_EMBEDDING,
    RLO = U_RIGHT_TO_LEFT_OVERRIDE,
    PDF = U_POP_DIRECTIONAL_FORMAT,
    NSM = U_DIR_NON_SPACING_MARK,
    BN = U_BOUNDARY_NEUTRAL,
};

// A cell of a state machine: the next state, the class written over the
// deferred run (none: 19 in the weak table, ON in the neutral table, kE
// for the direction of the level), the class written over the current
// code unit (none as before) and whether the unit joins the deferred run.
struct WeakCell {
    // Row of the same table to use for the next code unit.
    uint8_t next;
    uint8_t run;
    uint8_t current;
    // A deferred unit keeps its class until a later cell resolves the whole run, because its
    // result depends on what follows.
    bool add;
};
using NeutralCell = WeakCell;
// One above BN (18), the highest class named in the enum, so it cannot be confused with a class
// that a cell writes.
constexpr uint8_t kNoClass = 19;
// Occurs in kNeutral only; applyCell replaces it, so it never reaches the class array.
constexpr uint8_t kE = 20;

// Columns: N (ON, S, WS), L, R, AN, EN, AL, NSM, CS, ES, ET.
// state, then per column: next state, deferred-run class, current class, add flag
constexpr WeakCell kWeak[20][10] = {
    { {3, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {8, 19, 19, false}, {8, 19, 5, false}, {0, 19, 1, false}, {0, 19, 1, false}, {3, 19, 10, false}, {3, 19, 10, false}, {3, 19, 10, false} }, // 0
    { {4, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {9, 19, 19, false}, {10, 19, 2, false}, {0, 19, 1, false}, {1, 19, 1, false}, {4, 19, 10, false}, {4, 19, 10, false}, {6, 19, 19, true} }, // 1
    { {5, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {11, 19, 19, false}, {12, 19, 0, false}, {0, 19, 1, false}, {2, 19, 0, false}, {5, 19, 10, false}, {5, 19, 10, false}, {7, 19, 19, true} }, // 2
    { {3, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {8, 19, 19, false}, {8, 19, 5, false}, {0, 19, 1, false}, {3, 19, 10, false}, {3, 19, 10, false}, {3, 19, 10, false}, {3, 19, 10, false} }, // 3
    { {4, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {9, 19, 19, false}, {10, 19, 2, false}, {0, 19, 1, false}, {4, 19, 10, false}, {4, 19, 10, false}, {4, 19, 10, false}, {6, 19, 19, true} }, // 4
    { {5, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {11, 19, 19, false}, {12, 19, 0, false}, {0, 19, 1, false}, {5, 19, 10, false}, {5, 19, 10, false}, {5, 19, 10, false}, {7, 19, 19, true} }, // 5
    { {4, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {9, 10, 19, false}, {10, 2, 2, false}, {0, 10, 1, false}, {6, 19, 19, true}, {4, 10, 10, false}, {4, 10, 10, false}, {6, 19, 19, true} }, // 6
    { {5, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {11, 10, 19, false}, {12, 0, 0, false}, {0, 10, 1, false}, {7, 19, 19, true}, {5, 10, 10, false}, {5, 10, 10, false}, {7, 19, 19, true} }, // 7
    { {3, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {8, 19, 19, false}, {8, 19, 5, false}, {0, 19, 1, false}, {8, 19, 5, false}, {13, 19, 19, true}, {3, 19, 10, false}, {3, 19, 10, false} }, // 8
    { {4, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {9, 19, 19, false}, {10, 19, 2, false}, {0, 19, 1, false}, {9, 19, 5, false}, {14, 19, 19, true}, {4, 19, 10, false}, {6, 19, 19, true} }, // 9
    { {4, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {9, 19, 19, false}, {10, 19, 2, false}, {0, 19, 1, false}, {10, 19, 2, false}, {15, 19, 19, true}, {15, 19, 19, true}, {18, 19, 2, false} }, // 10
    { {5, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {11, 19, 19, false}, {12, 19, 0, false}, {0, 19, 1, false}, {11, 19, 5, false}, {16, 19, 19, true}, {5, 19, 10, false}, {7, 19, 19, true} }, // 11
    { {5, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {11, 19, 19, false}, {12, 19, 0, false}, {0, 19, 1, false}, {12, 19, 0, false}, {17, 19, 19, true}, {17, 19, 19, true}, {19, 19, 0, false} }, // 12
    { {3, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {8, 5, 19, false}, {8, 5, 5, false}, {0, 10, 1, false}, {3, 10, 10, false}, {3, 10, 10, false}, {3, 10, 10, false}, {3, 10, 10, false} }, // 13
    { {4, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {9, 5, 19, false}, {10, 10, 2, false}, {0, 10, 1, false}, {4, 10, 10, false}, {4, 10, 10, false}, {4, 10, 10, false}, {6, 10, 19, true} }, // 14
    { {4, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {9, 10, 19, false}, {10, 2, 2, false}, {0, 10, 1, false}, {4, 10, 10, false}, {4, 10, 10, false}, {4, 10, 10, false}, {6, 10, 19, true} }, // 15
    { {5, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {11, 5, 19, false}, {12, 10, 0, false}, {0, 10, 1, false}, {5, 10, 10, false}, {5, 10, 10, false}, {5, 10, 10, false}, {7, 10, 19, true} }, // 16
    { {5, 10, 19, false}, {2, 10, 19, false}, {1, 10, 19, false}, {11, 10, 19, false}, {12, 0, 0, false}, {0, 10, 1, false}, {5, 10, 10, false}, {5, 10, 10, false}, {5, 10, 10, false}, {7, 10, 19, true} }, // 17
    { {4, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {9, 19, 19, false}, {10, 19, 2, false}, {0, 19, 1, false}, {18, 19, 2, false}, {4, 19, 10, false}, {4, 19, 10, false}, {18, 19, 2, false} }, // 18
    { {5, 19, 19, false}, {2, 19, 19, false}, {1, 19, 19, false}, {11, 19, 19, false}, {12, 19, 0, false}, {0, 19, 1, false}, {19, 19, 0, false}, {5, 19, 10, false}, {5, 19, 10, false}, {19, 19, 0, false} }, // 19
};
// States 0 and 1 follow R and L, 2 and 3 hold neutrals deferred after these, 4 follows an AN that
// came after L, and 5 holds neutrals deferred after that AN. For R, ON, L the path from state 0 is
// 2, then 1 with kE, so the neutral takes the direction of the level; for R, ON, R the last cell
// writes 1, which is R.
constexpr NeutralCell kNeutral[6][5] = {
    { {2, 10, 10, true}, {1, 10, 10, false}, {0, 10, 10, false}, {0, 10, 10, false}, {0, 10, 10, false} }, // 0
    { {3, 10, 10, true}, {1, 10, 10, false}, {0, 10, 10, false}, {4, 10, 10, false}, {1, 10, 0, false} }, // 1
    { {2, 10, 10, true}, {1, kE, 10, false}, {0, 1, 10, false}, {0, 1, 10, false}, {0, 1, 10, false} }, // 2
    { {3, 10, 10, true}, {1, 0, 10, false}, {0, kE, 10, false}, {4, kE, 10, false}, {1, 0, 0, false} }, // 3
    { {5, 10, 10, true}, {1, 10, 10, false}, {0, 10, 10, false}, {4, 10, 10, false}, {1, 10, 0, false} }, // 4
    { {5, 10, 10, true}, {1, kE, 10, false}, {0, 1, 10, false}, {4, 1, 10, false}, {1, kE, 10, false} }, // 5
};

// The order of the columns is fixed by kWeak, and its first five serve kNeutral too. Classes
// without a column of their own, such as S, WS and ON, share column 0.
int weakColumn(int cls)
{
    switch (cls) {
    case L:
        return 1;
    case R:
        return 2;
    case AN:
        return 3;
    case EN:
        return 4;
    case AL:
        return 5;
    case NSM:
        return 6;
    case CS:
        return 7;
    case ES:
        return 8;
    case ET:
        return 9;
    default:
        return 0;
    }
}

// Columns: N, L, R, AN, EN: the first five of the weak table's.
int neutralColumn(int cls)
{
    // Columns 5 to 9 do not exist in kNeutral, so a class that lands there is taken as a neutral.
    int column = weakColumn(cls);
    return column <= 4 ? column : 0;
}

// Overwrites the count units directly before end, so the deferred units must be contiguous and end
// must not be less than count. A count of 0 changes nothing.
void setDeferredRun(std::vector<uint8_t>& classes, int count, int end, uint8_t cls)
{
    std::fill(classes.begin() + (end - count), classes.begin() + end, cls);
}

// Applies a cell at code unit i (the end of the text when i is the
// length: only the deferred run is resolved there). none is the table's
// "no class"; kE stands for levelDirection. Answers the next state.
int applyCell(std::vector<uint8_t>& classes, int& run, int i, const WeakCell& cell, uint8_t none, uint8_t levelDirection)
{
    // The deferred run ends just before i, so it is filled before the current unit can join a new
    // run below.
    if (cell.run != none) {
        setDeferredRun(classes, run, i, cell.run == kE ? levelDirection : cell.run);
        run = 0;
    }
    // Past the last unit there is no class to write. The test uses the array size, so the length
    // that callers pass for the end must equal it.
    if (i == static_cast<int>(classes.size()))
        return cell.next;
    if (cell.current != none)
        classes[static_cast<size_t>(i)] = cell.current;
    // This comes after the reset above, so a cell can close one run and open the next with the
    // same unit, as state 14 does for ET.
    if (cell.add)
        ++run;
    return cell.next;
}

} // namespace

// Gives each unit the level in force at its place and replaces the embedding codes by BN. Within
// the text the level changes only at such a BN, which resolveWeak relies on to find the level
// boundaries.
void RyBidiManager::resolveExplicit(RyBidiInfo& info)
{
    // The front entry supplies the base level and the back entry the running status, so at least
    // one must exist.
    if (statusStack_.empty())
        throw std::out_of_range("invalid vector<T> subscript");
    info.ensureArrays();
    info.baseLevel_ = statusStack_.front().level;
    // A copy, so that codes in the look-ahead part can change the running status without touching
    // the stack.
    EmbedAndOverride running = statusStack_.back();
    const int own = info.ownLength_;
    for (int i = 0; i < info.length_; ++i) {
        const size_t k = static_cast<size_t>(i);
        uint8_t cls = info.classes_[k];
        switch (cls) {
        case LRE:
        case LRO:
        case RLE:
        case RLO: {
            bool even = cls == LRE || cls == LRO;
            int level = even ? greaterEven(running.level) : greaterOdd(running.level);
            // Beyond the depth limit the status stays as it was, but it is still pushed below, so
            // that the matching PDF removes this entry and not an outer one.
            if (level <= MAX_DEPTH) {
                running.level = level;
                running.override = cls == LRO ? OVERRIDE_L : cls == RLO ? OVERRIDE_R : OVERRIDE_NONE;
            }
            if (i < own)
                statusStack_.push_back(running);
            cls = BN;
            break;
        }
        case PDF:
            // Never below the status floor, never the base status.
            if (static_cast<int>(statusStack_.size()) > currentStatusPos_ && statusStack_.size() > 1) {
                // The entry under the top is the one that was in force before the embedding being
                // closed; it becomes the top once the entry is popped.
                running = statusStack_[statusStack_.size() - 2];
                if (i < own)
                    statusStack_.pop_back();
            }
            cls = BN;
            break;
        default:
            // Both separators fall into the neutral column later; an active override replaces this
            // class as well.
            if (cls == B)
                cls = S;
            // The override value is stored directly as a class, so OVERRIDE_L and OVERRIDE_R must
            // have the numbers of L and R.
            if (running.override != OVERRIDE_NONE)
                cls = static_cast<uint8_t>(running.override);
            break;
        }
        info.classes_[k] = cls;
        // For an embedding code or a PDF this is already the level after the change, not the one
        // before it.
        info.levels_[k] = static_cast<uint8_t>(running.level);
        info.overrides_[k] = running.override != OVERRIDE_NONE;
    }
}

// Runs the classes through kWeak, where numbers, separators, terminators and marks are settled by
// their surroundings. For R, EN, CS, EN the states are 1, 10, 15 and 10: the CS is deferred in
// state 15, and the second EN writes EN over it. Had an L followed, the CS would have become ON.
void RyBidiManager::resolveWeak(RyBidiInfo& info)
{
    info.ensureArrays();
    auto& cls = info.classes_;
    auto& levels = info.levels_;
    const int base = info.baseLevel_;
    const int len = info.length_;
    const int own = info.ownLength_;
    int level = weakLevel_;
    int state = weakState_;
    // A negative level means that nothing was carried over, so the text starts as if after a
    // strong character of the base direction.
    if (level < 0) {
        level = base;
        state = odd(base) ? BidiLocal::WEAK_XR : BidiLocal::WEAK_XL;
    }
    int savedLevel = level;
    int savedState = state;
    // Starts at 0 even when the carried state stands for an open run: those units belong to the
    // earlier call, and a cell that resolves them here fills an empty range.
    int run = 0;
    for (int i = 0; i < len; ++i) {
        // Taken before the first look-ahead unit is processed, so the carried state reflects the
        // own units only.
        if (i == own) {
            savedLevel = level;
            savedState = state;
        }
        const size_t k = static_cast<size_t>(i);
        int c = cls[k];
        // BN has no column in the table. It is either passed over or turned into a strong class
        // where the level changes.
        if (c == BN) {
            levels[k] = static_cast<uint8_t>(level);
            if (i + 1 == len) {
                if (level == base) {
                    // A BN inside a deferred run is counted with it, because setDeferredRun fills
                    // backwards without gaps. With ET, BN, ET before an EN the count is 3, and all
                    // three are overwritten.
                    if (run)
                        ++run;
                    continue;
                }
                // A text that ends above the base level closes with the direction of that level.
                c = embeddingDir(level);
                cls[k] = static_cast<uint8_t>(c);
            } else if (levels[k + 1] == level || cls[k + 1] == BN) {
                if (run)
                    ++run;
                continue;
            } else {
                int next = levels[k + 1];
                // The boundary unit acts as a strong character of the higher level. Between levels
                // 0 and 1, in either order, it gets level 1 and the direction of level 1.
                int higher = std::max(level, next);
                levels[k] = static_cast<uint8_t>(higher);
                c = embeddingDir(higher);
                cls[k] = static_cast<uint8_t>(c);
                level = next;
            }
        }
        state = applyCell(cls, run, i, kWeak[state][weakColumn(c)], kNoClass, 0);
    }
    // Without look-ahead the loop never met own, so the values after the last unit are the ones to
    // keep.
    if (own >= len) {
        savedLevel = level;
        savedState = state;
    }
    // The end counts as a strong character of the current level, which settles a run still
    // deferred. The state it returns is dropped, since that character is not in the text and must
    // not influence the next call.
    applyCell(cls, run, len, kWeak[state][weakColumn(embeddingDir(level))], kNoClass, 0);
    weakLevel_ = savedLevel;
    weakState_ = static_cast<BidiLocal::StateWeak>(savedState);
}

// Gives neutral runs the direction of their surroundings when both sides agree, otherwise that of
// the level. It needs the classes left by resolveWeak and keeps its own carried level and state,
// apart from the weak ones.
void RyBidiManager::resolveNeutrals(RyBidiInfo& info)
{
    info.ensureArrays();
    auto& cls = info.classes_;
    const auto& levels = info.levels_;
    const int base = info.baseLevel_;
    const int len = info.length_;
    const int own = info.ownLength_;
    int level = neutralLevel_;
    int state = neutralState_;
    if (level < 0) {
        // As in resolveWeak, a fresh start acts as if after a strong character: state 0 for an odd
        // base level, state 1 for an even one.
        level = base;
        state = odd(base) ? 0 : 1;
    }
    int savedLevel = level;
    int savedState = state;
    int run = 0;
    for (int i = 0; i < len; ++i) {
        if (i == own) {
            savedLevel = level;
            savedState = state;
        }
        const size_t k = static_cast<size_t>(i);
        int c = cls[k];
        if (c == BN) {
            // A BN leaves state and level alone, but has to be counted in an open run so that the
            // run stays contiguous.
            if (run)
                ++run;
            continue;
        }
        // The level is still that of the unit before, because the cell may close a run that lies
        // on that side.
        const auto direction = static_cast<uint8_t>(embeddingDir(level));
        state = applyCell(cls, run, i, kNeutral[state][neutralColumn(c)], ON, direction);
        level = levels[k];
    }
    if (own >= len) {
        savedLevel = level;
        savedState = state;
    }
    const auto direction = static_cast<uint8_t>(embeddingDir(level));
    // Closes a run at the end of the text against the direction of the last level; the returned
    // state is not carried on.
    applyCell(cls, run, len, kNeutral[state][neutralColumn(direction)], ON, direction);
    neutralLevel_ = savedLevel;
    neutralState_ = savedState;
}

// Adds to the levels in place, so it must run once per resolved text and after resolveNeutrals. At
// level 0 an R ends at 1 and an EN at 2; at level 1 an L ends at 2.
void RyBidiManager::resolveImplicit(RyBidiInfo& info, int index)
{
    info.ensureArrays();
    // Raise by the parity of the level and the class: even L +0, R +1,
    // EN and AN +2; odd L, EN and AN +1, R +0.
    static constexpr uint8_t kRaise[2][4] = { { 0, 1, 2, 2 }, { 1, 0, 1, 1 } };
    auto& levels = info.levels_;
    const auto& cls = info.classes_;
    for (int i = 0; i < info.length_; ++i) {
        const size_t k = static_cast<size_t>(i);
        int column = -1;
        switch (cls[k]) {
        case L:
            column = 0;
            break;
        case R:
            column = 1;
            break;
        case EN:
            column = 2;
            break;
        case AN:
            column = 3;
            break;
        default:
            break;
        }
        // A unit with another class, such as a remaining BN, takes the finished level of the unit
        // before it; the first unit keeps its own.
        if (column >= 0)
            levels[k] = static_cast<uint8_t>(levels[k] + kRaise[odd(levels[k])][column]);
        else if (i > 0)
            levels[k] = levels[k - 1];
    }
    // An index outside the text leaves the last level unchanged.
    if (index >= 0 && index < info.length_)
        lastLevel_ = levels[static_cast<size_t>(index)];
}

} // namespace RynText
