#pragma once

#include "Jbig2Bitmap.h"
#include "Jbig2Huffman.h"
#include "Jbig2Reader.h"
#include "Jbig2Text.h"

#include <vector>

// Symbol dictionary decoding.
namespace jbig2 {

// Decodes the dictionary segment's data given the symbols exported by the
// dictionaries it refers to and the tables of the table segments it refers
// to, and returns the symbols it exports (input symbols among them, as its
// export flags say). Reuse of a referred dictionary's contexts fails with
// kNotBuilt.
std::vector<Bitmap> decodeSymbolDictionary(Reader& data, const std::vector<Bitmap>& inputs,
                                           const std::vector<const HuffmanTable*>& tables, PixelBudget& budget);

} // namespace jbig2
