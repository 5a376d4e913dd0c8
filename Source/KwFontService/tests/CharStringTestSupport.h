#pragma once

#include "sfnt/FS_CharStringToken.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace CharStringTest {

// Type 2 charstring bytes from text: numbers (written in the shortest
// Type 2 form), operator names, and "#xx" for a raw byte.
std::vector<uint8_t> type2Bytes(const std::string& text);

// Tokens from text: integers, reals (with a point) and operator names.
std::vector<KwFontService_NS::FS_CsToken> tokens(const std::string& text);

// Tokens as text, numbers in decimal, operators by name.
std::string text(std::span<const KwFontService_NS::FS_CsToken> tokens);

// The bytes of an encrypted Type 1 charstring (no leading random bytes),
// decrypted and read back as text.
std::string type1Text(const std::string& encrypted);

} // namespace CharStringTest
