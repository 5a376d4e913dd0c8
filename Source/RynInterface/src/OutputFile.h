#pragma once

#include <KwCommon/KwError.h>
#include <KwCommon/KwTempFile.h>

#include <unicode/unistr.h>

#include <sys/types.h>

#include <string>

namespace RynInterface {

// An output written under a temporary name beside its target and renamed
// onto it only when complete: a failed output leaves no partial file and
// keeps a file that was already there. A symbolic link is followed: the
// file it leads to is replaced, not the link. A target that exists and is
// no regular file (a character or block device, a FIFO, a socket) is
// written in place, never replaced. A regular file keeps its permissions;
// one that may not be written (no write permission for this process, or
// none for anybody) is refused.
class OutputFile {
public:
    // Makes the temporary file in the target's folder; throws KwError
    // (KWERR_IO or KWERR_TEMPFILE, "Cannot write output file: <target>
    // (<reason>)") when the target is refused or no file can be made.
    explicit OutputFile(const icu::UnicodeString& target);
    // Removes the temporary file unless committed.
    ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the output is written meanwhile (the target itself when it is
    // written in place).
    const std::string& path() const { return inPlace_ ? target_ : temp_.getFileName(); }
    icu::UnicodeString upath() const { return icu::UnicodeString::fromUTF8(path()); }
    // Makes an error that names the temporary file name the target instead,
    // as the caller knows it.
    void nameTarget(KwCommonNS::KwError& error) const;
    // Puts the complete output in place, with the permissions of the file
    // it replaces, else those a new file gets.
    void commit();

private:
    std::string requested_; // as the caller named it, for messages
    std::string target_; // with symbolic links followed
    bool inPlace_ = false;
    bool keepMode_ = false;
    mode_t mode_ = 0;
    KwCommonNS::KwTempFile temp_;
};

} // namespace RynInterface
