/*
 * Finds an XML attribute by its exact local name, considering just those without a namespace; -1
 * means that none matched.
 */
#include <RynCommon/RyOptionFile.h>

#include <KwCommon/KwXmlParser.h>

namespace RynCommon::OptionFile {

int32_t attributeIndex(const KwCommonNS::KwXmlParser& parser, const char16_t* key)
{
    for (int32_t i = 0; i < parser.getAttributeCount(); ++i) {
        if (parser.getAttributeNamespace(i).isEmpty() && parser.getAttributeLocalName(i).toString() == key)
            return i;
    }
    return -1;
}

} // namespace RynCommon::OptionFile
