/*
 * Rewrites a decoded Type 2 token list as Type 1 tokens, and encodes such tokens as encrypted
 * charstring bytes. convert cuts the list at each operator, writes the width first, and passes the
 * operands to translate, which emits Type 1 operators and tracks the current point. Hint masks add
 * subroutines to the caller's list, while counter masks are collected and inserted after the width
 * at the end. The flex and hint code calls subroutines 0 to 3 by number, so fsType1FixedSubrs has
 * to fill an empty list before any glyph is converted, and the widths have to be set before
 * convert.
 */
#include "sfnt/FS_Type2ToType1.h"

#include "sfnt/FS_CffPrivate.h"
#include "type1/T1_Cipher.h"

#include <algorithm>
#include <cstdlib>

namespace KwFontService_NS {

namespace {

FS_CsToken t2t1Num(int32_t v)
{
    return FS_CsToken::number(v);
}
FS_CsToken t2t1Op(FS_CsOp o)
{
    return FS_CsToken::op(o);
}

// Type 1 codes of the operators Type 1 has: one byte, or 12 and a
// second byte (kept as 1200 + b); 0 for an operator Type 1 lacks.
int t2t1Type1Code(int32_t op)
{
    switch (op) {
    case kCsEndchar:
        return 14;
    case kCsHsbw:
        return 13;
    case kCsSeac:
        return 1206;
    case kCsSbw:
        return 1207;
    case kCsClosepath:
        return 9;
    case kCsHlineto:
        return 6;
    case kCsHmoveto:
        return 22;
    case kCsHvcurveto:
        return 31;
    case kCsRlineto:
        return 5;
    case kCsRmoveto:
        return 21;
    case kCsRrcurveto:
        return 8;
    case kCsVhcurveto:
        return 30;
    case kCsVlineto:
        return 7;
    case kCsVmoveto:
        return 4;
    case kCsDotsection:
        return 1200;
    case kCsHstem:
        return 1;
    case kCsHstem3:
        return 1202;
    case kCsVstem:
        return 3;
    case kCsVstem3:
        return 1201;
    case kCsDiv:
        return 1212;
    case kCsCallothersubr:
        return 1216;
    case kCsCallsubr:
        return 10;
    case kCsPop:
        return 1217;
    case kCsReturn:
        return 11;
    case kCsSetcurrentpoint:
        return 1233;
    default:
        return 0;
    }
}

} // namespace

// The order is fixed by the callers' numbers: flexSequence opens with subroutine 1, calls 2 after
// each move and ends with 0. Subroutine 3 only returns; it is what hint replacement falls back to
// when an interpreter does not support it.
void fsType1FixedSubrs(FS_CsTokenLists& subrs)
{
    const FS_CsToken s0[] = { t2t1Num(3), t2t1Num(0), t2t1Op(kCsCallothersubr), t2t1Op(kCsPop),
        t2t1Op(kCsPop), t2t1Op(kCsSetcurrentpoint), t2t1Op(kCsReturn) };
    const FS_CsToken s1[] = { t2t1Num(0), t2t1Num(1), t2t1Op(kCsCallothersubr), t2t1Op(kCsReturn) };
    const FS_CsToken s2[] = { t2t1Num(0), t2t1Num(2), t2t1Op(kCsCallothersubr), t2t1Op(kCsReturn) };
    const FS_CsToken s3[] = { t2t1Op(kCsReturn) };
    subrs.append(s0);
    subrs.append(s1);
    subrs.append(s2);
    subrs.append(s3);
}

void FS_CharStringConverter::setPrivate(const FS_CffPrivate& priv)
{
    setWidths(priv.intValue(kCffDefaultWidthX), priv.intValue(kCffNominalWidthX));
}

// Both widths are needed by convert: the default one stands for a glyph that states no width, the
// nominal one is added to a width that is stated.
void FS_CharStringConverter::setWidths(int32_t defaultWidth, int32_t nominalWidth)
{
    defaultWidth_ = defaultWidth;
    nominalWidth_ = nominalWidth;
    resetGlyph();
}

// Drops what belongs to one glyph, so that stems and counter groups do not leak into the next. A
// lastOp_ of 0 means that no operator has been seen yet, which maskStems relies on.
void FS_CharStringConverter::resetGlyph()
{
    x_ = y_ = 0;
    lastOp_ = 0;
    stems_.clear();
    hMembers_.clear();
    vMembers_.clear();
    hGroups_.clear();
    vGroups_.clear();
}

void FS_CharStringConverter::num(int64_t v)
{
    v = std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
    out_->push_back(FS_CsToken::number(int32_t(v)));
}

// Writes both deltas for the general operators and only the moving one for the horizontal and
// vertical forms. The current point is advanced too, because flexSequence has to state its end
// point in absolute coordinates.
void FS_CharStringConverter::line(int32_t dx, int32_t dy, FS_CsOp op)
{
    if (op == kCsRlineto || op == kCsRmoveto) {
        num(dx);
        num(dy);
    } else {
        num(op == kCsHlineto || op == kCsHmoveto ? dx : dy);
    }
    emit(op);
    x_ += dx;
    y_ += dy;
}

void FS_CharStringConverter::curve(const int32_t (&d)[6])
{
    for (int32_t v : d)
        num(v);
    emit(kCsRrcurveto);
    x_ += d[0] + d[2] + d[4];
    y_ += d[1] + d[3] + d[5];
}

// Takes seven dx, dy pairs: the move to the reference point, then six moves through the points of
// two curves. Each move is followed by a call of subroutine 2.
void FS_CharStringConverter::flexSequence(const int32_t (&moves)[14])
{
    num(1);
    emit(kCsCallsubr);
    for (int k = 0; k < 7; ++k) {
        line(moves[2 * k], moves[2 * k + 1], kCsRmoveto);
        num(2);
        emit(kCsCallsubr);
    }
    // Subroutine 0 takes three numbers: 50 and the absolute end point. x_ and y_ already include
    // the seven moves, since line has advanced them.
    num(50);
    num(x_);
    num(y_);
    num(0);
    emit(kCsCallsubr);
}

// Type 2 gives each stem as a distance from the end of the one before, Type 1 as an edge from the
// origin. The operands 10 20 30 40 give a stem at 10 of width 20, ending at 30, and one at 60 of
// width 40. The stems are also kept in order of declaration, as mask bits refer to them by that
// position.
void FS_CharStringConverter::stems(bool vertical, std::span<const FS_CsToken> args)
{
    size_t start = args.size() % 2; // a surplus leading operand is dropped
    int32_t edge = 0, prevEnd = 0;
    for (size_t k = start; k + 1 < args.size(); k += 2) {
        edge = prevEnd + args[k].intValue();
        int32_t width = args[k + 1].intValue();
        num(edge);
        num(width);
        emit(vertical ? kCsVstem : kCsHstem);
        stems_.push_back(Stem { vertical, edge, width });
        prevEnd = edge + width;
    }
}

// Returns false, which ends the conversion, when operands stand before a mask in the wrong place
// or the mask selects a stem that was never declared.
bool FS_CharStringConverter::maskStems(
    int32_t op, std::span<const FS_CsToken> args, std::span<const FS_CsToken> mask)
{
    if (!args.empty()) {
        // Operands before a mask declare vertical stems, directly after the
        // stem declarations (or as the glyph's first operator).
        if (lastOp_ != kCsHstem && lastOp_ != kCsHstemhm && lastOp_ != kCsVstem
            && lastOp_ != kCsVstemhm && lastOp_ != 0)
            return false;
        stems(true, args);
    }
    // Stem i is bit 0x80 >> (i % 8) of byte i / 8. With three stems, 0x20 selects the last one,
    // and 0x10 would mean index 3 and fails.
    for (size_t byte = 0; byte < mask.size(); ++byte) {
        int32_t bits = mask[byte].intValue();
        for (int b = 0; b < 8; ++b) {
            if ((bits & (0x80 >> b)) && byte * 8 + size_t(b) >= stems_.size())
                return false;
        }
    }
    if (op == kCsCntrmask) {
        counterGroups(mask);
        return true;
    }
    // Hint replacement: a new subroutine declares the selected stems.
    std::vector<FS_CsToken>& st = subrs_->tokens;
    for (size_t i = 0; i < stems_.size() && i / 8 < mask.size(); ++i) {
        if (!(mask[i / 8].intValue() & (0x80 >> (i % 8))))
            continue;
        st.push_back(FS_CsToken::number(stems_[i].edge));
        st.push_back(FS_CsToken::number(stems_[i].width));
        st.push_back(FS_CsToken::op(stems_[i].vertical ? kCsVstem : kCsHstem));
    }
    // starts closes with the end of the last list, so pushing the new end turns the appended
    // tokens into one more subroutine.
    st.push_back(FS_CsToken::op(kCsReturn));
    subrs_->starts.push_back(uint32_t(st.size()));
    // Passes the new subroutine's number to othersubr 3 as its one argument, pops a number back
    // and calls that subroutine. An interpreter without hint replacement returns 3 instead, and
    // the call then does nothing.
    num(int64_t(subrs_->size()) - 1);
    num(1);
    num(3);
    emit(kCsCallothersubr);
    emit(kCsPop);
    emit(kCsCallsubr);
    return true;
}

// Turns one counter mask into at most one horizontal and one vertical group. Both start lists get
// an entry first, so that members can be told from those of earlier groups.
void FS_CharStringConverter::counterGroups(std::span<const FS_CsToken> mask)
{
    hGroups_.push_back(uint32_t(hMembers_.size()));
    vGroups_.push_back(uint32_t(vMembers_.size()));
    for (size_t i = 0; i < stems_.size() && i / 8 < mask.size(); ++i) {
        if (!(mask[i / 8].intValue() & (0x80 >> (i % 8))))
            continue;
        bool v = stems_[i].vertical;
        std::vector<CounterMember>& members = v ? vMembers_ : hMembers_;
        uint32_t groupStart = v ? vGroups_.back() : hGroups_.back();
        const Stem& s = stems_[i];
        // The first member of a group is given by its absolute edge, the later ones by their
        // distance from the previous member's end. Stems at 10 of width 20 and at 60 of width 40
        // become 10 20 and 30 40.
        int32_t rel = members.size() > groupStart ? s.edge - members.back().end : s.edge;
        members.push_back(CounterMember { rel, s.width, s.edge + s.width });
    }
    auto close = [](std::vector<CounterMember>& members, std::vector<uint32_t>& groups) {
        // The mask selected no stem of this direction, so the group is taken back and not counted.
        if (members.size() == groups.back()) {
            groups.pop_back();
            return;
        }
        // A negative width marks the end of a group. The edge moves to the other side to describe
        // the same stem: 30 40 becomes 70 -40.
        CounterMember& last = members.back();
        if (last.width >= 0) {
            last.edge += last.width;
            last.width = -last.width;
        }
    };
    close(hMembers_, hGroups_);
    close(vMembers_, vGroups_);
}

// Lists the horizontal group count and members, then the vertical ones, and writes them as
// othersubr calls at position at.
void FS_CharStringConverter::insertCounterControl(size_t at)
{
    counterValues_.clear();
    counterValues_.push_back(int32_t(hGroups_.size()));
    for (const CounterMember& m : hMembers_) {
        counterValues_.push_back(m.edge);
        counterValues_.push_back(m.width);
    }
    counterValues_.push_back(int32_t(vGroups_.size()));
    for (const CounterMember& m : vMembers_) {
        counterValues_.push_back(m.edge);
        counterValues_.push_back(m.width);
    }
    std::vector<FS_CsToken>& seq = counterTokens_;
    seq.clear();
    size_t end = counterValues_.size();
    while (end > 0) {
        // At most 22 values go with one call, as the argument count and othersubr number fill the
        // 24 places of the Type 1 operand stack. The list is cut from its end: 50 values go out as
        // 28 to 49 and 6 to 27 with othersubr 12, then 0 to 5 with 13.
        size_t begin = end > 22 ? end - 22 : 0;
        for (size_t k = begin; k < end; ++k)
            seq.push_back(FS_CsToken::number(counterValues_[k]));
        seq.push_back(FS_CsToken::number(int32_t(end - begin)));
        seq.push_back(FS_CsToken::number(begin == 0 ? 13 : 12));
        seq.push_back(FS_CsToken::op(kCsCallothersubr));
        end = begin;
    }
    out_->insert(out_->begin() + std::ptrdiff_t(at), seq.begin(), seq.end());
}

// Emits the Type 1 form of one operator. False means that the operand count does not fit, or that
// a mask was rejected; an operator without a case here is passed over and writes nothing.
bool FS_CharStringConverter::translate(
    int32_t op, std::span<const FS_CsToken> a, std::span<const FS_CsToken> mask)
{
    const size_t n = a.size();
    auto v = [&](size_t i) { return a[i].intValue(); };
    switch (op) {
    case kCsHstem:
    case kCsHstemhm:
        stems(false, a);
        return true;
    case kCsVstem:
    case kCsVstemhm:
        stems(true, a);
        return true;
    case kCsHintmask:
    case kCsCntrmask:
        return maskStems(op, a, mask);
    case kCsRmoveto:
        if (n != 2)
            return false;
        line(v(0), v(1), kCsRmoveto);
        return true;
    case kCsHmoveto:
        if (n != 1)
            return false;
        line(v(0), 0, kCsHmoveto);
        return true;
    case kCsVmoveto:
        if (n != 1)
            return false;
        line(0, v(0), kCsVmoveto);
        return true;
    case kCsRlineto:
        if (n % 2 != 0)
            return false;
        for (size_t k = 0; k < n; k += 2)
            line(v(k), v(k + 1), kCsRlineto);
        return true;
    case kCsHlineto:
    case kCsVlineto: {
        bool horizontal = op == kCsHlineto;
        // The direction changes with each operand: 10 20 30 after hlineto become 10 hlineto, 20
        // vlineto, 30 hlineto.
        for (size_t k = 0; k < n; ++k, horizontal = !horizontal)
            line(
                horizontal ? v(k) : 0, horizontal ? 0 : v(k), horizontal ? kCsHlineto : kCsVlineto);
        return true;
    }
    case kCsRrcurveto:
        // Curves are counted from the end, so surplus operands are dropped at the front: with 13,
        // the first is skipped.
        for (size_t k = n % 6; k + 6 <= n; k += 6)
            curve({ v(k), v(k + 1), v(k + 2), v(k + 3), v(k + 4), v(k + 5) });
        return true;
    case kCsHhcurveto:
    case kCsVvcurveto: {
        size_t k = n % 4;
        // An extra operand in front is the cross-direction start of the first curve only. For
        // hhcurveto, 5 10 20 30 40 becomes the curve 10 5 20 30 40 0.
        int32_t first = k > 0 ? v(k - 1) : 0;
        for (; k + 4 <= n; k += 4, first = 0) {
            if (op == kCsHhcurveto)
                curve({ v(k), first, v(k + 1), v(k + 2), v(k + 3), 0 });
            else
                curve({ first, v(k), v(k + 1), v(k + 2), 0, v(k + 3) });
        }
        return true;
    }
    case kCsHvcurveto:
    case kCsVhcurveto: {
        // An odd last operand bends the end of the final curve. Type 1's four-operand forms have
        // no room for it, so the final curve is written with all six deltas: 10 20 30 40 5 after
        // hvcurveto becomes 10 0 20 30 5 40.
        int32_t e = n % 2 ? v(n - 1) : 0;
        size_t count = n - n % 2;
        if (count < 4)
            return false;
        bool horizontal = op == kCsHvcurveto;
        for (size_t k = count % 4; k + 4 <= count; k += 4, horizontal = !horizontal) {
            int32_t p = v(k), q = v(k + 1), r = v(k + 2), s = v(k + 3);
            if (k + 4 < count) {
                num(p);
                num(q);
                num(r);
                num(s);
                emit(horizontal ? kCsHvcurveto : kCsVhcurveto);
                // This form bypasses curve, so the current point has to be advanced here.
                x_ += horizontal ? p + q : q + s;
                y_ += horizontal ? r + s : p + r;
            } else if (horizontal) {
                curve({ p, 0, q, r, e, s });
            } else {
                curve({ 0, p, q, r, s, e });
            }
        }
        return true;
    }
    case kCsRcurveline: {
        if (n < 8)
            return false;
        size_t k = (n - 2) % 6;
        for (; k + 6 <= n - 2; k += 6)
            curve({ v(k), v(k + 1), v(k + 2), v(k + 3), v(k + 4), v(k + 5) });
        line(v(n - 2), v(n - 1), kCsRlineto);
        return true;
    }
    case kCsRlinecurve: {
        if (n < 8)
            return false;
        size_t k = n % 2;
        // Lines are taken until six operands are left for the curve: 10 operands make two lines
        // and a curve.
        for (; k + 6 < n; k += 2)
            line(v(k), v(k + 1), kCsRlineto);
        curve({ v(k), v(k + 1), v(k + 2), v(k + 3), v(k + 4), v(k + 5) });
        return true;
    }
    case kCsFlex: {
        if (n < 13)
            return false;
        // The thirteenth operand is not used; the flex is written as two plain curves.
        size_t k = n - 13;
        curve({ v(k), v(k + 1), v(k + 2), v(k + 3), v(k + 4), v(k + 5) });
        curve({ v(k + 6), v(k + 7), v(k + 8), v(k + 9), v(k + 10), v(k + 11) });
        return true;
    }
    case kCsFlex1: {
        if (n < 11)
            return false;
        size_t k = n - 11;
        int64_t sx = 0, sy = 0;
        for (size_t i = 0; i < 10; i += 2) {
            sx += v(k + i);
            sy += v(k + i + 1);
        }
        curve({ v(k), v(k + 1), v(k + 2), v(k + 3), v(k + 4), v(k + 5) });
        int32_t lx, ly;
        // The last operand runs along the axis with the larger total, and the other axis returns
        // to its start. With sums of 100 and 10 and a last operand of 40, the final delta is 40,
        // -10; equal sums count as vertical.
        if (std::llabs(sy) < std::llabs(sx)) {
            lx = v(k + 10);
            ly = int32_t(-sy);
        } else {
            lx = int32_t(-sx);
            ly = v(k + 10);
        }
        curve({ v(k + 6), v(k + 7), v(k + 8), v(k + 9), lx, ly });
        return true;
    }
    case kCsHflex: {
        if (n < 7)
            return false;
        size_t k = n - 7;
        int32_t dx1 = v(k), dx2 = v(k + 1), dy2 = v(k + 2), dx3 = v(k + 3), dx4 = v(k + 4),
                dx5 = v(k + 5), dx6 = v(k + 6);
        // The reference point lies level with the start, below or above the joint of the two
        // curves, and the second move comes back from it. For dx1 to dx3 of 10, 20 and 30 it is 60
        // away, and the next move of -50 lands on 10.
        int32_t r = dx1 + dx2 + dx3;
        flexSequence({ r, 0, dx1 - r, 0, dx2, dy2, dx3, 0, dx4, 0, dx5, -dy2, dx6, 0 });
        return true;
    }
    case kCsHflex1: {
        if (n < 9)
            return false;
        size_t k = n - 9;
        int32_t dx1 = v(k), dy1 = v(k + 1), dx2 = v(k + 2), dy2 = v(k + 3), dx3 = v(k + 4),
                dx4 = v(k + 5), dx5 = v(k + 6), dy5 = v(k + 7), dx6 = v(k + 8);
        int32_t r = dx1 + dx2 + dx3;
        // The last dy undoes the other three, so the flex ends at its starting height: 5, 10 and
        // -12 call for -3.
        flexSequence(
            { r, 0, dx1 - r, dy1, dx2, dy2, dx3, 0, dx4, 0, dx5, dy5, dx6, -(dy1 + dy2 + dy5) });
        return true;
    }
    case kCsEndchar:
        if (n != 0)
            return false;
        emit(kCsEndchar);
        return true;
    default:
        return true;
    }
}

// Appends to out and to subrs without clearing them, and both must outlive the call's work, as the
// members hold their addresses. After a false return, the tokens and subroutines added so far are
// still there.
bool FS_CharStringConverter::convert(
    std::span<const FS_CsToken> in, std::vector<FS_CsToken>& out, FS_CsTokenLists& subrs)
{
    out_ = &out;
    subrs_ = &subrs;
    resetGlyph();

    size_t hsbwEnd = 0;
    bool widthDone = false;
    size_t argStart = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i].isOp())
            continue;
        int32_t op = in[i].value;
        std::span<const FS_CsToken> args = in.subspan(argStart, i - argStart);
        std::span<const FS_CsToken> mask;
        argStart = i + 1;
        if (op == kCsHintmask || op == kCsCntrmask) {
            // The mask's byte count and bytes follow as integers.
            size_t bytes
                = i + 1 < in.size() && !in[i + 1].isOp() ? size_t(std::max(0, in[i + 1].value)) : 0;
            // The byte count comes from the token list, so it is checked against the tokens left
            // before the mask is cut out.
            if (i + 1 >= in.size() || in[i + 1].isOp() || bytes > in.size() - i - 2)
                return false;
            mask = in.subspan(i + 2, bytes);
            argStart = i + 2 + bytes;
            // i now stands on the last mask byte, and the loop's increment moves on to the token
            // after it.
            i = argStart - 1;
        }
        // A width can only stand before the first operator, and shows as one operand too many: an
        // odd count where pairs or none are expected, two where one is. With a nominal width of
        // 600, a leading -50 means 550. Any other first operator fails the glyph.
        if (!widthDone) {
            bool hasWidth;
            switch (op) {
            case kCsHstem:
            case kCsHstemhm:
            case kCsVstem:
            case kCsVstemhm:
            case kCsRmoveto:
            case kCsEndchar:
            case kCsHintmask:
            case kCsCntrmask:
                hasWidth = args.size() % 2 == 1;
                break;
            case kCsHmoveto:
            case kCsVmoveto:
                hasWidth = args.size() == 2;
                break;
            default:
                return false;
            }
            // A left side bearing of 0 keeps the glyph's coordinates and stem edges measured from
            // the origin, so they need no shift.
            num(0);
            if (hasWidth) {
                num(int64_t(nominalWidth_) + args[0].intValue());
                args = args.subspan(1);
            } else {
                num(defaultWidth_);
            }
            emit(kCsHsbw);
            hsbwEnd = out.size();
            widthDone = true;
        }
        if (!translate(op, args, mask))
            return false;
        lastOp_ = op;
    }
    // The group counts are known only after the last mask, but the values belong before the
    // outline, hence the late insertion right behind hsbw.
    if (!hGroups_.empty() || !vGroups_.empty())
        insertCounterControl(hsbwEnd);
    return true;
}

