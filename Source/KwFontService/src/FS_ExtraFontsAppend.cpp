#include "FS_ExtraFonts.h"

#include "FS_FontCatalog.h"
#include "FS_FontServiceLock.h"

#include <KwFontService/FS_FontError.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwLock.h>

#include <istream>
#include <memory>

namespace KwFontService_NS {

namespace {

// An append failure before a font object exists: the code's text, a line
// feed and the file's local path, with no location.
KwError appendError(FS_ERROR code, const KwUri& file)
{
    UnicodeString message = FS_FontErrorText(code, UnicodeString());
    message += u'\n';
    message += file.getLocalPath();
    return KwError(code, message);
}

} // namespace

int FS_ExtraFonts::appendFontFile(
    const KwUri& file, const UnicodeString& faceName, FS_FontFileType kind)
{
    KwCommonNS::KwMutex hold(FS_FontServiceLock());
    if (uris_.find(file) != uris_.end())
        throw appendError(FS_ERR_ALREADY_REGISTERED, file);
    std::unique_ptr<std::istream> stream = file.getIStream(nullptr, nullptr, false);
    if (!stream)
        throw appendError(FS_ERR_OPEN_FONT, file);
    if (kind == FS_FILETYPE_NONE) {
        // The extension table belongs to the catalog; an unknown extension
        // gives no kind and so no font object.
        UnicodeString extension = file.getExtension();
        extension.toLower();
        kind = FS_FontCatalog::instance()->fileKindOf(extension, false, stream.get());
    }
    KwCommonNS::KwPtr<FS_BaseFont> font = FS_FontCatalog::createFontObject(file, nullptr, kind);
    if (!font)
        throw appendError(FS_ERR_CREATE_FONT, file);

    KwError error;
    if (!font->parseFont(&error, stream.get())) {
        if (error.getErrorCode() == 0)
            font->makeFontError(&error, FS_ERR_APPEND_FONT_INFO, UnicodeString());
        throw error;
    }
    // The table's fonts are ready when they are found: no handle opens them.
    for (int face = 0; face < font->getFaceCount(); ++face) {
        if (!font->openFont(&error, face, stream.get()) && error.getErrorCode() != 0)
            throw error;
    }

    const int index = static_cast<int>(fonts_.size());
    appendFont(font);
    uris_.emplace(file, index);
    if (!faceName.isEmpty())
        font->setGivenFaceName(faceName);
    registerFont(font);
    return index;
}

} // namespace KwFontService_NS
