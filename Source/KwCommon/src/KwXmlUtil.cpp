#include <KwCommon/KwXmlUtil.h>

#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

namespace KwCommonNS {

namespace {

KwName rootOf(KwXmlParser& parser, KwName& localName)
{
    for (;;) {
        int32_t t = parser.next();
        if (t == KwXmlParser::START_ELEMENT) {
            localName = parser.getLocalName();
            KwName ns = parser.getNamespaceUri();
            parser.closeStream();
            return ns;
        }
        if (t == KwXmlParser::END_DOCUMENT)
            throw KwError(KWERR_XML_SYNTAX, u"The document has no root element.", UnicodeString(),
                          -1, -1, parser.getBaseUri());
    }
}

} // namespace

KwPtr<KwXmlParser> KwXmlUtil::createXmlParser()
{
    return KwPtr<KwXmlParser>(new KwXmlParser);
}

KwPtr<KwXmlSerializer> KwXmlUtil::createXmlSerializer()
{
    return KwPtr<KwXmlSerializer>(new KwXmlSerializer);
}

KwName KwXmlUtil::getRootName(const UnicodeString& path, KwName& localName)
{
    KwPtr<KwXmlParser> parser = createXmlParser();
    parser->setInput(path);
    return rootOf(*parser, localName);
}

KwName KwXmlUtil::getRootName(std::istream* stream, const UnicodeString& baseUri,
                              KwName& localName)
{
    KwPtr<KwXmlParser> parser = createXmlParser();
    parser->setInput(stream, false, baseUri);
    return rootOf(*parser, localName);
}

KwName KwXmlUtil::makeQName(KwName prefix, KwName localName)
{
    if (prefix.isEmpty())
        return localName;
    return KwName(prefix.toString() + u":" + localName.toString());
}

} // namespace KwCommonNS
