/*
 * Builds and owns the process-wide font catalog: a face table for configured faces and one for
 * fonts found by scanning, with the folder records, the FreeType library and the errors met.
 * instance() makes it in a fixed order: extension table, configuration, folders, registry lists,
 * EUDC. The extension table comes first because the scans drop files whose extension is not in it.
 * A scanned file goes through addFontFile, which detects its kind, creates and parses the font and
 * enters it in the scanned table. findFace asks the configured table before that one.
 */
#include "FS_FontCatalog.h"

#include "FS_FontServiceLock.h"
#include "FS_FontKinds.h"
#include "type1/FS_Type1AFM.h"

#include <KwCommon/KwLock.h>

#include <OylPlatform/FontFolders.h>
#include <OylPlatform/Registry.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unicode/uchar.h>

#include <atomic>
#include <istream>
#include <mutex>

namespace KwFontService_NS {

namespace {

// Owns the catalog through a plain pointer: instance and release change it under the font-service
// lock, while current reads it without, hence the acquire and release ordering.
std::atomic<FS_FontCatalog*> g_catalog { nullptr };

} // namespace

FS_FontCatalog::FS_FontCatalog() = default;

FS_FontCatalog::~FS_FontCatalog()
{
    // Folders first: fonts keep plain pointers to their records but never
    // use them once they are being released.
    folders_.clear();
    scanned_.clear();
    // Drops the catalog's share only: FT_Done_FreeType runs when the last holder of a reference
    // from getFreeTypeLibraryRef lets go.
    ftLibrary_.reset();
    errors_.clear();
}

FS_FontCatalog* FS_FontCatalog::current()
{
    return g_catalog.load(std::memory_order_acquire);
}

FS_FontCatalog* FS_FontCatalog::instance(FS_FontCatalog* target)
{
    // A target just gets its extension table and configuration: no folder is scanned and the
    // process's catalog is not replaced. A KwError goes to the target's own list and the answer is
    // null.
    if (target) {
        try {
            target->fillExtensionTable();
            target->loadFontConfig();
            return target;
        } catch (const KwError& e) {
            target->addError(e);
            return nullptr;
        }
    }

    KwCommonNS::KwMutex hold(FS_FontServiceLock());
    if (FS_FontCatalog* existing = current())
        return existing;
    auto catalog = std::make_unique<FS_FontCatalog>();
    // The catalog is the process's from here on, so that the fonts made
    // while it is built can read its settings.
    g_catalog.store(catalog.get(), std::memory_order_release);
    try {
        catalog->fillExtensionTable();
        catalog->loadFontConfig();
    } catch (...) {
        // Cleared before unwinding deletes the catalog, so current() cannot answer a dead object
        // and the next call builds afresh.
        g_catalog.store(nullptr, std::memory_order_release);
        throw;
    }
    // From here on the catalog stays, whatever the later steps meet.
    FS_FontCatalog* built = catalog.release();
    try {
        built->scanFontFolders();
        if (built->windowsRegistry_) {
            built->readRegistryFontList(u"Fonts");
            built->readRegistryFontList(u"Type 1 Installer\\Type 1 Fonts");
        }
        built->buildEudc();
    } catch (const KwError& e) {
        // A failing step skips the ones after it: if the folder scan throws, the registry and EUDC
        // steps do not run, but the fonts found so far stay.
        built->addError(e);
    }
    return built;
}

void FS_FontCatalog::release()
{
    KwCommonNS::KwMutex hold(FS_FontServiceLock());
    // Declared after hold, so it is destroyed first: the catalog goes while the lock is still
    // taken. Pointers got from instance or current are dead afterwards.
    std::unique_ptr<FS_FontCatalog> old(g_catalog.exchange(nullptr));
}

void FS_FontCatalog::fillExtensionTable()
{
    extensions_ = { { u".afm", FS_FILETYPE_AFM },      { u".pfm", FS_FILETYPE_PFM },
                    { u".ttf", FS_FILETYPE_TRUETYPE }, { u".ttc", FS_FILETYPE_TTC },
                    { u".otf", FS_FILETYPE_OPENTYPE }, { u".dfont", FS_FILETYPE_DFONT } };
}

FS_FaceRef FS_FontCatalog::findFace(const UnicodeString& name, const FS_FaceStyle& wanted,
                                    bool* inConfigured)
{
    // matchFace fills missing styles, so a configured family with one regular face answers a bold
    // italic request too, and the scanned table is not asked for that name.
    FS_FaceRef configured = configured_.findFace(name, wanted);
    if (configured) {
        if (inConfigured)
            *inConfigured = true;
        return configured;
    }
    if (inConfigured)
        *inConfigured = false;
    return scanned_.findFace(name, wanted);
}

FS_FontFileType FS_FontCatalog::fileKindOf(const UnicodeString& extension, bool unknownIsTrueType,
                                           std::istream* stream) const
{
    auto it = extensions_.find(extension);
    int kind = it != extensions_.end() ? it->second
                                       : (unknownIsTrueType ? FS_FILETYPE_TRUETYPE : 0);
    // The content corrects the extension between the two outline kinds: a .ttf with CFF data
    // becomes OPENTYPE, a .otf without it TRUETYPE. A kind of 0 stays 0 whatever the content.
    if (stream) {
        bool otto = isOpenTypeCffData(*stream);
        if (kind == FS_FILETYPE_TRUETYPE && otto)
            kind = FS_FILETYPE_OPENTYPE;
        else if ((kind == FS_FILETYPE_OPENTYPE || kind == FS_FILETYPE_OPENTYPE_CID) && !otto)
            kind = FS_FILETYPE_TRUETYPE;
    }
    return static_cast<FS_FontFileType>(kind);
}

KwCommonNS::KwPtr<FS_BaseFont> FS_FontCatalog::createFontObject(const KwUri& file,
                                                                FS_FontFolder* folder,
                                                                FS_FontFileType kind)
{
    try {
        return makeFontObject(file, folder, kind);
    } catch (...) {
        return nullptr;
    }
}

FS_BaseFont* FS_FontCatalog::addFontFile(FS_FontFolder& folder, const FS_FileName& file,
                                         bool eudcFile, const UnicodeString& path)
{
    KwUri uri(folder, path.isEmpty() ? file.name() : path, KwUri::URISTR_FILEPATH);
    std::unique_ptr<std::istream> stream = uri.getIStream(nullptr, nullptr, false);
    if (!stream)
        return nullptr;
    FS_FontFileType kind = fileKindOf(file.extension(), eudcFile, stream.get());
    KwCommonNS::KwPtr<FS_BaseFont> font = createFontObject(uri, &folder, kind);
    if (!font)
        return nullptr;
    // A metrics file is read in full at the font's first use: the catalog
    // needs its header only.
    if (auto* afm = KwCommonNS::kw_cast<FS_Type1AFM>(font.get()))
        afm->readHeaderOnlyAtParse();
    KwError error;
    bool parsed = font->parseFont(&error, stream.get());
    if (error.getErrorCode() != 0)
        addError(error);
    if (!parsed)
        return nullptr;
    // The table's counted reference keeps the font alive after the local one goes, so the plain
    // pointer returned stays good as long as the table holds the font.
    scanned_.appendFont(font);
    if (!eudcFile)
        scanned_.registerFont(font);
    return font;
}

std::shared_ptr<FT_LibraryRec_> FS_FontCatalog::getFreeTypeLibraryRef()
{
    // Font objects of several threads may ask for it at once.
    std::lock_guard<std::mutex> hold(FS_FreeTypeLock());
    // A failed FT_Init_FreeType leaves the pointer empty: the caller gets null and the next call
    // tries again.
    if (!ftLibrary_) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0)
            ftLibrary_.reset(library, [](FT_Library l) { FT_Done_FreeType(l); });
    }
    return ftLibrary_;
}

