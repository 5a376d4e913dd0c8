#pragma once

// Loading a MathML settings section from text and writing one to text.

#include <RynGraphic/MathMLSettingMap.h>

#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <sstream>
#include <string>

namespace MathMLTest {

// Loads the first "mathml" element of the document into the map; the base
// URI resolves the dictionaries it names.
inline void loadSection(RynGraphic::MathMLSettingMap& map, const std::string& document,
    const icu::UnicodeString& baseUri = icu::UnicodeString())
{
    auto parser = KwCommonNS::makeKw<KwCommonNS::KwXmlParser>();
    parser->setInputText(document, baseUri);
    while (parser->next() != KwCommonNS::KwXmlParser::START_ELEMENT
        || parser->getLocalName().toString() != u"mathml") { }
    map.load(parser.get());
}

inline std::string saveSection(const RynGraphic::MathMLSettingMap& map)
{
    std::ostringstream out;
    auto serializer = KwCommonNS::makeKw<KwCommonNS::KwXmlSerializer>();
    serializer->setOutput(&out);
    map.save(serializer.get());
    serializer->close();
    return out.str();
}

} // namespace MathMLTest
