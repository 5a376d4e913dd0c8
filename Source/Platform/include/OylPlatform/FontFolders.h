#pragma once

#include <OylPlatform/OylPlatformExport.h>

#include <string>
#include <vector>

// Where the system keeps its fonts, and the listing of a font folder.
namespace OylPlatform {

// The system font folders, most general first: /usr/share/fonts,
// /usr/local/share/fonts, MathJax's OpenType faces
// (/usr/share/javascript/mathjax/fonts/HTML-CSS/TeX/otf), then the user's
// font folders
// ($XDG_DATA_HOME/fonts, default ~/.local/share/fonts, and ~/.fonts).
// Each path ends with '/'. Folders are listed whether they exist or not.
OYLPLATFORM_API std::vector<std::string> systemFontFolders();

// The file that marks a usable system font folder, relative to the first
// system font folder (a font that Debian's fonts-dejavu-core installs).
OYLPLATFORM_API const char* defaultFontFile();

// The regular files of a folder (symbolic links to files included), as
// paths relative to the folder, sorted by path so that the order is stable
// as on systems whose listings are sorted. With recursive set, the files of
// every subfolder are included (symbolic links to folders are not
// followed, so a cycle cannot arise). A folder that cannot be listed gives
// an empty list; entries that cannot be read are passed over.
OYLPLATFORM_API std::vector<std::string> listFolderFiles(const std::string& folder, bool recursive);

} // namespace OylPlatform
