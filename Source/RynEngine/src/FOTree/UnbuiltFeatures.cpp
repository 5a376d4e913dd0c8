#include "UnbuiltFeatures.h"

#include <KwCommon/KwNameEnum.h>

#include <array>

namespace RynEngine {

namespace UnbuiltFeatures {

namespace {

struct ElementRow {
    KwNameEnum name;
    UnbuiltNote note;
};

// What a document with these elements loses today. Elements of one feature
// share its texts, so that the feature is reported once whichever of them
// comes first.
// The document's punctuation spacing is recorded for its languages, but
// lines do not take spaces around punctuation yet.
constexpr UnbuiltNote kPunctuationSpacing {
    u"punctuation spacing (kwr:space-before-punctuation and its kin)", u"no space is added around the punctuation"
};

constexpr ElementRow kElements[] = {
    { KN_kwr_space_before_punctuation, kPunctuationSpacing },
    { KN_kwr_space_after_punctuation, kPunctuationSpacing },
    { KN_kwr_space_between_punctuation_and_digit, kPunctuationSpacing },
    { KN_kwr_space_between_digit_and_punctuation, kPunctuationSpacing },
};

// Placeholders that lose nothing where they stand: the folio prefix and
// suffix are laid out with the page numbers.
constexpr KwNameEnum kQuietPlaceholders[] = {
    KN_folio_prefix, KN_folio_suffix
};

// Which values of a property ask for something not built.
enum class Asks : uint8_t { True, NotNone, NotNormal, All, NotEmpty };

struct PropertyRow {
    KwNameEnum name;
    Asks asks;
    UnbuiltNote note;
};

// Properties whose values ask for something not built; none at present.
constexpr std::array<PropertyRow, 0> kProperties {};

struct GraphicKindRow {
    int32_t kind; // RynGraphic::RyGraphicType
    UnbuiltNote note;
};

// Graphic kinds recognised by media type, extension or namespace whose
// loaders come later; the graphic shows the broken-graphic substitute.
constexpr char16_t kSubstituteShown[] = u"the broken-graphic substitute is shown in its place";
constexpr GraphicKindRow kGraphicKinds[] = {
    { 8, { u"EPS graphics", kSubstituteShown } },
    { 12, { u"PDF pages as graphics", kSubstituteShown } },
    { 32, { u"ChartML charts", kSubstituteShown } },
    { 34, { u"spreadsheet charts", kSubstituteShown } },
};

bool asksFor(Asks asks, UnicodeString text)
{
    text.trim();
    // An inherited value was reported where it was written.
    if (text == u"inherit")
        return false;
    switch (asks) {
    case Asks::True:
        return text == u"true";
    case Asks::NotNone:
        return text != u"none";
    case Asks::NotNormal:
        return text != u"normal";
    case Asks::All:
        return text == u"all";
    case Asks::NotEmpty:
        return !text.isEmpty();
    }
    return false;
}

} // namespace

UnbuiltNote ofElement(KwName localName)
{
    for (const ElementRow& row : kElements)
        if (localName == row.name)
            return row.note;
    return UnbuiltNote();
}

UnbuiltNote ofPlaceholder(KwName localName)
{
    if (UnbuiltNote note = ofElement(localName))
        return note;
    for (KwNameEnum quiet : kQuietPlaceholders)
        if (localName == quiet)
            return UnbuiltNote();
    return UnbuiltNote { nullptr, u"its content, if any, is laid out without its own formatting" };
}

UnbuiltNote ofProperty(KwName property, const UnicodeString& text)
{
    for (const PropertyRow& row : kProperties)
        if (property == row.name)
            return asksFor(row.asks, text) ? row.note : UnbuiltNote();
    return UnbuiltNote();
}

UnbuiltNote ofMathMLElement()
{
    return UnbuiltNote { nullptr, u"its content is laid out as a plain row" };
}

UnbuiltNote ofGraphicKind(int32_t kind)
{
    for (const GraphicKindRow& row : kGraphicKinds)
        if (row.kind == kind)
            return row.note;
    return UnbuiltNote();
}

} // namespace UnbuiltFeatures

} // namespace RynEngine
