#pragma once

#include <KwCommon/KwName.h>

namespace RynEngine {

// Extension traits of revision bars that the built-in name table does not
// hold; the area-tree file writes them under these names.
namespace RevisionBarTrait {
const KwCommonNS::KwName& style();
const KwCommonNS::KwName& width();
const KwCommonNS::KwName& placement();
const KwCommonNS::KwName& offset();
} // namespace RevisionBarTrait

} // namespace RynEngine
