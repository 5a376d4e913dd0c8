#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>

namespace RynFontTest {

// FreeType's view of a font file, as an outside oracle of glyph ids,
// advances and pair kerning in design units.
class FreeTypeOracle {
public:
    explicit FreeTypeOracle(const std::string& file, int faceIndex = 0)
    {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, file.c_str(), faceIndex, &face_), 0) << file;
    }
    ~FreeTypeOracle()
    {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeOracle(const FreeTypeOracle&) = delete;
    FreeTypeOracle& operator=(const FreeTypeOracle&) = delete;

    int unitsPerEm() const { return face_->units_per_EM; }
    unsigned glyph(unsigned long codePoint) const { return FT_Get_Char_Index(face_, codePoint); }
    // The advance of the glyph of a code point in design units.
    long advance(unsigned long codePoint) const
    {
        EXPECT_EQ(FT_Load_Glyph(face_, glyph(codePoint), FT_LOAD_NO_SCALE), 0);
        return face_->glyph->advance.x;
    }
    // The kerning of a pair of code points in design units.
    long kerning(unsigned long left, unsigned long right) const
    {
        FT_Vector k {};
        EXPECT_EQ(FT_Get_Kerning(face_, glyph(left), glyph(right), FT_KERNING_UNSCALED, &k), 0);
        return k.x;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace RynFontTest
