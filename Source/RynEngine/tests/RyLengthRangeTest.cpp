// Length ranges and spaces.

#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Properties/RySpace.h>

#include <KwCommon/KwNamedValueMap.h>

#include <gtest/gtest.h>

#include <limits>

using namespace RynEngine;

namespace {

KwLength pt(float v)
{
    return KwLength::fromPoints(v);
}

const KwLength kAuto = KwLength::getAuto();
// Stands for a deviation towards a side without room, with the sign showing the side.
constexpr float kMax = std::numeric_limits<float>::max();

// Compares all four parts within the tolerance of nearlyEqual, which also has to accept two auto
// lengths as equal, since many expectations contain them. The length is a part of its own and can
// differ from the optimum.
void expectRange(const RyLengthRange& r, KwLength min, KwLength opt, KwLength max, KwLength length)
{
    EXPECT_TRUE(RyLengthRange::nearlyEqual(r.getMinimum(), min)) << r.getMinimum().getValue();
    EXPECT_TRUE(RyLengthRange::nearlyEqual(r.getOptimum(), opt)) << r.getOptimum().getValue();
    EXPECT_TRUE(RyLengthRange::nearlyEqual(r.getMaximum(), max)) << r.getMaximum().getValue();
    EXPECT_TRUE(RyLengthRange::nearlyEqual(r.getLength(), length)) << r.getLength().getValue();
}

// The constructor with three lengths takes the length from the optimum. The optimum is the fixed
// point: limits on the wrong side of it move to it, so (10, 5, auto) becomes (5, 5, auto), and it
// never moves to meet them.
TEST(RyLengthRangeTest, Normalisation)
{
    // A minimum above the optimum falls to it; an auto minimum becomes 0.
    expectRange(RyLengthRange(pt(10), pt(5), kAuto), pt(5), pt(5), kAuto, pt(5));
    expectRange(RyLengthRange(kAuto, pt(5), pt(8)), pt(0), pt(5), pt(8), pt(5));
    // A maximum below the optimum rises to it.
    expectRange(RyLengthRange(pt(1), pt(5), pt(3)), pt(1), pt(5), pt(5), pt(5));
    // Limits within the tolerance of the optimum take it exactly.
    RyLengthRange near(pt(5.0f - 5e-8f), pt(5), pt(5.0f + 5e-8f));
    EXPECT_EQ(near.getMinimum(), pt(5));
    EXPECT_EQ(near.getMaximum(), pt(5));
    EXPECT_TRUE(near.isFixed());
    // An auto optimum leaves everything as it is.
    expectRange(RyLengthRange(pt(10), kAuto, pt(2)), pt(10), kAuto, pt(2), kAuto);
}

// Auto parts default to zero as long as the maximum allows it. With a maximum of 4 the other parts
// become 0; with a maximum of -4 zero would lie above it, so all of them take -4. Parts that are
// already set stay as they are.
TEST(RyLengthRangeTest, NormalizeZeroDefault)
{
    RyLengthRange negative(kAuto, kAuto, pt(-4), kAuto);
    negative.normalizeZeroDefault();
    expectRange(negative, pt(-4), pt(-4), pt(-4), pt(-4));
    RyLengthRange open(kAuto, kAuto, pt(4), kAuto);
    open.normalizeZeroDefault();
    expectRange(open, pt(0), pt(0), pt(4), pt(0));
    RyLengthRange set(pt(2), pt(3), pt(4), pt(3));
    set.normalizeZeroDefault();
    expectRange(set, pt(2), pt(3), pt(4), pt(3));
}

TEST(RyLengthRangeTest, Deviation)
{
    RyLengthRange r(pt(2), pt(6), pt(8));
    struct Case {
        float length;
        float deviation;
    };
    // The deviation is the distance from the optimum as a share of the room on that side. Below 6
    // the room is 6 - 2 = 4, so a length of 4 gives -2 / 4 = -0.5; above it the room is 8 - 6 = 2,
    // so 7 gives 0.5. It is not clamped: 10 lies beyond the maximum and gives 2.
    for (const Case& c : {Case{4, -0.5f}, Case{7, 0.5f}, Case{6, 0}, Case{2, -1}, Case{8, 1}, Case{10, 2}}) {
        EXPECT_FLOAT_EQ(r.getDeviation(pt(c.length)), c.deviation) << c.length;
        EXPECT_TRUE(RyLengthRange::nearlyEqual(r.getLengthByDeviation(c.deviation), pt(c.length))) << c.length;
    }
    // No room on a side: the float limits; the way back gives the optimum.
    RyLengthRange fixedBelow(pt(6), pt(6), pt(8));
    // The room below is 6 - 6 = 0, so the share has no finite value. The float limit stands in for
    // it and keeps the sign.
    EXPECT_EQ(fixedBelow.getDeviation(pt(4)), -kMax);
    EXPECT_EQ(fixedBelow.getLengthByDeviation(-kMax), pt(6));
    RyLengthRange fixedAbove(pt(2), pt(6), pt(6));
    EXPECT_EQ(fixedAbove.getDeviation(pt(7)), kMax);
    EXPECT_EQ(fixedAbove.getLengthByDeviation(kMax), pt(6));
    // Towards an auto limit or with an auto optimum there is no deviation.
    EXPECT_EQ(RyLengthRange(pt(2), pt(6), kAuto).getDeviation(pt(9)), 0.0f);
    EXPECT_EQ(RyLengthRange(pt(2), kAuto, pt(8)).getDeviation(pt(3)), 0.0f);
    EXPECT_EQ(RyLengthRange(pt(2), pt(6), kAuto).getLengthByDeviation(1.0f), pt(6));

    r.setLengthByDeviation(0.5f);
    EXPECT_EQ(r.getLength(), pt(7));
    // Without an argument the deviation is that of the stored length, which the call above set to
    // 6 + 0.5 * 2 = 7.
    EXPECT_FLOAT_EQ(r.getDeviation(), 0.5f);
}

TEST(RyLengthRangeTest, UnionAndIntersection)
{
    RyLengthRange a(pt(2), pt(5), pt(8));
    RyLengthRange b(pt(3), pt(6), pt(10));
    // Both operations change the range they are called on, so they work on copies and a stays
    // usable for the next step.
    RyLengthRange u = a;
    u.unionRange(b);
    // The union takes the smaller minimum and the larger maximum, and the optimum 5 remains
    // although b has 6.
    expectRange(u, pt(2), pt(5), pt(10), pt(5));
    RyLengthRange i = a;
    i.intersectRange(b);
    // The intersection takes the larger minimum, 3, and the smaller maximum, 8.
    expectRange(i, pt(3), pt(5), pt(8), pt(5));
    // Auto parts take the other's.
    RyLengthRange open(kAuto, kAuto, kAuto, kAuto);
    open.unionRange(b);
    expectRange(open, pt(3), pt(6), pt(10), pt(6));
    // An auto maximum sets no limit, so the intersection takes the 10 from b, while the minimum
    // still rises from 1 to 3.
    RyLengthRange noMax(pt(1), pt(5), kAuto);
    noMax.intersectRange(b);
    expectRange(noMax, pt(3), pt(5), pt(10), pt(5));
}

// The first two operations compare part by part, the length included. Unlike a union, the larger
// of each also raises the minimum, from 2 to 3. Each range has the larger value in some parts, so
// returning either operand whole would fail.
TEST(RyLengthRangeTest, EachValueAndLimits)
{
    RyLengthRange a(pt(2), pt(5), pt(8), pt(4));
    RyLengthRange b(pt(3), pt(4), pt(9), pt(6));
    RyLengthRange larger = a;
    larger.toLargerEachValue(b);
    expectRange(larger, pt(3), pt(5), pt(9), pt(6));
    RyLengthRange smaller = a;
    smaller.toSmallerEachValue(b);
    expectRange(smaller, pt(2), pt(4), pt(8), pt(4));

    RyLengthRange wide(kAuto, pt(20), kAuto, kAuto);
    // The optimum 10 of the limiting range takes no part: the optimum 20 comes down to the maximum
    // 12, not to 10.
    wide.limitMinMaxValue(RyLengthRange(pt(5), pt(10), pt(12)));
    // Auto parts and parts above the maximum take it; then parts below the
    // minimum take that; an auto minimum stays auto only when no minimum
    // limit is given.
    expectRange(wide, pt(5), pt(12), pt(12), pt(12));
    RyLengthRange onlyMax(kAuto, kAuto, kAuto, pt(1));
    // The length 1 is set and lies below 12, and without a minimum limit nothing lifts it, so it
    // keeps its value.
    onlyMax.limitMinMaxValue(RyLengthRange(kAuto, kAuto, pt(12), kAuto));
    EXPECT_TRUE(onlyMax.getMinimum().isAuto());
    EXPECT_EQ(onlyMax.getOptimum(), pt(12));
    EXPECT_EQ(onlyMax.getMaximum(), pt(12));
    EXPECT_EQ(onlyMax.getLength(), pt(1));
}

// The operators work part by part and the binary ones return a new range. Negating (1, 2, 3) first
// gives (-1, -2, -3); the minimum then falls to the optimum -2 and the maximum rises to it, which
// leaves all parts at -2.
TEST(RyLengthRangeTest, Arithmetic)
{
    RyLengthRange a(pt(1), pt(2), pt(3));
    RyLengthRange b(pt(1), pt(1), pt(1));
    expectRange(a + b, pt(2), pt(3), pt(4), pt(3));
    expectRange(a * 2.0f, pt(2), pt(4), pt(6), pt(4));
    expectRange(a / 2.0f, pt(0.5f), pt(1), pt(1.5f), pt(1));
    // Negating swaps nothing but normalisation lifts the maximum.
    expectRange(-a, pt(-2), pt(-2), pt(-2), pt(-2));
    // Two steps of 1 take the minimum from 1 to -1, which shows that parts are not held at zero.
    RyLengthRange c = a;
    c -= b;
    c -= b;
    // In place: not normalised.
    expectRange(c, pt(-1), pt(0), pt(1), pt(0));
    EXPECT_TRUE(a == RyLengthRange(pt(1), pt(2), pt(3)));
    EXPECT_TRUE(a != b);
}

TEST(RyLengthRangeTest, FromAndToValues)
{
    // Plain values: all four parts.
    RyLengthRange plain{KwValue(pt(12))};
    // A range whose parts are all the same length is written back as a plain length and not as a
    // compound.
    EXPECT_TRUE(plain.isFixed());
    EXPECT_EQ(plain.toRyValue().toString(), UnicodeString(u"12pt"));

    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(KN_minimum), KwValue(pt(1)));
    v.setNamedItem(KwName(KN_optimum), KwValue(pt(2)));
    v.setNamedItem(KwName(KN_maximum), KwValue(pt(3)));
    RyLengthRange r(v);
    expectRange(r, pt(1), pt(2), pt(3), pt(2));
    KwValue back = r.toRyValue();
    ASSERT_TRUE(back.isCompound());
    EXPECT_EQ(RyLengthRange(back), r);
    // The length equals the optimum here, so the unnamed component is left out.
    EXPECT_TRUE(back.getNamedItem(KwName()).isNull());

