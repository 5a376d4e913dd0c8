#include <RynGraphic/RyGraphicLoader.h>

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwError.h>

namespace RynGraphic {

RyGraphicLoader::RyGraphicLoader(RynFont::RyFontManager* fontManager, uint32_t kinds)
    : fontManager_(fontManager)
    , kinds_(kinds)
{
}

RyGraphicLoader::~RyGraphicLoader() = default;

void RyGraphicLoader::setFontManager(RynFont::RyFontManager* fontManager)
{
    fontManager_ = KwPtr<RynFont::RyFontManager>(fontManager);
}

void RyGraphicLoader::clear(bool)
{
    KwCommonNS::KwMutex hold(lock_);
}

void RyGraphicLoader::abandonImage()
{
    KwCommonNS::KwMutex hold(lock_);
}

KwPtr<RyGraphicImage> RyGraphicLoader::loadFromFile(const UnicodeString& path, const RYNParameters*)
{
    throw KwCommonNS::KwError(RYGRAPHIC_UNSUPPORTED_FORMAT,
        u"Unknown or unsupported graphic file format", UnicodeString(), -1, -1, path);
}

} // namespace RynGraphic
