#include <KwCommon/KwXmlUtil.h>

#include <KwCommon/KwUri.h>

#include "KwXmlEntityLoader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace KwCommonNS {

namespace {

// Catalogs chain to others (delegates, next catalogs); the walk stops after
// this many files, whatever they say.
constexpr size_t kMaxCatalogFiles = 256;

std::string attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::string();
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// A reference of a catalog entry made absolute against the catalog's own
// name; empty when it does not resolve.
std::string resolved(const std::string& reference, const std::string& base)
{
    xmlChar* uri = xmlBuildURI(reinterpret_cast<const xmlChar*>(reference.c_str()),
                               reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!uri)
        return std::string();
    std::string text(reinterpret_cast<const char*>(uri));
    xmlFree(uri);
    return text;
}

// The local path of a URI or path; empty for anything but a local file.
std::string localPath(const std::string& uriOrPath)
{
    if (!uriOrPath.empty() && uriOrPath[0] == '/')
        return uriOrPath;
    const KwUri uri(UnicodeString::fromUTF8(uriOrPath), KwUri::URISTR_URI);
    if (!uri.isFile() || !uri.isAbsolute())
        return std::string();
    std::string path;
    uri.getLocalPath().toUTF8String(path);
    return path;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// What one catalog file maps into and chains to.
void readCatalog(const std::string& file, std::set<std::string>& folders,
                 std::vector<std::string>& pending)
{
    // Read as text and parsed from memory: no entity loader, no DTD, no
    // network takes part.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), file.c_str(),
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return;
    std::vector<xmlNodePtr> stack { xmlDocGetRootElement(doc) };
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (node->children)
                stack.push_back(node->children);
            // rewriteURI, rewriteSystem: a folder prefix; uri, system,
            // public: one file; delegate*, nextCatalog: another catalog.
            const std::string prefix = attribute(node, "rewritePrefix");
            if (!prefix.empty()) {
                std::string path = localPath(resolved(prefix, file));
                while (path.size() > 1 && path.back() == '/')
                    path.pop_back();
                if (!path.empty())
                    folders.insert(path);
            }
            const std::string target = attribute(node, "uri");
            if (!target.empty()) {
                const std::string folder = folderOf(localPath(resolved(target, file)));
                if (!folder.empty())
                    folders.insert(folder);
            }
            const std::string chained = attribute(node, "catalog");
            if (!chained.empty()) {
                const std::string path = localPath(resolved(chained, file));
                if (!path.empty())
                    pending.push_back(path);
            }
        }
    }
    xmlFreeDoc(doc);
}

std::vector<UnicodeString> readCatalogFolders()
{
    // The catalogs the XML library reads: XML_CATALOG_FILES (names apart
    // by white space), else the system's default.
    std::vector<std::string> pending;
    const char* env = std::getenv("XML_CATALOG_FILES");
    if (env) {
        std::istringstream names(env);
        for (std::string name; names >> name;) {
            const std::string path = localPath(name);
            if (!path.empty())
                pending.push_back(path);
        }
    } else {
        pending.push_back("/etc/xml/catalog");
    }
    std::set<std::string> seen;
    std::set<std::string> folders;
    while (!pending.empty() && seen.size() < kMaxCatalogFiles) {
        const std::string file = pending.back();
        pending.pop_back();
        if (seen.insert(file).second)
            readCatalog(file, folders, pending);
    }
    std::vector<UnicodeString> result;
    for (const std::string& folder : folders)
        result.push_back(UnicodeString::fromUTF8(folder));
    return result;
}

} // namespace

const std::vector<UnicodeString>& KwXmlUtil::getCatalogFolders()
{
    static const std::vector<UnicodeString>* folders = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        initializeXmlCatalogs();
        folders = new std::vector<UnicodeString>(readCatalogFolders());
    });
    return *folders;
}

} // namespace KwCommonNS
