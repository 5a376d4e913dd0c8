/*
 * Converts between the comma-separated font list the settings hold and the embed-font children of
 * a section element. Reading consumes the parser up to the section's end tag, so attributes have
 * to be read before; writing has to follow the section's last attribute.
 */
#include "Settings/SectionFile.h"

#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwXmlParser.h>

namespace RynEngine::SectionFile {

using namespace KwCommonNS;

namespace {

constexpr char16_t kEmbedFont[] = u"embed-font";
constexpr char16_t kFont[] = u"font";

} // namespace

UnicodeString readEmbedFonts(KwXmlParser* parser, RynCommon::RyOptionFileReport* report)
{
    UnicodeString fonts;
    const int32_t depth = parser->getDepth();
    for (;;) {
        const int32_t event = parser->next();
        if (event == KwXmlParser::END_DOCUMENT)
            break;
        // End tags of nested elements lie deeper, so only the section's own end tag stops the
        // loop.
        if (event == KwXmlParser::END_ELEMENT && parser->getDepth() == depth)
            break;
        // With the section at depth 2, only elements at depth 3 count; anything deeper is passed
        // over without a report.
        if (event != KwXmlParser::START_ELEMENT || parser->getDepth() != depth + 1
            || !parser->getNamespaceUri().isEmpty())
            continue;
        if (parser->getLocalName().toString() != kEmbedFont) {
            if (report)
                report->unknownElement(*parser);
            continue;
        }
        const UnicodeString font = parser->getAttributeValue(KwName(), KwName(kFont));
        if (font.isEmpty())
            continue;
        if (!fonts.isEmpty())
            fonts.append(u',');
        fonts.append(font);
    }
    return fonts;
}

void writeEmbedFonts(Writer& w, const UnicodeString& fonts)
{
    KwTokenizer items(fonts);
    for (;;) {
        const UnicodeString font = items.nextSeparatedValue(u',');
        // For "A,,B" only A is written. Lists built by readEmbedFonts have no such gap, since it
        // skips empty fonts.
        if (font.isEmpty())
            break;
        w.child(kEmbedFont, { { kFont, &font } });
    }
}

} // namespace RynEngine::SectionFile
