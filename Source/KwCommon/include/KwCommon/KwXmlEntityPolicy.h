#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <vector>

namespace KwCommonNS {

using icu::UnicodeString;

// Which local files an XML parser may read as external entities and DTDs.
//
// Whatever the policy, nothing is fetched over the network, nothing below
// /proc, /sys or /dev is read, and only regular files are. A public or
// system identifier that the system's XML catalogs map is read from where
// the catalog says. Any other resource is read only when its real path
// (symbolic links and ".." resolved) lies below the folder of the document
// being read (for a stream or a text, the folder of its base URI), below a
// folder the policy allows, or anywhere when the policy allows every local
// file (for callers that trust their input).
//
// A resource that is refused is reported as one that cannot be read: an
// external general entity ends the parse with KWERR_URI_OPEN, a DTD or a
// parameter entity goes to the error callback as a warning.
class KWCOMMON_API KwXmlEntityPolicy {
public:
    // Allows the files below a folder (a path or a "file:" URI).
    void allowFolder(const UnicodeString& folder);
    const std::vector<UnicodeString>& getAllowedFolders() const { return folders_; }

    void setAllowAllLocalFiles(bool on) { allowAll_ = on; }
    bool getAllowAllLocalFiles() const { return allowAll_; }

    // The process-wide setting: the policy of every parser that was given
    // none, taken when the parser starts reading. Initially it allows no
    // folder beyond the document's own.
    static KwXmlEntityPolicy getDefault();
    static void setDefault(const KwXmlEntityPolicy& policy);

private:
    std::vector<UnicodeString> folders_;
    bool allowAll_ = false;
};

} // namespace KwCommonNS
