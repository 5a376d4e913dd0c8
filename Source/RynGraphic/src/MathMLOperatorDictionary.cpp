/*
 * Builds and queries a table of operator properties, keyed by operator, form and attribute. The
 * constructor fills it in layers: the data rows, the stretch directions, the typesetting
 * corrections and at last the operators that must not stretch, where a later layer replaces single
 * values of an earlier one. A user dictionary file can then be merged on top with the same rule. A
 * null value stored under the form attribute marks that an operator exists in a form, and the
 * search for a unique form relies on these markers. Building and merging share one process-wide
 * lock, which the lookups do not take.
 */
#include <RynGraphic/MathMLOperatorDictionary.h>

#include "MathMLOperatorRows.h"

#include <RynGraphic/MathMLLimits.h>

#include <RynCommon/RyUri.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlUtil.h>

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <system_error>

namespace RynGraphicMathML {

using namespace KwCommonNS;
using namespace OperatorRows;

namespace {

// The row order in the included data matters: where two rows name the same operator, form and
// attribute, build keeps the value of the later one.
constexpr OperatorRow kOperatorRows[] = {
#include "MathMLOperatorRows.inc"
};

// Error code of a user dictionary that cannot be read.
constexpr int32_t kDictionaryError = 0x4809;

// Held while a dictionary is built or a user file is merged.
KwLock& dictionaryLock()
{
    // A local static is constructed on first use, and the language makes that construction
    // thread-safe, so a dictionary that is itself a static object can already take the lock in its
    // constructor.
    static KwLock lock;
    return lock;
}

KwName name(const char16_t* text)
{
    return KwName(UnicodeString(text));
}

KwName charName(char32_t c)
{
    return KwName(UnicodeString(UChar32(c)));
}

// Preferred stretch directions: rows of one form and one pair of values.
struct StretchGroup {
    // The form must be spelled as formText spells it, because it becomes part of the lookup key.
    const char16_t* form;
    bool horizontal;
    bool vertical;
    std::initializer_list<char32_t> ops;
};

// An operator can stand in several groups under different forms, each with its own pair of values:
// 0x22C2 stretches vertically as a prefix and in neither direction as an infix.
const StretchGroup kStretchGroups[] = {
    { u"prefix", false, true,
        { 0x0028, 0x005B, 0x007B, 0x2329, 0x2308, 0x301A, 0x230A, 0x22C1, 0x2232, 0x222E, 0x2233,
            0x222F, 0x222B, 0x22C0, 0x22C2, 0x221A } },
    { u"postfix", false, true, { 0x0029, 0x005D, 0x007D, 0x232A, 0x2309, 0x301B, 0x230B } },
    { u"infix", true, false,
        { 0x2500, 0x21D2, 0x21D0, 0x21D4, 0x2950, 0x295E, 0x21BD, 0x2956, 0x295F, 0x21C1, 0x2957,
            0x2190, 0x21E4, 0x21C6, 0x2194, 0x294E, 0x21A4, 0x295A, 0x21BC, 0x2952, 0x2192, 0x21E5,
            0x21C4, 0x21A6, 0x295B, 0x21C0, 0x2953, 0x21CC, 0x21CB, 0x27F8, 0x27FA, 0x27F9, 0x27F5,
            0x27F7, 0x27F6 } },
    { u"infix", false, true,
        { 0x2502, 0x2758, 0x007C, 0x2A54, 0x2A53, 0x2293, 0x21D3, 0x21D1, 0x21D5, 0x2193, 0x2913,
            0x21F5, 0x21A7, 0x2961, 0x21C3, 0x2959, 0x2951, 0x2960, 0x21BF, 0x2958, 0x296F, 0x295D,
            0x21C2, 0x2955, 0x294F, 0x295C, 0x21BE, 0x2954, 0x2191, 0x2912, 0x21C5, 0x2195, 0x296E,
            0x21A5 } },
    { u"infix", true, true, { 0x2199, 0x2198, 0x2196, 0x2197, 0x2216, 0x002F } },
    { u"infix", false, false, { 0x2294, 0x22C3, 0x228E, 0x22C2 } },
    { u"prefix", false, false, { 0x2211, 0x22C3, 0x228E, 0x2210, 0x220F } },
    { u"postfix", true, false,
        { 0x2190, 0x2194, 0x294E, 0x21BC, 0x2192, 0x21C0, 0x02DC, 0x02C7, 0x005E, 0x00AF, 0xFE37,
            0x23B4, 0xFE35, 0x0332, 0xFE38, 0x23B5, 0xFE36 } },
};

// One typesetting correction row (form "extension"): amounts in em.
struct CorrectionRow {
    char32_t op;
    // An initializer_list only points at its elements. Here they live as long as the static table;
    // a row filled at run time from a temporary list would be left pointing at destroyed values.
    std::initializer_list<std::pair<const char16_t*, float>> values;
};

// Italic spaces of a letter, with its altitude where it has one.
#define OYL_ITALIC(c, l, r) { c, { { u"italic-lspace", l }, { u"italic-rspace", r } } }
#define OYL_ITALIC_ALT(c, l, r, a)                                                                 \
    { c, { { u"italic-lspace", l }, { u"italic-rspace", r }, { u"glyph-altitude", a } } }
#define OYL_ALTITUDE(c, a) { c, { { u"glyph-altitude", a } } }
// The two amounts are equal and opposite, so overscript and underscript spaces change by the same
// 0.08 em in different directions.
#define OYL_SCRIPT_SPACE(c) { c, { { u"overscript-space", -0.08f }, { u"underscript-space", 0.08f } } }
// The zeros are real entries: a lookup finds 0 em for them, whereas an attribute left out of the
// row would give the null value.
#define OYL_INTEGRAL(c)                                                                            \
    { c, { { u"overscript-space", 0.1f }, { u"underscript-space", 0.0f }, { u"italic-lspace", 0.0f },  \
             { u"italic-rspace", 0.0f } } }
// The same four values as OYL_INTEGRAL with a script-rspace added, so a change to the common
// amounts has to be made in both macros.
#define OYL_INTEGRAL_SCRIPT(c, s)                                                                  \
    { c, { { u"overscript-space", 0.1f }, { u"underscript-space", 0.0f }, { u"italic-lspace", 0.0f },  \
             { u"italic-rspace", 0.0f }, { u"script-rspace", s } } }
#define OYL_ACCENT(c, o, u) { c, { { u"overaccent-shift", o }, { u"underaccent-shift", u } } }

// The row for U'A' becomes three entries under the form extension: italic-lspace 0.05 em,
// italic-rspace 0 em and glyph-altitude 0.6 em. The row for U'B' has no altitude, so asking for
// its glyph-altitude finds nothing.
const CorrectionRow kCorrectionRows[] = {
    OYL_ITALIC_ALT(U'A', 0.05f, 0.0f, 0.6f), OYL_ITALIC(U'B', 0.05f, 0.04f), OYL_ITALIC(U'C', 0.0f, 0.08f),
    OYL_ITALIC(U'D', 0.03f, 0.04f), OYL_ITALIC(U'E', 0.03f, 0.1f), OYL_ITALIC(U'F', 0.03f, 0.14f),
    OYL_ITALIC(U'G', 0.0f, 0.06f), OYL_ITALIC(U'H', 0.03f, 0.16f), OYL_ITALIC(U'I', 0.03f, 0.14f),
    OYL_ITALIC(U'J', 0.05f, 0.16f), OYL_ITALIC(U'K', 0.05f, 0.14f), OYL_ITALIC(U'L', 0.05f, 0.4f),
    OYL_ITALIC(U'M', 0.0f, 0.16f), OYL_ITALIC(U'N', 0.05f, 0.16f), OYL_ITALIC(U'O', 0.0f, 0.08f),
    OYL_ITALIC(U'P', 0.03f, 0.08f), OYL_ITALIC(U'Q', 0.0f, 0.06f), OYL_ITALIC(U'R', 0.03f, 0.06f),
    OYL_ITALIC(U'S', 0.0f, 0.1f), OYL_ITALIC(U'T', 0.0f, 0.16f), OYL_ITALIC(U'U', 0.0f, 0.16f),
    OYL_ITALIC(U'V', 0.0f, 0.18f), OYL_ITALIC(U'W', 0.0f, 0.18f), OYL_ITALIC(U'X', 0.07f, 0.18f),
    OYL_ITALIC(U'Y', 0.0f, 0.18f), OYL_ITALIC(U'Z', 0.0f, 0.12f),
    OYL_ITALIC_ALT(U'a', 0.0f, 0.02f, 0.42f), OYL_ITALIC_ALT(U'b', 0.0f, 0.02f, 0.6f),
    OYL_ITALIC(U'c', 0.0f, 0.04f), OYL_ITALIC_ALT(U'd', 0.0f, 0.1f, 0.6f), OYL_ITALIC(U'e', 0.0f, 0.04f),
    OYL_ITALIC_ALT(U'f', 0.18f, 0.26f, 0.6f), OYL_ITALIC_ALT(U'g', 0.03f, 0.08f, 0.6f),
    OYL_ITALIC_ALT(U'h', 0.0f, 0.2f, 0.6f), OYL_ITALIC_ALT(U'i', 0.0f, 0.06f, 0.6f),
    OYL_ITALIC_ALT(U'j', 0.19f, 0.06f, 0.6f), OYL_ITALIC_ALT(U'k', 0.0f, 0.1f, 0.6f),
    OYL_ITALIC(U'l', 0.0f, 0.08f), OYL_ITALIC(U'm', 0.0f, 0.02f), OYL_ITALIC(U'n', 0.0f, 0.04f),
    OYL_ITALIC(U'o', 0.0f, 0.04f), OYL_ITALIC(U'p', 0.1f, 0.04f), OYL_ITALIC(U'q', 0.0f, 0.04f),
    OYL_ITALIC(U'r', 0.0f, 0.08f), OYL_ITALIC(U's', 0.0f, 0.06f), OYL_ITALIC_ALT(U't', 0.0f, 0.08f, 0.54f),
    OYL_ITALIC(U'u', 0.0f, 0.04f), OYL_ITALIC(U'v', 0.0f, 0.06f), OYL_ITALIC(U'w', 0.0f, 0.06f),
    OYL_ITALIC(U'x', 0.05f, 0.06f), OYL_ITALIC(U'y', 0.08f, 0.06f), OYL_ITALIC(U'z', 0.03f, 0.06f),
    OYL_ALTITUDE(0x0020, 0.42f), OYL_ALTITUDE(0x002D, 0.42f), OYL_ALTITUDE(0x005F, 0.42f),
    OYL_ALTITUDE(0x0027, 0.42f), OYL_ALTITUDE(0x0022, 0.42f), OYL_ALTITUDE(0x002B, 0.5f),
    OYL_ALTITUDE(0x2212, 0.5f), OYL_ALTITUDE(0x2213, 0.5f), OYL_ALTITUDE(0x2214, 0.5f),
    OYL_ALTITUDE(0x003D, 0.5f),
    OYL_SCRIPT_SPACE(0x2211), OYL_SCRIPT_SPACE(0x222A), OYL_SCRIPT_SPACE(0x2229), OYL_SCRIPT_SPACE(0x220F),
    OYL_SCRIPT_SPACE(0x2210),
    OYL_INTEGRAL(0x222B), OYL_INTEGRAL_SCRIPT(0x222C, 0.5f), OYL_INTEGRAL(0x222D),
    OYL_INTEGRAL_SCRIPT(0x222E, 0.3f), OYL_INTEGRAL(0x222F), OYL_INTEGRAL(0x2230), OYL_INTEGRAL(0x2231),
    OYL_INTEGRAL(0x2232), OYL_INTEGRAL(0x2233),
    OYL_ACCENT(0x02D8, 0.74f, 0.0f), OYL_ACCENT(0x00B8, -0.18f, 0.98f), OYL_ACCENT(0x0060, 0.54f, 0.16f),
    OYL_ACCENT(0x02D9, 0.78f, 0.0f), OYL_ACCENT(0x02DD, 0.74f, 0.0f), OYL_ACCENT(0x2190, 0.22f, 0.4f),
    OYL_ACCENT(0x2194, 0.22f, 0.4f), OYL_ACCENT(0x294E, 0.22f, 0.4f), OYL_ACCENT(0x21BC, 0.22f, 0.4f),
    OYL_ACCENT(0x21BD, 0.22f, 0.4f), OYL_ACCENT(0x00B4, 0.54f, 0.22f), OYL_ACCENT(0x2192, 0.22f, 0.4f),
    OYL_ACCENT(0x21C0, 0.22f, 0.4f), OYL_ACCENT(0x21C1, 0.22f, 0.4f), OYL_ACCENT(0x02DC, 0.76f, 0.0f),
    OYL_ACCENT(0x00A8, 0.56f, 0.16f), OYL_ACCENT(0x0311, 0.6f, 0.1f), OYL_ACCENT(0x02C7, 0.74f, 0.0f),
    OYL_ACCENT(0x005E, 0.36f, 0.2f), OYL_ACCENT(0x00AF, 0.74f, 0.1f), OYL_ACCENT(0xFE37, 0.0f, 0.5f),
    OYL_ACCENT(0x23B4, -0.2f, 0.74f), OYL_ACCENT(0xFE35, 0.0f, 0.5f), OYL_ACCENT(0x20DB, 0.22f, 0.64f),
    OYL_ACCENT(0x0332, 0.74f, 0.64f), OYL_ACCENT(0xFE38, 0.6f, 0.0f), OYL_ACCENT(0x23B5, -0.2f, 0.0f),
    OYL_ACCENT(0xFE36, 0.6f, 0.0f),
};

#undef OYL_ITALIC
#undef OYL_ITALIC_ALT
#undef OYL_ALTITUDE
#undef OYL_SCRIPT_SPACE
#undef OYL_INTEGRAL
#undef OYL_INTEGRAL_SCRIPT
#undef OYL_ACCENT

// Large operators that the dictionary never stretches, by entity name.
constexpr const char16_t* kUnstretchedLargeOperators[] = { u"ClockwiseContourIntegral",
    u"ContourIntegral", u"CounterClockwiseContourIntegral", u"DoubleContourIntegral", u"Integral",
    u"Sum", u"Union", u"UnionPlus", u"Intersection" };

// The kind decides which member of the row is read: number for Em and Integer, text for Name.
// Integers are held as float in the row and cut to int32_t here, so a fraction would be lost. Name
// leaves the switch, which gives the function a return on every path.
KwValue rowValue(const OperatorAttribute& a)
{
    switch (a.kind) {
    case OperatorValueKind::Em:
        return KwValue(a.number, KW_UNIT_EM);
    case OperatorValueKind::Integer:
        return KwValue(int32_t(a.number));
    case OperatorValueKind::Name:
        break;
    }
    return KwValue(KwName(a.text));
}

const char16_t* formText(OperatorForm form)
{
    switch (form) {
    case OperatorForm::Prefix:
        return u"prefix";
    case OperatorForm::Infix:
        return u"infix";
    case OperatorForm::Postfix:
        break;
    }
    return u"postfix";
}

// The size of a local file, or -1 when it is not one or cannot be read
// (the parser then gives the error).
int64_t localFileSize(const KwUri& uri)
{
    if (!uri.isFile())
        return -1;
    std::string path;
    uri.getLocalPath().toUTF8String(path);
    // The overload with an error code reports failure in ec and does not throw. A missing file
    // therefore ends as -1, which is below the size limit and lets the load go on to the parser.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : int64_t(size);
}

// Carries the dictionary's address in the error. As it never returns, callers need no else branch
// after a failed limit check.
[[noreturn]] void refuse(const UnicodeString& uri, const UnicodeString& why)
{
    throw KwError(kDictionaryError, why, UnicodeString(), -1, -1, uri);
}

} // namespace

// The lock is taken before build and held to the end of the constructor, so build itself must not
// take it.
MathMLOperatorDictionary::MathMLOperatorDictionary()
{
    KwMutex hold(dictionaryLock());
    build();
}

MathMLOperatorDictionary::MathMLOperatorDictionary(const MathMLOperatorDictionary& other) = default;

MathMLOperatorDictionary& MathMLOperatorDictionary::operator=(
    const MathMLOperatorDictionary& other) = default;

MathMLOperatorDictionary::~MathMLOperatorDictionary() = default;

// Only the presence of this entry counts, since its value is null. try_emplace leaves an entry
// that is already there untouched, so several rows of one operator and form can each call this.
void MathMLOperatorDictionary::insertMarker(KwName op, KwName form)
{
    map_.try_emplace(Key(op, form, KwName(KN_form)), KwValue());
}

// Unlike insertMarker this overwrites, so the last writer wins for a single attribute, and the
// other attributes of the same operator and form keep their values.
void MathMLOperatorDictionary::put(KwName op, KwName form, KwName attribute, const KwValue& value)
{
    map_.insert_or_assign(Key(op, form, attribute), value);
}

void MathMLOperatorDictionary::build()
{
    // Later rows replace the values of earlier rows of the same operator
    // and form, attribute by attribute.
    for (const OperatorRow& row : kOperatorRows) {
        const KwName op = name(row.op);
        const KwName form = name(formText(row.form));
        insertMarker(op, form);
        // The array has room for six attributes, but only the first count of them are meaningful;
        // count must not exceed six.
        for (uint8_t i = 0; i < row.count; ++i)
            put(op, form, KwName(row.attributes[i].name), rowValue(row.attributes[i]));
    }

    const KwName horizontal(u"horizontal");
    const KwName vertical(u"vertical");
    // Both answers are stored as names, not as numbers or booleans, in the same shape as the Name
    // values of the data rows.
    const KwValue yes { KwName(u"true") };
    const KwValue no { KwName(u"false") };
    for (const StretchGroup& group : kStretchGroups) {
        const KwName form = name(group.form);
        for (char32_t c : group.ops) {
            // Both directions are written even when false, so they replace whatever a data row
            // said. No marker is added here: a form that only a stretch group mentions is not
            // found by a search for the form attribute.
            put(charName(c), form, horizontal, group.horizontal ? yes : no);
            put(charName(c), form, vertical, group.vertical ? yes : no);
        }
    }

    const KwName extension(u"extension");
    for (const CorrectionRow& row : kCorrectionRows) {
        const KwName op = charName(row.op);
        insertMarker(op, extension);
        for (const auto& [attribute, amount] : row.values)
            put(op, extension, name(attribute), KwValue(amount, KW_UNIT_EM));
    }

    // This has to be set before the loop below, which walks it. The form extension is left out
    // because it holds corrections and is not a position an operator can take.
    forms_ = { KwName(u"infix"), KwName(u"prefix"), KwName(u"postfix") };
    const KwName stretchy(u"stretchy");
    for (const char16_t* entity : kUnstretchedLargeOperators) {
        const KwName op(KwXmlParser::getMathMLEntity(UnicodeString(entity)));
        // The marker test limits the change to forms that the data rows define, so no entry
        // appears for a form the operator lacks. It runs after the rows are in, since a stretchy
        // value from a row would otherwise replace this one.
        for (KwName form : forms_)
            if (hasOperatorAttribute(op, form, KwName(KN_form)))
                put(op, form, stretchy, no);
    }
    null_ = KwValue();
}

bool MathMLOperatorDictionary::hasOperatorAttribute(KwName op, KwName form, KwName attribute) const
{
    return map_.find(Key(op, form, attribute)) != map_.end();
}

// The result refers to an entry of this dictionary or to its shared null value, so it must not
// outlive the dictionary. A marker also reads as null; hasOperatorAttribute tells it from an
// absent key.
const KwValue& MathMLOperatorDictionary::getOperatorAttribute(
    KwName op, KwName form, KwName attribute) const
{
    const auto it = map_.find(Key(op, form, attribute));
    return it == map_.end() ? null_ : it->second;
}

// Gives the form only if exactly one is marked. An operator marked as infix and prefix sets found
// to infix, then meets prefix and returns the empty name, the same answer as for an unknown
// operator.
KwName MathMLOperatorDictionary::getUniqueForm(KwName op) const
{
    const KwName marker(KN_form);
    const KwName extension(u"extension");
    KwName found;
    for (KwName form : forms_) {
        if (form == extension || !hasOperatorAttribute(op, form, marker))
            continue;
        if (!found.isEmpty())
            return KwName();
        found = form;
    }
    return found;
}

// Merges a file into the existing table attribute by attribute, so an entry that gives only one
// value leaves the operator's other values as they were. Each entry is written once it has been
// read, and entries before a refused one stay in the table.
void MathMLOperatorDictionary::loadUserDictionary(const RynCommon::RyUri& uri)
{
    KwMutex hold(dictionaryLock());
    const UnicodeString text = uri.toString();
    if (localFileSize(uri) > kMaxDictionaryFileBytes)
        refuse(text, UnicodeString(u"The operator dictionary file is larger than ")
                + UnicodeString::fromUTF8(std::to_string(kMaxDictionaryFileBytes)) + u" bytes.");

    KwPtr<KwXmlParser> parser = KwXmlUtil::createXmlParser();
    parser->setInput(uri);
    // Levels are counted from the depth before the first event. If that is 0, the root element
    // must be at 1 and entries at 2, and elements deeper than that are skipped.
    const int32_t depth = parser->getDepth();
    const KwName root(u"operator-dictionary");
    const KwName entry(u"entry");
    const KwName operatorName(u"operator");
    const KwName formName(KN_form);
    int32_t entries = 0;
    std::map<KwName, KwValue> values;
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            return;
        if (event != KwXmlParser::START_ELEMENT)
            continue;
        const int32_t at = parser->getDepth();
        const bool plain = parser->getNamespaceUri().isEmpty();
        // A root with another name or with a namespace ends the load without an error and without
        // a change to the table.
        if (at == depth + 1) {
            if (!plain || parser->getLocalName() != root)
                return;
            continue;
        }
        if (at != depth + 2 || !plain || parser->getLocalName() != entry)
            continue;
        // Each entry element counts, even one dropped later for lack of an operator or form. The
        // entry that reaches the limit is still accepted and the next one is refused.
        if (++entries > kMaxDictionaryEntries)
            refuse(text, UnicodeString(u"The operator dictionary has more than ")
                    + UnicodeString::fromUTF8(std::to_string(kMaxDictionaryEntries)) + u" entries.");
        const int32_t count = parser->getAttributeCount();
        // The two extra attributes are the operator and the form, which are not values. An entry
        // without one of them could hold more values than the limit, but it is dropped below.
        if (count > kMaxEntryAttributes + 2)
            refuse(text, UnicodeString(u"An entry of the operator dictionary has more than ")
                    + UnicodeString::fromUTF8(std::to_string(kMaxEntryAttributes)) + u" values.");
        KwName op;
        KwName form;
        // The map is reused for all entries; without this, values of the previous entry would be
        // written to the next operator.
        values.clear();
        // Attributes can come in any order, so the values are collected first and written once
        // operator and form are known. Names are compared without their namespace, and if two
        // share a local name, try_emplace keeps the first value.
        for (int32_t i = 0; i < count; ++i) {
            const KwName attribute = parser->getAttributeLocalName(i);
            const UnicodeString& value = parser->getAttributeValue(i);
            if (attribute == operatorName)
                op = KwName(value);
            else if (attribute == formName)
                form = KwName(value);
            else
                values.try_emplace(attribute, KwParser::parse(value));
        }
        if (op.isEmpty() || form.isEmpty())
            continue;
        for (const auto& [attribute, value] : values)
            put(op, form, attribute, value);
    }
}

} // namespace RynGraphicMathML
