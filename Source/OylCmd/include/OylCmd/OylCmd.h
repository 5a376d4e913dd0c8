#pragma once

#include <OylCmd/ProgressDisplay.h>

#include <RynInterface/RynIfObject.h>

#include <KwCommon/KwError.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

namespace RynCommand {

using icu::UnicodeString;
using KwCommonNS::KwError;

class OylCmdContext;

// The interface object of one command line; the callbacks reach the
// command line's state through owner.
class OylCmdIfObject : public RynInterface::RynIfObject {
public:
    OylCmdContext* owner = nullptr;
};

// The state of one command line: where messages go, the progress bar, the
// page range, the number of runs, timing, and the interface object.
class OylCmdContext {
public:
    OylCmdContext();
    ~OylCmdContext();
    OylCmdContext(const OylCmdContext&) = delete;
    OylCmdContext& operator=(const OylCmdContext&) = delete;

    // Applies the arguments in order; false means do not run (usage,
    // version or printer information written). Argument errors throw.
    bool parseArguments(int argc, const char* const* argv);
    // One run with its timing lines; errors of the run are thrown.
    bool run();

    std::ostream& messageStream() const { return streamFor(messageMode); }
    static std::ostream& streamFor(int32_t mode);
    // Whether the message stream is a terminal (the progress display
    // rewrites its line in place there).
    bool messageStreamIsTerminal() const;
    // Raises one of the command line's own errors (always fatal).
    [[noreturn]] static void raiseError(int32_t code, const UnicodeString& detail1,
        const UnicodeString& detail2 = UnicodeString());
    void printUsage();
    void printVersion();
    void printPrinterInformation();

    bool setParam(int number, const UnicodeString& text);
    static UnicodeString makeFullPath(const UnicodeString& text);
    bool addFontAlias(const UnicodeString& text);
    bool addXsltParam(const UnicodeString& text);

    int32_t messageMode = 2;
    bool progressBar = false;
    int32_t startPage = 1;
    int32_t endPage = 0;
    int32_t loopCount = 1;
    int64_t startTime = 0;
    int64_t endTime = 0;
    uint32_t startTick = 0;
    uint32_t elapsedTicks = 0;
    bool timing = false;
    ProgressDisplay progress;
    OylCmdIfObject ifObject;

    // Options that ask for an output feature not built yet: the option as
    // written and the feature, by the setting it changes (a later option
    // for the same setting replaces or withdraws the request). A run with
    // any of them stops before formatting, so that no output claims a
    // protection or conformance it does not have.
    struct UnbuiltRequest {
        UnicodeString option;
        const char16_t* feature = nullptr;
    };
    std::map<std::u16string, UnbuiltRequest> unbuiltRequests;
    void noteUnbuilt(const std::u16string& setting, const UnicodeString& option, const char16_t* feature);
    // Raises the command line's error for the first request, if any, and
    // for an -encrypt that has nothing to protect.
    void refuseUnbuilt() const;
    // The -encrypt option as written, if given: with no password and no
    // restriction in the settings (command line and option files) it would
    // give a file without any protection.
    UnicodeString encryptOption;

private:
    UnicodeString stdOptionFile_;
};

// One message block: level, code and each line of the text.
void printMessage(int32_t mode, bool lineEndFirst, int32_t level, int32_t code, const UnicodeString& text);
void printError(int32_t mode, bool lineEndFirst, const KwError& error);
void printResult(bool success, int32_t mode, bool lineEndFirst, long pages);

// The interface object's callbacks.
void cmdMessageProc(RynInterface::RynIfObject* object, RynIfErrorLevel level, long code, const char16_t* text);
int cmdFormatPageProc(RynInterface::RynIfObject* object, long page);
int cmdRenderPageProc(RynInterface::RynIfObject* object, long page, const unsigned char* data, uint32_t size,
    float width, float height);

// The whole program: parse, run (once or -loop times), report; the exit
// code.
int runOylCmd(int argc, const char* const* argv);

// The current steady tick count in milliseconds (wraps round).
uint32_t tickCount();
// The elapsed-time text of the timing lines.
std::string elapsedText(uint32_t milliseconds);

} // namespace RynCommand
