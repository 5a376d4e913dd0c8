#pragma once

#include "FS_Type1Printer.h"

namespace KwFontService_NS {

// A Type 1 program in text form: the clear text, the private part as
// hexadecimal lines (or, as the base fonts of this platform keep it, as
// binary bytes after "currentfile eexec"), and the trailer.
class FS_Type1PFA : public FS_Type1Printer {
    KW_DECLARE_TYPE(FS_Type1PFA, FS_Type1Printer, 0xB5FC60DEu)

public:
    FS_Type1PFA(const T1_ProgramOwner* owner, const KwUri& file, FS_FontFolder* folder);

    FS_FontFileType getFontFileType() const override;
    // Reads the clear-text values from the lines before the one holding
    // "currentfile". 1921 without data; 1928 with the key as detail when a
    // key's value is malformed, or "Clear text too long".
    bool parseFont(KwError* error, std::istream* stream) override;
    // Builds the glyph tables from the FreeType face of the file; the
    // custom encoding only gives code -> name pairs.
    bool openFont(KwError* error, int face, std::istream* stream) override;
    bool getEmbedProgram(const uint8_t* codes, int32_t count, KwMemStream& out, int32_t* length1,
                         int32_t* length2, int32_t* length3,
                         const T1_EncodingMap* encoding) override;
};

} // namespace KwFontService_NS
