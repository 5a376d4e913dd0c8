#pragma once

#include "sfnt/FS_CharStringToken.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace KwFontService_NS {

struct FS_CffPrivate;

// The four subroutines that every converted font carries, as token lists:
// 0 ends a flex (OtherSubrs 0), 1 starts it, 2 adds a flex point, 3 only
// returns. Hint-replacement subroutines follow them from index 4.
void fsType1FixedSubrs(FS_CsTokenLists& subrs);

// Turns decoded Type 2 charstrings (fsDecodeType2CharString) into Type 1
// token lists: the width becomes hsbw, the Type 2 path operators that
// Type 1 lacks are rewritten, hintmask becomes hint replacement through new
// subroutines, hflex and hflex1 become Type 1 flex, cntrmask becomes
// counter control. One converter serves all glyphs of one font; the
// subroutine list grows across them.
class FS_CharStringConverter {
public:
    // The widths of the glyph's Private DICT (defaultWidthX, nominalWidthX;
    // 0 when absent). Clears the per-glyph state.
    void setPrivate(const FS_CffPrivate& priv);
    void setWidths(int32_t defaultWidth, int32_t nominalWidth);

    // Appends the glyph's Type 1 tokens to out and any hint-replacement
    // subroutines to subrs. False for a glyph that cannot be converted (a
    // wrong operand count, a first operator that cannot carry the width,
    // stray operands before a mask, a mask bit past the stems, operands
    // left for endchar, as an accented endchar has); out and subrs may then
    // hold part of the glyph.
    bool convert(
        std::span<const FS_CsToken> in, std::vector<FS_CsToken>& out, FS_CsTokenLists& subrs);

private:
    struct Stem {
        bool vertical = false;
        int32_t edge = 0;
        int32_t width = 0;
    };
    struct CounterMember {
        int32_t edge = 0; // relative to the previous member's end (first: to 0)
        int32_t width = 0;
        int32_t end = 0; // absolute
    };

    void resetGlyph();
    bool translate(int32_t op, std::span<const FS_CsToken> args, std::span<const FS_CsToken> mask);
    void stems(bool vertical, std::span<const FS_CsToken> args);
    bool maskStems(int32_t op, std::span<const FS_CsToken> args, std::span<const FS_CsToken> mask);
    void counterGroups(std::span<const FS_CsToken> mask);
    void insertCounterControl(size_t at);
    void num(int64_t v);
    void emit(FS_CsOp op) { out_->push_back(FS_CsToken::op(op)); }
    void line(int32_t dx, int32_t dy, FS_CsOp op);
    void curve(const int32_t (&d)[6]);
    void flexSequence(const int32_t (&moves)[14]);

    int32_t defaultWidth_ = 0;
    int32_t nominalWidth_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t lastOp_ = 0;
    std::vector<Stem> stems_;
    // Counter groups, flat: members and where each group starts.
    std::vector<CounterMember> hMembers_, vMembers_;
    std::vector<uint32_t> hGroups_, vGroups_;
    std::vector<int32_t> counterValues_;
    std::vector<FS_CsToken> counterTokens_;
    std::vector<FS_CsToken>* out_ = nullptr;
    FS_CsTokenLists* subrs_ = nullptr;
};

// Appends the Type 1 charstring bytes of a token list to out: numbers in
// the Type 1 number encoding (reals as their integer value), operators by
// their Type 1 codes (operators Type 1 lacks are not written); the bytes
// are then encrypted with the charstring cipher, without leading random
// bytes.
void fsEncodeType1CharString(std::span<const FS_CsToken> tokens, std::string& out);

} // namespace KwFontService_NS