    // The length as the unnamed component when it differs from the optimum.
    r.setLength(pt(2.5f));
    back = r.toRyValue();
    EXPECT_EQ(back.getNamedItem(KwName()).toString(), UnicodeString(u"2.5pt"));

    // The unnamed component sets every part first, whatever the order.
    KwValue mixed = KwValue::makeCompound();
    mixed.setNamedItem(KwName(KN_maximum), KwValue(pt(9)));
    mixed.setNamedItem(KwName(), KwValue(pt(4)));
    expectRange(RyLengthRange(mixed), pt(4), pt(4), pt(9), pt(4));

    // An auto part survives the round trip.
    RyLengthRange open(pt(1), pt(2), kAuto);
    EXPECT_EQ(RyLengthRange(open.toRyValue()), open);
}

TEST(RyLengthRangeTest, Predicates)
{
    EXPECT_TRUE(RyLengthRange().isAllZero());
    EXPECT_TRUE(RyLengthRange(kAuto).isAllAuto());
    EXPECT_TRUE(RyLengthRange(pt(0.001f)).isAlmostZero());
    EXPECT_FALSE(RyLengthRange(pt(0.01f)).isAlmostZero());
    EXPECT_TRUE(RyLengthRange(pt(0.01f)).isAllAlmostZero(0.02f));
    EXPECT_FALSE(RyLengthRange(kAuto).isFixed());
    EXPECT_FALSE(RyLengthRange(pt(1), pt(2), pt(2)).isFixed());
}

