/*
 * Serves the fonts of one collection file, each as its own sfnt face. parseFont takes the face
 * offsets from the collection header, and readFacesAt creates and reads a face for each. Later
 * requests look the face up by index and branch on its outlines: CFF faces go to the CFF helpers,
 * others to the general sfnt code. FreeType handles are opened on demand into a cache that runs
 * parallel to the faces, and are created and closed under the shared FreeType lock.
 */
#include "sfnt/FS_TrueTypeCollection.h"

#include "FS_FontCatalog.h"
#include "FS_FontServiceLock.h"
#include "sfnt/FS_CffData.h"
#include "sfnt/FS_CollectionHeader.h"
#include "sfnt/FS_SfntFace.h"

#include <KwCommon/KwUri.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <istream>
#include <mutex>
#include <string>

namespace KwFontService_NS {

FS_TrueTypeCollection::FS_TrueTypeCollection(const KwUri& file, FS_FontFolder* folder)
    : FS_SfntFont(file, folder)
{
}

FS_TrueTypeCollection::~FS_TrueTypeCollection()
{
    // This runs before the members are destroyed, so ftLibrary_ still holds the library while its
    // faces are closed.
    closeFTFaces();
}

void FS_TrueTypeCollection::closeFTFaces()
{
    std::lock_guard<std::mutex> hold(FS_FreeTypeLock());
    for (FT_FaceRec_*& face : ftFaces_) {
        if (face)
            FT_Done_Face(face);
        // Clearing the slot makes a repeated call harmless, as closing the same face twice would
        // be an error.
        face = nullptr;
    }
}

FS_FontFileType FS_TrueTypeCollection::getFontFileType() const
{
    return FS_FILETYPE_TTC;
}

FS_FontFileType FS_TrueTypeCollection::getFaceFileType(int face) const
{
    const FS_SfntFace* f = face >= 0 && face < getFaceCount() ? faces_[size_t(face)].get() : nullptr;
    return f && f->hasCffOutlines() ? FS_FILETYPE_OPENTYPE_CID : FS_FILETYPE_TTC;
}

unsigned short FS_TrueTypeCollection::getStringID(unsigned short glyph, int face)
{
    const FS_CffData* cff = loadedCffOf(face);
    return cff ? cff->getGlyphCode(glyph) : 0;
}

CffCharset* FS_TrueTypeCollection::getCIDCharset(int face)
{
    return const_cast<FS_CffData*>(loadedCffOf(face));
}

bool FS_TrueTypeCollection::getCIDSystemInfo(FS_CIDSystemInfo& out, int face)
{
    return cffSystemInfoOf(face, out);
}

bool FS_TrueTypeCollection::getEmbedFont(
    const std::vector<unsigned short>& glyphs, KwMemStream& out, int face)
{
    FS_SfntFace* f = sfntFace(face);
    if (f && f->hasCffOutlines())
        return writeCffProgramOf(face, glyphs, out);
    return FS_SfntFont::getEmbedFont(glyphs, out, face);
}

int FS_TrueTypeCollection::getFaceCount() const
{
    return static_cast<int>(faces_.size());
}

FS_SfntFace* FS_TrueTypeCollection::sfntFace(int face)
{
    if (face < 0 || face >= getFaceCount())
        return nullptr;
    return faces_[size_t(face)].get();
}

bool FS_TrueTypeCollection::parseFont(KwError* error, std::istream* stream)
{
    if (!stream)
        return false;
    FS_CollectionHeader header;
    FS_TableError err;
    if (!header.read(*stream, err)) {
        reportTableError(error, err);
        return false;
    }
    return readFacesAt(std::vector<uint64_t>(header.offsets().begin(), header.offsets().end()),
                       error, *stream);
}

bool FS_TrueTypeCollection::readFacesAt(const std::vector<uint64_t>& offsets, KwError* error,
                                        std::istream& stream)
{
    // All face objects are created before the first is read, which is why the count is complete
    // even when reading stops early.
    faces_.clear();
    faces_.reserve(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        faces_.push_back(std::make_unique<FS_SfntFace>());
    bool ok = true;
    for (size_t i = 0; ok && i < faces_.size(); ++i) {
        // An earlier read may have left the stream in a failed state, in which seekg would not
        // move it.
        stream.clear();
        stream.seekg(static_cast<std::streamoff>(offsets[i]), std::ios::beg);
        ok = readFace(*faces_[i], getFontFileType(), error, stream);
    }
    // The old handles are closed before assign overwrites the slots; otherwise the pointers would
    // be lost and the faces leaked.
    closeFTFaces();
    ftFaces_.assign(faces_.size(), nullptr);
    return ok;
}

bool FS_TrueTypeCollection::getFontStream(KwMemStream& out, int face)
{
    FS_SfntFace* f = sfntFace(face);
    if (f && f->hasCffOutlines())
        return copyCffTableOf(face, out);
    return f && writeFaceFont(*f, out);
}

FT_FaceRec_* FS_TrueTypeCollection::getFTFace(int face)
{
    // ftFaces_ is sized only at the end of readFacesAt, so its length is checked apart from that
    // of faces_.
    if (!sfntFace(face) || size_t(face) >= ftFaces_.size())
        return nullptr;
    if (ftFaces_[size_t(face)])
        return ftFaces_[size_t(face)];
    // Every face is made with the library of the first one.
    std::shared_ptr<FT_LibraryRec_> library = ftLibrary_;
    FS_FontCatalog* catalog = FS_FontCatalog::current();
    if (!library && catalog)
        library = catalog->getFreeTypeLibraryRef();
    if (!library)
        return nullptr;
    // Narrow paths are UTF-8 on this platform.
    std::string path;
    getFileUri().getLocalPath().toUTF8String(path);
    FT_Face opened = nullptr;
    {
        std::lock_guard<std::mutex> hold(FS_FreeTypeLock());
        if (FT_New_Face(library.get(), path.c_str(), FT_Long(face), &opened) != 0)
            return nullptr;
    }
    // The handle and the library are stored only after a successful open, so a failure changes
    // neither.
    ftFaces_[size_t(face)] = opened;
    ftLibrary_ = std::move(library);
    return opened;
}

} // namespace KwFontService_NS
