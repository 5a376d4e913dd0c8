/*
 * Flattens a Type 2 charstring into tokens, with the output list doubling as the operand stack:
 * numbers are appended to it, and arithmetic takes them back off its tail. fsDecodeType2CharString
 * starts run on the glyph's own program; run loops over the bytes, hands two-byte operators to
 * escape and subroutine calls to call, which enters run again one level deeper. All levels share
 * one output list and one set of counters, so stems declared in a subroutine count towards the
 * masks met later, and the byte budget covers the whole glyph.
 */
#include "sfnt/FS_Type2Decoder.h"

#include "KwFontServiceLimits.h"

#include <KwCommon/KwUUID.h>

#include <cmath>
#include <cstdlib>

namespace KwFontService_NS {

// A real is rounded with halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The limits are
// tested before the cast because converting an out-of-range double to int32_t is undefined.
int32_t FS_CsToken::intValue() const
{
    if (kind != kReal)
        return value;
    double r = std::round(double(real));
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return int32_t(r);
}

// The bias lets short signed numbers reach the whole list: with 1000 subroutines it is 107, so the
// operand -107 names entry 0 and 0 names entry 107.
int32_t fsType2SubrBias(size_t count)
{
    if (count < 1240)
        return 107;
    if (count < 33900)
        return 1131;
    return 32768;
}

namespace {

struct Type2DecodeRun {
    const FS_CffSubrs& global;
    const FS_CffSubrs& local;
    std::vector<FS_CsToken>& out;
    FS_Type2Counters& c;
    std::vector<FS_Type2Call>* calls;

    // Takes the last waiting number off the list; 0 when the list ends
    // in an operator (or is empty), which is then left in place.
    FS_CsToken pop()
    {
        if (out.empty() || out.back().isOp())
            return FS_CsToken::number(0);
        FS_CsToken t = out.back();
        out.pop_back();
        return t;
    }
    int32_t popInt() { return pop().intValue(); }
    // Takes 64 bits so that results of 32-bit operands can be formed first and then clamped:
    // negating -2147483648 gives 2147483648, which is stored as 2147483647.
    void pushInt(int64_t v)
    {
        if (v > INT32_MAX)
            v = INT32_MAX;
        if (v < INT32_MIN)
            v = INT32_MIN;
        out.push_back(FS_CsToken::number(int32_t(v)));
    }

