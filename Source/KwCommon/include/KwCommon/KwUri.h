#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <iosfwd>
#include <memory>
#include <string>

namespace KwCommonNS {

using icu::UnicodeString;

namespace UriSyntax {
struct UriParts;
}

// A URI or a local file path, the type every module uses to name documents,
// style sheets, fonts, images and outputs. A KwUri is a value: copies are
// independent. Local paths are held as "file:" URIs; a relative path stays a
// relative reference until it is resolved against a base.
//
// Texts are kept percent-encoded: spaces, non-ASCII characters (as their
// UTF-8 bytes) and every other character a URI may not hold are written as
// %XX. getLocalPath, getFileName and getExtension answer decoded text.
class KWCOMMON_API KwUri {
public:
    // How a constructor takes its text.
    enum URISTRTYPE {
        // A URI, or a path, to be parsed. A text with a scheme ("http:",
        // "file:") is a URI; any other text is a path in which "#" starts a
        // fragment and "%" followed by two hexadecimal digits is an escape.
        // Resolved against a base that is not a local file (an "http:" page),
        // such a text is a relative reference whose "?" starts a query.
        URISTR_URI = 0,
        // A local file path, all of which is the file name: no fragment, no
        // query, no escapes; a relative path is resolved inside the base's
        // folder and an absolute one stays as it is.
        URISTR_FILEPATH = 1,
        // A link destination: taken as type 0.
        URISTR_LINK = 2,
    };

    // What the source of an opened stream reports about its content; fields
    // are empty when the source reports nothing (as local files do).
    struct ContentInfo {
        UnicodeString contentType; // media type, e.g. "text/html"
        UnicodeString charset; // character set given by the transport
    };

    // The empty URI.
    KwUri();
    KwUri(const UnicodeString& text, URISTRTYPE type);
    // The text resolved against base (RFC 3986, section 5.2, with the
    // removal of dot segments). An absolute URI or path stays as it is; an
    // empty base leaves the text unresolved.
    KwUri(const KwUri& base, const UnicodeString& text, URISTRTYPE type);
    KwUri(const KwUri&);
    KwUri& operator=(const KwUri&);
    virtual ~KwUri();

    // The normalised, percent-encoded text: "file:///tmp/a%20b.xml",
    // "http://host/x?q#f", or a relative reference such as "img/a.png".
    UnicodeString toString() const;
    bool isEmpty() const;

    // The decoded POSIX path of a local file (a "file:" URI or a relative
    // path); for any other URI the text without its fragment, which callers
    // use as a cache key.
    UnicodeString getLocalPath() const;
    // The last path segment, decoded; empty when the path ends with "/".
    UnicodeString getFileName() const;
    // The extension of the file name with its leading dot (".pdf"), or empty.
    UnicodeString getExtension() const;
    // Replaces the extension of the file name by ext (given with its dot;
    // empty removes the extension) and answers the old one. A URI without a
    // file name stays unchanged.
    UnicodeString setExtension(const UnicodeString& ext);
    // Removes the fragment and answers it with its leading "#" (encoded as in
    // toString); empty when there is none.
    UnicodeString removeFragment();
    // The fragment without its "#", encoded as in toString.
    UnicodeString getFragment() const;
    // The scheme in lower case ("file", "http"); empty for a relative path.
    UnicodeString getScheme() const;
    // The folder part with a trailing "/": for a local file its decoded
    // folder path ("/usr/share/fonts/"), otherwise the URI text up to the
    // last "/" of its path.
    UnicodeString getBaseString() const;
    // Turns the URI into its directory form (its path ends with "/") and
    // answers the local path of that folder. The separator names the one the
    // caller expects; on this platform the answer always ends with "/", also
    // when a caller written for backslash paths passes "\".
    UnicodeString toDirectory(const UnicodeString& separator);

    // The text with every %XX escape decoded (as UTF-8).
    static UnicodeString unescape(const UnicodeString& text);

    // True for a local file path: a "file:" URI on this host, or a relative
    // path.
    bool isFile() const;
    // True when the URI is a local file and a file or folder exists there.
    bool isFileExists() const;
    // True when the URI has a scheme; a relative path is not absolute.
    bool isAbsolute() const;
    // True when both name the same local file (the same file on the same
    // device when both exist), or, for other URIs, the same text apart from
    // the fragment.
    bool isSameFile(const KwUri& other) const;
    // True when the stream's next two bytes are the gzip signature 1F 8B;
    // the stream is left where it was, its state cleared.
    static bool isGzip(std::istream& stream);

    // Opens the resource for reading. Local files are opened in binary mode;
    // the answer belongs to the caller. Null when nothing can be opened; then
    // *errorText (when given) holds the reason, a message of a KwError with
    // code KWERR_URI_OPEN (missing or unreadable file, folder) or
    // KWERR_URI_SCHEME (network and other URIs, which are not opened). info
    // (when given) receives what the source reports. The flag does not change
    // how local files are opened.
    std::unique_ptr<std::istream> getIStream(
        ContentInfo* info, UnicodeString* errorText, bool flag) const;

    // relativePath (a file path) resolved against the folder of the loaded
    // module named moduleFileName; an absolute path stands for itself. The
    // module name may carry a Windows form ("Name.dll" stands for
    // "libName.so"); a module that is not loaded stands for the folder of
    // the common library itself.
    static KwUri getModuleUri(
        const UnicodeString& moduleFileName, const UnicodeString& relativePath);

    // The user agent named in network requests; set once at start-up.
    static void setUserAgent(const UnicodeString& text);
    static UnicodeString getUserAgent();

    // Comparison by text, so that URIs can key ordered maps.
    bool operator==(const KwUri& other) const;
    bool operator<(const KwUri& other) const;

private:
    UriSyntax::UriParts parts() const;
    void setParts(const UriSyntax::UriParts& parts);
    std::string text(bool withFragment) const;

    // Components in their encoded form.
    std::string scheme_;
    std::string authority_;
    std::string path_;
    std::string query_;
    std::string fragment_;
    bool hasAuthority_ = false;
    bool hasQuery_ = false;
    bool hasFragment_ = false;
};

} // namespace KwCommonNS