FS_FontFolder* FS_FontCatalog::findFolder(const FS_FontFolder& folder) const
{
    const UnicodeString text = folder.toString();
    for (const auto& f : folders_)
        if (f->toString().caseCompare(text, U_FOLD_CASE_DEFAULT) == 0)
            return f.get();
    return nullptr;
}

FS_FontFolder& FS_FontCatalog::appendFolder(const FS_FontFolder& folder)
{
    // Each record has its own allocation, so its address holds while the vector grows; fonts keep
    // plain pointers to it.
    folders_.push_back(std::make_unique<FS_FontFolder>(folder));
    return *folders_.back();
}

void FS_FontCatalog::scanFontFolders()
{
    for (size_t i = 0; i < folders_.size(); ++i) {
        FS_FontFolder& folder = *folders_[i];
        std::string local;
        folder.getLocalPath().toUTF8String(local);
        for (const std::string& relative :
             OylPlatform::listFolderFiles(local, folder.isRecursive())) {
            UnicodeString path = UnicodeString::fromUTF8(relative);
            FS_FileName name(KwUri(path, KwUri::URISTR_FILEPATH).getFileName());
            if (extensions_.find(name.extension()) == extensions_.end())
                continue;
            if (folder.isExcluded(name))
                continue;
            addFontFile(folder, name, false, path);
        }

        // Groups run after the folder's own files, because a group's file must already be in the
        // scanned table; one that sits just in a later folder is skipped.
        for (const FS_FontAliasGroup& group : folder.aliasGroups()) {
            const auto& files = scanned_.fileNameMap();
            auto entry = files.find(group.file.lower());
            if (entry == files.end())
                continue;
            // The entry's first face: the lightest, upright before italic.
            FS_FaceRef ref = entry->second.begin()->second;
            ref.face = group.faceIndex;
            for (const FS_FontAlias& alias : group.aliases) {
                // A weight of -1 means 400, and italic counts just when it is 1: weight -1 with
                // italic 0 gives 400 upright.
                FS_FaceStyle style(alias.weight == -1 ? 400 : alias.weight, alias.italic == 1);
                FS_NormalizedName name(alias.familyName);
                // Goes to the configured table, so the alias wins over a scanned font of the same
                // name. The name is its own alternate, which records no alias entry.
                configured_.registerFontNames(name, name, ref, style);
            }
        }
    }
}

