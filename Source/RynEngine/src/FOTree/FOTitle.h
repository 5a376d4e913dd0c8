#pragma once

#include "FOTree/FOPlaceholders.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// fo:title: its trimmed text becomes the title of the pages of its page
// sequence. Its content is otherwise taken as it comes, like that of the
// elements whose layout is not built yet.
class RYNENGINE_API FOTitle : public FOPlaceholder {
    KW_DECLARE_TYPE(FOTitle, FOPlaceholder, 0x8F21D9C7u)
public:
    explicit FOTitle(KwDocument* owner)
        : FOPlaceholder(owner, KwName(KN_title))
    {
    }
    KwName getFOName() const override { return KwName(KN_title); }
    void format() override;

protected:
    ~FOTitle() override;
};

} // namespace RynEngine
