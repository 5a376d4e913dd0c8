#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUnitType.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace KwCommonNS {

using icu::UnicodeString;

class KwColor;
class KwLength;
class KwNamedValueMap;

// The universal property value: a payload and a 32-bit type word.
//
// Type word: bits 0-2 the kind, bits 3-8 the unit (KwUnitType), bits 9-12 the
// sub-kind of kind 7; the other bits are zero.
//   kind 0 null            (type word 0)
//   kind 1 integer         (unit 1; an integer 40 has the type word 9)
//   kind 2 number          single precision with a unit (12pt: 0x4A)
//   kind 3 name            a KwName id
//   kind 4 string          unit 0 unparsed text, 20 delimiter token,
//                          21 quoted text, 22 URI
//   kind 5 colour          a shared KwColor
//   kind 6 compound        a KwNamedValueMap, shared by every holder: a
//                          change through one holder is seen by all
//   kind 7 other           sub-kind 1 array (shared, like compounds),
//                          2 counted object, 3 boolean
// Strings and colours are immutable and shared between copies.
//
// A value is 8 bytes: a 32-bit payload and the type word. The type word
// needs 13 bits; on 64-bit hosts a pointer payload keeps its low half in the
// payload word and its bits 32-47 in the upper half of the type word (user
// space addresses on the supported hosts have 48 bits at most).
//
// Compounds and arrays never contain themselves at any depth: an insertion
// that would close a cycle is refused. Equality and text conversion descend
// at most MAX_DEPTH levels of nested compounds and arrays.
//
// Not safe for concurrent changes of one compound or array; copies may move
// between threads freely (counts change atomically).
class KWCOMMON_API KwValue {
public:
    enum Kind : uint32_t {
        KIND_NULL = 0,
        KIND_INTEGER = 1,
        KIND_NUMBER = 2,
        KIND_NAME = 3,
        KIND_STRING = 4,
        KIND_COLOR = 5,
        KIND_COMPOUND = 6,
        KIND_OTHER = 7,
    };
    enum SubKind : uint32_t {
        SUB_ARRAY = 1,
        SUB_OBJECT = 2,
        SUB_BOOLEAN = 3,
    };
    static constexpr uint32_t KIND_MASK = 0x7;
    static constexpr uint32_t UNIT_SHIFT = 3;
    static constexpr uint32_t UNIT_MASK = 0x3F << UNIT_SHIFT;
    static constexpr uint32_t SUB_SHIFT = 9;
    static constexpr uint32_t SUB_MASK = 0xF << SUB_SHIFT;
    static constexpr uint32_t TYPE_MASK = KIND_MASK | UNIT_MASK | SUB_MASK;
    // Nesting levels that equality and text conversion descend.
    static constexpr int32_t MAX_DEPTH = 64;

    static const KwValue NULL_VALUE;

    KwValue() = default;
    // Values of the plain kinds (null, numbers, names) hold no object: their
    // copies and destruction stay inline.
    KwValue(const KwValue& o) : payload_(o.payload_), type_(o.type_)
    {
        if (mayHoldObject())
            acquire();
    }
    KwValue(KwValue&& o) noexcept;
    KwValue& operator=(const KwValue& o);
    KwValue& operator=(KwValue&& o) noexcept;
    ~KwValue()
    {
        if (mayHoldObject())
            clear();
    }

    // An integer (unit 1).
    KwValue(int32_t i);
    // A number with a unit; KW_UNIT_NONE is taken as KW_UNIT_NUMBER.
    KwValue(float f, KwUnitType unit);
    // A text: unit 0 unparsed text (written unchanged), 20 delimiter token,
    // 21 quoted text, 22 URI. Any other unit is taken as 0.
    KwValue(const UnicodeString& text, KwUnitType unit);
    KwValue(bool b);
    // Would otherwise silently become a boolean; make a name or a text.
    KwValue(const char*) = delete;
    KwValue(const char16_t*) = delete;
    KwValue(KwName name);
    KwValue(KwNameEnum name);
    // A length in points (unit 9); auto gives the name "auto".
    KwValue(const KwLength& length);
    KwValue(const KwColor& color);
    // A counted object, holding one reference; a null pointer gives null.
    // A KwNamedValueMap gives a compound value.
    KwValue(KwRCObject* object);
    template <class T, std::enable_if_t<std::is_convertible_v<T*, KwRCObject*>
                                            && !std::is_same_v<T, KwRCObject>,
                                        int> = 0>
    KwValue(T* object) : KwValue(static_cast<KwRCObject*>(object))
    {
    }
    // Any other pointer (a plain object, a const counted object, a function)
    // would otherwise silently become the boolean true.
    template <class T, std::enable_if_t<!std::is_convertible_v<T*, KwRCObject*>, int> = 0>
    KwValue(T*) = delete;
    // An array of the items in order.
    KwValue(const std::vector<KwValue>& items);

