/*
 * Holds where a graphic's data comes from: a name parsed as a URI, a stream handed in, or a
 * temporary file. getLocalStream opens the source on demand and hands it out from the first byte;
 * releaseLocalStream closes it again when the name allows reopening. The object deletes streams it
 * owns and removes its temporary file when destroyed.
 */
#include <RynGraphic/RyGraphicFileInfo.h>

#include <RynGraphic/RyGraphicError.h>

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwTempFile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace RynGraphic {

using KwCommonNS::KwUri;

RyGraphicFileInfo::RyGraphicFileInfo() = default;

RyGraphicFileInfo::RyGraphicFileInfo(const UnicodeString& givenName) { setFileName(givenName); }

RyGraphicFileInfo::~RyGraphicFileInfo()
{
    // The stream may be reading the temporary file, so it is closed before the file is removed.
    dropStream();
    if (!tempFile_.empty())
        std::remove(tempFile_.c_str());
}

void RyGraphicFileInfo::setFileName(const UnicodeString& givenName)
{
    givenName_ = givenName;
    fileUri_ = givenName.isEmpty() ? KwUri() : KwUri(givenName, KwUri::URISTR_URI);
    UnicodeString fragment = fileUri_.removeFragment();
    // The fragment is kept without its first character, so #icon becomes icon; givenName_ still
    // has the full name for messages.
    fragment_ = fragment.isEmpty() ? fragment : UnicodeString(fragment, 1);
}

void RyGraphicFileInfo::dropStream()
{
    if (ownsStream_)
        delete stream_;
    stream_ = nullptr;
    ownsStream_ = false;
}

// With own set, the object deletes the stream later. The stream passed must not be the owned one
// already held, since that is deleted first.
void RyGraphicFileInfo::setLocalStream(std::istream* stream, bool own)
{
    dropStream();
    stream_ = stream;
    ownsStream_ = stream && own;
}

// Null when there is neither a stream nor a name, or when the source cannot be opened. The object
// keeps the stream, so callers must not delete it.
std::istream* RyGraphicFileInfo::getLocalStream()
{
    if (stream_) {
        stream_->clear();
        stream_->seekg(0);
        return stream_;
    }
    if (fileUri_.isEmpty())
        return nullptr;
    std::unique_ptr<std::istream> opened = fileUri_.getIStream(nullptr, nullptr, false);
    if (!opened)
        return nullptr;
    if (fileUri_.isFile()) {
        stream_ = opened.release();
    } else {
        // Other sources cannot seek: the memory stream takes the opened one
        // over and copies it as it is read.
        stream_ = new KwCommonNS::KwMemStream(opened.release(), 8192, true);
    }
    ownsStream_ = true;
    return stream_;
}

// An owned stream without a name could not be opened again, so it is kept, as is one owned by the
// caller.
void RyGraphicFileInfo::releaseLocalStream()
{
    if (ownsStream_ && !givenName_.isEmpty())
        dropStream();
}

// Copies the data to a temporary file once and returns the same path afterwards; an empty string
// means failure. Empty data counts as failure too, because inserting an empty buffer sets the fail
// bit of out.
std::string RyGraphicFileInfo::getTempFile(const char* folder, const char* prefix, const char* extension)
{
    if (!tempFile_.empty())
        return tempFile_;
    KwCommonNS::KwTempFile file;
    try {
        file.setFileName(folder, prefix, extension);
    } catch (const KwCommonNS::KwError&) {
        return std::string();
    }
    std::istream* in = getLocalStream();
    if (!in)
        return std::string();
    std::ofstream out(file.getFileName(), std::ios::binary | std::ios::trunc);
    if (!out)
        return std::string();
    out << in->rdbuf();
    // Closed before the test, so that an error in writing the last buffered bytes is noticed.
    out.close();
    if (!out)
        return std::string(); // the KwTempFile removes the partial copy
    tempFile_ = file.releaseFileName();
    return tempFile_;
}

// Takes the file over: it becomes the data source and is removed with this object. A former
// temporary file is removed first, unless it is the same path.
void RyGraphicFileInfo::setTempFile(const std::string& path)
{
    if (path.empty())
        return;
    dropStream();
    if (!tempFile_.empty() && tempFile_ != path)
        std::remove(tempFile_.c_str());
    tempFile_ = path;
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    setLocalStream(in.release(), true);
}

void RyGraphicFileInfo::releaseTempFile()
{
    if (!tempFile_.empty()) {
        std::string name;
        // Emptying tempFile_ first means that neither a later call nor the destructor tries the
        // file again when removal fails.
        name.swap(tempFile_);
        if (std::remove(name.c_str()) != 0) {
            // Saved at once, because releasing the stream can change errno.
            int err = errno;
            releaseLocalStream();
            raiseGraphicError(RYGRAPHIC_CANNOT_REMOVE_TEMPFILE,
                UnicodeString::fromUTF8(name) + u"\n" + UnicodeString::fromUTF8(std::strerror(err)));
        }
    }
    releaseLocalStream();
}

KwCommonNS::KwError RyGraphicFileInfo::makeGraphicError(
    int32_t code, const UnicodeString& detail, const UnicodeString& extra) const
{
    // The qualified name selects the free function; unqualified, it would find this member.
    return RynGraphic::makeGraphicError(code, detail, extra, givenName_);
}

void RyGraphicFileInfo::raiseGraphicError(int32_t code, const UnicodeString& detail) const
{
    throw makeGraphicError(code, detail, UnicodeString());
}

} // namespace RynGraphic
