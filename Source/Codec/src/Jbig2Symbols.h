#pragma once

#include "Jbig2Bitmap.h"
#include "Jbig2Reader.h"
#include "Jbig2Text.h"

#include <vector>

// Symbol dictionary decoding.
namespace jbig2 {

// Decodes the dictionary segment's data given the symbols exported by the
// dictionaries it refers to, and returns the symbols it exports (input
// symbols among them, as its export flags say). Huffman-coded dictionaries
// and reuse of a referred dictionary's contexts fail with kNotBuilt.
std::vector<Bitmap> decodeSymbolDictionary(Reader& data, const std::vector<Bitmap>& inputs,
                                           PixelBudget& budget);

} // namespace jbig2
