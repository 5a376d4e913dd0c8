#pragma once

#include "sfnt/FS_SfntFace.h"

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

#include <memory>
#include <string>
#include <vector>

namespace LayoutTest {

// The Python interpreter that has fontTools (Debian's python3-fonttools).
std::string fontToolsPython();

// A small font whose layout tables a feature file gives, compiled by
// fontTools' feaLib (tests/data/otl/build_fea_font.py); glyph ids are the
// positions in the glyph list, .notdef being 0.
class FeaFont {
public:
    // extra: more arguments of the build script (ext=GSUB:0 ...).
    FeaFont(const std::string& fea, const std::vector<std::string>& glyphs,
        const std::vector<std::string>& extra = {});
    // Whether the font was built and loaded; error() tells why not.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const KwFontService_NS::FS_TableError& tableError() const { return tableError_; }
    const KwFontService_NS::FS_SfntFace& face() const { return *face_; }
    unsigned short gid(const std::string& name) const;
    // The glyphs of the names, with their 'GDEF' classes.
    KwFontService_NS::GlyphIDArray run(const std::vector<std::string>& names) const;
    std::vector<KwFontService_NS::GlyphIDPosition> positions(const std::vector<std::string>& names) const;

private:
    std::vector<std::string> names_;
    std::unique_ptr<KwFontService_NS::FS_SfntFace> face_;
    KwFontService_NS::FS_TableError tableError_;
    std::string error_;
    bool ok_ = false;
};

// A positioned glyph for a face: its class, its advance as width, marks
// (class 3) without advance.
KwFontService_NS::GlyphIDPosition positioned(const KwFontService_NS::FS_SfntFace& face, unsigned short glyph);

// Walks a run through processGSUB as the text control does: from the
// first position, each substitution replacing the glyphs it used, skipped
// glyphs after it.
KwFontService_NS::GlyphIDArray substituteAll(const KwFontService_NS::FS_GSUBGPOSInfo* info, unsigned feature,
    const KwFontService_NS::GlyphIDArray& run, int alternate = 1);

// Calls processGPOS at every index in order.
void positionAll(const KwFontService_NS::FS_GSUBGPOSInfo* info, unsigned feature,
    std::vector<KwFontService_NS::GlyphIDPosition>& glyphs, bool rightToLeft);

constexpr unsigned tag(const char (&s)[5])
{
    return (unsigned(uint8_t(s[0])) << 24) | (unsigned(uint8_t(s[1])) << 16) | (unsigned(uint8_t(s[2])) << 8)
        | unsigned(uint8_t(s[3]));
}

inline unsigned tagOf(const std::string& s)
{
    unsigned t = 0;
    for (size_t i = 0; i < 4; ++i)
        t = (t << 8) | (i < s.size() ? uint8_t(s[i]) : uint8_t(' '));
    return t;
}

// Frees a handle when it goes out of scope.
struct InfoDeleter {
    void operator()(KwFontService_NS::FS_GSUBGPOSInfo* info) const
    {
        KwFontService_NS::FS_FontInfo::deleteGSUBGPOSInfo(info);
    }
};
using InfoPtr = std::unique_ptr<KwFontService_NS::FS_GSUBGPOSInfo, InfoDeleter>;

} // namespace LayoutTest
