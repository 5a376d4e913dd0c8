#pragma once

#include <RynCommon/RyExport.h>

#include <cstdint>

namespace KwCommonNS {
class KwXmlParser;
}

// What the readers and writers of option setting files share: the names
// that the file format leaves to this system, and the report through which
// a section reader tells about what it passed over. The settings read the
// frame and most sections, the font control its own section.

namespace RynCommon {

namespace OptionFile {

// The root element, in no namespace or the extension namespace.
inline constexpr char16_t kRoot[] = u"formatter-config";
// The namespace in which section elements are also recognised (sections
// carried inside an FO document).
inline constexpr char16_t kSettingsNamespace[] = u"http://www.corvane.example/loomset/ns/settings";

// The sections, in the order a file is written.
enum class Section : uint8_t {
    Formatter,
    Font,
    PDF,
    PostScript,
    MathML,
    SVG,
    INX,
    MIF,
    CGM,
    Text,
    XSLT,
    TPL,
};

struct SectionName {
    Section section;
    const char16_t* name;
};

inline constexpr SectionName kSections[] = {
    { Section::Formatter, u"formatter" },
    { Section::Font, u"font" },
    { Section::PDF, u"pdf" },
    { Section::PostScript, u"postscript" },
    { Section::MathML, u"mathml" },
    { Section::SVG, u"svg" },
    { Section::INX, u"inx" },
    { Section::MIF, u"mif" },
    { Section::CGM, u"cgm" },
    { Section::Text, u"text" },
    { Section::XSLT, u"xslt" },
    { Section::TPL, u"template-command" },
};

inline constexpr const char16_t* sectionName(Section section)
{
    for (const SectionName& row : kSections)
        if (row.section == section)
            return row.name;
    return u"";
}

// The child element of the formatter section that carries the markers of
// the glyph list styles.
inline constexpr char16_t kListMarkers[] = u"list-style-markers";
// The attribute of the font section that makes font selection look at
// every character, and its on keyword (off is written "auto").
inline constexpr char16_t kCharacterByCharacter[] = u"character-by-character";
inline constexpr char16_t kCharacterByCharacterOn[] = u"always";

// The children of the XSLT section: a style-sheet parameter with its name
// and value, and the style sheet for the documents of a namespace.
inline constexpr char16_t kXsltParam[] = u"param";
inline constexpr char16_t kXsltParamName[] = u"name";
inline constexpr char16_t kXsltParamValue[] = u"value";
inline constexpr char16_t kXsltStylesheet[] = u"stylesheet";
inline constexpr char16_t kXsltStylesheetNs[] = u"ns";
inline constexpr char16_t kXsltStylesheetHref[] = u"href";

// The index of the current element's attribute `key` in no namespace, or
// -1: where a reader reports a refused value of an attribute it read by
// name.
RYNCOMMON_API int32_t attributeIndex(const KwCommonNS::KwXmlParser& parser, const char16_t* key);

} // namespace OptionFile

// Told by a section reader about what it passes over, so that typing
// errors in hand-written files do not go unnoticed. The reader goes on
// either way; the option concerned keeps its value. The parser stands on
// the start tag concerned.
class RyOptionFileReport {
public:
    virtual ~RyOptionFileReport() = default;
    // An attribute (by index) that the section does not know.
    virtual void unknownKey(const KwCommonNS::KwXmlParser& parser, int32_t index) = 0;
    // An attribute (by index) whose value the section refused.
    virtual void refusedValue(const KwCommonNS::KwXmlParser& parser, int32_t index) = 0;
    // A child element that the section does not know.
    virtual void unknownElement(const KwCommonNS::KwXmlParser& parser) = 0;
};

} // namespace RynCommon
