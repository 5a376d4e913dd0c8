/*
 * Implements a value of two 32-bit words: type_ holds the kind with its unit or subkind, and
 * payload_ holds a number, a name's ID, a boolean or the low part of a pointer to a
 * reference-counted object. setObject() and clear() keep the counts in step with the stored
 * pointer. Arithmetic copies its operands into Num, computes in double and goes back through
 * fromNum(), with null as the answer when the operands do not combine. Containers can be shared,
 * so appendItem() uses valueReaches() to keep an array out of itself, and the recursion in
 * equality and text output stops at MAX_DEPTH.
 */
#include <KwCommon/KwValue.h>

#include "KwValueFormat.h"
#include "KwValueHolders.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwUtil.h>

#include <unicode/locid.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_set>
#include <utility>

namespace KwCommonNS {

namespace {

constexpr uint32_t typeWord(uint32_t kind, KwUnitType unit)
{
    return kind | (static_cast<uint32_t>(unit) << KwValue::UNIT_SHIFT);
}

constexpr uint32_t otherWord(KwValue::SubKind sub)
{
    return KwValue::KIND_OTHER | (static_cast<uint32_t>(sub) << KwValue::SUB_SHIFT);
}

// text() returns a reference, so a value without text needs an empty string that outlives the
// call.
const UnicodeString kEmptyText;

// A numeric operand of the arithmetic: its number, unit and whether it is an
// integer value.
struct Num {
    // A double holds every int32_t exactly, so integer operands lose nothing on the way through
    // the arithmetic.
    double v = 0;
    KwUnitType u = KW_UNIT_NUMBER;
    bool isInt = false;
};

// Both plain units act as bare numbers in arithmetic, yet equalValues() tells them apart because
// it compares units.
bool isPlain(KwUnitType u)
{
    return u == KW_UNIT_NUMBER || u == KW_UNIT_NUMBER2;
}

bool toPoints(KwUnitType u)
{
    return KwUnit::pointsPerUnit(u) > 0;
}

// A result of the arithmetic: an integer when both operands were integers and
// the result fits, else a number in the unit.
KwValue fromNum(double v, KwUnitType u, bool isInt)
{
    // NaN and infinity are not stored as results; they become the null value.
    if (std::isnan(v) || std::isinf(v))
        return KwValue();
    // The range is tested before the cast, since converting an out-of-range double to int32_t is
    // undefined. 2147483647 + 1 therefore becomes the number 2147483648 instead of wrapping.
    if (isInt && v >= std::numeric_limits<int32_t>::min()
        && v <= std::numeric_limits<int32_t>::max())
        return KwValue(static_cast<int32_t>(v));
    return KwValue(static_cast<float>(v), u);
}

} // namespace

// Handed out by reference from getNamedItem() and getItem() when the value is of the wrong kind or
// the index is out of range.
const KwValue KwValue::NULL_VALUE;

// Decides whether the payload is a pointer, and so whether references are counted. Booleans share
// KIND_OTHER with arrays and objects but keep 0 or 1 in the payload, so they must be left out.
bool KwValue::holdsObject() const
{
    uint32_t k = type_ & KIND_MASK;
    return (k == KIND_STRING || k == KIND_COLOR || k == KIND_COMPOUND
               || (k == KIND_OTHER && !isBoolean()))
        && object();
}

// Makes this value a holder of obj under the given type word. A null obj leaves the value null,
// whatever type was asked for.
void KwValue::setObject(uint32_t type, KwRCObject* obj)
{
    // Take the new reference before dropping the old: obj may be held by
    // this value already.
    if (obj)
        obj->addRef();
    clear();
    if (!obj)
        return;
    uintptr_t p = reinterpret_cast<uintptr_t>(obj);
    payload_ = static_cast<uint32_t>(p);
    type_ = type;
    // The low 32 address bits are in payload_; the rest go into type_ from POINTER_SHIFT up. For
    // the address 0x7F1234567890 the payload is 0x34567890 and the high part is 0x7F12. The type
    // word must leave those upper bits zero, as the high part is merged in with OR.
    if constexpr (sizeof(uintptr_t) > 4) {
        uintptr_t high = p >> 32;
        if (high >> (32 - POINTER_SHIFT)) {
            // Not reachable on the supported hosts; a value must never hold
            // a pointer it cannot give back.
            std::fprintf(stderr, "KwValue: object address beyond 48 bits\n");
            std::abort();
        }
        type_ |= static_cast<uint32_t>(high) << POINTER_SHIFT;
    }
}

void KwValue::clear()
{
    // The release has to come before the words are zeroed, because both are needed to find the
    // object.
    if (holdsObject())
        object()->release();
    payload_ = 0;
    type_ = 0;
}

void KwValue::acquire() const
{
    if (holdsObject())
        object()->addRef();
}

// The reference moves along with the words, so no count changes. The source is left as clear()
// would leave it and no longer refers to the object.
KwValue::KwValue(KwValue&& o) noexcept
    : payload_(std::exchange(o.payload_, 0))
    , type_(std::exchange(o.type_, 0))
{
}

KwValue& KwValue::operator=(const KwValue& o)
{
    if (this != &o) {
        // o may be an item inside the container that this value holds, as in v = v.getItem(0).
        // Copying it first keeps it alive while the old container is released.
        KwValue copy(o);
        *this = std::move(copy);
    }
    return *this;
}

KwValue& KwValue::operator=(KwValue&& o) noexcept
{
    if (this != &o) {
        clear();
        payload_ = std::exchange(o.payload_, 0);
        type_ = std::exchange(o.type_, 0);
    }
    return *this;
}


KwValue::KwValue(int32_t i)
    : payload_(static_cast<uint32_t>(i))
    , type_(typeWord(KIND_INTEGER, KW_UNIT_NUMBER))
{
}

KwValue::KwValue(float f, KwUnitType unit)
{
    // A number needs a usable unit: none, or one beyond KW_UNIT_MAX, is stored as a plain number.
    if (unit == KW_UNIT_NONE || static_cast<uint32_t>(unit) > KW_UNIT_MAX)
        unit = KW_UNIT_NUMBER;
    payload_ = std::bit_cast<uint32_t>(f);
    type_ = typeWord(KIND_NUMBER, unit);
}

KwValue::KwValue(const UnicodeString& text, KwUnitType unit)
{
    // Three units are kept to mark the sort of string; other units are dropped to KW_UNIT_NONE.
    if (unit != KW_UNIT_DELIMITER && unit != KW_UNIT_TEXT && unit != KW_UNIT_URI)
        unit = KW_UNIT_NONE;
    setObject(typeWord(KIND_STRING, unit), new KwValueText(text));
}

KwValue::KwValue(bool b)
    : payload_(b ? 1 : 0)
    , type_(otherWord(SUB_BOOLEAN))
{
}

KwValue::KwValue(KwName name)
    : payload_(static_cast<uint32_t>(name.getID()))
    , type_(KIND_NAME)
{
}

KwValue::KwValue(KwNameEnum name)
    : KwValue(KwName(name))
{
}

KwValue::KwValue(const KwLength& length)
{
    // An automatic length has no number to store, so it becomes the name KN_auto. Other lengths
    // become numbers in points.
    if (length.isAuto()) {
        *this = KwValue(KN_auto);
        return;
    }
    payload_ = std::bit_cast<uint32_t>(length.getValue());
    type_ = typeWord(KIND_NUMBER, KW_UNIT_PT);
}

KwValue::KwValue(const KwColor& color)
{
    setObject(KIND_COLOR, new KwValueColor(color));
}

KwValue::KwValue(KwRCObject* object)
{
    // The kind must match the real class of the object, because later access such as
    // getNamedItem() and getItem() casts on the strength of the kind alone.
    if (kw_cast<KwNamedValueMap>(object))
        setObject(KIND_COMPOUND, object);
    else if (kw_cast<KwValueArray>(object))
        setObject(otherWord(SUB_ARRAY), object);
    else
        setObject(otherWord(SUB_OBJECT), object);
}

KwValue::KwValue(const std::vector<KwValue>& items)
{
    setObject(otherWord(SUB_ARRAY), new KwValueArray(items));
}

KwValue KwValue::makeCompound()
{
    KwValue v;
    v.setObject(KIND_COMPOUND, new KwNamedValueMap);
    return v;
}

KwValue KwValue::makeArray()
{
    KwValue v;
    v.setObject(otherWord(SUB_ARRAY), new KwValueArray);
    return v;
}

// Rebuilds a value from its two words, for kinds whose payload is not a pointer. Null, integers,
// numbers, names and booleans pass; for other kinds the payload would be taken for an address, so
// the result is null.
KwValue KwValue::fromRaw(uint32_t typeWord, int32_t payload)
{
    KwValue v;
    uint32_t kind = typeWord & KIND_MASK;
    // This relies on the order of the kinds: those up to KIND_NAME keep their data in the payload
    // itself.
    if (kind > KIND_NAME && typeWord != otherWord(SUB_BOOLEAN))
        return v;
    if (kind == KIND_NULL)
        return v;
    v.type_ = typeWord & TYPE_MASK;
    v.payload_ = static_cast<uint32_t>(payload);
    return v;
}

UnicodeString KwValue::getUnitString() const
{
    if (getKind() != KIND_NUMBER)
        return UnicodeString();
    return getUnitString(getUnitType());
}

UnicodeString KwValue::getUnitString(KwUnitType unit)
{
    return UnicodeString(KwUnit::getUnitString(unit));
}

const UnicodeString& KwValue::text() const
{
    if (getKind() == KIND_STRING && object())
        return static_cast<const KwValueText*>(object())->text;
    return kEmptyText;
}

// Integers are converted to float, which is exact up to 16777216 in magnitude; getIntegerValue()
// reads the integer directly instead. Kinds without a number give NaN.
float KwValue::number() const
{
    if (getKind() == KIND_INTEGER)
        return static_cast<float>(integer());
    if (getKind() == KIND_NUMBER)
        return std::bit_cast<float>(payload_);
    return std::numeric_limits<float>::quiet_NaN();
}

// A name is empty when its ID is 0. Arrays and compounds are not empty here even with no items,
// and neither is the number zero.
bool KwValue::isEmpty() const
{
    if (isNull())
        return true;
    if (isName())
        return integer() == 0;
    if (isString())
        return text().isEmpty();
    return false;
}

// True for integers and the two plain units; a number with a length, angle or percent unit does
// not count.
bool KwValue::isNumber() const
{
    return isInteger() || isNumberIn(KW_UNIT_NUMBER) || isNumberIn(KW_UNIT_NUMBER2);
}

bool KwValue::isAbsoluteLength() const
{
    return getKind() == KIND_NUMBER && KwUnit::isAbsoluteLength(getUnitType());
}

bool KwValue::isRelativeLength() const
{
    return getKind() == KIND_NUMBER && KwUnit::isRelativeLength(getUnitType());
}

bool KwValue::isAngle() const
{
    return getKind() == KIND_NUMBER && KwUnit::isAngle(getUnitType());
}

// isTrue() and isFalse() are not opposites: the integer 1 or the text "yes" is neither. Text has
// to match exactly, including case.
bool KwValue::isTrue() const
{
    if (isBoolean())
        return integer() != 0;
    if (isName() || isUnknownString() || isTextString())
        return getStringValue() == UnicodeString(u"true");
    return false;
}

bool KwValue::isFalse() const
{
    if (isBoolean())
        return integer() == 0;
    if (isName() || isUnknownString() || isTextString())
        return getStringValue() == UnicodeString(u"false");
    return false;
}

int32_t KwValue::getIntegerValue() const
{
    if (isInteger() || isBoolean())
        return integer();
    if (getKind() != KIND_NUMBER)
        return 0;
    // The unit plays no part: a number of 12 points gives 12, not a converted amount.
    return KwUtil::roundToInteger(number());
}

// Gives the number converted to the wanted unit where a conversion is known. KW_UNIT_NONE asks for
// the number as stored, a boolean gives 0 or 1, and values that are not numeric give NaN.
float KwValue::getRealValue(KwUnitType unit) const
{
    if (isBoolean())
        return static_cast<float>(integer());
    if (!isNumeric())
        return std::numeric_limits<float>::quiet_NaN();
    float n = number();
    KwUnitType own = getUnitType();
    if (unit == KW_UNIT_NONE || unit == own)
        return n;
    // Conversion between lengths goes by way of points: 1 inch asked for in points gives 72.
    if (toPoints(own) && toPoints(unit))
        return static_cast<float>(n * KwUnit::pointsPerUnit(own) / KwUnit::pointsPerUnit(unit));
    // A plain target means radians, so 180 degrees gives about 3.1416.
    if (KwUnit::isAngle(own) && (KwUnit::isAngle(unit) || isPlain(unit)))
        return static_cast<float>(
            n * KwUnit::radiansPerUnit(own) / (isPlain(unit) ? 1.0 : KwUnit::radiansPerUnit(unit)));
    // Percentages and plain numbers differ by a factor of 100: 50% becomes 0.5, and 0.5 becomes
    // 50%.
    if (own == KW_UNIT_PERCENT && isPlain(unit))
        return n / 100.0f;
    if (isPlain(own) && unit == KW_UNIT_PERCENT)
        return n * 100.0f;
    // With no conversion between the two units the number comes back unchanged, not as NaN, so a
    // caller that depends on the unit has to check it first.
    return n;
}

KwLength KwValue::getLengthValue() const
{
    if (isNull())
        return KwLength();
    return KwLength(*this);
}

KwName KwValue::getNameValue() const
{
    if (isName())
        return KwName::fromRaw(integer());
    if (isString() || isBoolean())
        return KwNameScope::getDataName(getStringValue());
    return KwName();
}

KwName KwValue::getLowerNameValue() const
{
    if (!isName() && !isString() && !isBoolean())
        return KwName();
    UnicodeString t = getStringValue();
    t.toLower(icu::Locale::getRoot());
    return KwNameScope::getDataName(t);
}

UnicodeString KwValue::getStringValue() const
{
    // Strings must be answered here and not through toString(), because textOf() calls this method
    // for them and the two would recurse without end.
    if (isString())
        return text();
    if (isName())
        return KwName::fromRaw(integer()).toString();
    return toString();
}

KwColor KwValue::getColorValue() const
{
    if (isColor())
        return static_cast<const KwValueColor*>(object())->color;
    if (isName())
        return KwColor(KwName::fromRaw(integer()));
    return KwColor();
}

KwRCObject* KwValue::getRCObject() const
{
    // The objects behind strings and colors are internal holders, so those kinds give null. No
    // reference is added for the caller.
    if (isCompound() || isArray() || isObject())
        return object();
    return nullptr;
}

const KwValue& KwValue::getNamedItem(KwName name) const
{
    if (!isCompound())
        return NULL_VALUE;
    return static_cast<const KwNamedValueMap*>(object())->get(name);
}

void KwValue::setNamedItem(KwName name, const KwValue& value)
{
    // A null value turns into a compound on first use; any other kind is left as it was and the
    // item is dropped. The map is changed in place, so other values holding the same map see the
    // change.
    if (isNull())
        *this = makeCompound();
    if (!isCompound())
        return;
    auto* map = static_cast<KwNamedValueMap*>(object());
    // A map that only this value holds is in no container, so no value can
    // hold it: nested values are then built without walking them.
    if (map->getRefCount() == 1 && value.getRCObject() != map)
        map->put(name, value);
    else
        map->set(name, value);
}

KwNamedValueMap* KwValue::getNamedValueMap() const
{
    return isCompound() ? static_cast<KwNamedValueMap*>(object()) : nullptr;
}

int32_t KwValue::getItemCount() const
{
    if (!isArray())
        return 0;
    return static_cast<int32_t>(static_cast<const KwValueArray*>(object())->items.size());
}

const KwValue& KwValue::getItem(int32_t index) const
{
    // getItemCount() is 0 for anything but an array, so this test also guards the cast below.
    if (index < 0 || index >= getItemCount())
        return NULL_VALUE;
    return static_cast<const KwValueArray*>(object())->items[static_cast<size_t>(index)];
}

// Null becomes an array first, and other kinds ignore the call. An item that is this array, or
// contains it at any depth, is silently dropped, so a.appendItem(a) adds nothing.
void KwValue::appendItem(const KwValue& value)
{
    if (isNull())
        *this = makeArray();
    // An array that held itself would never be freed; one that only this
    // value holds is in no container (see setNamedItem).
    if (isArray()
        && (object()->getRefCount() == 1 && value.getRCObject() != object()
                ? true
                : !valueReaches(value, object())))
        static_cast<KwValueArray*>(object())->items.push_back(value);
}

// ---- arithmetic ----

namespace {

// Integers and numbers qualify as operands. Booleans, names and strings do not, even if their text
// looks like a number, and make the whole operation null.
bool toNum(const KwValue& v, Num& n)
{
    if (v.isInteger()) {
        n.v = v.getIntegerValue();
        n.u = KW_UNIT_NUMBER;
        n.isInt = true;
        return true;
    }
    if (v.getKind() == KwValue::KIND_NUMBER) {
        n.v = v.getRealValue(KW_UNIT_NONE);
        n.u = v.getUnitType();
        n.isInt = false;
        return true;
    }
    return false;
}

// Brings two operands to one unit for addition and comparison: equal units
// stay; two plain kinds take the first's; lengths that convert go to points;
// angles go to the first's unit. False when the units do not combine.
bool commonUnit(Num& a, Num& b)
{
    if (a.u == b.u)
        return true;
    if (isPlain(a.u) && isPlain(b.u)) {
        b.u = a.u;
        return true;
    }
    if (toPoints(a.u) && toPoints(b.u)) {
        // Both sides change to points, even if neither was in points before: 1 inch + 36 points
        // gives 108 points.
        a.v *= KwUnit::pointsPerUnit(a.u);
        b.v *= KwUnit::pointsPerUnit(b.u);
        a.u = b.u = KW_UNIT_PT;
        return true;
    }
    if (KwUnit::isAngle(a.u) && KwUnit::isAngle(b.u)) {
        // Going through radians, an angle of pi radians becomes 180 when a is in degrees.
        b.v = b.v * KwUnit::radiansPerUnit(b.u) / KwUnit::radiansPerUnit(a.u);
        b.u = a.u;
        return true;
    }
    return false;
}

bool isLengthUnit(KwUnitType u)
{
    return KwUnit::isAbsoluteLength(u) || KwUnit::isRelativeLength(u);
}

} // namespace

KwValue& KwValue::operator+=(const KwValue& o)
{
    // Both operands are copied out before the assignment, so v += v works.
    Num a, b;
    if (!toNum(*this, a) || !toNum(o, b) || !commonUnit(a, b))
        return *this = KwValue();
    return *this = fromNum(a.v + b.v, a.u, a.isInt && b.isInt);
}

KwValue& KwValue::operator-=(const KwValue& o)
{
    Num a, b;
    if (!toNum(*this, a) || !toNum(o, b) || !commonUnit(a, b))
        return *this = KwValue();
    return *this = fromNum(a.v - b.v, a.u, a.isInt && b.isInt);
}

KwValue& KwValue::operator*=(const KwValue& o)
{
    Num a, b;
    if (!toNum(*this, a) || !toNum(o, b))
        return *this = KwValue();
    // A plain factor scales the other side and leaves its unit alone. The result can stay an
    // integer just when both sides were integers.
    if (isPlain(b.u))
        return *this = fromNum(a.v * b.v, a.u, a.isInt && b.isInt);
    if (isPlain(a.u))
        return *this = fromNum(a.v * b.v, b.u, false);
    // A percentage of a length is a length: 200 points * 50% gives 100 points.
    if (isLengthUnit(a.u) && b.u == KW_UNIT_PERCENT)
        return *this = fromNum(a.v * b.v / 100.0, a.u, false);
    if (a.u == KW_UNIT_PERCENT && isLengthUnit(b.u))
        return *this = fromNum(a.v * b.v / 100.0, b.u, false);
    // Other pairs, such as a length times a length, have no unit to express the result.
    return *this = KwValue();
}

KwValue& KwValue::operator/=(const KwValue& o)
{
    Num a, b;
    if (!toNum(*this, a) || !toNum(o, b) || b.v == 0)
        return *this = KwValue();
    // Division gives a number even for two integers, so 6 / 3 is 2 as a number and 7 / 2 is 3.5.
    if (isPlain(b.u))
        return *this = fromNum(a.v / b.v, a.u, false);
    if (isPlain(a.u) || !commonUnit(a, b))
        return *this = KwValue();
    // Units that match or convert cancel out: 72 points / 1 inch gives the plain number 1.
    return *this = fromNum(a.v / b.v, KW_UNIT_NUMBER, false);
}

KwValue& KwValue::operator%=(const KwValue& o)
{
    Num a, b;
    if (!toNum(*this, a) || !toNum(o, b) || b.v == 0)
        return *this = KwValue();
    // fmod takes its sign from the left operand, so -7 % 3 gives -1. Two integers give an integer.
    if (isPlain(b.u))
        return *this = fromNum(std::fmod(a.v, b.v), a.u, a.isInt && b.isInt);
    if (isPlain(a.u) || !commonUnit(a, b))
        return *this = KwValue();
    // The remainder is in the common unit: 1 inch % 50 points gives 22 points.
    return *this = fromNum(std::fmod(a.v, b.v), a.u, false);
}

KwValue KwValue::operator-() const
{
    Num a;
    if (!toNum(*this, a))
        return KwValue();
    // Negating the smallest int32_t does not fit an integer, so fromNum() turns it into a number.
    return fromNum(-a.v, a.u, a.isInt);
}

namespace {

// Applies f to the bare number and keeps the unit, so rounding depends on the unit the value is
// in. A value that is not numeric gives null.
template <class F> KwValue roundWith(const KwValue& v, F f)
{
    Num a;
    if (!toNum(v, a))
        return KwValue();
    return fromNum(f(a.v), a.u, a.isInt);
}

} // namespace

KwValue KwValue::abs() const
{
    return roundWith(*this, [](double x) { return std::fabs(x); });
}

KwValue KwValue::ceiling() const
{
    return roundWith(*this, [](double x) { return std::ceil(x); });
}

KwValue KwValue::floor() const
{
    return roundWith(*this, [](double x) { return std::floor(x); });
}

KwValue KwValue::round() const
{
    // Halves go up, toward positive infinity: 2.5 becomes 3 and -2.5 becomes -2.
    return roundWith(*this, [](double x) { return std::floor(x + 0.5); });
}

KwValue KwValue::normalizeUnit() const
{
    // Values that cannot be expressed in points come back as they are, so this can be called on
    // any kind.
    if (getKind() != KIND_NUMBER || !toPoints(getUnitType()) || getUnitType() == KW_UNIT_PT)
        return *this;
    return KwValue(getRealValue(KW_UNIT_PT), KW_UNIT_PT);
}

// ---- equality ----

namespace {

// These kinds can equal one another by their text: the name true, the boolean true and the string
// "true" compare as equal.
bool comparesByText(const KwValue& v)
{
    return v.isName() || v.isBoolean() || v.isUnknownString() || v.isTextString();
}

} // namespace

bool KwValue::operator==(const KwValue& o) const
{
    return equalValues(*this, o, 0);
}

bool equalValues(const KwValue& a, const KwValue& b, int32_t depth)
{
    if (a.isNumeric() || b.isNumeric()) {
        // Units are not converted, so 1 inch differs from 72 points; normalizeUnit() on both sides
        // makes such lengths comparable. An integer and a number in KW_UNIT_NUMBER compare as
        // floats.
        if (!a.isNumeric() || !b.isNumeric() || a.getUnitType() != b.getUnitType())
            return false;
        if (a.isInteger() && b.isInteger())
            return a.integer() == b.integer();
        return a.number() == b.number();
    }
    if (comparesByText(a) && comparesByText(b)) {
        if ((a.isName() && b.isName()) || (a.isBoolean() && b.isBoolean()))
            return a.integer() == b.integer();
        return a.getStringValue() == b.getStringValue();
    }
    // Past this point both values have the same kind and subkind, which the casts of b below
    // depend on.
    if (a.getTypeWord() != b.getTypeWord())
        return false;
    switch (a.getKind()) {
    case KwValue::KIND_NULL:
        return true;
    case KwValue::KIND_STRING:
        return a.text() == b.text();
    case KwValue::KIND_COLOR:
        return a.getColorValue() == b.getColorValue();
    case KwValue::KIND_COMPOUND:
    case KwValue::KIND_OTHER: {
        if (a.object() == b.object())
            return true;
        // Other objects have no contents to compare here, so they are equal by identity alone.
        if (!a.isCompound() && !a.isArray())
            return false;
        // Deeper than the bound only the same container is equal: nesting
        // that deep is not a property value, and the stack stays bounded.
        if (depth >= KwValue::MAX_DEPTH)
            return false;
        // The depth grows by one for a nested container, and equalMaps() passes it on unchanged.
        if (const KwNamedValueMap* m = a.getNamedValueMap())
            return equalMaps(*m, *b.getNamedValueMap(), depth + 1);
        const auto& x = static_cast<const KwValueArray*>(a.object())->items;
        const auto& y = static_cast<const KwValueArray*>(b.object())->items;
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!equalValues(x[i], y[i], depth + 1))
                return false;
        }
        return true;
    }
    default:
        return a.integer() == b.integer();
    }
}

