#pragma once

#include <KwCommon/KwValue.h>

namespace RynEngine {

// Whether an emphasis position puts the marks after (under) the text: a
// keyword, a list of keywords or a document's string of them, any of
// under, after or below; anything else is before (over).
bool emphasisPositionIsAfter(const KwCommonNS::KwValue& position);

} // namespace RynEngine