// init per space type: precedence and conditionality.
struct SpaceTypeCase {
    RySpace::SSType type;
    int32_t precedence;
    bool conditional;
    bool discardOnlyAtBreak;
    bool discardAuto;
};

class RySpaceTypeTest : public testing::TestWithParam<SpaceTypeCase> {};

TEST_P(RySpaceTypeTest, Init)
{
    const SpaceTypeCase& c = GetParam();
    RySpace s(pt(3), c.type);
    EXPECT_EQ(s.getType(), c.type);
    EXPECT_EQ(s.getPrecedence(), c.precedence);
    EXPECT_EQ(s.isConditional(), c.conditional);
    EXPECT_EQ(s.isDiscardOnlyAtBreak(), c.discardOnlyAtBreak);
    EXPECT_EQ(s.isDiscardAuto(), c.discardAuto);
    EXPECT_FALSE(s.isSuppressed());
    // The optimum is saved as soon as the space is made, without a call to saveOptimum().
    EXPECT_EQ(s.getSavedOptimum(), pt(3));
}

// The flags build on each other: a row that discards automatically also discards only at a break,
// and a row that discards only at a break is also conditional. A type value outside the known
// ones, such as 42, gets the same settings as SS_PROPERTY.
INSTANTIATE_TEST_SUITE_P(Types, RySpaceTypeTest,
    testing::Values(SpaceTypeCase{RySpace::SS_PROPERTY, 0, true, false, false},
        SpaceTypeCase{RySpace::SS_HALF_LEADING, RySpace::SEMI_FORCE, false, false, false},
        SpaceTypeCase{RySpace::SS_TEXT, RySpace::SEMI_FORCE, true, false, false},
        SpaceTypeCase{RySpace::SS_TEXT2, RySpace::SEMI_FORCE, true, false, false},
        SpaceTypeCase{RySpace::SS_PUNCTUATION, 0, true, false, false},
        SpaceTypeCase{RySpace::SS_TYPE5, RySpace::SEMI_FORCE, false, false, false},
        SpaceTypeCase{RySpace::SS_PUNCTUATION2, 0, true, false, false},
        SpaceTypeCase{RySpace::SS_PUNCTUATION3, RySpace::SEMI_FORCE, false, false, false},
        SpaceTypeCase{RySpace::SS_TYPE8, RySpace::SEMI_FORCE, false, false, false},
        SpaceTypeCase{RySpace::SS_FORCING, RySpace::FORCE, false, false, false},
        SpaceTypeCase{RySpace::SS_DISCARD_AUTO, 0, true, true, true},
        SpaceTypeCase{RySpace::SS_DISCARD_AT_BREAK, RySpace::SEMI_FORCE, true, true, false},
        SpaceTypeCase{static_cast<RySpace::SSType>(42), 0, true, false, false}));

