/*
 * Small helpers around the XML parser, the serializer and the libxml2 catalogs. The root name
 * queries parse only as far as the first start tag and then close the input, so the rest of the
 * document is not checked. The catalog functions share one locked lookup and differ in what they
 * accept as a result.
 */
#include <KwCommon/KwXmlUtil.h>

#include <KwCommon/KwUri.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include "KwXmlEntityLoader.h"

#include <libxml/catalog.h>
#include <libxml/xmlmemory.h>

namespace KwCommonNS {

namespace {

// Reads up to the root's start tag; with close, closes the input there.
KwName rootOf(KwXmlParser& parser, KwName& localName, bool close = true)
{
    // Whatever comes before the root, such as comments, is passed over. Reaching the end without a
    // start tag is an error that carries the parser's base URI.
    for (;;) {
        int32_t t = parser.next();
        if (t == KwXmlParser::START_ELEMENT) {
            localName = parser.getLocalName();
            KwName ns = parser.getNamespaceUri();
            if (close)
                parser.closeStream();
            return ns;
        }
        if (t == KwXmlParser::END_DOCUMENT)
            throw KwError(KWERR_XML_SYNTAX, u"The document has no root element.", UnicodeString(),
                          -1, -1, parser.getBaseUri());
    }
}

// The root's namespace, or the XSLT namespace for a simplified style sheet.
KwName stylesheetNamespaceOf(KwXmlParser& parser, KwName& rootName)
{
    // The input stays open because the attributes of the root are still to be read. A root html
    // with an xsl:version of "1.0" gives the XSLT namespace, while rootName remains html, so a
    // caller can still tell the simplified form apart. An empty version counts as none.
    KwName ns = rootOf(parser, rootName, false);
    if (ns != KN_ns_xslt && !parser.getAttributeValue(KwName(KN_ns_xslt), KwName(KN_version)).isEmpty())
        ns = KwName(KN_ns_xslt);
    parser.closeStream();
    return ns;
}

} // namespace

KwPtr<KwXmlParser> KwXmlUtil::createXmlParser()
{
    return makeKw<KwXmlParser>();
}

KwPtr<KwXmlSerializer> KwXmlUtil::createXmlSerializer()
{
    return makeKw<KwXmlSerializer>();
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

// Returns the root's own namespace when it is no style sheet, so the caller has to compare the
// result with the XSLT namespace.
KwName KwXmlUtil::getXSLStylesheetNamespace(const UnicodeString& path, KwName& rootName)
{
    KwPtr<KwXmlParser> parser = createXmlParser();
    parser->setInput(path);
    return stylesheetNamespaceOf(*parser, rootName);
}

KwName KwXmlUtil::getXSLStylesheetNamespace(const KwUri& uri, KwName& rootName)
{
    KwPtr<KwXmlParser> parser = createXmlParser();
    parser->setInput(uri);
    return stylesheetNamespaceOf(*parser, rootName);
}

namespace {

// The system catalogs' mapping of a URI or system identifier, empty where
// they map none: a URI entry first (style sheets, rewritten address
// prefixes), then a system identifier (DTDs and entities named by their
// address).
std::string resolveInCatalogs(const char* uriOrSystemId)
{
    initializeXmlCatalogs();
    const xmlChar* name = reinterpret_cast<const xmlChar*>(uriOrSystemId);
    // Held over both lookups and released on return, as libxml2 keeps its default catalog in
    // global state.
    const std::lock_guard<std::recursive_mutex> hold(xmlCatalogLock());
    xmlChar* mapped = xmlCatalogResolveURI(name);
    // There is no public identifier to offer, so only the system identifier takes part in this
    // second attempt.
    if (!mapped)
        mapped = xmlCatalogResolve(nullptr, name);
    if (!mapped)
        return std::string();
    // Copied first, because the string was allocated by libxml2 and has to be given back with
    // xmlFree.
    std::string target(reinterpret_cast<const char*>(mapped));
    xmlFree(mapped);
    return target;
}

} // namespace

// Null and empty names give false without touching the catalogs. The mapping may lead anywhere, so
// true does not promise that getCatalogFile finds a local file.
bool KwXmlUtil::catalogMaps(const char* uriOrSystemId)
{
    return uriOrSystemId && *uriOrSystemId && !resolveInCatalogs(uriOrSystemId).empty();
}

// Empty both when the catalogs have no entry and when the entry does not lead to a local file.
UnicodeString KwXmlUtil::getCatalogFile(const UnicodeString& uri)
{
    if (uri.isEmpty())
        return UnicodeString();
    std::string text;
    uri.toUTF8String(text);
    const std::string mapped = resolveInCatalogs(text.c_str());
    if (mapped.empty())
        return UnicodeString();
    const UnicodeString target = UnicodeString::fromUTF8(mapped);
    const KwUri file(target, KwUri::URISTR_URI);
    // Only an absolute file URI is turned into a path; a mapping to a web address, for instance,
    // gives the empty string.
    return file.isFile() && file.isAbsolute() ? file.getLocalPath() : UnicodeString();
}

// Joins the parts with a colon, so xsl and template give xsl:template. Without a prefix the local
// name is returned unchanged, with no leading colon.
KwName KwXmlUtil::makeQName(KwName prefix, KwName localName)
{
    if (prefix.isEmpty())
        return localName;
    return KwName(prefix.toString() + u":" + localName.toString());
}

} // namespace KwCommonNS
