// The substitute images of a loader: the broken-graphic image and the
// no-preview image, each from the file an environment variable names or
// from a small picture built into the library.

#include <RynGraphic/RyGraphicLoader.h>

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLimits.h>

#include <KwCommon/KwMemStream.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <cstdlib>

namespace RynGraphic {

namespace {

#include "SubstitutePictures.inc"

enum { BROKEN_PICTURE = 0, NO_PREVIEW_PICTURE = 1 };

// Restores the parameters' content type however the load ends.
class ContentTypeCleared {
public:
    explicit ContentTypeCleared(RYNParameters* params)
        : params_(params)
    {
        if (params_) {
            saved_ = params_->contentType;
            params_->contentType.remove();
        }
    }
    ~ContentTypeCleared()
    {
        if (params_)
            params_->contentType = saved_;
    }
    ContentTypeCleared(const ContentTypeCleared&) = delete;
    ContentTypeCleared& operator=(const ContentTypeCleared&) = delete;

private:
    RYNParameters* params_;
    UnicodeString saved_;
};

} // namespace

KwPtr<RyGraphicImage> RyGraphicLoader::getSubstitute(
    KwPtr<RyGraphicImage>& slot, const char* variable, int picture, RYNParameters* params)
{
    // Made under the substitute lock, which no other lock is taken under
    // except the tables' and the loader's own (a substitute has no name,
    // so its load never waits on the maps).
    KwCommonNS::KwMutex hold(substituteLock_);
    if (slot)
        return slot;
    if (const char* value = std::getenv(variable); value && *value) {
        try {
            KwCommonNS::KwUri uri(UnicodeString::fromUTF8(value), KwCommonNS::KwUri::URISTR_URI);
            std::unique_ptr<std::istream> opened = uri.getIStream(nullptr, nullptr, false);
            if (opened) {
                auto copy = std::make_unique<KwCommonNS::KwMemStream>(nullptr, 8192);
                char chunk[65536];
                int64_t total = 0;
                bool fits = true;
                while (opened->read(chunk, sizeof chunk) || opened->gcount() > 0) {
                    total += opened->gcount();
                    if (total > RyGraphicLimits::MAX_MEMORY_COPY) {
                        fits = false;
                        break;
                    }
                    copy->write(chunk, opened->gcount());
                }
                if (fits) {
                    copy->seekg(0);
                    auto info = KwCommonNS::makeKw<RyGraphicFileInfo>();
                    info->setLocalStream(copy.release(), true);
                    ContentTypeCleared cleared(params);
                    slot = loadGraphicFile(info.get(), params, UnicodeString());
                    return slot;
                }
            }
        } catch (...) {
            // The built-in picture stands in.
        }
    }
    const unsigned char* data = picture == BROKEN_PICTURE ? kBrokenPictureDeflate : kNoPreviewPictureDeflate;
    const size_t size = picture == BROKEN_PICTURE ? sizeof kBrokenPictureDeflate : sizeof kNoPreviewPictureDeflate;
    auto bmp = std::make_unique<KwCommonNS::KwMemStream>(nullptr, 8192);
    if (!KwCommonNS::KwUtil::inflate2(data, size, *bmp, RyGraphicLimits::MAX_SUBSTITUTE_BYTES))
        return slot;
    bmp->seekg(0);
    try {
        auto info = KwCommonNS::makeKw<RyGraphicFileInfo>();
        info->setLocalStream(bmp.release(), true);
        slot = loadGraphicFile(info.get(), params, UnicodeString(u"image/bmp"));
    } catch (...) {
    }
    return slot;
}

KwPtr<RyGraphicImage> RyGraphicLoader::getBrokenImage(RYNParameters* params)
{
    return getSubstitute(brokenImage_, "OYL60_BROKENIMG", BROKEN_PICTURE, params);
}

KwPtr<RyGraphicImage> RyGraphicLoader::getNoPreviewImage(RYNParameters* params)
{
    return getSubstitute(noPreviewImage_, "OYL60_NOPREVIMG", NO_PREVIEW_PICTURE, params);
}

bool RyGraphicLoader::isBrokenImage(const RyGraphicImage* image) const
{
    KwCommonNS::KwMutex hold(substituteLock_);
    return image && image == brokenImage_.get();
}

} // namespace RynGraphic
