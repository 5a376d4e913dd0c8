#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwXmlEntityPolicy.h>

#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

namespace KwCommonNS {

class KwXmlEntityLoader;

// Puts the XML library's own reads on the calling thread under an entity
// policy, for code that drives the library directly (the XSLT processor
// loading documents, style sheets and their DTDs): while the object lives,
// every resource the library loads through its entity loader on this
// thread is read as a KwXmlParser with that policy would read it (the
// system catalogs, then regular local files below the permitted folders;
// never the network). The folder of documentFile (a path, may be empty) is
// permitted besides the policy's folders. Scopes nest; not for sharing
// between threads.
class KWCOMMON_API KwXmlEntityScope {
public:
    KwXmlEntityScope(const KwXmlEntityPolicy& policy, const UnicodeString& documentFile);
    ~KwXmlEntityScope();
    KwXmlEntityScope(const KwXmlEntityScope&) = delete;
    KwXmlEntityScope& operator=(const KwXmlEntityScope&) = delete;

    // Whether the policy lets the local file at the path be read.
    bool permitsFile(const std::string& path) const;
    // The resources refused or unreadable so far, as the library named them.
    const std::vector<std::string>& getFailures() const { return failures_; }
    // Those of them that were asked for as the text of an external general
    // entity (or as a document of their own), not as a DTD or a parameter
    // entity: what a reader would have to leave out.
    const std::vector<std::string>& getEntityFailures() const { return entityFailures_; }

private:
    std::unique_ptr<KwXmlEntityLoader> loader_;
    std::vector<std::string> failures_;
    std::vector<std::string> entityFailures_;
    void* previous_ = nullptr;
};

} // namespace KwCommonNS