// There are two levels of forcing. isForcing() and isSemiForcing() each ask for one, while
// isForcingEx() accepts either.
TEST(RySpaceTest, ForcingLevels)
{
    RySpace forcing(pt(2), RySpace::SS_FORCING);
    EXPECT_TRUE(forcing.isForcing());
    EXPECT_TRUE(forcing.isForcingEx());
    EXPECT_FALSE(forcing.isConditional());
    RySpace semi(pt(2), RySpace::SS_HALF_LEADING);
    EXPECT_TRUE(semi.isSemiForcing());
    EXPECT_TRUE(semi.isForcingEx());
    EXPECT_FALSE(semi.isForcing());
}

// Auto limits are filled so that the range reaches from zero to the optimum: an optimum of 12
// gives 0 to 12, and -3 gives -3 to 0. The space remembers that its maximum was filled in and not
// given, which assignment depends on further down.
TEST(RySpaceTest, InitFillsAutoParts)
{
    RySpace s(RyLengthRange(kAuto, pt(12), kAuto), RySpace::SS_PROPERTY);
    EXPECT_EQ(s.getMinimum(), pt(0));
    EXPECT_EQ(s.getMaximum(), pt(12));
    EXPECT_TRUE(s.isMaximumUnspecified());
    RySpace negative(RyLengthRange(kAuto, pt(-3), kAuto), RySpace::SS_PROPERTY);
    EXPECT_EQ(negative.getMinimum(), pt(-3));
    EXPECT_EQ(negative.getMaximum(), pt(0));
    // A plain length sets every part, so nothing is left to fill.
    RySpace plain(pt(12), RySpace::SS_PROPERTY);
    EXPECT_EQ(plain.getMinimum(), pt(12));
    EXPECT_FALSE(plain.isMaximumUnspecified());
}

