// The fields a bidi override area carries into its copies.
#include "Bidi/BidiOverrideArea.h"

#include "AreaTree/AreaClassSupport.h"

namespace RynEngine {

void BidiOverrideArea::copyFieldsTo(Area* copy) const
{
    InlineArea::copyFieldsTo(copy);
    if (BidiOverrideArea* c = copyAs<BidiOverrideArea>(copy)) {
        c->bidi_ = bidi_;
        c->word_ = word_;
    }
}

} // namespace RynEngine
