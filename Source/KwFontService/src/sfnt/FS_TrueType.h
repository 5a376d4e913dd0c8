#pragma once

#include "sfnt/FS_SfntFace.h"
#include "sfnt/FS_SfntFont.h"

#include <atomic>

namespace KwFontService_NS {

// The font object of a TrueType file (".ttf", or ".otf" without CFF
// outlines): one sfnt face, which answers for every face index.
class FS_TrueType : public FS_SfntFont {
    KW_DECLARE_TYPE(FS_TrueType, FS_BaseFont, 0xD8D7409Bu)

public:
    FS_TrueType(const KwUri& file, FS_FontFolder* folder);
    ~FS_TrueType() override;

    FS_FontFileType getFontFileType() const override;
    bool parseFont(KwError* error, std::istream* stream) override;
    // The name the catalog made unique becomes the default PostScript name.
    void setPostScriptName(const UnicodeString& name, int face) override;
    // True once setVerticalGlyph was called, or when the face has vertical
    // substitutes.
    bool hasVerticalGlyph(int face) override;
    void setVerticalGlyph() override;
    // The whole font file: the file's stream becomes the source of out.
    // False when the file cannot be opened or is empty.
    bool getFontStream(KwMemStream& out, int face) override;

protected:
    FS_SfntFace* sfntFace(int face) override;

private:
    FS_SfntFace face_;
    // Set by the catalog while other threads may ask.
    std::atomic<bool> verticalGlyph_ { false };
};

} // namespace KwFontService_NS
