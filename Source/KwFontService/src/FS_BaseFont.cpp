/*
 * Ties a font object to its file and its folder's settings, and opens its FreeType face on first
 * demand. The constructor looks the settings up once, and copyFileConfigTo later passes on that
 * same pointer. getFTFace keeps the face together with a reference to the library that made it,
 * and the destructor gives the face back.
 */
#include <KwFontService/FS_BaseFont.h>

#include "FS_FontCatalog.h"
#include "FS_FontServiceLock.h"

#include <KwFontService/FS_FontFolder.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <utility>

namespace KwFontService_NS {

FS_BaseFont::FS_BaseFont(const KwUri& file, FS_FontFolder* folder)
    : file_(std::make_unique<KwUri>(file)), folder_(folder)
{
    if (folder_)
        fileConfig_ = folder_->findFileConfig(FS_FileName(file_->getFileName()));
}

FS_BaseFont::~FS_BaseFont()
{
    if (ftFace_) {
        // Members are destroyed after this body, so ftLibrary_ still holds the library while the
        // face is released.
        std::lock_guard<std::mutex> hold(FS_FreeTypeLock());
        FT_Done_Face(ftFace_);
    }
}

KwError* FS_BaseFont::makeFontError(KwError* error, FS_ERROR code,
                                    const UnicodeString& detail) const
{
    UnicodeString message = FS_FontErrorText(code, detail);
    message += u'\n';
    message += file_->getLocalPath();
    *error = KwError(code, message);
    return error;
}

void FS_BaseFont::copyFileConfigTo(FS_NewTextMetricEx& metrics) const
{
    metrics.fileConfig = fileConfig_;
}

FT_FaceRec_* FS_BaseFont::getFTFace(int)
{
    if (ftFace_)
        return ftFace_;
    FS_FontCatalog* catalog = FS_FontCatalog::current();
    std::shared_ptr<FT_LibraryRec_> library;
    if (catalog)
        library = catalog->getFreeTypeLibraryRef();
    if (!library)
        return nullptr;
    // Narrow paths are UTF-8 on this platform.
    std::string path;
    file_->getLocalPath().toUTF8String(path);
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> hold(FS_FreeTypeLock());
        // Opens face 0 whatever index was asked for. A failure stores nothing, so the next call
        // tries again.
        if (FT_New_Face(library.get(), path.c_str(), 0, &face) != 0)
            return nullptr;
    }
    ftFace_ = face;
    ftLibrary_ = std::move(library);
    return ftFace_;
}

} // namespace KwFontService_NS
