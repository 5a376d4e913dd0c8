/*
 * Builds the list of font folders from fixed paths and the environment, and walks a folder with
 * std::filesystem, using error codes so that a missing or unreadable folder does not throw.
 */
#include <OylPlatform/FontFolders.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace OylPlatform {

namespace {

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

std::vector<std::string> systemFontFolders()
{
    // MathJax's OpenType faces (fonts-mathjax) lie outside the font tree.
    std::vector<std::string> folders { "/usr/share/fonts/", "/usr/local/share/fonts/",
        "/usr/share/javascript/mathjax/fonts/HTML-CSS/TeX/otf/" };
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The XDG rules have a relative path ignored, so an unset, empty or relative value falls back
    // to HOME. With HOME=/home/u alone, the folders added are /home/u/.local/share/fonts/ and
    // /home/u/.fonts/.
    if (dataHome && *dataHome == '/')
        folders.push_back(withSlash(std::string(dataHome) + "/fonts"));
    else if (home && *home == '/')
        folders.push_back(withSlash(std::string(home) + "/.local/share/fonts"));
    if (home && *home == '/')
        folders.push_back(withSlash(std::string(home) + "/.fonts"));
    return folders;
}

const char* defaultFontFile()
{
    return "truetype/dejavu/DejaVuSans.ttf";
}

std::vector<std::string> listFolderFiles(const std::string& folder, bool recursive)
{
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path root(folder);
    auto visit = [&](const fs::directory_entry& entry) {
        // Kept apart from ec, which ends the loops below: an entry whose type cannot be read is
        // left out and the walk goes on.
        std::error_code fileEc;
        if (entry.is_regular_file(fileEc))
            files.push_back(entry.path().lexically_relative(root).string());
    };
    if (recursive) {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                            ec);
        // Tests ec first, since a failed open or step sets it; the files gathered until then are
        // still sorted and returned.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            visit(*it);
    } else {
        fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            visit(*it);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace OylPlatform