    void run(std::span<const uint8_t> cs, int depth, FS_Type2Body body, uint32_t bodyIndex);
    void escape(uint8_t b1);
    void call(bool isGlobal, int depth, FS_Type2Call site);
};

// Takes the subroutine number off the list, adds the bias and enters the body if the index is in
// the list and the nesting limit is not reached. The call is recorded before the body is run, so
// an outer call stands ahead of the calls inside it.
void Type2DecodeRun::call(bool isGlobal, int depth, FS_Type2Call site)
{
    const FS_CffSubrs& subrs = isGlobal ? global : local;
    // Added in 64 bits, since an operand near the top of the int32_t range plus the bias would
    // overflow.
    int64_t n = int64_t(popInt()) + fsType2SubrBias(subrs.size());
    --c.operands;
    const bool entered
        = n >= 0 && uint64_t(n) < subrs.size() && depth < FS_Limits::kMaxType2SubrDepth;
    if (calls) {
        site.global = isGlobal;
        site.target = entered ? n : -1;
        calls->push_back(site);
    }
    if (entered)
        run(subrs.at(size_t(n)), depth + 1, isGlobal ? FS_Type2Body::kGlobal : FS_Type2Body::kLocal,
            uint32_t(n));
}

void Type2DecodeRun::escape(uint8_t b1)
{
    // A two-operand operator: pops b, then a; appends f(a, b).
    auto binary = [this](auto f) {
        int64_t b = popInt(), a = popInt();
        pushInt(f(a, b));
        --c.operands;
    };
    switch (b1) {
    case 3:
        binary([](int64_t a, int64_t b) { return a != 0 && b != 0; });
        break;
    case 4:
        binary([](int64_t a, int64_t b) { return a != 0 || b != 0; });
        break;
    case 5: // not
        pushInt(popInt() == 0);
        break;
    case 9: // abs
        pushInt(std::llabs(int64_t(popInt())));
        break;
    case 10:
        binary([](int64_t a, int64_t b) { return a + b; });
        break;
    case 11:
        binary([](int64_t a, int64_t b) { return a - b; });
        break;
    case 12: // div, 0 for a zero divisor
        binary([](int64_t a, int64_t b) { return b == 0 ? 0 : a / b; });
        break;
    case 14: // neg
        pushInt(-int64_t(popInt()));
        break;
    case 15:
        binary([](int64_t a, int64_t b) { return a == b; });
        break;
    case 18: // drop
        pop();
        --c.operands;
        break;
    case 22: { // ifelse: c d a b -> c when a <= b, else d
        int32_t b = popInt(), a = popInt();
        FS_CsToken d = pop(), cc = pop();
        out.push_back(a <= b ? cc : d);
        // Four operands are taken and one is put back.
        c.operands -= 3;
        break;
    }
    case 23: { // random, in [0, 1)
        KwCommonNS::KwUUID uuid;
        const auto& k = uuid.bytes();
        uint32_t v = uint32_t(k[0]) << 24 | uint32_t(k[1]) << 16 | uint32_t(k[2]) << 8 | k[3];
        out.push_back(FS_CsToken::fixed(float(double(v) / 4294967296.0)));
        ++c.operands;
        break;
    }
    case 24:
        binary([](int64_t a, int64_t b) { return a * b; });
        break;
    case 26: { // sqrt
        FS_CsToken a = pop();
        double v = a.intValue() > 0 ? std::sqrt(double(a.intValue())) : 0.0;
        out.push_back(FS_CsToken::fixed(float(v)));
        break;
    }
    case 27: // dup
        // With no number on top a 0 is appended, so the waiting count grows by one either way.
        out.push_back(out.empty() || out.back().isOp() ? FS_CsToken::number(0) : out.back());
        ++c.operands;
        break;
    // Pushing b first swaps the pair: 1 2 becomes 2 1, and the count stays the same.
    case 28: { // exch
        FS_CsToken b = pop(), a = pop();
        out.push_back(b);
        out.push_back(a);
        break;
    }
    // The flex operators leave their operands in the list, in front of the operator token, for the
    // reader of the tokens.
    case 34:
        out.push_back(FS_CsToken::op(kCsHflex));
        c.operands = 0;
        break;
    case 35:
        out.push_back(FS_CsToken::op(kCsFlex));
        c.operands = 0;
        break;
    case 36:
        out.push_back(FS_CsToken::op(kCsHflex1));
        c.operands = 0;
        break;
    case 37:
        out.push_back(FS_CsToken::op(kCsFlex1));
        c.operands = 0;
        break;
    default: // dotsection, get, put, index, roll and reserved codes
        c.operands = 0;
        break;
    }
}

// Indexed by the operator byte. The zero slots belong to bytes that run handles in cases of its
// own, so no zero is emitted as an operator.
constexpr FS_CsOp kType2PathOps[32] = {
    FS_CsOp(0),
    kCsHstem,
    FS_CsOp(0),
    kCsVstem,
    kCsVmoveto,
    kCsRlineto,
    kCsHlineto,
    kCsVlineto,
    kCsRrcurveto,
    FS_CsOp(0),
    FS_CsOp(0),
    FS_CsOp(0),
    FS_CsOp(0),
    FS_CsOp(0),
    kCsEndchar,
    FS_CsOp(0),
    FS_CsOp(0),
    FS_CsOp(0),
    kCsHstemhm,
    kCsHintmask,
    kCsCntrmask,
    kCsRmoveto,
    kCsHmoveto,
    kCsVstemhm,
    kCsRcurveline,
    kCsRlinecurve,
    kCsVvcurveto,
    kCsHhcurveto,
    FS_CsOp(0),
    FS_CsOp(0),
    kCsVhcurveto,
    kCsHvcurveto,
};

// Decodes one body, the charstring or a subroutine. A return from here ends this body only; the
// caller goes on after its call operator, unless the budget is spent.
void Type2DecodeRun::run(
    std::span<const uint8_t> cs, int depth, FS_Type2Body body, uint32_t bodyIndex)
{
    const size_t n = cs.size();
    // The whole body is charged before it is decoded, and again on each call, so a 100-byte
    // subroutine called 50 times costs 5000 bytes.
    c.bytesRead += n;
    if (c.bytesRead > FS_Limits::kMaxType2DecodeBytes) {
        c.overBudget = true;
        return;
    }
    size_t i = 0;
    // The bytes of the last number read, so that a call can tell whether
    // its subroutine number is written right before it.
    size_t numberBegin = 0, numberEnd = SIZE_MAX;
    auto callSite = [&]() {
        FS_Type2Call site;
        site.body = body;
        site.bodyIndex = bodyIndex;
        // i has already passed the call operator, so i - 1 is its position, and a match means the
        // number ends just there. The initial SIZE_MAX keeps a call in the very first byte from
        // matching.
        if (numberEnd == i - 1) {
            site.numberBegin = uint32_t(numberBegin);
            site.numberEnd = uint32_t(numberEnd);
        }
        return site;
    };
    while (i < n && !c.overBudget) {
        const size_t start = i;
        uint8_t b0 = cs[i++];
        if (b0 >= 32) {
            int32_t v;
            if (b0 <= 246) {
                // One byte covers -107 to 107: 139 stands for 0.
                v = int32_t(b0) - 139;
            } else if (b0 == 255) {
                if (n - i < 4)
                    return;
                // A signed 16.16 fixed-point number: the bytes 0, 1, 128, 0 make 98304, and
                // divided by 65536 that is 1.5.
                int32_t fixed = int32_t(uint32_t(cs[i]) << 24 | uint32_t(cs[i + 1]) << 16
                    | uint32_t(cs[i + 2]) << 8 | cs[i + 3]);
                i += 4;
                out.push_back(FS_CsToken::fixed(float(double(fixed) / 65536.0)));
                ++c.operands;
                numberBegin = start;
                numberEnd = i;
                continue;
            } else {
                if (i >= n)
                    return;
                uint8_t b1 = cs[i++];
                // Two bytes cover 108 to 1131 and -108 to -1131: 247 0 gives 108, and 254 255
                // gives -(3 * 256) - 255 - 108 = -1131.
                v = b0 <= 250 ? (int32_t(b0) - 247) * 256 + b1 + 108
                              : -(int32_t(b0) - 251) * 256 - b1 - 108;
            }
            out.push_back(FS_CsToken::number(v));
            ++c.operands;
            numberBegin = start;
            numberEnd = i;
            continue;
        }
        switch (b0) {
        case 28: {
            if (n - i < 2)
                return;
            // The cast to int16_t brings in the sign: the bytes 255 and 254 give -2.
            int16_t v = int16_t(uint16_t(cs[i]) << 8 | cs[i + 1]);
            i += 2;
            out.push_back(FS_CsToken::number(v));
            ++c.operands;
            numberBegin = start;
            numberEnd = i;
            break;
        }
        case 1:
        case 18:
            // Each stem takes two operands. A glyph width in front makes the count odd and
            // disappears in the division: 5 operands are 2 stems.
            c.hStems += c.operands / 2;
            out.push_back(FS_CsToken::op(kType2PathOps[b0]));
            c.operands = 0;
            break;
        case 3:
        case 23:
            c.vStems += c.operands / 2;
            out.push_back(FS_CsToken::op(kType2PathOps[b0]));
            c.operands = 0;
            break;
        case 19:
        case 20: {
            // Numbers waiting at a mask are stems declared without an operator of their own. Which
            // counter gets them does not change the mask size, as that uses the sum of both.
            if (c.operands > 0) {
                if (c.hStems > 0)
                    c.vStems = c.operands / 2;
                else
                    c.hStems = c.operands / 2;
            }
            out.push_back(FS_CsToken::op(kType2PathOps[b0]));
            // One bit per stem, rounded up to whole bytes: 3 horizontal and 6 vertical stems need
            // (9 + 7) / 8 = 2 bytes. The count must be right, or mask bytes would be decoded as
            // operators.
            int64_t bytes = (int64_t(c.hStems) + c.vStems + 7) / 8;
            // The waiting count can fall below zero when operators pop from an empty list, and the
            // stem counts with it.
            if (bytes < 0)
                bytes = 0;
            out.push_back(FS_CsToken::number(int32_t(bytes)));
            c.operands = 0;
            if (uint64_t(bytes) > n - i) {
                // The mask runs past the charstring: its bytes are
                // dropped with the rest.
                out.resize(out.size() - 2);
                return;
            }
            for (int64_t k = 0; k < bytes; ++k)
                out.push_back(FS_CsToken::number(cs[i++]));
            break;
        }
        case 14:
            out.push_back(FS_CsToken::op(kCsEndchar));
            break;
        case 10:
        case 29:
            call(b0 == 29, depth, callSite());
            break;
        case 11:
            break;
        case 12:
            if (i >= n)
                return;
            escape(cs[i++]);
            break;
        case 0:
        case 2:
        case 9:
        case 13:
        case 15:
        case 16:
        case 17:
            c.operands = 0;
            break;
        default: // the path operators
            out.push_back(FS_CsToken::op(kType2PathOps[b0]));
            c.operands = 0;
            break;
        }
    }
}

} // namespace

// Neither out nor counters is reset here: tokens are appended and counting goes on from the values
// passed in, so a new glyph needs fresh counters.
bool fsDecodeType2CharString(std::span<const uint8_t> charString, const FS_CffSubrs& global,
    const FS_CffSubrs& local, std::vector<FS_CsToken>& out, FS_Type2Counters& counters,
    std::vector<FS_Type2Call>* calls)
{
    Type2DecodeRun run { global, local, out, counters, calls };
    run.run(charString, 0, FS_Type2Body::kCharString, 0);
    return !counters.overBudget;
}

} // namespace KwFontService_NS
