#include <KwCommon/KwUri.h>

#include "KwUriSyntax.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwXmlUtil.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KwCommonNS {

using UriSyntax::EncodeSet;
using UriSyntax::UriParts;

namespace {

std::string toUtf8(const UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

UnicodeString fromUtf8(const std::string& s)
{
    return UnicodeString::fromUTF8(s);
}

// The parts of a local path given as UTF-8. An absolute path becomes a
// "file:" URI; a relative one stays a relative reference.
UriParts pathParts(const std::string& path, bool keepEscapes)
{
    UriParts p;
    std::string encoded = UriSyntax::encode(path, EncodeSet::Path, keepEscapes);
    if (!path.empty() && path[0] == '/') {
        p.scheme = "file";
        p.hasAuthority = true;
        p.path = UriSyntax::removeDotSegments(encoded);
    } else {
        p.path = encoded;
    }
    return p;
}

// A text with a scheme, or a reference resolved against a network base: "?"
// starts a query and the first "#" the fragment.
UriParts referenceParts(const std::string& text)
{
    size_t hash = text.find('#');
    UriParts p = UriSyntax::parseReference(
        UriSyntax::encode(text.substr(0, hash), EncodeSet::Reference, true));
    if (hash != std::string::npos) {
        p.hasFragment = true;
        p.fragment = UriSyntax::encode(text.substr(hash + 1), EncodeSet::Fragment, true);
    }
    if (!p.scheme.empty() && !p.path.empty() && p.path[0] == '/') {
        p.path = UriSyntax::removeDotSegments(p.path);
        // "file:/x" and "file:///x" name the same file; keep one form.
        if (p.scheme == "file")
            p.hasAuthority = true;
    }
    return p;
}

// A text of string type 0: a URI when it has a scheme; otherwise a path
// (pathMode) in which only "#" is special, or a relative reference.
UriParts textParts(const std::string& text, bool pathMode)
{
    if (UriSyntax::schemeLength(text) || !pathMode)
        return referenceParts(text);
    size_t hash = text.find('#');
    UriParts p = pathParts(text.substr(0, hash), true);
    if (hash != std::string::npos) {
        p.hasFragment = true;
        p.fragment = UriSyntax::encode(text.substr(hash + 1), EncodeSet::Fragment, true);
    }
    return p;
}

// A file-system path made from a decoded URI path, or false when it holds a
// NUL byte (from "%00"), which no POSIX call could take without cutting it.
bool toFsPath(const std::string& decoded, std::string& out)
{
    if (decoded.find('\0') != std::string::npos)
        return false;
    out = decoded;
    return true;
}

struct UserAgent {
    std::mutex lock;
    UnicodeString text;
};

UserAgent& userAgent()
{
    // Never destroyed: network code on other threads may read it while the
    // process exits.
    static UserAgent* agent = new UserAgent;
    return *agent;
}

struct ModuleSearch {
    std::string names[3];
    std::string found;
};

int findModule(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ModuleSearch*>(data);
    std::string path = info->dlpi_name ? info->dlpi_name : "";
    if (path.empty())
        return 0;
    std::string base = std::filesystem::path(path).filename().string();
    for (const std::string& name : search->names) {
        // A versioned file name ("libX.so.1") counts as the module too.
        if (!name.empty() && (base == name || base.rfind(name + ".", 0) == 0)) {
            search->found = path;
            return 1;
        }
    }
    return 0;
}

// The folder that holds the loaded module, or that of this library when no
// such module is loaded.
std::filesystem::path moduleFolder(const std::string& moduleName)
{
    std::filesystem::path file;
    if (!moduleName.empty()) {
        std::string stem = std::filesystem::path(moduleName).filename().string();
        std::string lower = stem;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0)
            stem.resize(stem.size() - 4);
        else if (lower.size() > 3 && lower.compare(lower.size() - 3, 3, ".so") == 0)
            stem.resize(stem.size() - 3);
        ModuleSearch search { { "lib" + stem + ".so", stem + ".so",
                                  std::filesystem::path(moduleName).filename().string() },
            {} };
        dl_iterate_phdr(findModule, &search);
        file = search.found;
    }
    if (file.empty()) {
        Dl_info info {};
        if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) && info.dli_fname)
            file = info.dli_fname;
        // Inside the main program dladdr answers the name it was started
        // with, which lacks a folder when it was found through PATH.
        if (file.empty() || !file.has_parent_path()) {
            std::error_code ec;
            file = std::filesystem::read_symlink("/proc/self/exe", ec);
        }
    }
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    return ec ? folder : canonical;
}

} // namespace

KwUri::KwUri() = default;

