#include <RynGraphic/RyGraphicFileInfo.h>

#include <KwCommon/KwMemStream.h>

namespace RynGraphic {

using KwCommonNS::KwUri;

RyGraphicFileInfo::RyGraphicFileInfo() = default;

RyGraphicFileInfo::RyGraphicFileInfo(const UnicodeString& givenName) { setFileName(givenName); }

RyGraphicFileInfo::~RyGraphicFileInfo() { dropStream(); }

void RyGraphicFileInfo::setFileName(const UnicodeString& givenName)
{
    givenName_ = givenName;
    fileUri_ = givenName.isEmpty() ? KwUri() : KwUri(givenName, KwUri::URISTR_URI);
    UnicodeString fragment = fileUri_.removeFragment();
    fragment_ = fragment.isEmpty() ? fragment : UnicodeString(fragment, 1);
}

void RyGraphicFileInfo::dropStream()
{
    if (ownsStream_)
        delete stream_;
    stream_ = nullptr;
    ownsStream_ = false;
}

void RyGraphicFileInfo::setLocalStream(std::istream* stream, bool own)
{
    dropStream();
    stream_ = stream;
    ownsStream_ = stream && own;
}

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

void RyGraphicFileInfo::releaseLocalStream()
{
    if (ownsStream_ && !givenName_.isEmpty())
        dropStream();
}

} // namespace RynGraphic