TEST(RySpaceTest, SuppressedSpacesReadZero)
{
    RySpace s(RyLengthRange(pt(1), pt(2), pt(3)), RySpace::SS_PROPERTY);
    // The argument says whether the condition for discarding holds. With false nothing happens,
    // even though the space is conditional.
    s.resolveConditionality(false);
    EXPECT_FALSE(s.isSuppressed());
    s.resolveConditionality(true);
    EXPECT_TRUE(s.isSuppressed());
    EXPECT_TRUE(s.isZero());
    // The space was made with 1, 2 and 3. Once it is suppressed, the getters, the conversion to a
    // length and the range all read zero, so callers need not check isSuppressed() before adding
    // it up.
    EXPECT_EQ(s.getMinimum(), pt(0));
    EXPECT_EQ(s.getOptimum(), pt(0));
    EXPECT_EQ(s.getMaximum(), pt(0));
    EXPECT_EQ(KwLength(s), pt(0));
    EXPECT_TRUE(s.getLengthRange().isAllZero());
    // A forcing space is not conditional, so the same call leaves it in place.
    RySpace retained(pt(2), RySpace::SS_FORCING);
    retained.resolveConditionality(true);
    EXPECT_FALSE(retained.isSuppressed());
}

// Builds a compound with a fixed optimum of 6 points. A null argument leaves its component out, so
// that the default of the type shows through. A precedence that starts with a digit is stored as a
// number, anything else as a name.
KwValue spaceValue(const char* precedence, const char* conditionality)
{
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(KN_optimum), KwValue(pt(6)));
    if (precedence)
        v.setNamedItem(KwName(KN_precedence),
            *precedence >= '0' && *precedence <= '9' ? KwValue(atoi(precedence))
                                                     : KwValue(KwNameTable::getSharedNameEnum(UnicodeString(precedence))));
    if (conditionality)
        v.setNamedItem(KwName(KN_conditionality), KwValue(KwNameTable::getSharedNameEnum(UnicodeString(conditionality))));
    return v;
}

TEST(RySpaceTest, PrecedenceAndConditionalityFromValues)
{
    struct Case {
        const char* precedence;
        const char* conditionality;
        RySpace::SSType type;
        int32_t expectedPrecedence;
        bool conditional;
        bool discardOnlyAtBreak;
        bool discardAuto;
    };
    // The components are applied on top of what the type has set. A missing or unknown
    // conditionality keeps the flags of the type, "auto" sets all three flags, and "retain" clears
    // them.
    for (const Case& c : {Case{"force", "retain", RySpace::SS_PROPERTY, RySpace::FORCE, false, false, false},
             Case{"semi-force", "discard", RySpace::SS_PROPERTY, RySpace::SEMI_FORCE, true, false, false},
             Case{"7", "auto", RySpace::SS_PROPERTY, 7, true, true, true},
             Case{nullptr, "discard-at-break", RySpace::SS_PROPERTY, 0, true, true, false},
             // force does not overrule the second forcing level of the type.
             Case{"force", nullptr, RySpace::SS_HALF_LEADING, RySpace::SEMI_FORCE, false, false, false},
             // discard clears the discard flags that the type set.
             Case{nullptr, "discard", RySpace::SS_DISCARD_AUTO, 0, true, false, false},
             Case{nullptr, "bogus", RySpace::SS_DISCARD_AUTO, 0, true, true, true}}) {
        RySpace s(spaceValue(c.precedence, c.conditionality), c.type);
        EXPECT_EQ(s.getPrecedence(), c.expectedPrecedence) << c.precedence;
        EXPECT_EQ(s.isConditional(), c.conditional) << c.conditionality;
        EXPECT_EQ(s.isDiscardOnlyAtBreak(), c.discardOnlyAtBreak) << c.conditionality;
        EXPECT_EQ(s.isDiscardAuto(), c.discardAuto) << c.conditionality;
        EXPECT_EQ(s.getOptimum(), pt(6));
    }
}

