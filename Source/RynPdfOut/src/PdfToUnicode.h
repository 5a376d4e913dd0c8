#pragma once

// ToUnicode CMaps of font resources: the used codes of a font, grouped into
// bfchar entries and bfrange runs, as the CMap text a viewer reads to turn
// the codes of a page back into Unicode.

#include "PdfFontEntry.h"

#include <cstdint>
#include <string>

// The CMap of a font whose text came as Unicode: every code stands for the
// one UTF-16 unit recorded with it. Appends nothing when no code is used.
// A run of codes never crosses a multiple of 256. "Type1" fonts get
// two-digit codes, every other subtype four.
void PdfBuildToUnicode(const FontEntry& record, uint32_t resource, std::string& out);

// The CMap of a font whose text came with a character map or as glyph
// indices: a code stands for the string in record.unicodeStrings, else for
// its recorded unit. Codes without any text are removed from
// record.usedCodes for good (they leave the CIDSet too). Appends nothing
// when no code remains.
void PdfBuildToUnicodeMulti(FontEntry& record, uint32_t resource, std::string& out);
