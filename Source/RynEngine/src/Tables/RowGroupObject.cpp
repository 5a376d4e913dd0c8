// The row group element a table row area belongs to.
#include <RynEngine/Tables/TableAreas.h>

#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

FObject* Area::getRowGroupObject() const
{
    if (!kw_cast<TableRowArea>(const_cast<Area*>(this)) || !generatedBy_)
        return nullptr;
    // A row element's group is its parent; an implicit row is made for its
    // row group itself.
    if (generatedBy_->getFOName() != KN_table_row)
        return generatedBy_;
    KwNode* parent = generatedBy_->getParentNode();
    return parent && parent->isFO() ? static_cast<FObject*>(parent) : nullptr;
}

} // namespace RynEngine
