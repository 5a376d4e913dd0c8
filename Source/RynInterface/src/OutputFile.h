#pragma once

#include <KwCommon/KwTempFile.h>

#include <unicode/unistr.h>

#include <string>

namespace RynInterface {

// An output written under a temporary name beside its target and renamed
// onto it only when complete: a failed output leaves no partial file and
// keeps a file that was already there.
class OutputFile {
public:
    // Makes the temporary file in the target's folder; throws KwError when
    // it cannot be made.
    explicit OutputFile(const icu::UnicodeString& target);
    // Removes the temporary file unless committed.
    ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the output is written meanwhile.
    const std::string& path() const { return temp_.getFileName(); }
    icu::UnicodeString upath() const { return icu::UnicodeString::fromUTF8(temp_.getFileName()); }
    // Puts the complete output in place, with the permissions a new file
    // gets.
    void commit();

private:
    std::string target_;
    KwCommonNS::KwTempFile temp_;
};

} // namespace RynInterface
