// The embedding writers of the sfnt font objects: each opens the font file
// anew and writes one face's font into the caller's stream.
#include "sfnt/FS_SfntFace.h"
#include "sfnt/FS_SfntFont.h"

#include <KwCommon/KwLock.h>
#include <KwCommon/KwMemStream.h>

#include <istream>

namespace KwFontService_NS {

// Shared by the three getEmbedFont variants, which differ only in the table list they pass. The
// file is opened before the lock is taken, so waiting writers are held up only by the font writing
// itself.
bool FS_SfntFont::writeEmbedFont(FS_SfntFace& face, const std::vector<unsigned short>& glyphs,
    KwMemStream& out, const unsigned* tables)
{
    std::unique_ptr<std::istream> in = openFile();
    if (!in)
        return false;
    // The writers change the face's subset directory.
    KwCommonNS::KwMutex hold(face.openLock());
    return face.getEmbedFont(*in, glyphs, out, tables);
}

bool FS_SfntFont::writeFaceFont(FS_SfntFace& face, KwMemStream& out)
{
    std::unique_ptr<std::istream> in = openFile();
    if (!in)
        return false;
    // The same lock as in writeEmbedFont, so a whole-face copy and a subset of one face cannot run
    // at the same time.
    KwCommonNS::KwMutex hold(face.openLock());
    return face.getTableFont(*in, out, nullptr);
}

bool FS_SfntFont::getEmbedFont(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, const unsigned* tables, int face)
{
    // A missing face answers false before the file is opened.
    FS_SfntFace* f = sfntFace(face);
    return f && writeEmbedFont(*f, glyphs, out, tables);
}

bool FS_SfntFont::getEmbedFont(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, int face)
{
    FS_SfntFace* f = sfntFace(face);
    // This list has no 'cmap', so the font's user must address glyphs by id; getEmbedFontWithCmap
    // keeps the character mapping.
    return f && writeEmbedFont(*f, glyphs, out, kFsEmbedTables);
}

bool FS_SfntFont::getEmbedFontWithCmap(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, int face)
{
    FS_SfntFace* f = sfntFace(face);
    return f && writeEmbedFont(*f, glyphs, out, kFsEmbedTablesWithCmap);
}

bool FS_SfntFont::getPSEmbedFont(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, FS_TTGlyphMap& map, int face)
{
    FS_SfntFace* f = sfntFace(face);
    if (!f)
        return false;
    std::unique_ptr<std::istream> in = openFile();
    if (!in)
        return false;
    // Held until return, because the outlines sent to the map and the tables sent to out come from
    // one directory state.
    KwCommonNS::KwMutex hold(f->openLock());
    return f->getPSEmbedFont(*in, glyphs, out, map);
}

} // namespace KwFontService_NS
