#include "UnbuiltFeatures.h"

#include <KwCommon/KwNameEnum.h>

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
constexpr UnbuiltNote kGraphic { u"fo:external-graphic", u"the graphic is not drawn" };
constexpr UnbuiltNote kForeign { u"fo:instream-foreign-object", u"the graphic is not drawn" };
constexpr UnbuiltNote kChangeBar { u"fo:change-bar-begin", u"the change bars are not drawn" };
constexpr UnbuiltNote kCharacter { u"fo:character", u"the character is not drawn" };
constexpr UnbuiltNote kScalingValue {
    u"fo:scaling-value-citation", u"a graphic's scaling shows as 100 until graphics are laid out"
};
constexpr UnbuiltNote kFootnote {
    u"fo:footnote", u"the footnote body is laid out as blocks after the block holding its citation, not at the foot of the page"
};

constexpr ElementRow kElements[] = {
    { KN_external_graphic, kGraphic },
    { KN_instream_foreign_object, kForeign },
    { KN_change_bar_begin, kChangeBar },
    { KN_character, kCharacter },
    { KN_scaling_value_citation, kScalingValue },
    { KN_footnote, kFootnote },
    { KN_footnote_body, kFootnote },
};

// Placeholders that lose nothing where they stand: the folio prefix and
// suffix are laid out with the page numbers.
constexpr KwNameEnum kQuietPlaceholders[] = {
    KN_folio_prefix, KN_folio_suffix
};

// Which values of a property ask for something not built.
enum class Asks : uint8_t { True, NotNone, NotNormal, All };

struct PropertyRow {
    KwNameEnum name;
    Asks asks;
    UnbuiltNote note;
};

constexpr PropertyRow kProperties[] = {
    { KN_text_decoration, Asks::NotNone, { u"text-decoration", u"the lines are not drawn" } },
    { KN_letter_spacing, Asks::NotNormal, { u"letter-spacing", u"letters keep their normal spacing" } },
    { KN_word_spacing, Asks::NotNormal, { u"word-spacing", u"words keep their normal spacing" } },
    // Notes and file attachments of areas; their annotation types are not
    // written yet.
    { KN_kwr_annotation_type, Asks::NotNone,
        { u"annotations (kwr:annotation-type)", u"the note or file attachment is not written" } },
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

} // namespace UnbuiltFeatures

} // namespace RynEngine