    // A new empty compound value.
    static KwValue makeCompound();
    // A new empty array value.
    static KwValue makeArray();
    // A value made from a raw type word and a 32-bit payload, for kinds 0-3
    // and booleans; other kinds give null.
    static KwValue fromRaw(uint32_t typeWord, int32_t payload);

    uint32_t getTypeWord() const { return type_ & TYPE_MASK; }
    Kind getKind() const { return static_cast<Kind>(type_ & KIND_MASK); }
    KwUnitType getUnitType() const
    {
        return static_cast<KwUnitType>((type_ & UNIT_MASK) >> UNIT_SHIFT);
    }
    // The text of the value's unit ("pt", "%", ...); empty for others.
    UnicodeString getUnitString() const;
    static UnicodeString getUnitString(KwUnitType unit);

    // Kind tests.
    bool isNull() const { return type_ == 0; }
    // Null, the empty name, or a string with no text.
    bool isEmpty() const;
    bool isInteger() const { return getKind() == KIND_INTEGER; }
    // An integer or a plain number (unit 1 or 24).
    bool isNumber() const;
    // An integer or a number with any unit.
    bool isNumeric() const { return getKind() == KIND_INTEGER || getKind() == KIND_NUMBER; }
    bool isPercentage() const { return isNumberIn(KW_UNIT_PERCENT); }
    bool isAbsoluteLength() const;
    bool isRelativeLength() const;
    // An absolute or a relative length.
    bool isLength() const { return isAbsoluteLength() || isRelativeLength(); }
    bool isAngle() const;
    bool isName() const { return getKind() == KIND_NAME; }
    // Any text kind (unparsed, delimiter, quoted text, URI).
    bool isString() const { return getKind() == KIND_STRING; }
    // A text that has not been parsed yet (unit 0).
    bool isUnknownString() const { return isStringIn(KW_UNIT_NONE); }
    bool isTextString() const { return isStringIn(KW_UNIT_TEXT); }
    bool isUriString() const { return isStringIn(KW_UNIT_URI); }
    bool isDelimiter() const { return isStringIn(KW_UNIT_DELIMITER); }
    bool isColor() const { return getKind() == KIND_COLOR; }
    bool isCompound() const { return getKind() == KIND_COMPOUND; }
    bool isArray() const { return isOther(SUB_ARRAY); }
    bool isObject() const { return isOther(SUB_OBJECT); }
    bool isBoolean() const { return isOther(SUB_BOOLEAN); }
    // The boolean true, or a name or string whose text is "true".
    bool isTrue() const;
    // The boolean false, or a name or string whose text is "false".
    bool isFalse() const;

    // Readers.
    // Integers as they are; numbers rounded to the nearest integer (halves
    // away from zero, as written, whatever the unit); booleans 0 or 1;
    // everything else 0.
    int32_t getIntegerValue() const;
    // The number in a unit. KW_UNIT_NONE: the number as written. The own
    // unit: as written. Between units that convert to points (absolute
    // lengths and px) or between angle units: converted. A percentage read
    // as a plain number is divided by 100 (25% -> 0.25) and a plain number
    // read as a percentage multiplied by 100. An angle read as a plain
    // number gives radians. Any other pair gives the number as written.
    // Non-numeric values give NaN (booleans 0 or 1).
    float getRealValue(KwUnitType unit = KW_UNIT_NONE) const;
    // The value as a length (see KwLength(const KwValue&)); null gives zero.
    KwLength getLengthValue() const;
    // A name as it is; a string or boolean as the name of its text; others
    // the empty name.
    KwName getNameValue() const;
    // getNameValue of the lower-cased text.
    KwName getLowerNameValue() const;
    // The text of a string or name; toString() for other kinds.
    UnicodeString getStringValue() const;
    // A colour; a name of a known colour gives that colour; otherwise the
    // invalid colour.
    KwColor getColorValue() const;
    // The counted object of an object, compound or array value; else null.
    // The value keeps its reference.
    KwRCObject* getRCObject() const;

    // Compound access. getNamedItem gives the null value when the item is
    // absent or the value is not compound. setNamedItem on a null value
    // first turns it into a new compound; on other non-compound values it
    // does nothing.
    const KwValue& getNamedItem(KwName name) const;
    void setNamedItem(KwName name, const KwValue& value);
    // The map of a compound value, or null.
    KwNamedValueMap* getNamedValueMap() const;

