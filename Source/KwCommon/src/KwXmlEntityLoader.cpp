#include "KwXmlEntityLoader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string>

namespace KwCommonNS {

namespace {

xmlExternalEntityLoader previousLoader = nullptr;

// The local path a resource name stands for, as the file reader of the
// XML library takes it: a plain path, or the path of a "file:" URI (scheme
// in any case). Empty for other schemes.
std::string localPath(const char* url)
{
    if (::strncasecmp(url, "file://localhost/", 17) == 0)
        return url + 16;
    if (::strncasecmp(url, "file:///", 8) == 0)
        return url + 7;
    if (::strncasecmp(url, "file:/", 6) == 0)
        return url + 5;
    const char* colon = std::strchr(url, ':');
    const char* slash = std::strchr(url, '/');
    if (colon && (!slash || colon < slash))
        return std::string();
    return url;
}

// True when the path names something that exists and is no regular file.
bool isSpecialFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

xmlParserInputPtr loadLocalEntity(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    if (ctxt && (ctxt->options & XML_PARSE_NONET) && url) {
        // The reader tries the path as written, then with its %XX escapes
        // decoded. A name that is no existing file is looked up in the
        // catalogs by the next loader; what a catalog maps to is trusted.
        std::string path = localPath(url);
        bool special = isSpecialFile(path);
        if (!special && !path.empty()) {
            if (char* decoded = xmlURIUnescapeString(path.c_str(), 0, nullptr)) {
                special = isSpecialFile(decoded);
                xmlFree(decoded);
            }
        }
        if (special)
            return nullptr;
    }
    return previousLoader ? previousLoader(url, id, ctxt) : nullptr;
}

} // namespace

void installLocalEntityLoader()
{
    static std::once_flag once;
    std::call_once(once, [] {
        previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(loadLocalEntity);
    });
}

} // namespace KwCommonNS
