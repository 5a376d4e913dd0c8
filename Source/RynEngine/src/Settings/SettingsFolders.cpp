// Where the settings find and keep files: the per-user folder with the
// standard option setting file, the hyphenation dictionaries, the default
// HTML style sheet and the code tables, and the report of those in use.

#include <RynEngine/Settings/RySettings.h>

#include "Settings/EngineFolders.h"

#include <RynFont/RyFontManager.h>

#include <KwFontService/FS_FontService.h>

#include <KwCommon/KwDMCIStream.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace RynEngine {

namespace {

namespace fs = std::filesystem;

// The levels below the user's configuration folder.
constexpr const char* kAppDataLevels[] = { "Corvane", "Loomset", "6.0" };
constexpr char16_t kStdSettingsFile[] = u"OylSettings.xml";
constexpr char16_t kHyphenationFolder[] = u"hyphenation";
constexpr char16_t kDefaultCSSFile[] = u"html.css";
constexpr char16_t kCodeTableFolder[] = u"base2";

UnicodeString fromPath(const fs::path& p)
{
    return UnicodeString::fromUTF8(p.string());
}

fs::path toPath(const UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return fs::path(s);
}

// The user's configuration folder: $XDG_CONFIG_HOME when set and not
// empty, else ~/.config.
fs::path configHome()
{
    if (const auto xdg = environmentText("XDG_CONFIG_HOME"); xdg && !xdg->isEmpty())
        return toPath(*xdg);
    fs::path home;
    if (const auto h = environmentText("HOME"); h && !h->isEmpty()) {
        home = toPath(*h);
    } else {
        std::vector<char> buffer(16384);
        passwd entry {};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    return home / ".config";
}

bool exists(const fs::path& p, bool folder)
{
    std::error_code ec;
    return folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
}

// A path of the report, between angle brackets when it is not there.
UnicodeString reported(const fs::path& p, bool folder)
{
    UnicodeString text = fromPath(p);
    if (folder && !text.endsWith(u"/"))
        text.append(u'/');
    return exists(p, folder) ? text : u"<" + text + u">";
}

fs::path currentFolder()
{
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? fs::path() : p;
}

} // namespace

UnicodeString RySettings::getAppDataPath()
{
    fs::path folder = configHome();
    // A fresh account may have no configuration folder yet.
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const char* level : kAppDataLevels) {
        folder /= level;
        // An existing folder, or one that cannot be made, is no error: the
        // caller's file operations tell.
        std::error_code ec;
        fs::create_directory(folder, ec);
    }
    UnicodeString text = fromPath(folder);
    text.append(u'/');
    return text;
}

RyUri RySettings::getStdSettings()
{
    return RyUri(getAppDataPath() + kStdSettingsFile, KwUri::URISTR_FILEPATH);
}

UnicodeString RySettings::getHyphenDicPath() const
{
    if (!fs().hyphenDicPath_.isEmpty())
        return fs().hyphenDicPath_;
    if (const auto env = environmentText("OYL60_HYPDIC_PATH"))
        return *env;
    if (const fs::path p = findEngineDataFolder(kHyphenationFolder); !p.empty())
        return fromPath(p);
    return fromPath(currentFolder());
}

void RySettings::setCodeTablePath()
{
    if (const auto env = environmentText("OYL60_DMC_TBLPATH")) {
        KwDMCIStream::setDMCTablePath(*env);
        return;
    }
    fs::path p = findEngineDataFolder(kCodeTableFolder);
    if (p.empty())
        p = engineDataPath(kCodeTableFolder);
    KwDMCIStream::setDMCTablePath(fromPath(p));
}

UnicodeString RySettings::getSystemFiles() const
{
    UnicodeString out;
    const UnicodeString fontConfig = getFontManager()->getFontConfigFileName();
    if (!fontConfig.isEmpty()) {
        out += u"font-config: " + fontConfig + u"\n";
    } else if (const UnicodeString servicePath = KwFontService_NS::FS_GetFontConfigPath(true);
               !servicePath.isEmpty()) {
        out += u"font-config: <" + servicePath + u">\n";
    }

    // The folder in use, or the engine's own when none is named.
    const UnicodeString dictionaries = getHyphenDicPath();
    fs::path hyphenation;
    if (!dictionaries.isEmpty()) {
        const RyUri uri(dictionaries, KwUri::URISTR_URI);
        hyphenation = toPath(uri.isFile() ? uri.getLocalPath() : dictionaries);
    } else {
        hyphenation = engineDataPath(kHyphenationFolder);
    }
    out += u"hyphenation dict: " + reported(hyphenation, true) + u"\n";

    const RyUri& css = getDefaultCSS();
    const fs::path cssPath = css.isEmpty() ? engineDataPath(kDefaultCSSFile)
        : css.isFile()                     ? toPath(css.getLocalPath())
                                           : toPath(css.toString());
    out += u"default html css: " + reported(cssPath, false) + u"\n";
    return out;
}

} // namespace RynEngine
