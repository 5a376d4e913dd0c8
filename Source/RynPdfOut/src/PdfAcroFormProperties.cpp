/*
 * Compares, prints and writes the typed values behind the property map, and tests border facts
 * against condition sets. CValue dispatches on the type it holds, so a type added to the variant
 * must suit the last branch of valueSameHeld and of text(), or get a branch of its own. Condition
 * matching rests on CValue::equals, which makes the type of a stored value as important as its
 * number. The shared sets are built once through CCondition::add and are only read afterwards.
 */
#include "PdfAcroFormProperties.h"

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfTolerance.h"

#include <cstdio>
#include <type_traits>

namespace PDFAcroForm {

namespace {

// The tolerance comes from the first rectangle's precision alone, so swapping the operands can
// change the answer when the precisions differ.
bool valueSameRectangle(const PF_RectangleTD& a, const PF_RectangleTD& b)
{
    return PdfNearlyEqual(a.x1, b.x1, a.precision) && PdfNearlyEqual(a.y1, b.y1, a.precision)
        && PdfNearlyEqual(a.x2, b.x2, a.precision) && PdfNearlyEqual(a.y2, b.y2, a.precision);
}

// The matrices' own precision takes no part in the comparison.
bool valueSameMatrix(const CmTD& a, const CmTD& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

bool valueSameItems(const ItemList& a, const ItemList& b)
{
    // Equal sizes must be settled first, since the loop indexes both lists by the same i. Order
    // counts: the same items in another sequence are unequal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].equals(b[i]))
            return false;
    }
    return true;
}

// The branches are chosen at compile time, so each type needs only the comparison its own branch
// uses. Records go through their equals, while characters, numbers, enumerations and strings reach
// the plain == at the end.
template <class T> bool valueSameHeld(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, PF_RectangleTD>)
        return valueSameRectangle(a, b);
    else if constexpr (std::is_same_v<T, CmTD>)
        return valueSameMatrix(a, b);
    else if constexpr (std::is_same_v<T, ItemList>)
        return valueSameItems(a, b);
    else if constexpr (std::is_same_v<T, PF_FontTD> || std::is_same_v<T, At_BorderTD>
        || std::is_same_v<T, PF_ColorTD> || std::is_same_v<T, PF_IconFitTD>)
        return a.equals(b);
    else
        return a == b;
}

std::string valueUtf8(const UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Joins the numbers with single spaces, so 0.5 and 12 give "0.5 12". "%g" keeps six significant
// digits, which fits the buffer for any float but can make two close values print alike.
std::string valueNumbers(std::initializer_list<float> numbers)
{
    std::string out;
    char buffer[32];
    for (float n : numbers) {
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(n));
        out += out.empty() ? "" : " ";
        out += buffer;
    }
    return out;
}

} // namespace

bool CValue::equals(const CValue& other) const
{
    // The type check also guarantees that get_if below finds a value. An int32_t 3 and kDownOff
    // are therefore unequal although both hold 3.
    if (!sameType(other))
        return false;
    return std::visit(
        [&](const auto& mine) {
            using T = std::decay_t<decltype(mine)>;
            return valueSameHeld(mine, *std::get_if<T>(&other.held_));
        },
        held_);
}

// Enumerations print as their number, so kDownOff gives "3", and a rectangle gives a form like "[0
// 0 100 20]". A default-constructed value gives one zero character, not an empty string.
std::string CValue::text() const
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, char>)
                return std::string(1, v);
            else if constexpr (std::is_same_v<T, float>)
                return valueNumbers({ v });
            else if constexpr (std::is_same_v<T, UnicodeString>)
                return valueUtf8(v);
            else if constexpr (std::is_enum_v<T> || std::is_same_v<T, int32_t>)
                return std::to_string(static_cast<int32_t>(v));
            else if constexpr (std::is_same_v<T, PF_RectangleTD>)
                return "[" + valueNumbers({ v.x1, v.y1, v.x2, v.y2 }) + "]";
            else if constexpr (std::is_same_v<T, CmTD>)
                return "[" + valueNumbers({ v.a, v.b, v.c, v.d, v.e, v.f }) + "]";
            else if constexpr (std::is_same_v<T, PF_ColorTD>)
                return std::to_string(v.kind) + " " + valueNumbers({ v.c1, v.c2, v.c3, v.c4 });
            else if constexpr (std::is_same_v<T, PF_FontTD>)
                return valueUtf8(v.name) + " " + valueNumbers({ v.size });
            else if constexpr (std::is_same_v<T, At_BorderTD>)
                return std::to_string(v.style) + " " + valueNumbers({ v.width });
            else if constexpr (std::is_same_v<T, PF_IconFitTD>)
                return std::to_string(v.scaleWhen) + " " + std::to_string(v.scaleType) + " "
                    + valueNumbers({ v.alignX, v.alignY });
            else
                return std::to_string(v.size()) + " items";
        },
        held_);
}

