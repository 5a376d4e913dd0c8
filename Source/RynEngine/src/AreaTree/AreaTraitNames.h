#pragma once

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

namespace RynEngine {

class Area;

// A trait by name: through the property table when it has a row for the
// name, else the area's own attribute of that name (traits that only the
// area tree knows).
KwCommonNS::KwValue traitOf(const Area* area, KwCommonNS::KwName name);
void setTraitOf(Area* area, KwCommonNS::KwName name, const KwCommonNS::KwValue& value);

} // namespace RynEngine
