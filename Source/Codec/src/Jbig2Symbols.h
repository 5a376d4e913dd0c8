#pragma once

#include "Jbig2Bitmap.h"
#include "Jbig2Huffman.h"
#include "Jbig2Reader.h"
#include "Jbig2Text.h"

#include <optional>
#include <vector>

// Symbol dictionary decoding.
namespace jbig2 {

// The bitmap coding contexts an arithmetic-coded dictionary leaves for a
// later dictionary that continues with them, and the coding they belong
// to, which the later one must share.
struct DictionaryContexts {
    int tmpl = 0;
    int refinementTemplate = 0;
    bool refAgg = false;
    std::vector<Context> generic;
    std::vector<Context> refinement;
};

// Decodes the dictionary segment's data given the symbols exported by the
// dictionaries it refers to and the tables of the table segments it refers
// to, and returns the symbols it exports (input symbols among them, as its
// export flags say). previous holds the contexts of the last referred
// dictionary that kept them (null if none); kept receives this
// dictionary's contexts when its flags say to keep them.
std::vector<Bitmap> decodeSymbolDictionary(Reader& data, const std::vector<Bitmap>& inputs,
                                           const std::vector<const HuffmanTable*>& tables, PixelBudget& budget,
                                           const DictionaryContexts* previous = nullptr,
                                           std::optional<DictionaryContexts>* kept = nullptr);

} // namespace jbig2