// Both spaces are made with the same type, so a difference between them can only come from the
// written value. The loops cover all twelve pairs of four conditionalities and three precedences,
// one of them a number.
TEST(RySpaceTest, ToRyValueRoundTrips)
{
    for (const char* conditionality : {"retain", "discard", "auto", "discard-at-break"}) {
        for (const char* precedence : {"force", "semi-force", "3"}) {
            RySpace s(spaceValue(precedence, conditionality), RySpace::SS_PROPERTY);
            RySpace back(s.toRyValue(), RySpace::SS_PROPERTY);
            EXPECT_EQ(back.getPrecedence(), s.getPrecedence()) << precedence;
            EXPECT_EQ(back.isConditional(), s.isConditional()) << conditionality;
            EXPECT_EQ(back.isDiscardOnlyAtBreak(), s.isDiscardOnlyAtBreak()) << conditionality;
            EXPECT_EQ(back.isDiscardAuto(), s.isDiscardAuto()) << conditionality;
            EXPECT_EQ(back.getLengthRange(), s.getLengthRange());
        }
    }
    RySpace suppressed(pt(4), RySpace::SS_PROPERTY);
    suppressed.resolveConditionality(true);
    // A suppressed space is written as it reads, with 0 and not with the 4 it was made with.
    EXPECT_EQ(suppressed.toRyValue().getNamedItem(KwName(KN_optimum)).toString(), UnicodeString(u"0pt"));
}

TEST(RySpaceTest, AssignmentKeepsTheStretchForAnUnspecifiedMaximum)
{
    RySpace target(RyLengthRange(pt(0), pt(4), pt(10)), RySpace::SS_PROPERTY);
    RySpace open(RyLengthRange(kAuto, pt(5), kAuto), RySpace::SS_TEXT);
    // The stretch is kept only for a source whose maximum was filled in, so the rest of the test
    // depends on this flag.
    ASSERT_TRUE(open.isMaximumUnspecified());
    target = open;
    // The previous stretch (10 - 4) is added to the copied maximum (5).
    EXPECT_EQ(target.getMaximum(), pt(11));
    EXPECT_EQ(target.getType(), RySpace::SS_TEXT);
    RySpace plainTarget(RyLengthRange(pt(0), pt(4), pt(10)), RySpace::SS_PROPERTY);
    // A plain length gives the source a maximum of its own, so the stretch of 6 is dropped and the
    // result is 5, not 11.
    plainTarget = RySpace(pt(5), RySpace::SS_PROPERTY);
    EXPECT_EQ(plainTarget.getMaximum(), pt(5));
}

TEST(RySpaceTest, AddAndTrim)
{
    RySpace a(RyLengthRange(pt(1), pt(2), pt(3)), RySpace::SS_PROPERTY);
    RySpace b(pt(1), RySpace::SS_FORCING);
    // The lengths add part by part, 2 + 1 and 3 + 1, and the result takes over the type and the
    // forcing of b, which has the higher precedence.
    a += b;
    EXPECT_EQ(a.getOptimum(), pt(3));
    EXPECT_EQ(a.getMaximum(), pt(4));
    EXPECT_TRUE(a.isForcing());
    EXPECT_EQ(a.getType(), RySpace::SS_FORCING);

    RySpace grow(RyLengthRange(pt(1), pt(2), pt(3)), RySpace::SS_PROPERTY);
    // The new optimum is the trimming length itself, not a sum, while the maximum grows by it: 3 +
    // 5 = 8.
    grow.setTrimmingSpace(pt(5), RySpace::SS_PUNCTUATION);
    EXPECT_EQ(grow.getType(), RySpace::SS_PUNCTUATION);
    EXPECT_EQ(grow.getOptimum(), pt(5));
    EXPECT_EQ(grow.getMaximum(), pt(8));
    RySpace shrink(RyLengthRange(pt(-9), pt(2), pt(3)), RySpace::SS_PROPERTY);
    // With a negative trimming length the optimum becomes -5, and the minimum -9, which already
    // lies below it, is kept.
    shrink.setTrimmingSpace(pt(-5), RySpace::SS_PUNCTUATION);
    EXPECT_EQ(shrink.getMinimum(), pt(-9));
    EXPECT_EQ(shrink.getOptimum(), pt(-5));
    // Only spaces of type 0 with a non-zero length are trimmed.
    RySpace other(pt(2), RySpace::SS_TEXT);
    other.setTrimmingSpace(pt(5), RySpace::SS_PUNCTUATION);
    EXPECT_EQ(other.getType(), RySpace::SS_TEXT);
    RySpace zero(pt(2), RySpace::SS_PROPERTY);
    // A zero length leaves the type as well as the optimum alone, so the value saved below is
    // still 2.
    zero.setTrimmingSpace(pt(0), RySpace::SS_PUNCTUATION);
    EXPECT_EQ(zero.getType(), RySpace::SS_PROPERTY);
    zero.saveOptimum();
    EXPECT_EQ(zero.getSavedOptimum(), pt(2));
}

} // namespace