void FS_FontCatalog::readRegistryFontList(const UnicodeString& subkey)
{
    UnicodeString key(u"software\\microsoft\\windows nt\\currentversion\\");
    key += subkey;
    auto values = OylPlatform::readLocalMachineKey(
        std::u16string(key.getBuffer(), static_cast<size_t>(key.length())));
    if (!values)
        return;
    for (const auto& value : *values) {
        if (value.type != OylPlatform::REG_SZ && value.type != OylPlatform::REG_MULTI_SZ)
            continue;
        std::u16string data = value.data;
        // In the list of installed Type 1 fonts a value is a type letter and
        // its terminator, then the metrics file's path.
        if (value.type == OylPlatform::REG_MULTI_SZ)
            data = data.size() > 2 ? data.substr(2) : std::u16string();
        data = data.substr(0, data.find(u'\0'));
        KwUri uri(UnicodeString(data.data(), static_cast<int32_t>(data.size())),
                  KwUri::URISTR_URI);
        if (!uri.isAbsolute() || !uri.isFile() || !uri.isFileExists())
            continue;
        FS_FontFolder folder(uri.getBaseString());
        FS_FileName name(uri.getFileName());
        if (extensions_.find(name.extension()) == extensions_.end())
            continue;
        // Reusing a known record applies its exclusions here too. A new one is added after the
        // folder scan has ended, so just the listed file is taken from it, not the rest of the
        // folder.
        FS_FontFolder* f = findFolder(folder);
        if (!f)
            f = &appendFolder(folder);
        if (!f->isExcluded(name))
            addFontFile(*f, name, false);
    }
}

UnicodeString getSystemFontsFolder()
{
    // The first system font folder that holds the default font file; else
    // the first one, as the fonts-folder query would report it.
    const auto folders = OylPlatform::systemFontFolders();
    for (const auto& folder : folders) {
        KwUri dir(UnicodeString::fromUTF8(folder), KwUri::URISTR_FILEPATH);
        KwUri candidate(dir, UnicodeString::fromUTF8(OylPlatform::defaultFontFile()),
                        KwUri::URISTR_FILEPATH);
        if (candidate.isFileExists())
            return UnicodeString::fromUTF8(folder);
    }
    // Empty when the platform reports no font folder at all.
    return folders.empty() ? UnicodeString() : UnicodeString::fromUTF8(folders.front());
}

} // namespace KwFontService_NS
