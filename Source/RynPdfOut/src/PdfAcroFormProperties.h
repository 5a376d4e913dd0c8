#pragma once

// Typed values by key: what the appearance builder of a form-field widget
// is drawn from (the property map), and the facts a border holds about
// itself with the condition sets it is tested against. A reader asks for a
// key and a type and gets the value only when the key holds that type; any
// other reader falls back to its own default.

#include "PdfFormFields.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class C_Pdf;

namespace PDFAcroForm {

// Kinds held as 32-bit enumerations that have no type of their own in the
// writer; each is a type apart from the plain integer.
enum ApState : int32_t {
    kNormalOn = 0,
    kNormalOff = 1,
    kDownOn = 2,
    kDownOff = 3,
    kRolloverOn = 4,
    kRolloverOff = 5,
};

enum BorderSubtype : int32_t {
    kBorderSolid = 0,
    kBorderDashed = 1,
    kBorderBeveled = 2,
    kBorderInset = 3,
    kBorderUnderline = 4,
};

using ItemList = std::vector<PF_ItemTD>;

// One value of one of the types below; a copy copies the value.
class CValue {
public:
    using Held = std::variant<char, int32_t, float, UnicodeString, ApState, PL_FTAlignmentE,
        PL_ButtonStyleE, PL_IconTextPosE, PL_FieldTypeE, BorderSubtype, PF_RectangleTD, CmTD,
        PF_FontTD, At_BorderTD, PF_ColorTD, PF_IconFitTD, ItemList>;

    CValue() = default;
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, CValue>)
    CValue(T value) : held_(std::move(value))
    {
    }

    // The held value when it is a T, else null.
    template <class T> const T* as() const { return std::get_if<T>(&held_); }
    bool sameType(const CValue& other) const { return held_.index() == other.held_.index(); }
    // Equal types and values: integers and enumerations by value, single
    // numbers exactly, rectangles within the tolerance of this one's
    // precision, matrices exactly, records when neither orders before the
    // other, item lists item by item.
    bool equals(const CValue& other) const;
    // A readable form, for messages.
    std::string text() const;
    // The value as a PDF object: integers, single numbers at the
    // document's precision, texts as hexadecimal strings; other types
    // write nothing.
    PL_ERROR write(C_Pdf& doc) const;

private:
    Held held_ { char(0) };
};

// The keys of the property map.
namespace key {
constexpr std::string_view kBorderWidth = "border_width";
constexpr std::string_view kFieldType = "field_type";
constexpr std::string_view kBox = "box";
constexpr std::string_view kMatrix = "matrix";
constexpr std::string_view kTextFont = "text_font";
constexpr std::string_view kBorderStyle = "border_style";
constexpr std::string_view kBackgroundColor = "background_color";
constexpr std::string_view kBoxColor = "box_color";
constexpr std::string_view kFieldFlag = "field_flag";
constexpr std::string_view kApState = "ap_state";
constexpr std::string_view kTextAlign = "text_align";
constexpr std::string_view kTextValue = "text_value";
constexpr std::string_view kButtonStyle = "btnStyle";
constexpr std::string_view kChoiceItems = "choice_item_value";
constexpr std::string_view kCaption = "PushBtnLayoutTD_value";
constexpr std::string_view kCaptionPosition = "IconTextPos_Style";
constexpr std::string_view kIconFit = "iconFit";
constexpr std::string_view kFormIndex = "formIndex";
} // namespace key

// The properties of one appearance build, by key (ordered as bytes).
class CPropertyMap {
public:
    // Replaces any value stored under the key.
    void set(std::string_view name, CValue value);
    // The value of the key when it holds a T; else null. Never inserts.
    template <class T> const T* get(std::string_view name) const
    {
        const auto found = values_.find(name);
        return found == values_.end() ? nullptr : found->second.as<T>();
    }
    // The value of the key when it holds a T; else fallback.
    template <class T> T read(std::string_view name, const T& fallback) const
    {
        const T* value = get<T>(name);
        return value ? *value : fallback;
    }
    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }
    size_t size() const { return values_.size(); }

private:
    std::map<std::string, CValue, std::less<>> values_;
};

// A set of facts or of conditions by key: entries of one key stay in the
// order they were added. As a condition set, the entries of one key are
// alternatives, and every key must hold.
class CCondition {
public:
    // Comparison modes of an entry: 0 unspecified (equality), 1 equal,
    // 2 not equal.
    enum Mode : int32_t { kUnspecified = 0, kEqual = 1, kNotEqual = 2 };

    void add(std::string_view name, CValue value, Mode mode = kUnspecified);
    // Whether this condition set holds for the facts: an empty set always
    // does; otherwise each key's group must have an entry that holds (the
    // facts' mode, else this entry's, else equality; a key the facts lack
    // does not hold).
    bool matches(const CCondition& facts) const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        Mode mode;
        CValue value;
    };
    std::multimap<std::string, Entry, std::less<>> entries_;
};

// The keys of border facts.
namespace fact {
constexpr std::string_view kFormType = "FORM_TYPE";
constexpr std::string_view kFormState = "FORM_STATE";
constexpr std::string_view kBorderType = "BORD_TYPE";
constexpr std::string_view kFormSubType = "FORM_SUB_TYPE";
} // namespace fact

// The condition sets every build shares: when a widget's background is
// darkened in its down states. Made on first use, once per process, and
// read without locks after that.
struct SharedConditions {
    CCondition downFill; // states 3 or 2, border solid, dashed or inset
    CCondition downRadioFill; // radio button, states 3 or 2, underline, circle
};
const SharedConditions& sharedConditions();

} // namespace PDFAcroForm
