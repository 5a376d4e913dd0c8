/*
 * Builds a PostScript CIDFontType 0 resource from a face with CFF outlines: it checks the sfnt
 * version, opens the face, then hands the 'CFF ' range of a freshly opened file to the generator.
 */
#include "sfnt/FS_SfntFont.h"

#include "sfnt/FS_CidFontType0.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_SfntFace.h"
#include "sfnt/FS_TableDirectory.h"

#include <KwCommon/KwMemStream.h>

#include <istream>

namespace KwFontService_NS {

bool FS_SfntFont::makePostScriptCIDFontType0(const std::vector<unsigned short>& glyphs,
    KwMemStream& out, UnicodeString& fontName, FS_CIDSystemInfo& info, int face)
{
    FS_SfntFace* f = sfntFace(face);
    // The directory is read at registration; the tables (the 'CFF ' table
    // among them) when the face is opened.
    if (!f || f->directory().sfntVersion() != fsTag("OTTO") || !openFont(nullptr, face, nullptr))
        return false;
    const FS_TableEntry* entry = f->directory().find(fsTag("CFF "));
    std::unique_ptr<std::istream> in = entry ? openFile() : nullptr;
    if (!in)
        return false;
    std::string psName;
    getPostScriptName(0, face).toUTF8String(psName);
    std::string text, name;
    FS_CIDSystemInfo made;
    // The results go into locals first, so a failed generation leaves out, fontName and info as
    // the caller passed them.
    if (!fsWriteCIDFontType0(
            *in, entry->offset, entry->length, f->cff(), psName, glyphs, text, name, made))
        return false;
    out.writeStr(text);
    fontName = UnicodeString::fromUTF8(name);
    info = std::move(made);
    return true;
}

} // namespace KwFontService_NS
