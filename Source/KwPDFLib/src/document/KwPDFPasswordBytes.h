#pragma once

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace KwPDFNS {

// The byte strings a password text may stand for in a file of the given
// security handler revision, in the order they are to be tried; duplicates
// are left out. Revisions 2 to 4: the text's PDFDocEncoding bytes (when it
// has them), then its UTF-8, each up to its first NUL. Revisions 5 and 6:
// the UTF-8 bytes, then those of its SASLprep form (RFC 4013, when the
// text has one), each cut to its first 127 bytes.
std::vector<std::string> passwordCandidates(const icu::UnicodeString& password, int revision);

} // namespace KwPDFNS
