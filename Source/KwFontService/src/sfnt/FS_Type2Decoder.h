#pragma once

#include "sfnt/FS_CharStringToken.h"

#include <cstdint>
#include <span>
#include <vector>

namespace KwFontService_NS {

// A subroutine list of a CFF font (global, or the local one of a Private
// DICT): entry i is data[offsets[i] .. offsets[i + 1]).
struct FS_CffSubrs {
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets { 0 };

    size_t size() const { return offsets.size() - 1; }
    std::span<const uint8_t> at(size_t i) const
    {
        return std::span<const uint8_t>(data).subspan(offsets[i], offsets[i + 1] - offsets[i]);
    }
};

// The number that a callsubr or callgsubr operand is biased by in a list
// of count subroutines.
int32_t fsType2SubrBias(size_t count);

// Counters shared by a glyph's charstring and every subroutine it calls.
struct FS_Type2Counters {
    int32_t hStems = 0;
    int32_t vStems = 0;
    int32_t operands = 0; // numbers waiting for the next operator
    // Charstring bytes interpreted for the glyph so far, subroutine bodies
    // included: a budget against subroutines that fan out.
    uint64_t bytesRead = 0;
    bool overBudget = false;
};

// The program of a font that a subroutine call stands in.
enum class FS_Type2Body : uint8_t { kCharString, kLocal, kGlobal };

// One subroutine call met while decoding, for a subsetter that keeps only
// the subroutines a glyph enters and renumbers the calls.
struct FS_Type2Call {
    FS_Type2Body body = FS_Type2Body::kCharString; // where the call stands
    uint32_t bodyIndex = 0; // the subroutine's index in its list (0 for the charstring)
    // The bytes [numberBegin, numberEnd) of the body that hold the number
    // naming the subroutine, when it is written right before the call
    // operator; both 0 when the number was computed or came from another
    // program.
    uint32_t numberBegin = 0;
    uint32_t numberEnd = 0;
    bool global = false; // callgsubr rather than callsubr
    // The subroutine entered, unbiased; -1 when the call was ignored (out
    // of its list, or nested too deep).
    int64_t target = -1;
};

// Decodes a Type 2 charstring into a flat token list: numbers become
// integer or real tokens, subroutine calls are replaced by the decoded
// subroutine, arithmetic is evaluated at once, and each hintmask or
// cntrmask is followed by the number of its mask bytes and the bytes as
// integers. No callsubr, callgsubr, return or arithmetic operator remains.
//
// Damaged charstrings: a number or mask cut off by the end of its
// charstring ends that charstring (the rest is dropped); a call outside
// its list is ignored; calls nest at most ten deep (deeper calls are
// ignored, so cycles end); an arithmetic operator without enough waiting
// operands takes 0 for each missing one and never removes an operator
// token. Answers false only when the glyph interprets more than the
// decoding budget of bytes: the token list is then incomplete. When calls
// is given, every call met is appended to it in decoding order.
bool fsDecodeType2CharString(std::span<const uint8_t> charString, const FS_CffSubrs& global,
    const FS_CffSubrs& local, std::vector<FS_CsToken>& out, FS_Type2Counters& counters,
    std::vector<FS_Type2Call>* calls = nullptr);

} // namespace KwFontService_NS
