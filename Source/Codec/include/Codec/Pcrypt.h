#pragma once

// Hash primitives of the PDF security handler that the PDF writer, the page
// import and the linearizer use directly.

#include <cstdint>
#include <string>
#include <string_view>

namespace pcrypt {

// output is replaced by the first min(n, 16) bytes of the MD5 digest of the
// whole input (none for n below 1).
void md5String(std::string_view input, std::string& output, int32_t n);

} // namespace pcrypt