// The tests ask for exact types: an enumeration is not taken for an int32_t, so it writes nothing
// and still answers PL_OK.
PL_ERROR CValue::write(C_Pdf& doc) const
{
    if (const int32_t* n = as<int32_t>())
        return doc.writeInt(*n);
    if (const float* f = as<float>())
        return doc.writeRealPrec(*f, doc.precision);
    if (const UnicodeString* s = as<UnicodeString>())
        return doc.writeHexString(*s, true);
    return PL_OK;
}

void CPropertyMap::set(std::string_view name, CValue value)
{
    // The map's transparent comparison looks the key up without building a string; one is made
    // only for a new key. Replacing may also change the type held, after which readers of the old
    // type get their fallback.
    const auto found = values_.find(name);
    if (found != values_.end())
        found->second = std::move(value);
    else
        values_.emplace(std::string(name), std::move(value));
}

void CCondition::add(std::string_view name, CValue value, Mode mode)
{
    // A multimap inserts after the entries of an equal key.
    entries_.emplace(std::string(name), Entry { mode, std::move(value) });
}

// Walks the conditions one key group at a time, with alternatives inside a group and all groups
// required. Facts whose key no condition names are ignored. The facts should hold a key once,
// because find does not promise which of several equal entries it returns.
bool CCondition::matches(const CCondition& facts) const
{
    auto entry = entries_.begin();
    while (entry != entries_.end()) {
        const auto groupEnd = entries_.upper_bound(entry->first);
        const auto fact = facts.entries_.find(entry->first);
        bool held = false;
        for (; entry != groupEnd && !held; ++entry) {
            if (fact == facts.entries_.end())
                continue;
            // The fact's mode wins over the condition's. A fact "not equal solid" thus holds
            // against a dashed condition and fails against a solid one.
            const int32_t mode = fact->second.mode != kUnspecified ? fact->second.mode
                : entry->second.mode != kUnspecified               ? entry->second.mode
                                                                   : kEqual;
            const bool same = entry->second.value.equals(fact->second.value);
            held = (mode == kEqual && same) || (mode == kNotEqual && !same);
        }
        if (!held)
            return false;
        // The inner loop stops at the first alternative that holds, possibly mid-group, so the
        // rest of the group is skipped here.
        entry = groupEnd;
    }
    return true;
}

const SharedConditions& sharedConditions()
{
    // A function's static: made by the first caller, with the language's
    // guarantee that concurrent first callers wait for that one.
    static const SharedConditions shared = [] {
        // Values must have the same types as the facts they meet. A state of kDownOn with a solid
        // border satisfies downFill; the same state with a beveled border fails, as no entry of
        // the border group holds.
        SharedConditions s;
        s.downFill.add(fact::kFormState, ApState(kDownOff));
        s.downFill.add(fact::kFormState, ApState(kDownOn));
        s.downFill.add(fact::kBorderType, BorderSubtype(kBorderDashed));
        s.downFill.add(fact::kBorderType, BorderSubtype(kBorderInset));
        s.downFill.add(fact::kBorderType, BorderSubtype(kBorderSolid));
        s.downRadioFill.add(fact::kFormType, PL_Field_RadioButton);
        s.downRadioFill.add(fact::kFormState, ApState(kDownOff));
        s.downRadioFill.add(fact::kFormState, ApState(kDownOn));
        s.downRadioFill.add(fact::kBorderType, BorderSubtype(kBorderUnderline));
        s.downRadioFill.add(fact::kFormSubType, PL_BtnStyle_Circle);
        return s;
    }();
    return shared;
}

} // namespace PDFAcroForm