bool equalMaps(const KwNamedValueMap& a, const KwNamedValueMap& b, int32_t depth)
{
    if (a.size() != b.size())
        return false;
    // Entries are paired by index, so both maps must list the same names in the same order.
    for (int32_t i = 0; i < a.size(); ++i) {
        if (a.getName(i) != b.getName(i) || !equalValues(a.getValue(i), b.getValue(i), depth))
            return false;
    }
    return true;
}

namespace {

// The compound map or array of a value, or null.
const KwRCObject* containerOf(const KwValue& v)
{
    return v.isCompound() || v.isArray() ? v.getRCObject() : nullptr;
}

// The container must be a map or an array, since whatever is not a map is cast to an array.
// containerOf() yields nothing else.
template <class F> void forEachItem(const KwRCObject* container, F f)
{
    if (const KwNamedValueMap* m = kw_cast<KwNamedValueMap>(container)) {
        for (int32_t i = 0; i < m->size(); ++i)
            f(m->getValue(i));
    } else {
        for (const KwValue& item : static_cast<const KwValueArray*>(container)->items)
            f(item);
    }
}

} // namespace

// Tells whether target is the container of value itself or lies somewhere inside it. Storing value
// in target would then close a cycle of references, and the counts could not drop to zero.
bool valueReaches(const KwValue& value, const KwRCObject* target)
{
    const KwRCObject* top = containerOf(value);
    if (!top)
        return false;
    if (top == target)
        return true;
    // Iterative walk over the nested containers only; shared sub-containers
    // are visited once, so that wide sharing stays linear.
    std::vector<const KwRCObject*> todo{top};
    std::unordered_set<const KwRCObject*> seen;
    bool found = false;
    while (!todo.empty() && !found) {
        const KwRCObject* c = todo.back();
        todo.pop_back();
        forEachItem(c, [&](const KwValue& item) {
            const KwRCObject* inner = containerOf(item);
            // forEachItem() cannot be stopped early, so once the target is found the remaining
            // items are passed over here.
            if (!inner || found)
                return;
            if (inner == target)
                found = true;
            else if (seen.insert(inner).second)
                todo.push_back(inner);
        });
    }
    return found;
}

