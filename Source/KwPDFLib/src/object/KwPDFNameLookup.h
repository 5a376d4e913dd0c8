#pragma once

#include <cstdint>
#include <string_view>

namespace KwPDFNS {

// The text of a row of the PDF name table; empty for row 0 and for ids
// outside the table.
std::string_view pdfNameText(uint32_t id);

// The id of the row whose text equals the bytes exactly, 0 when there is
// none (and after KwPDFName::cleanup()). Reads only inside the table and
// the given bytes, whatever they hold.
uint32_t findPDFName(std::string_view text);

} // namespace KwPDFNS
