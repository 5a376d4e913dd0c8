/*
 * Maps writing mode names to an index from 0 to 7 and answers direction questions from tables kept
 * in the same order. In the index, bit 0 reverses the inline direction, bit 1 makes it vertical
 * and bit 2 reverses the block direction, so the three tables must be reordered together. Page
 * sides follow from the paging direction, which turns odd and even into left and right and back.
 */
#include <KwCommon/KwWritingMode.h>

namespace KwCommonNS {

namespace {

constexpr KwNameEnum kNames[8]
    = { KN_lr_tb, KN_rl_tb, KN_tb_rl, KN_bt_rl, KN_lr_bt, KN_rl_bt, KN_tb_lr, KN_bt_lr };

// Inline and block progression of each index.
constexpr KwDirection kInline[8]
    = { KW_DIR_LR, KW_DIR_RL, KW_DIR_TB, KW_DIR_BT, KW_DIR_LR, KW_DIR_RL, KW_DIR_TB, KW_DIR_BT };
constexpr KwDirection kBlock[8]
    = { KW_DIR_TB, KW_DIR_TB, KW_DIR_RL, KW_DIR_RL, KW_DIR_BT, KW_DIR_BT, KW_DIR_LR, KW_DIR_LR };

// Works only while opposite directions differ in the lowest bit alone, as LR and RL or TB and BT
// must.
KwDirection opposite(KwDirection d)
{
    return static_cast<KwDirection>(d ^ 1);
}

int32_t indexOfName(const UnicodeString& t)
{
    for (int32_t i = 0; i < 8; ++i) {
        if (t == KwName(kNames[i]).toString())
            return i;
    }
    if (t == u"lr" || t == u"horizontal-tb")
        return 0;
    if (t == u"rl")
        return 1;
    if (t == u"tb" || t == u"vertical-rl")
        return 2;
    if (t == u"vertical-lr")
        return 6;
    return -1;
}

} // namespace

KwWritingMode::KwWritingMode(KwName name)
    : index_(0)
{
    int32_t i = indexOfName(name.toString());
    if (i >= 0)
        index_ = i;
}

KwWritingMode::KwWritingMode(KwName blockFlowOrMode, KwName direction)
    : index_(0)
{
    const UnicodeString& t = blockFlowOrMode.toString();
    // Here the first name is a block direction, so tb gives index 0 and lr index 6, though
    // indexOfName takes the same words as inline directions, 2 and 0. These tests must come first.
    if (t == u"tb")
        index_ = 0;
    else if (t == u"bt")
        index_ = 4;
    else if (t == u"rl")
        index_ = 2;
    else if (t == u"lr")
        index_ = 6;
    else if (int32_t i = indexOfName(t); i >= 0)
        index_ = i;
    const UnicodeString& d = direction.toString();
    // Sets or clears bit 0 alone: rl with rtl goes from 2 to 3, KN_bt_rl; any other direction name
    // leaves the mode as found.
    if (d == u"rtl")
        index_ |= 1;
    else if (d == u"ltr")
        index_ &= ~1;
}

KwName KwWritingMode::getName() const
{
    return KwName(kNames[index_]);
}

KwName KwWritingMode::getDirectionName() const
{
    return KwName(isLTR() ? KN_ltr : KN_rtl);
}

KwDirection KwWritingMode::getInlineProgressionDirection() const
{
    return kInline[index_];
}

KwDirection KwWritingMode::getBlockProgressionDirection() const
{
    return kBlock[index_];
}

KwDirection KwWritingMode::getShiftDirection() const
{
    return opposite(kBlock[index_]);
}

bool KwWritingMode::isPerpendicularTo(KwWritingMode other, KwOrientation orientation) const
{
    return (isVerticalText() != other.isVerticalText()) != orientation.isPerpendicular();
}

KwDirection KwWritingMode::getPagingDirection() const
{
    KwDirection d = isVerticalText() ? kBlock[index_] : kInline[index_];
    return d == KW_DIR_RL ? KW_DIR_RL : KW_DIR_LR;
}

KwName KwWritingMode::oddEven2leftRight(KwName oddEven) const
{
    bool rl = getPagingDirection() == KW_DIR_RL;
    const UnicodeString& t = oddEven.toString();
    if (t == u"odd")
        return KwName(rl ? KN_left : KN_right);
    if (t == u"even")
        return KwName(rl ? KN_right : KN_left);
    return oddEven;
}

KwName KwWritingMode::leftRight2oddEven(KwName leftRight) const
{
    bool rl = getPagingDirection() == KW_DIR_RL;
    const UnicodeString& t = leftRight.toString();
    if (t == u"right")
        return KwName(rl ? KN_even : KN_odd);
    if (t == u"left")
        return KwName(rl ? KN_odd : KN_even);
    return leftRight;
}

} // namespace KwCommonNS
