/*
 * Sets up, copies and tears down the state that a font manager holds for its fonts, and keeps its
 * extra fonts and its error queue. Errors from appendFont, issueError and the font service go into
 * one queue, which popError empties oldest first. The queue, the family existence table and the
 * selection cache each have their own lock, and the code here takes these one after another, not
 * nested. The shared name table is referenced first and released last, because cached fonts and
 * names rely on it.
 */
#include <RynFont/RyFontManager.h>

#include <RynFont/RyFont.h>

#include <KwFontService/FS_ExtraFontManager.h>
#include <KwFontService/FS_FontService.h>

#include <OylPlatform/FontFolders.h>

#include <KwCommon/KwUri.h>

#include <mutex>
#include <vector>

namespace RynFont {

using KwCommonNS::KwLock;
using KwCommonNS::KwMutex;
using KwCommonNS::KwUri;

namespace {

// A folder in directory form and lower case, for the prefix test of the
// font folders.
UnicodeString folderKey(const UnicodeString& path)
{
    KwUri uri(path, KwUri::URISTR_FILEPATH);
    UnicodeString dir = uri.toDirectory(UnicodeString(u"\\"));
    // Both sides of the prefix test come through this function, so differences in case do not
    // matter.
    return dir.toLower();
}

} // namespace

// Without a source, the settings come from the font configuration and the system's font folders.
// With one, its settings, queued errors and known families are copied, but not its font and
// selection caches, which start empty.
RyFontManager::RyFontManager(const RyFontManager* source)
{
    KwCommonNS::KwNameTable::addRefSharedNameTable();
    if (!source) {
        fontConfigFileName_ = KwFontService_NS::FS_GetFontConfigPath(false);
        const std::vector<std::string> system = OylPlatform::systemFontFolders();
        if (!system.empty())
            systemFontsFolder_ = UnicodeString::fromUTF8(system.front());
        if (!fontConfigFileName_.isEmpty()) {
            const UnicodeString systemKey = folderKey(systemFontsFolder_);
            std::vector<UnicodeString> folders;
            hasFontFolderList_ = KwFontService_NS::FS_GetFontFoldPathVector(folders);
            for (const UnicodeString& folder : folders) {
                // One folder outside the system folder settles the flag. If the system folder is
                // c:\windows\fonts, a folder below it does not count, but d:\fonts does.
                if (!folderKey(folder).startsWith(systemKey)) {
                    hasOtherFontFolders_ = true;
                    break;
                }
            }
        }
        return;
    }
    useWindowsAPI_ = source->useWindowsAPI_;
    hasOtherFontFolders_ = source->hasOtherFontFolders_;
    hasFontFolderList_ = source->hasFontFolderList_;
    systemFontsFolder_ = source->systemFontsFolder_;
    fontConfigFileName_ = source->fontConfigFileName_;
    unitSize_ = source->unitSize_;
    defaultFontFamily_ = source->defaultFontFamily_;
    fallbackFontFamily_ = source->fallbackFontFamily_;
    genericFamilies_ = source->genericFamilies_;
    fontAliases_ = source->fontAliases_;
    missingFontLevel_ = source->missingFontLevel_;
    missingGlyphLevel_ = source->missingGlyphLevel_;
    missingGlyphAll_ = source->missingGlyphAll_;
    zerizevEnabled_ = source->zerizevEnabled_;
    alwaysCharacterByCharacter_ = source->alwaysCharacterByCharacter_;
    autoFallbackFont_ = source->autoFallbackFont_;
    fallbackGlyphLevel_ = source->fallbackGlyphLevel_;
    {
        // Each of the source's locks is held in a block of its own, so the copy never holds both
        // and no lock order arises. The settings above are read without a lock and must not change
        // meanwhile.
        KwMutex lock(source->errorLock_);
        errors_ = source->errors_;
    }
    {
        std::shared_lock lock(source->familyLock_);
        familyExistence_ = source->familyExistence_;
    }
    // Copies the table itself, not the pointer, so each manager owns its own and can reset it
    // independently.
    if (source->appendedGenericFamilies_)
        appendedGenericFamilies_ = std::make_unique<Script2Fonts>(*source->appendedGenericFamilies_);
}

RyFontManager::~RyFontManager()
{
    {
        KwMutex lock;
        extraFontManager_.reset();
    }
    appendedGenericFamilies_.reset();
    // The fonts go before the tables they point into.
    familySelectCache_.clear();
    // Goes together with the selection cache, as in clearError; neither may outlive the fonts
    // cleared next.
    lastSelection_.valid = false;
    fontCache_.clear();
    KwCommonNS::KwNameTable::releaseSharedNameTable();
}

void RyFontManager::initFont()
{
    KwFontService_NS::FontServiceOpen(nullptr);
}

// Returns the index of the new font, or -1 on failure. The extra font manager is made on first
// use.
int RyFontManager::appendFont(const RyUri& uri, const UnicodeString& name, FS_FontFileType type)
{
    if (!extraFontManager_) {
        KwMutex lock;
        if (!extraFontManager_)
            extraFontManager_ = std::make_unique<FS_ExtraFontManager>();
    }
    KwError error;
    const int index = extraFontManager_->appendFont(uri, name, type, &error);
    if (index == -1) {
        // Comes before pushError, so an error that is thrown here does not also end up in the
        // queue.
        error.throwFatalError();
        pushError(error);
    }
    return index;
}

int RyFontManager::getAppendedFontsCount() const
{
    return extraFontManager_ ? extraFontManager_->getFontsCount() : 0;
}

UnicodeString RyFontManager::getFontFaceName(int index) const
{
    return extraFontManager_ ? extraFontManager_->getFontFaceName(index) : UnicodeString();
}

// Drops all the appended fonts and the generic families that were appended.
void RyFontManager::deleteExtraFontManager()
{
    if (extraFontManager_) {
        const int count = extraFontManager_->getFontsCount();
        {
            std::unique_lock family(familyLock_);
            // The names are read from the extra font manager, so this has to happen before it is
            // reset. Without it, families that just went away would still be recorded as existing.
            for (int i = 0; i < count; ++i)
                familyExistence_.erase(KwCommonNS::KwNameTable::getSharedNameEnum(extraFontManager_->getFontFaceName(i)));
        }
        KwMutex lock;
        extraFontManager_.reset();
    }
    appendedGenericFamilies_.reset();
}

// Walks the six script maps through member pointers and is true as soon as one has an entry for
// the script. A new map in Script2Fonts has to be added to this list to be seen.
bool RyFontManager::checkScript2Fonts(const RyScript& script) const
{
    for (ScriptMap Script2Fonts::*member : { &Script2Fonts::serif, &Script2Fonts::sansSerif,
             &Script2Fonts::monospace, &Script2Fonts::cursive, &Script2Fonts::fantasy,
             &Script2Fonts::fallback }) {
        if ((genericFamilies_.*member).count(script))
            return true;
    }
    return false;
}

bool RyFontManager::setMissingGlyph(const RyFont* font, int codePoint)
{
    // The set's insert tells whether the code point is new for this font, so the result is true
    // the first time and false after that, until clearError(true) empties the record.
    return reportedMissingGlyphs_[font].insert(codePoint).second;
}

// --- Errors ----------------------------------------------------------------

void RyFontManager::pushError(const KwError& error)
{
    KwMutex lock(errorLock_);
    errors_.push_back(error);
}

KwError RyFontManager::popError()
{
    KwMutex lock(errorLock_);
    if (errors_.empty())
        return KwError();
    // Takes the oldest error, the same one getError shows without removing it. An empty queue
    // gives a default KwError in both.
    KwError error = errors_.front();
    errors_.pop_front();
    return error;
}

KwError RyFontManager::getError() const
{
    KwMutex lock(errorLock_);
    return errors_.empty() ? KwError() : errors_.front();
}

bool RyFontManager::hasError() const
{
    KwMutex lock(errorLock_);
    return !errors_.empty();
}

// With false, this just empties the queue, and what was already reported stays remembered. With
// true, missing glyphs and families can be reported anew.
void RyFontManager::clearError(bool forgetReported)
{
    {
        KwMutex lock(errorLock_);
        errors_.clear();
        if (!forgetReported)
            return;
        reportedMissingGlyphs_.clear();
    }
    // The lists reported as missing are parsed, and so reported, again.
    // (Not under the error lock: selection reports errors with its own
    // lock held.)
    KwMutex select(selectLock_);
    // Erases just the lists that were reported; other cached selections stay valid and need no new
    // parsing.
    for (const UnicodeString& families : reportedMissingFamilies_)
        familySelectCache_.erase(families);
    lastSelection_.valid = false;
    reportedMissingFamilies_.clear();
}

int RyFontManager::collectFontServiceError()
{
    KwMutex lock(errorLock_);
    // A call with a null error gives the number of errors, and the calls below fetch them by
    // index. A negative count skips the loop and is returned as 0.
    const int count = KwFontService_NS::FS_GetFontError(nullptr, 0);
    for (int i = 0; i < count; ++i) {
        KwError error;
        KwFontService_NS::FS_GetFontError(&error, i);
        errors_.push_back(error);
    }
    return count < 0 ? 0 : count;
}

void RyFontManager::issueError(RyFontError code, const UnicodeString& text)
{
    UnicodeString message;
    // Codes that share a message remain distinct through the code stored in the error. A missing
    // family Foo gives "Missing font family: 'Foo'" for both the warning and the information code.
    switch (code) {
    case RYFONT_ERR_CREATE_FONT:
    case RYFONT_WARN_UNREADABLE_FAMILY:
        message = UnicodeString(u"Create font error: ") + text;
        break;
    case RYFONT_ERR_SELECT_FONT:
        message = UnicodeString(u"Select font error: ") + text;
        break;
    case RYFONT_WARN_MISSING_FAMILY:
    case RYFONT_INFO_MISSING_FAMILY:
        message = UnicodeString(u"Missing font family: '") + text + u"'";
        break;
    case RYFONT_INFO_SCRIPT_FONT:
        message = UnicodeString(u"Cannot find script-font: ") + text;
        break;
    default:
        // The text argument is not used for codes without a case above.
        message = UnicodeString(u"Error on RynFont.");
        break;
    }
    KwError error(code, message, UnicodeString(), -1, -1, UnicodeString());
    error.throwFatalError();
    // Takes the error lock itself, and is not reached if the line before throws.
    pushError(error);
}

} // namespace RynFont
