#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <istream>
#include <string>

namespace RynGraphic {

using icu::UnicodeString;

// Where a graphic's data comes from, shared by the graphic and the check
// buffers made for it: the reference as the document gave it, the file URI
// (that reference without its fragment), the fragment, the base URI and the
// local stream that readers read the data from.
class RYNGRAPHIC_API RyGraphicFileInfo : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyGraphicFileInfo, KwCommonNS::KwRCObject, 0x0C687D2Eu)

public:
    RyGraphicFileInfo();
    explicit RyGraphicFileInfo(const UnicodeString& givenName);

    // Takes the reference: the given name as written, the file URI without
    // the fragment, the fragment (without its "#").
    void setFileName(const UnicodeString& givenName);
    void setFragment(const UnicodeString& fragment) { fragment_ = fragment; }
    void setBaseUri(const UnicodeString& base) { baseUri_ = base; }

    const UnicodeString& getGivenName() const { return givenName_; }
    const KwCommonNS::KwUri& getFileUri() const { return fileUri_; }
    const UnicodeString& getFragment() const { return fragment_; }
    const UnicodeString& getBaseUri() const { return baseUri_; }

    // Installs the stream the data is read from; deleted with the file
    // information (or the next stream) when own is true.
    void setLocalStream(std::istream* stream, bool own);
    // The data's stream at offset 0: the installed one, or the file URI
    // opened now (a URI that is not a local file is copied into memory so
    // that every later read can seek). Null when nothing can be opened.
    std::istream* getLocalStream();
    // Closes an owned stream of a named graphic, to be opened again by the
    // next getLocalStream; data from memory or a caller's stream stays open,
    // since it cannot be opened again.
    void releaseLocalStream();
    // Held by the readers of the local stream.
    KwCommonNS::KwLock& getLocalStreamLock() { return streamLock_; }

    // A temporary file holding a copy of the data, for tools that need a
    // file; made on the first call (folder, prefix and extension as for
    // KwTempFile; null for none), then the same path. Empty when no copy
    // can be made.
    std::string getTempFile(const char* folder, const char* prefix, const char* extension);
    const std::string& getTempFileName() const { return tempFile_; }
    // Makes the file at path (one a conversion produced) the data: it is
    // read from now on and removed with the file information.
    void setTempFile(const std::string& path);
    // Removes the temporary file, then releases the local stream as
    // releaseLocalStream does. Throws 0x4801 naming the file and the reason
    // when the file cannot be removed.
    void releaseTempFile();

    // A graphic error whose message names this graphic.
    KwCommonNS::KwError makeGraphicError(
        int32_t code, const UnicodeString& detail, const UnicodeString& extra) const;
    [[noreturn]] void raiseGraphicError(int32_t code, const UnicodeString& detail) const;

protected:
    ~RyGraphicFileInfo() override;

private:
    void dropStream();

    UnicodeString givenName_;
    KwCommonNS::KwUri fileUri_;
    UnicodeString fragment_;
    UnicodeString baseUri_;
    std::istream* stream_ = nullptr;
    bool ownsStream_ = false;
    std::string tempFile_;
    KwCommonNS::KwLock streamLock_;
};

} // namespace RynGraphic
