// Background images on a device: one placement of the image per tile,
// clipped to the background's clip box.
#include "BackgroundImage.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynRender/RenderError.h>

#include <KwCommon/KwNameEnum.h>

#include <cmath>

namespace RynRender {

using namespace KwCommonNS;

namespace {

// The tiles of one axis: the first copy at or before the clip's start
// that still reaches into it, and how many reach into the clip.
void backgroundAxis(float clipStart, float clipEnd, float at, float size, bool repeat, float& first,
    int64_t& count)
{
    first = at;
    count = 0;
    if (!repeat) {
        count = at < clipEnd && at + size > clipStart ? 1 : 0;
        return;
    }
    first = at - std::ceil((at - clipStart) / size) * size;
    // Rounding may leave the first copy wholly before the clip.
    if (first + size <= clipStart)
        first += size;
    const double n = std::ceil((double(clipEnd) - double(first)) / double(size));
    count = n > 0 ? int64_t(std::min(n, double(kMaxBackgroundTiles) + 1)) : 0;
}

} // namespace

BackgroundTiles backgroundTiles(const float clip[4], float x, float y, float width, float height,
    KwCommonNS::KwName repeat)
{
    BackgroundTiles t;
    for (float v : { clip[0], clip[1], clip[2], clip[3], x, y, width, height })
        if (!std::isfinite(v))
            return t;
    if (!(width > 0) || !(height > 0) || !(clip[2] > clip[0]) || !(clip[3] > clip[1]))
        return t;
    const bool repeatX = repeat != KwCommonNS::KwName(KN_no_repeat) && repeat != KwCommonNS::KwName(KN_repeat_y);
    const bool repeatY = repeat != KwCommonNS::KwName(KN_no_repeat) && repeat != KwCommonNS::KwName(KN_repeat_x);
    t.width = width;
    t.height = height;
    backgroundAxis(clip[0], clip[2], x, width, repeatX, t.left, t.columns);
    backgroundAxis(clip[1], clip[3], y, height, repeatY, t.top, t.rows);
    if (t.columns == 0 || t.rows == 0)
        t.columns = t.rows = 0;
    return t;
}

void drawBackgroundImage(RenderDevice* device, const RynEngine::RyBackground* background,
    const LengthRect& clip, const LengthRect& origin, const Area* area)
{
    RynGraphic::RyGraphicImage* image = background->getGraphicImage();
    if (!image)
        return;
    const float box[4] = { clip.left.getValue(), clip.top.getValue(), clip.right.getValue(),
        clip.bottom.getValue() };
    const BackgroundTiles t = backgroundTiles(box,
        (origin.left + background->getPositionHorizontal()).getValue(),
        (origin.top + background->getPositionVertical()).getValue(), background->getImageWidth().getValue(),
        background->getImageHeight().getValue(), background->getRepeat());
    if (t.columns == 0)
        return;
    // A device that repeats a graphic itself draws the tiles at once, up to
    // the same limit (past it a viewer would paint millions of cells).
    if (t.columns * t.rows > 1 && t.columns * t.rows <= kMaxBackgroundTiles
        && device->drawTiledGraphic(image, clip,
            LengthRect(KwLength::fromPoints(t.left), KwLength::fromPoints(t.top),
                KwLength::fromPoints(t.left + t.width), KwLength::fromPoints(t.top + t.height)),
            t.columns, t.rows, area))
        return;
    device->saveDevice(false);
    device->clearPath();
    device->rectangle(clip);
    device->clipPath();
    int64_t drawn = 0;
    for (int64_t r = 0; r < t.rows && drawn < kMaxBackgroundTiles; ++r) {
        const float top = t.top + float(r) * t.height;
        for (int64_t c = 0; c < t.columns && drawn < kMaxBackgroundTiles; ++c, ++drawn) {
            const float left = t.left + float(c) * t.width;
            device->drawGraphic(image,
                LengthRect(KwLength::fromPoints(left), KwLength::fromPoints(top),
                    KwLength::fromPoints(left + t.width), KwLength::fromPoints(top + t.height)),
                area);
        }
    }
    device->restoreDevice(false);
    if (t.columns * t.rows > kMaxBackgroundTiles)
        device->reportForArea(RENDERERR_BACKGROUND_TILES,
            u"A background image needs more than 100000 tiles; the rest of its box stays bare: ", area);
}

} // namespace RynRender