    // Array access. Size 0 for other kinds; getItem out of range gives null.
    // appendItem on a null value first turns it into a new array; an item
    // that is this array or contains it at any depth is refused (ignored).
    int32_t getItemCount() const;
    const KwValue& getItem(int32_t index) const;
    void appendItem(const KwValue& value);

    // Arithmetic; each gives the null value for operands it cannot combine.
    // Integers combine into integers (division gives a number); absolute
    // lengths of different units combine in points; equal units keep the
    // unit; plain numbers scale any numeric value; a length times a
    // percentage is a length; a length divided by a length is a number;
    // division or remainder by zero gives null.
    KwValue& operator+=(const KwValue& o);
    KwValue& operator-=(const KwValue& o);
    KwValue& operator*=(const KwValue& o);
    KwValue& operator/=(const KwValue& o);
    KwValue& operator%=(const KwValue& o);
    KwValue operator-() const;
    friend KwValue operator+(KwValue a, const KwValue& b) { return a += b; }
    friend KwValue operator-(KwValue a, const KwValue& b) { return a -= b; }
    friend KwValue operator*(KwValue a, const KwValue& b) { return a *= b; }
    friend KwValue operator/(KwValue a, const KwValue& b) { return a /= b; }
    friend KwValue operator%(KwValue a, const KwValue& b) { return a %= b; }

    // Same kind and unit with the number rounded; null for non-numeric.
    KwValue abs() const;
    KwValue ceiling() const;
    KwValue floor() const;
    // Rounds halves towards positive infinity.
    KwValue round() const;
    // Lengths that convert to points (absolute units and px) become points;
    // everything else is returned unchanged.
    KwValue normalizeUnit() const;

    // Equality: integers and numbers compare by number and unit (an integer
    // equals the plain number of the same value); names, booleans and
    // unparsed or quoted texts compare by text with each other; URIs and
    // delimiters only with their own unit; colours, compounds and arrays by
    // content (nested deeper than MAX_DEPTH: by identity); objects by
    // identity.
    bool operator==(const KwValue& o) const;
    bool operator!=(const KwValue& o) const { return !(*this == o); }

    // The value in its own notation: integers in plain decimal, numbers as
    // the shortest text that reads back as the same float followed by the
    // unit, names and strings as their text, booleans "true"/"false", colours
    // as KwColor::toString(false), compounds and arrays as their items'
    // texts joined by spaces (items nested deeper than MAX_DEPTH are left
    // out).
    UnicodeString toString() const;
    // The value as property text: like toString, but quoted texts in quotes
    // and URIs as url('...').
    UnicodeString toValueText() const;
    // The value as CSS text: like toValueText, with colours in CSS notation.
    UnicodeString toCssText() const;

private:
    bool isNumberIn(KwUnitType u) const
    {
        return type_ == (KIND_NUMBER | (uint32_t(u) << UNIT_SHIFT));
    }
    bool isStringIn(KwUnitType u) const
    {
        return getTypeWord() == (KIND_STRING | (uint32_t(u) << UNIT_SHIFT));
    }
    bool isOther(SubKind s) const
    {
        return (type_ & (KIND_MASK | SUB_MASK)) == (KIND_OTHER | (uint32_t(s) << SUB_SHIFT));
    }
    bool holdsObject() const;
    // The kinds that may hold a counted object (see holdsObject).
    bool mayHoldObject() const
    {
        uint32_t k = type_ & KIND_MASK;
        return k >= KIND_STRING;
    }
    // Takes a reference on the object the value holds, if any.
    void acquire() const;
    void setObject(uint32_t type, KwRCObject* obj);
    void clear();
    const UnicodeString& text() const;
    float number() const;
    int32_t integer() const { return static_cast<int32_t>(payload_); }
    KwRCObject* object() const
    {
        uintptr_t p = payload_;
        if constexpr (sizeof(uintptr_t) > 4)
            p |= static_cast<uintptr_t>(type_ >> POINTER_SHIFT) << 32;
        return reinterpret_cast<KwRCObject*>(p);
    }
    friend bool equalValues(const KwValue& a, const KwValue& b, int32_t depth);

    // Bits 16-31 of the type word hold bits 32-47 of a pointer payload.
    static constexpr uint32_t POINTER_SHIFT = 16;

    uint32_t payload_ = 0;
    uint32_t type_ = 0;
};

static_assert(sizeof(KwValue) == 8, "a value is a 32-bit payload and a 32-bit type word");

} // namespace KwCommonNS
