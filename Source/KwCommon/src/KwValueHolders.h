#pragma once

#include <KwCommon/KwColor.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <vector>

namespace KwCommonNS {

// The counted payloads of KwValue kinds that do not fit in the payload word.

// The text of a string value; never changed once made.
class KwValueText : public KwRCObject {
    KW_DECLARE_TYPE(KwValueText, KwRCObject, 0x5E1A0C32u)
public:
    explicit KwValueText(const UnicodeString& t)
        : text(t)
    {
    }
    const UnicodeString text;
};

// The colour of a colour value; never changed once made.
class KwValueColor : public KwRCObject {
    KW_DECLARE_TYPE(KwValueColor, KwRCObject, 0x5E1A0C33u)
public:
    explicit KwValueColor(const KwColor& c)
        : color(c)
    {
    }
    const KwColor color;
};

// The items of an array value, shared by every holder.
class KwValueArray : public KwRCObject {
    KW_DECLARE_TYPE(KwValueArray, KwRCObject, 0x5E1A0C34u)
public:
    KwValueArray() = default;
    explicit KwValueArray(const std::vector<KwValue>& v)
        : items(v)
    {
    }
    std::vector<KwValue> items;
};

// True when the value is a compound or array that is the target or holds it
// at any depth: storing the value in the target would close a cycle.
bool valueReaches(const KwValue& value, const KwRCObject* target);

// Equality of values and of maps, descending at most KwValue::MAX_DEPTH
// levels of nesting from depth.
bool equalValues(const KwValue& a, const KwValue& b, int32_t depth);
bool equalMaps(const KwNamedValueMap& a, const KwNamedValueMap& b, int32_t depth);

} // namespace KwCommonNS
