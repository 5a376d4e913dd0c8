#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <iosfwd>
#include <vector>

namespace KwCommonNS {

class KwUri;
class KwXmlParser;
class KwXmlSerializer;

class KWCOMMON_API KwXmlUtil {
public:
    static KwPtr<KwXmlParser> createXmlParser();
    static KwPtr<KwXmlSerializer> createXmlSerializer();

    // The namespace of the root element of an XML file; its local name goes
    // to localName. Reads only up to the root's start tag. Throws KwError
    // when the input cannot be opened or is not XML.
    static KwName getRootName(const UnicodeString& path, KwName& localName);
    static KwName getRootName(std::istream* stream, const UnicodeString& baseUri,
                              KwName& localName);

    // The namespace of the root element of an XML file (a path, or a
    // "file:" URI text) as a name (KN_ns_xslt for a style sheet); the root's
    // local name goes to rootName. A root in another namespace that carries
    // the attribute xsl:version is a simplified style sheet (a literal
    // result element) and also answers the XSLT namespace. Throws KwError
    // when the file cannot be opened or is not XML.
    static KwName getXSLStylesheetNamespace(const UnicodeString& path, KwName& rootName);
    static KwName getXSLStylesheetNamespace(const KwUri& uri, KwName& rootName);

    // The local file (a path) that the system's XML catalogs map a URI or
    // system identifier to, such as the installed copy of a style sheet
    // named by its published address; empty when they map none or map it
    // to something that is not a local file. Only the catalogs are read:
    // nothing is fetched.
    static UnicodeString getCatalogFile(const UnicodeString& uri);

    // Whether the system's XML catalogs map a URI or system identifier to
    // anything at all (nothing is fetched).
    static bool catalogMaps(const char* uriOrSystemId);

    // The local folders the system's XML catalogs map resources into: the
    // prefixes of their rewrite entries and the folders of the files their
    // entries name. What is installed there (style-sheet collections, DTDs)
    // is the system's own, so a collection named by its path may read its
    // neighbouring modules. Read once per process from the catalog files
    // (XML_CATALOG_FILES, else /etc/xml/catalog, and the catalogs they
    // chain to); nothing is fetched.
    //
    // The first call (as the first XML parser of the process) also turns
    // the XML library's node callbacks on for every thread, each thread's
    // own callback unset: a thread may set its own (the library's
    // per-thread xmlRegisterNodeDefaultValue) to count the nodes it makes.
    static const std::vector<UnicodeString>& getCatalogFolders();

    // The qualified name "prefix:local" (the local name alone without a
    // prefix).
    static KwName makeQName(KwName prefix, KwName localName);
};

} // namespace KwCommonNS
