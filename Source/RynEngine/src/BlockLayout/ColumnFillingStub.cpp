// TEMPORARY: the column-filling loop answers that the content fits, marks
// nothing and moves nothing, until the break search lands; replace this
// file with the loop.
#include <RynEngine/BlockLayout/ColumnAreas.h>

namespace RynEngine {

int32_t reflowFlowReferenceArea(Area* column, bool withFloats, bool balancing, bool noEarlyExit,
                                FObject* nextFO, bool checkAll, int32_t keepLimit)
{
    (void)column;
    (void)withFloats;
    (void)balancing;
    (void)noEarlyExit;
    (void)nextFO;
    (void)checkAll;
    (void)keepLimit;
    return 1;
}

} // namespace RynEngine
