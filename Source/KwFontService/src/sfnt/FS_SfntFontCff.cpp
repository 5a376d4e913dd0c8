// What a font object of an sfnt file answers from the 'CFF ' table of a
// face with CFF outlines: a single OpenType file's face, or a CID-keyed
// face of a collection.

#include "sfnt/FS_SfntFont.h"

#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CffSubset.h"
#include "sfnt/FS_DataReader.h"
#include "sfnt/FS_SfntFace.h"

#include <KwCommon/KwMemStream.h>

#include <istream>

namespace KwFontService_NS {

// The CFF data belongs to the face object, so the pointer must not outlive it. A missing face, a
// face whose tables are not loaded yet and TrueType outlines give the same null.
const FS_CffData* FS_SfntFont::loadedCffOf(int face)
{
    FS_SfntFace* f = sfntFace(face);
    return f && f->isLoaded() && f->hasCffOutlines() ? &f->cff() : nullptr;
}

// Needs only the face's directory, so unlike writeCffProgramOf it does not ask for a loaded face.
bool FS_SfntFont::copyCffTableOf(int face, KwMemStream& out)
{
    FS_SfntFace* f = sfntFace(face);
    const FS_TableEntry* entry = f ? f->directory().find(fsTag("CFF ")) : nullptr;
    std::unique_ptr<std::istream> in = entry ? openFile() : nullptr;
    return in && fsCopyCffRange(*in, entry->offset, entry->length, out);
}

bool FS_SfntFont::writeCffProgramOf(
    int face, const std::vector<unsigned short>& glyphs, KwMemStream& out)
{
    const FS_CffData* cff = loadedCffOf(face);
    if (!cff)
        return false;
    // No null test here, because loadedCffOf has just found this face.
    const FS_TableEntry* entry = sfntFace(face)->directory().find(fsTag("CFF "));
    std::unique_ptr<std::istream> in = entry ? openFile() : nullptr;
    if (!in)
        return false;
    if (!cff->isCIDKeyed())
        return fsWriteCffNameSubset(*in, entry->offset, entry->length, *cff, glyphs, out);
    return fsWriteCffCidSubset(*in, entry->offset, entry->length, *cff, glyphs, out);
}

bool FS_SfntFont::cffSystemInfoOf(int face, FS_CIDSystemInfo& out)
{
    const FS_CffData* cff = loadedCffOf(face);
    // Only a CID-keyed program names a registry and ordering, so a name-keyed one answers false.
    if (!cff || !cff->isCIDKeyed())
        return false;
    const char* registry = cff->getString(cff->registrySID());
    const char* ordering = cff->getString(cff->orderingSID());
    // Both strings are looked up before the first assignment, so a failure leaves the caller's
    // record unchanged.
    if (!registry || !ordering)
        return false;
    out.registry = registry;
    out.ordering = ordering;
    out.supplement = cff->supplement();
    return true;
}

} // namespace KwFontService_NS
