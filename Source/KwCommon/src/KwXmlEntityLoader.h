#pragma once

#include <KwCommon/KwXmlEntityPolicy.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace KwCommonNS {

// Loads the system's XML catalogs once, before any thread resolves through
// them, and turns the library's node callbacks on (see KwXmlUtil).
void initializeXmlCatalogs();

// Held around every lookup in the system's XML catalogs: the XML library
// reads a catalog's file on the first lookup that reaches it, without a
// lock against the lookups of other threads reading its entries.
std::recursive_mutex& xmlCatalogLock();

// Reads the external entities and DTDs of one parse as its policy allows
// (see KwXmlEntityPolicy): the system catalogs first, then regular local
// files whose real paths lie below the permitted folders.
//
// The XML library calls one process-wide loader; it hands each request to
// the KwXmlEntityLoader made active on the calling thread by a Scope, and
// requests of other parsers (none active) to the loader that was in place
// before.
class KwXmlEntityLoader {
public:
    // documentFile: the local path (UTF-8) of the document or of its base
    // URI, whose folder is permitted; empty when there is none.
    KwXmlEntityLoader(const KwXmlEntityPolicy& policy, const std::string& documentFile);

    // Called for each resource that is refused or cannot be read, with its
    // URI as the parser names it and the parser context that asked (the
    // document's own, or one the library made for an external entity).
    using FailureHandler = std::function<void(const std::string& uri, const void* context)>;
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    // When on, a resource that a catalog maps keeps the name it was asked
    // by as its base, so that its relative references are mapped by the
    // catalog again (a style-sheet collection importing its own modules);
    // off, they resolve against the file it was read from.
    void setKeepRequestedName(bool on) { keepRequestedName_ = on; }

    // The input for a request of the XML library (an xmlParserInputPtr), or
    // null after reporting the failure.
    void* load(const char* url, const char* publicId, void* context);

    // Makes the loader the active one on this thread while the scope lasts.
    class Scope {
    public:
        explicit Scope(KwXmlEntityLoader& loader);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        KwXmlEntityLoader* previous_;
    };

    // Whether a local file may be read: its real path lies below a
    // permitted folder and outside the system's own file systems.
    bool permitsFile(const std::string& path) const;

    // The loader active on this thread (null for none), and a swap of it
    // for owners that cannot hold a Scope on their stack.
    static KwXmlEntityLoader* exchangeActive(KwXmlEntityLoader* loader);

private:
    bool isPermitted(const std::string& realPath) const;

    bool allowAll_ = false;
    bool keepRequestedName_ = false;
    // Real paths of the permitted folders, without a trailing "/" (empty for
    // the root folder).
    std::vector<std::string> folders_;
    FailureHandler onFailure_;
};

} // namespace KwCommonNS
