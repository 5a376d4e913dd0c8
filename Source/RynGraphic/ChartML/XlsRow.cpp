/*
 * Defines the row's destructor out of line.
 */
#include "XlsRow.h"

namespace RynGraphicChartML {

// Destroying the map deletes the cells through their unique_ptr.
XlsRow::~XlsRow() = default;

} // namespace RynGraphicChartML
