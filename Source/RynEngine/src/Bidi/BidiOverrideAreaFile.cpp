// The bidi override's direction and embedding level in the area-tree file.
#include "Bidi/BidiOverrideArea.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// An empty direction or a level of 0 writes no attribute.
void BidiOverrideArea::writeOwnClassAttributes()
{
    if (!getBidiName().isEmpty())
        setAttribute(KwName(KN_direction), KwValue(getBidiName()));
    if (getBidiWord() > 0)
        setAttribute(KwName(KN_kwr_bidi_level), KwValue(static_cast<int32_t>(getBidiWord())));
}

void BidiOverrideArea::loadOwnClassAttributes()
{
    const KwValue& direction = getAttribute(KwName(KN_direction));
    if (direction.isName())
        setBidiName(direction.getNameValue());
    const KwValue& level = getAttribute(KwName(KN_kwr_bidi_level));
    // The sign is tested before the cast, since -1 would turn into 4294967295; an attribute that
    // fails its test leaves the field at the value it had.
    if (level.isNumeric() && level.getIntegerValue() > 0)
        setBidiWord(static_cast<uint32_t>(level.getIntegerValue()));
}

} // namespace RynEngine
