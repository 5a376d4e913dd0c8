#include "KwXmlEntityLoader.h"

#include <libxml/catalog.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace KwCommonNS {

void initializeXmlCatalogs()
{
    // libxml2 loads its catalogs and makes their lock on first use without
    // a lock of its own; two threads resolving at once would race there.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitializeCatalog();
        // Turns the library's node callbacks on for the process, each
        // thread's own callbacks still unset, before any thread makes a
        // node: a caller may then set its thread's callbacks to count what
        // it builds (the XSLT step bounds its result so).
        xmlRegisterNodeDefault(nullptr);
        xmlDeregisterNodeDefault(nullptr);
    });
}

std::recursive_mutex& xmlCatalogLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {

xmlExternalEntityLoader previousLoader = nullptr;
thread_local KwXmlEntityLoader* activeLoader = nullptr;

xmlParserInputPtr loadEntity(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    if (KwXmlEntityLoader* loader = activeLoader)
        return static_cast<xmlParserInputPtr>(loader->load(url, id, ctxt));
    if (!previousLoader)
        return nullptr;
    // The library's own loader resolves through the catalogs.
    const std::lock_guard<std::recursive_mutex> hold(xmlCatalogLock());
    return previousLoader(url, id, ctxt);
}

void installLoader()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initializeXmlCatalogs();
        previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(loadEntity);
    });
}

struct XmlFree {
    void operator()(xmlChar* s) const { xmlFree(s); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

std::string unescaped(const std::string& text)
{
    XmlText decoded(reinterpret_cast<xmlChar*>(xmlURIUnescapeString(text.c_str(), 0, nullptr)));
    return decoded ? std::string(reinterpret_cast<const char*>(decoded.get())) : std::string();
}

// The local path a resource name stands for: a plain path as written, or
// the decoded path of a "file:" URI (scheme in any case). Empty for other
// schemes, which are never read.
std::string localPath(const char* url)
{
    if (::strncasecmp(url, "file://localhost/", 17) == 0)
        return unescaped(url + 16);
    if (::strncasecmp(url, "file:///", 8) == 0)
        return unescaped(url + 7);
    if (::strncasecmp(url, "file:/", 6) == 0)
        return unescaped(url + 5);
    const char* colon = std::strchr(url, ':');
    const char* slash = std::strchr(url, '/');
    if (colon && (!slash || colon < slash))
        return std::string();
    return url;
}

// The real path (symbolic links and dot segments resolved), or empty when
// the path names nothing.
std::string realPath(const std::string& path)
{
    if (path.empty())
        return std::string();
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool isBelow(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/';
}

// The kernel's and the devices' file systems: reading them reveals the
// process's environment and the machine's state, or never ends.
bool isSystemPath(const std::string& path)
{
    for (const char* folder : { "/proc", "/sys", "/dev" }) {
        if (path == folder || isBelow(path, folder))
            return true;
    }
    return false;
}

// Opens a regular file without following a final symbolic link and without
// blocking on a FIFO; -1 for anything else.
int openRegularFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int readFile(void* context, char* buffer, int length)
{
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(context));
    for (;;) {
        ssize_t n = ::read(fd, buffer, static_cast<size_t>(length));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return -1;
    }
}

int closeFile(void* context)
{
    return ::close(static_cast<int>(reinterpret_cast<intptr_t>(context)));
}

// The catalog's answer for the identifiers, or null.
XmlText lookUpCatalog(const char* url, const char* id)
{
    const std::lock_guard<std::recursive_mutex> hold(xmlCatalogLock());
    XmlText mapped(xmlCatalogResolve(reinterpret_cast<const xmlChar*>(id),
                                     reinterpret_cast<const xmlChar*>(url)));
    if (!mapped && url)
        mapped.reset(xmlCatalogResolveURI(reinterpret_cast<const xmlChar*>(url)));
    return mapped;
}

} // namespace

KwXmlEntityLoader::KwXmlEntityLoader(const KwXmlEntityPolicy& policy,
                                     const std::string& documentFile)
    : allowAll_(policy.getAllowAllLocalFiles())
{
    installLoader();
    auto permit = [this](const std::string& folder) {
        std::string real = realPath(folder);
        if (real.empty())
            return;
        if (real == "/")
            real.clear();
        folders_.push_back(real);
    };
    if (!documentFile.empty()) {
        size_t slash = documentFile.rfind('/');
        permit(slash == std::string::npos ? std::string(".")
               : slash == 0               ? std::string("/")
                                          : documentFile.substr(0, slash));
    }
    for (const UnicodeString& folder : policy.getAllowedFolders()) {
        std::string path;
        folder.toUTF8String(path);
        permit(path);
    }
}

bool KwXmlEntityLoader::isPermitted(const std::string& path) const
{
    if (allowAll_)
        return true;
    for (const std::string& folder : folders_) {
        if (isBelow(path, folder))
            return true;
    }
    return false;
}

void* KwXmlEntityLoader::load(const char* url, const char* id, void* context)
{
    xmlParserCtxtPtr ctxt = static_cast<xmlParserCtxtPtr>(context);
    std::string name = url ? url : "";
    // What a system catalog maps to is trusted; anything else must lie in a
    // permitted folder.
    XmlText mapped = lookUpCatalog(url, id);
    if (mapped)
        name = reinterpret_cast<const char*>(mapped.get());
    std::string path = name.empty() ? std::string() : localPath(name.c_str());
    std::string real = realPath(path);
    if (real.empty() && !mapped && !path.empty() && path.find('%') != std::string::npos)
        real = realPath(unescaped(path)); // a plain path written with %XX escapes
    int fd = -1;
    if (!real.empty() && !isSystemPath(real) && (mapped || isPermitted(real)))
        fd = openRegularFile(real);
    if (fd < 0) {
        if (onFailure_)
            onFailure_(url ? url : id ? id : "", context);
        return nullptr;
    }
    xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(
        readFile, closeFile, reinterpret_cast<void*>(static_cast<intptr_t>(fd)),
        XML_CHAR_ENCODING_NONE);
    if (!buffer) {
        ::close(fd);
        return nullptr;
    }
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // Relative references inside the resource resolve against where it was
    // read from.
    const std::string& base = mapped && keepRequestedName_ && url ? std::string(url) : name;
    input->filename = reinterpret_cast<const char*>(
        xmlStrdup(reinterpret_cast<const xmlChar*>(base.c_str())));
    return input;
}

bool KwXmlEntityLoader::permitsFile(const std::string& path) const
{
    const std::string real = realPath(localPath(path.c_str()));
    return !real.empty() && !isSystemPath(real) && isPermitted(real);
}

KwXmlEntityLoader* KwXmlEntityLoader::exchangeActive(KwXmlEntityLoader* loader)
{
    KwXmlEntityLoader* previous = activeLoader;
    activeLoader = loader;
    return previous;
}

KwXmlEntityLoader::Scope::Scope(KwXmlEntityLoader& loader) : previous_(activeLoader)
{
    activeLoader = &loader;
}

KwXmlEntityLoader::Scope::~Scope()
{
    activeLoader = previous_;
}

} // namespace KwCommonNS