KwUri::KwUri(const UnicodeString& text, URISTRTYPE type)
{
    std::string utf8 = toUtf8(text);
    if (utf8.empty())
        return;
    setParts(type == URISTR_FILEPATH ? pathParts(utf8, false) : textParts(utf8, true));
}

KwUri::KwUri(const KwUri& base, const UnicodeString& text, URISTRTYPE type)
{
    if (base.isEmpty()) {
        *this = KwUri(text, type);
        return;
    }
    std::string utf8 = toUtf8(text);
    UriParts ref;
    if (type == URISTR_FILEPATH) {
        if (!utf8.empty() && utf8[0] == '/')
            ref = pathParts(utf8, false);
        else
            ref.path = UriSyntax::encode(utf8, EncodeSet::Path, false);
    } else {
        ref = textParts(utf8, base.isFile());
    }
    setParts(UriSyntax::resolve(base.parts(), ref));
}

KwUri::KwUri(const KwUri&) = default;
KwUri& KwUri::operator=(const KwUri&) = default;
KwUri::~KwUri() = default;

UriParts KwUri::parts() const
{
    UriParts p;
    p.scheme = scheme_;
    p.authority = authority_;
    p.path = path_;
    p.query = query_;
    p.fragment = fragment_;
    p.hasAuthority = hasAuthority_;
    p.hasQuery = hasQuery_;
    p.hasFragment = hasFragment_;
    return p;
}

void KwUri::setParts(const UriParts& p)
{
    scheme_ = p.scheme;
    authority_ = p.authority;
    path_ = p.path;
    query_ = p.query;
    fragment_ = p.fragment;
    hasAuthority_ = p.hasAuthority;
    hasQuery_ = p.hasQuery;
    hasFragment_ = p.hasFragment;
}

std::string KwUri::text(bool withFragment) const
{
    return parts().recompose(withFragment);
}

UnicodeString KwUri::toString() const
{
    return fromUtf8(text(true));
}

bool KwUri::isEmpty() const
{
    return scheme_.empty() && !hasAuthority_ && path_.empty() && !hasQuery_ && !hasFragment_;
}

UnicodeString KwUri::getLocalPath() const
{
    if (isFile())
        return fromUtf8(UriSyntax::decode(path_));
    return fromUtf8(text(false));
}

UnicodeString KwUri::getFileName() const
{
    return fromUtf8(UriSyntax::decode(path_.substr(path_.rfind('/') + 1)));
}

UnicodeString KwUri::getExtension() const
{
    std::string segment = path_.substr(path_.rfind('/') + 1);
    size_t dot = segment.rfind('.');
    if (dot == std::string::npos)
        return UnicodeString();
    return fromUtf8(UriSyntax::decode(segment.substr(dot)));
}

UnicodeString KwUri::setExtension(const UnicodeString& ext)
{
    size_t start = path_.rfind('/') + 1; // 0 when there is no "/"
    std::string segment = path_.substr(start);
    if (segment.empty())
        return UnicodeString();
    size_t dot = segment.rfind('.');
    UnicodeString old;
    if (dot != std::string::npos) {
        old = fromUtf8(UriSyntax::decode(segment.substr(dot)));
        segment.resize(dot);
    }
    segment += UriSyntax::encode(toUtf8(ext), EncodeSet::Segment, false);
    path_ = path_.substr(0, start) + segment;
    return old;
}

UnicodeString KwUri::removeFragment()
{
    if (!hasFragment_)
        return UnicodeString();
    UnicodeString old = fromUtf8("#" + fragment_);
    hasFragment_ = false;
    fragment_.clear();
    return old;
}

UnicodeString KwUri::getFragment() const
{
    return fromUtf8(fragment_);
}

UnicodeString KwUri::getScheme() const
{
    return fromUtf8(scheme_);
}

UnicodeString KwUri::getBaseString() const
{
    std::string folder = path_.substr(0, path_.rfind('/') + 1);
    if (isFile())
        return fromUtf8(UriSyntax::decode(folder));
    UriParts p = parts();
    p.path = folder;
    p.hasQuery = false;
    p.hasFragment = false;
    return fromUtf8(p.recompose());
}

UnicodeString KwUri::toDirectory(const UnicodeString&)
{
    if (!path_.empty() && path_.back() != '/')
        path_ += '/';
    else if (path_.empty() && hasAuthority_)
        path_ = "/";
    return getLocalPath();
}

UnicodeString KwUri::unescape(const UnicodeString& text)
{
    return fromUtf8(UriSyntax::decode(toUtf8(text)));
}

bool KwUri::isFile() const
{
    if (scheme_ == "file")
        return authority_.empty() || authority_ == "localhost";
    return scheme_.empty() && !hasAuthority_ && !path_.empty();
}

