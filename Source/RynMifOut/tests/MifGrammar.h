#pragma once

// A checker of MIF text for the tests (never shipped): statements "<Name
// values>" nested and balanced, closing comments "# end of Name" that name
// the statement they close, values as numbers (with a unit or "%"),
// keywords and quoted strings with their escapes, comments, and the facets
// of an inset ("=Format" ... "=EndInset" with "&" data lines). Every line
// ends CR LF.

#include <string>

namespace MifGrammar {

// The first fault found, with its line number; empty when the text is sound.
std::string checkText(const std::string& bytes);

// checkText, and the text must be a whole file: it begins with the MIFFile
// statement and holds at least one statement.
std::string checkFile(const std::string& bytes);

} // namespace MifGrammar