// ---- text ----

namespace {

// Plain gives bare text, Value adds quotes and url() around text and URI strings, and Css does the
// same but writes colors through cssColorText().
enum class Notation { Plain, Value, Css };

// Declared ahead because textOf() and joinItems() call each other for nested containers.
UnicodeString joinItems(const KwValue& v, Notation how, int32_t depth);

UnicodeString textOf(const KwValue& v, Notation how, int32_t depth = 0)
{
    switch (v.getKind()) {
    case KwValue::KIND_NULL:
        return UnicodeString();
    case KwValue::KIND_INTEGER:
        return formatInteger(v.getIntegerValue());
    case KwValue::KIND_NUMBER: {
        UnicodeString s = formatFloat(v.getRealValue(KW_UNIT_NONE));
        // KW_UNIT_NUMBER2 is written as a bare number, without a unit string.
        if (v.getUnitType() != KW_UNIT_NUMBER2)
            s += v.getUnitString();
        return s;
    }
    case KwValue::KIND_NAME:
        return v.getNameValue().toString();
    case KwValue::KIND_STRING:
        if (how == Notation::Plain)
            return v.getStringValue();
        if (v.isTextString())
            return quoteText(v.getStringValue());
        if (v.isUriString())
            return UnicodeString(u"url(") + quoteText(v.getStringValue()) + u")";
        return v.getStringValue();
    case KwValue::KIND_COLOR:
        return how == Notation::Css ? cssColorText(v.getColorValue())
                                    : v.getColorValue().toString(false);
    case KwValue::KIND_COMPOUND:
    case KwValue::KIND_OTHER:
        if (v.isBoolean())
            return UnicodeString(v.isTrue() ? u"true" : u"false");
        // An object that is no container has no text of its own, so its type name stands for it.
        if (v.isObject())
            return UnicodeString(v.getRCObject()->getTypeName(), -1, US_INV);
        // Containers nested beyond MAX_DEPTH give empty text, which keeps the stack bounded;
        // joinItems() then leaves them out.
        return depth < KwValue::MAX_DEPTH ? joinItems(v, how, depth + 1) : UnicodeString();
    }
    return UnicodeString();
}

UnicodeString joinItems(const KwValue& v, Notation how, int32_t depth)
{
    UnicodeString s;
    auto add = [&](const KwValue& item) {
        UnicodeString t = textOf(item, how, depth);
        // Empty items add no separator either, so an array of 1, null and 2 gives "1 2".
        if (t.isEmpty())
            return;
        if (!s.isEmpty())
            s += u' ';
        s += t;
    };
    // A compound contributes its values in index order; the names of its entries are not written.
    if (const KwNamedValueMap* m = v.getNamedValueMap()) {
        for (int32_t i = 0; i < m->size(); ++i)
            add(m->getValue(i));
    } else {
        for (int32_t i = 0; i < v.getItemCount(); ++i)
            add(v.getItem(i));
    }
    return s;
}

} // namespace

UnicodeString KwValue::toString() const
{
    return textOf(*this, Notation::Plain);
}

UnicodeString KwValue::toValueText() const
{
    return textOf(*this, Notation::Value);
}

UnicodeString KwValue::toCssText() const
{
    return textOf(*this, Notation::Css);
}

} // namespace KwCommonNS
