#pragma once

#include "FOTree/FOPlaceholders.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// fo:initial-property-set: the first line of its block is laid out from a
// copy of the block's content under this element's properties.
class RYNENGINE_API FOInitialPropertySet : public FOPlaceholder {
    KW_DECLARE_TYPE(FOInitialPropertySet, FOPlaceholder, 0x8AD78BC0u)
public:
    explicit FOInitialPropertySet(KwDocument* owner)
        : FOPlaceholder(owner, KwName(KN_initial_property_set))
    {
    }
    KwName getFOName() const override { return KwName(KN_initial_property_set); }
    void format() override;

protected:
    ~FOInitialPropertySet() override;
};

} // namespace RynEngine
