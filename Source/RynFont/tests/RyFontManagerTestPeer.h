#pragma once

#include <RynFont/RyFontManager.h>

#include <KwCommon/KwObject.h>

namespace RynFont {

// Reaches the manager's settings that only the option setting files set,
// and its tables, for the tests.
class RyFontManagerTestPeer {
public:
    explicit RyFontManagerTestPeer(RyFontManager& m) : m_(m) {}

    bool& useWindowsAPI() { return m_.useWindowsAPI_; }
    bool& missingGlyphAll() { return m_.missingGlyphAll_; }
    bool hasOtherFontFolders() const { return m_.hasOtherFontFolders_; }
    bool hasFontFolderList() const { return m_.hasFontFolderList_; }
    const UnicodeString& systemFontsFolder() const { return m_.systemFontsFolder_; }
    size_t fontCacheSize() const { return m_.fontCache_.size(); }
    size_t familyExistenceSize() const { return m_.familyExistence_.size(); }
    bool hasFamilyRecord(KwName family) const { return m_.familyExistence_.count(family) != 0; }
    const RyTextMetric* checkFontExists(KwName family) { return m_.checkFontExists(family); }
    const RyTextMetric* getFontMetric(KwName family) const { return m_.getFontMetric(family); }
    size_t familySelectCacheSize() const { return m_.familySelectCache_.size(); }
    const RyFontManager::Script2Fonts& genericFamilies() const { return m_.genericFamilies_; }
    const std::map<KwName, KwName>& fontAliases() const { return m_.fontAliases_; }
    bool hasAppendedGenericFamilies() const { return m_.appendedGenericFamilies_ != nullptr; }
    // The parsed families of a list, parsing it when new.
    std::vector<KwName> families(const UnicodeString& list) { return m_.cacheFontFamily(list)->families; }
    // The number of selections cached for a list (0 when it was never parsed).
    size_t selectedCount(const UnicodeString& list) const
    {
        auto found = m_.familySelectCache_.find(list);
        return found == m_.familySelectCache_.end() ? 0 : found->second.selected.size();
    }

private:
    RyFontManager& m_;
};

// A manager held by one reference, as the engine's settings hold it.
inline KwCommonNS::KwPtr<RyFontManager> makeManager(const RyFontManager* source = nullptr)
{
    return KwCommonNS::KwPtr<RyFontManager>(new RyFontManager(source));
}

inline KwName nameOf(const char16_t* text)
{
    return KwCommonNS::KwNameTable::getSharedNameEnum(UnicodeString(text));
}

} // namespace RynFont
