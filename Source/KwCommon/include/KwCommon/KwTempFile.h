#pragma once

#include <KwCommon/KwExport.h>

#include <string>

namespace KwCommonNS {

// Temporary files. A name is made from a folder, a prefix and an extension
// ("<folder>/<prefix>XXXXXX<extension>", six random characters), and the
// file is created at once, exclusively and readable by its owner only, so
// no other process can take or plant the name. The folder is the given one,
// else $TMPDIR, else "/tmp".
//
// A KwTempFile owns the file it names and removes it when it is destroyed
// or given another name. Every name made or held here is also kept in a
// process-wide list; files still on it when the process exits are removed
// then. Names are narrow (UTF-8) file-system paths.
class KWCOMMON_API KwTempFile {
public:
    KwTempFile() = default;
    ~KwTempFile();
    KwTempFile(const KwTempFile&) = delete;
    KwTempFile& operator=(const KwTempFile&) = delete;

    // Removes the file held so far and makes a new one; answers its name.
    // Null texts stand for none. Throws KwError (KWERR_TEMPFILE) when no
    // file can be made.
    const std::string& setFileName(const char* folder, const char* prefix, const char* extension);
    // Removes the file held so far and takes fullName over: it is removed
    // when this object is destroyed.
    void setFileName(const std::string& fullName);
    const std::string& getFileName() const { return name_; }
    // Gives the file up: answers its name, and neither this object nor the
    // exit-time clean-up removes it any more.
    std::string releaseFileName();
    // Removes the file now; true when there was one to remove.
    bool remove();

    // Makes a new temporary file (as setFileName) that is removed when the
    // process exits, and answers its name; empty when none can be made.
    static std::string getTempFile(const char* folder, const char* prefix, const char* extension);
    // True when path is a temporary file of this process not yet removed or
    // released.
    static bool isTempFile(const std::string& path);

    // Makes termination signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT; SIGPIPE,
    // SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF where
    // nothing handles them yet) and crashes (SIGSEGV, SIGBUS, SIGFPE,
    // SIGILL, SIGABRT; SIGSYS where nothing handles it) remove the
    // temporary files of the process before the signal takes its course
    // (the disposition found before is restored and the signal raised
    // again; ignored signals stay ignored). For programs: a library leaves
    // the process's signals to its host. Calls after the first do nothing.
    static void removeOnFatalSignals();
    // Removes every temporary file still held; safe in a signal handler
    // (no lock, no allocation). The names stay listed.
    static void removeAllFromSignalHandler();

private:
    std::string name_;
};

} // namespace KwCommonNS
