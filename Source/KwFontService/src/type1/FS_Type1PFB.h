#pragma once

#include "FS_Type1Printer.h"

namespace KwFontService_NS {

// A Type 1 program in segmented binary form: 6-byte segment headers
// (0x80, type 1 text or 2 binary, little-endian length) and the end marker
// 0x80 0x03.
class FS_Type1PFB : public FS_Type1Printer {
    KW_DECLARE_TYPE(FS_Type1PFB, FS_Type1Printer, 0x5D163695u)

public:
    FS_Type1PFB(const T1_ProgramOwner* owner, const KwUri& file, FS_FontFolder* folder);

    FS_FontFileType getFontFileType() const override;
    // Reads the clear-text values from the first segment. 1921 when the
    // stream has no 6-byte header; 1928 for a bad marker or segment type,
    // a segment longer than the data (refused before reading it), or a
    // malformed key value.
    bool parseFont(KwError* error, std::istream* stream) override;
    // Builds the glyph tables from the FreeType face of the file.
    bool openFont(KwError* error, int face, std::istream* stream) override;
    bool getEmbedProgram(const uint8_t* codes, int32_t count, KwMemStream& out, int32_t* length1,
                         int32_t* length2, int32_t* length3,
                         const T1_EncodingMap* encoding) override;
};

// The clear-text bytes of a segmented program's first segment; false with
// the error code and detail of the failure.
bool readT1FirstSegment(std::istream& in, std::string& text, FS_ERROR& code, std::string& detail);

} // namespace KwFontService_NS
