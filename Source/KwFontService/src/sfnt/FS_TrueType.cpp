/*
 * Serves a font file that holds a single sfnt face: parseFont fills face_, and sfntFace hands it
 * out whatever index is asked.
 */
#include "sfnt/FS_TrueType.h"

#include <KwCommon/KwMemStream.h>

#include <istream>

namespace KwFontService_NS {

FS_TrueType::FS_TrueType(const KwUri& file, FS_FontFolder* folder)
    : FS_SfntFont(file, folder)
{
}

FS_TrueType::~FS_TrueType() = default;

FS_FontFileType FS_TrueType::getFontFileType() const
{
    return FS_FILETYPE_TRUETYPE;
}

FS_SfntFace* FS_TrueType::sfntFace(int)
{
    return &face_;
}

bool FS_TrueType::parseFont(KwError* error, std::istream* stream)
{
    return stream && readFace(face_, getFontFileType(), error, *stream);
}

void FS_TrueType::setPostScriptName(const UnicodeString& name, int)
{
    face_.names().setDefaultPostScriptName(name);
}

bool FS_TrueType::hasVerticalGlyph(int face)
{
    // Relaxed order is enough because the flag stands alone and publishes no other data.
    return verticalGlyph_.load(std::memory_order_relaxed) || FS_SfntFont::hasVerticalGlyph(face);
}

void FS_TrueType::setVerticalGlyph()
{
    verticalGlyph_.store(true, std::memory_order_relaxed);
}

bool FS_TrueType::getFontStream(KwMemStream& out, int)
{
    std::unique_ptr<std::istream> in = openFile();
    if (!in)
        return false;
    // release() ends this function's ownership; the stream must live on as the source that out
    // reads from.
    out.rdbuf()->setSource(in.release(), true);
    return out.length() != 0;
}

} // namespace KwFontService_NS
