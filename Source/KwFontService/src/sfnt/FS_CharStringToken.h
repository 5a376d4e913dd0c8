#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace KwFontService_NS {

// Operator ids of charstring tokens, on both the Type 2 and the Type 1
// side; the numbering is that of the CFF key ids (FS_CffKey continues it).
enum FS_CsOp : int32_t {
    kCsEndchar = 1,
    kCsHsbw = 2,
    kCsSeac = 3,
    kCsSbw = 4,
    kCsClosepath = 5,
    kCsHlineto = 6,
    kCsHmoveto = 7,
    kCsHvcurveto = 8,
    kCsRlineto = 9,
    kCsRmoveto = 10,
    kCsRrcurveto = 11,
    kCsVhcurveto = 12,
    kCsVlineto = 13,
    kCsVmoveto = 14,
    kCsDotsection = 15,
    kCsHstem = 16,
    kCsHstem3 = 17,
    kCsVstem = 18,
    kCsVstem3 = 19,
    kCsDiv = 20,
    kCsCallothersubr = 21,
    kCsCallsubr = 22,
    kCsPop = 23,
    kCsReturn = 24,
    kCsSetcurrentpoint = 25,
    kCsHflex = 45,
    kCsFlex = 46,
    kCsHflex1 = 47,
    kCsFlex1 = 48,
    kCsHstemhm = 49,
    kCsHintmask = 50,
    kCsCntrmask = 51,
    kCsVstemhm = 52,
    kCsRcurveline = 53,
    kCsRlinecurve = 54,
    kCsVvcurveto = 55,
    kCsHhcurveto = 56,
};

// One item of a decoded charstring: an integer, a real or an operator.
// A plain value, so that token lists are reused from glyph to glyph
// without allocating per token.
struct FS_CsToken {
    enum Kind : uint8_t { kInt, kReal, kOp };

    Kind kind = kInt;
    int32_t value = 0; // the integer, or the operator id
    float real = 0; // the real number when kind is kReal

    static FS_CsToken number(int32_t v) { return { kInt, v, 0 }; }
    static FS_CsToken fixed(float r) { return { kReal, 0, r }; }
    static FS_CsToken op(FS_CsOp o) { return { kOp, o, 0 }; }

    bool isOp() const { return kind == kOp; }
    bool isOp(FS_CsOp o) const { return kind == kOp && value == o; }
    // The integer value: a real is rounded to the nearest integer (halves
    // away from zero) and held at the ends of the 32-bit range.
    int32_t intValue() const;
    double number() const { return kind == kReal ? double(real) : double(value); }

    bool operator==(const FS_CsToken&) const = default;
};

// Many token lists in one flat store: list i is tokens[starts[i] ..
// starts[i + 1]). Appending a list never allocates per list.
struct FS_CsTokenLists {
    std::vector<FS_CsToken> tokens;
    std::vector<uint32_t> starts { 0 };

    size_t size() const { return starts.size() - 1; }
    std::span<const FS_CsToken> at(size_t i) const
    {
        return std::span<const FS_CsToken>(tokens).subspan(starts[i], starts[i + 1] - starts[i]);
    }
    void append(std::span<const FS_CsToken> list)
    {
        tokens.insert(tokens.end(), list.begin(), list.end());
        starts.push_back(uint32_t(tokens.size()));
    }
};

} // namespace KwFontService_NS