// Picks the shortest Type 1 form for each number, after rounding reals: 500 is 392 above 108,
// giving 248 and 136, and -500 gives 252 and 136.
void fsEncodeType1CharString(std::span<const FS_CsToken> tokens, std::string& out)
{
    const size_t start = out.size();
    for (const FS_CsToken& t : tokens) {
        if (t.isOp()) {
            int code = t2t1Type1Code(t.value);
            if (code == 0)
                continue;
            if (code >= 1200) {
                out.push_back(char(12));
                out.push_back(char(code - 1200));
            } else {
                out.push_back(char(code));
            }
            continue;
        }
        int32_t v = t.intValue();
        if (v >= -107 && v <= 107) {
            out.push_back(char(v + 139));
        } else if (v >= 108 && v <= 1131) {
            out.push_back(char((v - 108) / 256 + 247));
            out.push_back(char((v - 108) % 256));
        } else if (v >= -1131 && v <= -108) {
            out.push_back(char((-v - 108) / 256 + 251));
            out.push_back(char((-v - 108) % 256));
        } else {
            // After 255 Type 1 expects a plain 32-bit integer, high byte first, not the 16.16
            // number that Type 2 has there.
            uint32_t u = uint32_t(v);
            out.push_back(char(255));
            out.push_back(char(u >> 24));
            out.push_back(char(u >> 16));
            out.push_back(char(u >> 8));
            out.push_back(char(u));
        }
    }
    // Only the bytes added by this call are encrypted, so out may already hold earlier
    // charstrings.
    t1Encrypt(
        std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()) + start, out.size() - start),
        kT1CharStringKey);
}

} // namespace KwFontService_NS
