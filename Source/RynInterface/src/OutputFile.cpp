#include "OutputFile.h"

#include <KwCommon/KwError.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace RynInterface {

namespace {

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

} // namespace

OutputFile::OutputFile(const icu::UnicodeString& target)
{
    target.toUTF8String(target_);
    std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    if (folder.empty())
        folder = ".";
    try {
        temp_.setFileName(folder.c_str(), ".out", ".part");
    } catch (KwCommonNS::KwError& error) {
        // Name the output the caller asked for, not only the reason.
        error.setMessage(icu::UnicodeString::fromUTF8("Cannot write output file: " + target_ + " (")
            + error.getRawMessage() + u")");
        throw;
    }
}

void OutputFile::commit()
{
    const std::string from = temp_.getFileName();
    ::chmod(from.c_str(), 0666 & ~currentUmask());
    if (std::rename(from.c_str(), target_.c_str()) != 0)
        throw KwCommonNS::KwError(KwCommonNS::KWERR_IO,
            icu::UnicodeString::fromUTF8("Cannot write output file: " + target_));
    temp_.releaseFileName();
}

} // namespace RynInterface
