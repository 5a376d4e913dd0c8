#pragma once

// Environment variables and files beside the engine, set up for one test
// and put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace RynEngine {

// Sets or unsets the variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// A file or folder of that name beside the program that holds the engine's
// code (the test program links the engine's objects), removed at the end.
class BesideEngine {
public:
    BesideEngine(const char* name, bool folder)
        : path_(std::filesystem::read_symlink("/proc/self/exe").parent_path() / name)
    {
        if (folder)
            std::filesystem::create_directory(path_);
        else
            std::ofstream(path_) << "p { margin: 0 }\n";
    }
    ~BesideEngine()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    BesideEngine(const BesideEngine&) = delete;
    BesideEngine& operator=(const BesideEngine&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace RynEngine
