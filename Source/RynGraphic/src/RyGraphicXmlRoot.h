#pragma once

#include <RynGraphic/RyGraphicType.h>

#include <KwCommon/KwName.h>

namespace RynGraphic {

class RyGraphicCheckBuff;

// type when the data is XML whose root element has the namespace and the
// local name, else RYGRAPHIC_NONE; the buffer is rewound either way and
// nothing is thrown.
RyGraphicType typeOfXmlRoot(
    RyGraphicCheckBuff& buff, const KwCommonNS::KwName& ns, const char16_t* local, RyGraphicType type);

} // namespace RynGraphic