bool KwUri::isFileExists() const
{
    std::string path;
    struct stat st;
    return isFile() && toFsPath(UriSyntax::decode(path_), path) && ::stat(path.c_str(), &st) == 0;
}

bool KwUri::isAbsolute() const
{
    return !scheme_.empty();
}

bool KwUri::isSameFile(const KwUri& other) const
{
    if (isFile() != other.isFile())
        return false;
    if (!isFile())
        return text(false) == other.text(false);
    std::string a, b;
    if (!toFsPath(UriSyntax::decode(path_), a) || !toFsPath(UriSyntax::decode(other.path_), b))
        return false;
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Files that do not exist (yet) compare by their absolute, normal paths.
    std::error_code ea, eb;
    auto pa = std::filesystem::absolute(a, ea).lexically_normal();
    auto pb = std::filesystem::absolute(b, eb).lexically_normal();
    return !ea && !eb && pa == pb;
}

bool KwUri::isGzip(std::istream& stream)
{
    stream.clear();
    const std::istream::pos_type at = stream.tellg();
    char head[2] = {};
    stream.read(head, 2);
    const bool gzip = stream.gcount() == 2 && static_cast<unsigned char>(head[0]) == 0x1F
        && static_cast<unsigned char>(head[1]) == 0x8B;
    stream.clear();
    if (at != std::istream::pos_type(-1))
        stream.seekg(at);
    return gzip;
}

std::unique_ptr<std::istream> KwUri::getIStream(
    ContentInfo* info, UnicodeString* errorText, bool) const
{
    if (info)
        *info = ContentInfo();
    auto fail = [errorText](int32_t code, const UnicodeString& message) {
        if (errorText)
            *errorText = KwError(code, message).getMessage();
        return std::unique_ptr<std::istream>();
    };
    UnicodeString uri = toString();
    if (isEmpty())
        return fail(KWERR_URI_OPEN, u"Cannot open an empty URI");
    if (isFile()) {
        std::string path;
        UnicodeString shown = UnicodeString(u"Cannot open \"") + getLocalPath() + u"\": ";
        if (!toFsPath(UriSyntax::decode(path_), path))
            return fail(KWERR_URI_OPEN, shown + u"the path holds a NUL character");
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return fail(KWERR_URI_OPEN, shown + fromUtf8(std::strerror(errno)));
        if (S_ISDIR(st.st_mode))
            return fail(KWERR_URI_OPEN, shown + u"it is a folder");
        auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
        if (!stream->is_open())
            return fail(KWERR_URI_OPEN, shown + fromUtf8(std::strerror(errno)));
        return stream;
    }
    // A published address that the system's XML catalogs map to an
    // installed copy (a style sheet, a DTD) is read from that copy; nothing
    // goes over the network. Only the schemes catalogs name are looked up.
    const bool catalogued = scheme_ == "http" || scheme_ == "https" || scheme_ == "ftp" || scheme_ == "urn";
    const UnicodeString installed = catalogued ? KwXmlUtil::getCatalogFile(uri) : UnicodeString();
    if (!installed.isEmpty()) {
        std::string path;
        struct stat st;
        if (toFsPath(toUtf8(installed), path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
            if (stream->is_open())
                return stream;
        }
    }
    if (scheme_ == "file")
        return fail(KWERR_URI_OPEN, u"Cannot open a file on another host: " + uri);
    if (scheme_ == "http" || scheme_ == "https" || scheme_ == "ftp")
        return fail(KWERR_URI_SCHEME, u"Network access is not available: " + uri);
    return fail(
        KWERR_URI_SCHEME, u"Cannot open a URI of the scheme \"" + getScheme() + u"\": " + uri);
}

KwUri KwUri::getModuleUri(const UnicodeString& moduleFileName, const UnicodeString& relativePath)
{
    std::string folder = moduleFolder(toUtf8(moduleFileName)).string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    KwUri base(fromUtf8(folder), URISTR_FILEPATH);
    if (relativePath.isEmpty())
        return base;
    return KwUri(base, relativePath, URISTR_FILEPATH);
}

void KwUri::setUserAgent(const UnicodeString& text)
{
    UserAgent& agent = userAgent();
    std::lock_guard<std::mutex> hold(agent.lock);
    agent.text = text;
}

UnicodeString KwUri::getUserAgent()
{
    UserAgent& agent = userAgent();
    std::lock_guard<std::mutex> hold(agent.lock);
    return agent.text;
}

bool KwUri::operator==(const KwUri& other) const
{
    return text(true) == other.text(true);
}

bool KwUri::operator<(const KwUri& other) const
{
    return text(true) < other.text(true);
}

} // namespace KwCommonNS
