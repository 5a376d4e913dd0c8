#pragma once

// What the readers and writers of the output sections of option setting
// files share: writing attributes and empty children, and the embed-font
// children that name the fonts to embed.

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace RynEngine::SectionFile {

using icu::UnicodeString;

// Attributes of the element being written, in no namespace.
class Writer {
public:
    explicit Writer(KwCommonNS::KwXmlSerializer* s)
        : s_(s)
    {
    }
    void text(const char16_t* key, const UnicodeString& value)
    {
        s_->attribute(KwCommonNS::KwName(), KwCommonNS::KwName(key), value);
    }
    void flag(const char16_t* key, bool on) { text(key, KwCommonNS::KwValue(on).toString()); }
    void number(const char16_t* key, int32_t n) { text(key, KwCommonNS::KwValue(n).toString()); }
    void word(const char16_t* key, const char16_t* w) { text(key, UnicodeString(w)); }
    // An empty child element with attributes, on a line of its own.
    void child(const char16_t* name,
        std::initializer_list<std::pair<const char16_t*, const UnicodeString*>> attributes)
    {
        s_->characters(u"\n");
        s_->startElement(KwCommonNS::KwName(), KwCommonNS::KwName(), KwCommonNS::KwName(name));
        for (const auto& [key, value] : attributes)
            text(key, *value);
        s_->endElement();
    }

private:
    KwCommonNS::KwXmlSerializer* s_;
};

// Walks the section element's attributes in no namespace, in document
// order; read(key, text, accepted) answers whether it knows the key and
// clears accepted when it refused the value. Unknown keys and refused
// values go to the report.
template <class Read>
void readAttributes(KwCommonNS::KwXmlParser* parser, RynCommon::RyOptionFileReport* report, Read read)
{
    for (int32_t i = 0; i < parser->getAttributeCount(); ++i) {
        if (!parser->getAttributeNamespace(i).isEmpty())
            continue;
        bool accepted = true;
        const bool known = read(parser->getAttributeLocalName(i).toString(), parser->getAttributeValue(i), accepted);
        if (report && !known)
            report->unknownKey(*parser, i);
        else if (report && !accepted)
            report->refusedValue(*parser, i);
    }
}

// The section element's start, and its end followed by a line break.
inline void startSection(KwCommonNS::KwXmlSerializer* serializer, RynCommon::OptionFile::Section section)
{
    serializer->startElement(
        KwCommonNS::KwName(), KwCommonNS::KwName(), KwCommonNS::KwName(RynCommon::OptionFile::sectionName(section)));
}

inline void endSection(KwCommonNS::KwXmlSerializer* serializer)
{
    serializer->endElement();
    serializer->characters(u"\n");
}

// Reads the section's children up to its end tag (the parser on the
// section's start tag): the fonts of the embed-font children one level
// below, joined with commas in document order; empty ones add nothing.
// Other children in no namespace go to the report.
UnicodeString readEmbedFonts(KwCommonNS::KwXmlParser* parser, RynCommon::RyOptionFileReport* report);

// One embed-font child per font of the comma-separated list, up to the
// first empty item.
void writeEmbedFonts(Writer& w, const UnicodeString& fonts);

} // namespace RynEngine::SectionFile
