#pragma once

// A folder of its own for the files of one test, removed afterwards, and
// reading a file whole.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

class ScratchDir {
public:
    // In the system's temporary folder ($TMPDIR, else /tmp).
    ScratchDir()
    {
        std::string name = (std::filesystem::temp_directory_path() / "oyltestXXXXXX").string();
        if (!mkdtemp(name.data()))
            throw std::filesystem::filesystem_error(
                "cannot make a scratch folder", name, std::error_code(errno, std::generic_category()));
        path_ = name;
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
