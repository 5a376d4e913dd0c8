// Loading the image of an area's background, as graphic loading loads any
// graphic of an area.
#include <RynEngine/Properties/RyTraitInterfaces.h>

#include "Properties/RyBackgroundSupport.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Graphics/GraphicSize.h>

#include <RynGraphic/RyGraphicImage.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

using namespace BackgroundSupport;

void RyBackground::initGraphicImage()
{
    Area* area = const_cast<Area*>(backgroundArea(this));
    GraphicSize size;
    KwPtr<RynGraphic::RyGraphicImage> image = size.loadGraphic(area, FPName(KN_background_image));
    setGraphicImage(image.get());
}

} // namespace RynEngine
