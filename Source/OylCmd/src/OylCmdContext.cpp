// The command line's context, one run with its timing lines, the
// program's own errors and the program entry with its run loop.
#include <OylCmd/OylCmd.h>

#include <RynGdiCtl/RenderPRN.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwTempFile.h>

#include "Utf8.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace RynCommand {

namespace {

// Carries the command from its arguments to its exit code. runOylCmd fills a context through
// parseArguments, then runs that context once, or for another loop count builds and runs a new one
// for each pass. run puts the optional timing lines around the formatting and closes the progress
// line. A KwError that leaves parsing or a run is caught in runOylCmd, which prints it and then
// the result line.
std::string ctimeText(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    // The C library's text, with its own line feed.
    char buffer[64];
    return ctime_r(&t, buffer) ? buffer : "\n";
}

} // namespace

// The count is cut to 32 bits and wraps after about 49.7 days, so only differences between two
// counts mean anything. The steady clock keeps them free of changes to the system time.
uint32_t tickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// From one minute on the milliseconds are dropped, not rounded: 125500 gives "2 min 5 sec".
std::string elapsedText(uint32_t ms)
{
    char text[128];
    if (ms < 60000)
        std::snprintf(text, sizeof text, "%d.%03d seconds", static_cast<int>(ms / 1000), static_cast<int>(ms % 1000));
    else
        std::snprintf(text, sizeof text, "%d min %d sec", static_cast<int>(ms / 1000 / 60),
            static_cast<int>(ms / 1000 % 60));
    return text;
}

OylCmdContext::OylCmdContext()
{
    // The message callback finds its mode and progress flag through this pointer, so the context
    // must stay at its address as long as ifObject can report.
    ifObject.owner = this;
    ifObject.setOnMessageProcPrivate(&cmdMessageProc);
}

OylCmdContext::~OylCmdContext() = default;

// Any mode but 1 gets standard error, 0 included, so code that must stay silent in mode 0 has to
// test for it.
std::ostream& OylCmdContext::streamFor(int32_t mode)
{
    return mode == 1 ? std::cout : std::cerr;
}

bool OylCmdContext::messageStreamIsTerminal() const
{
    // Makes the same choice as streamFor; the two must change together.
    return isatty(messageMode == 1 ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void OylCmdContext::raiseError(int32_t code, const UnicodeString& detail1, const UnicodeString& detail2)
{
    UnicodeString text;
    switch (code) {
    case 36865:
        text = u"Parameter error";
        break;
    case 36866:
        text = u"Cannot transform to FO";
        break;
    case 36867:
        text = u"Printing error";
        break;
    default:
        text = u"Unknown error";
    }
    // Empty details are skipped. The details "-D" and "Unknown parameter" give "Parameter error :
    // -D : Unknown parameter".
    if (!detail1.isEmpty())
        text += UnicodeString(u" : ") + detail1;
    if (!detail2.isEmpty())
        text += UnicodeString(u" : ") + detail2;
    KwError(code, text).throwFatalError();
    // The command line's codes are fatal: never reached.
    throw KwError(code, text);
}

bool OylCmdContext::run()
{
    refuseUnbuilt();
    std::ostream& out = messageStream();
    if (timing) {
        startTime = static_cast<int64_t>(std::time(nullptr));
        startTick = tickCount();
        if (messageMode != 0)
            out << "start  : " << ctimeText(startTime) << '\n';
    }
    ifObject.execute(false);
    // Ends the progress line before the end time is written, which would otherwise run on in the
    // same line.
    if (progressBar)
        progress.finish(out, messageStreamIsTerminal());
    if (timing) {
        endTime = static_cast<int64_t>(std::time(nullptr));
        elapsedTicks = tickCount();
        if (messageMode != 0) {
            out << "end    : " << ctimeText(endTime) << '\n';
            // Unsigned subtraction stays right across one wrap of the count: start 4294967000 and
            // end 704 give 1000.
            elapsedTicks -= startTick;
            out << "process time is : " << elapsedText(elapsedTicks) << '\n';
        }
    }
    out.flush();
    return true;
}

void OylCmdContext::printVersion()
{
    std::ostream& out = messageStream();
    out << "OylCmd : " << utf8(RynInterface::RynIfObject::getVersionString()) << '\n'
        << "OylCmd : " << utf8(RynInterface::RynIfObject::getCopyrightString()) << '\n';
    // The files the settings use, a line each.
    const std::string files = utf8(ifObject.getFormatter()->getSettings()->getSystemFiles());
    // Stopping at the size means that a closing line feed adds no empty line, and an empty text
    // prints nothing.
    for (size_t from = 0; from < files.size();) {
        const size_t lf = files.find('\n', from);
        const size_t end = lf == std::string::npos ? files.size() : lf;
        out << "OylCmd : " << files.substr(from, end - from) << '\n';
        from = end + 1;
    }
    out.flush();
}

void OylCmdContext::printPrinterInformation()
{
    // No printer can be reached on this platform: asking for one reports
    // the render layer's error, and nothing more is printed.
    try {
        UnicodeString name = ifObject.getActualPrinterName();
        int32_t first = 1;
        int32_t last = 0;
        int32_t copies = 1;
        bool collate = false;
        if (void* device = RynGdiCtl::RenderPRN::getPrinterDevice(
                name, nullptr, first, last, copies, &collate, true, nullptr)) {
            // A non-null device belongs to this method, which releases it with free.
            std::free(device);
            messageStream() << "Device Name: \"" << utf8(name) << "\"\n";
        }
    } catch (const KwError& error) {
        printError(messageMode, false, error);
    }
}

int runOylCmd(int argc, const char* const* argv)
{
    bool success = false;
    bool parsed = true;
    // Until the arguments are parsed, an error goes to standard error with no line feed before it.
    int32_t mode = 2;
    bool lineEndFirst = false;
    // An interrupted or crashed run leaves no partial output beside its
    // target.
    KwCommonNS::KwTempFile::removeOnFatalSignals();
    try {
        auto first = std::make_unique<OylCmdContext>();
        first->ifObject.checkLibVersion();
        if (!first->parseArguments(argc, argv)) {
            // A parse that answers false ends with exit code 1 and no result line.
            parsed = false;
        } else {
            // Copied because the context is destroyed before the catch block runs, which still
            // needs both values.
            mode = first->messageMode;
            lineEndFirst = first->progressBar;
            if (first->loopCount == 1) {
                success = first->run();
            } else {
                for (int32_t i = 1; i <= first->loopCount; ++i) {
                    std::cout << "LOOP:" << i << std::endl;
                    success = false;
                    auto context = std::make_unique<OylCmdContext>();
                    // Each pass parses the same arguments again, so it starts with none of the
                    // settings or counts of the pass before.
                    context->parseArguments(argc, argv);
                    success = context->run();
                }
            }
            // Read before the reset, which destroys the object that holds the count.
            const long pages = first->ifObject.getFormattedPages();
            first.reset();
            printResult(success, mode, lineEndFirst, pages);
            return success ? 0 : 1;
        }
    } catch (const KwError& error) {
        printError(mode, lineEndFirst, error);
        success = false;
    }
    // An error thrown while parsing leaves parsed true, so the "stopped by error" line follows its
    // message too.
    if (parsed)
        printResult(success, mode, lineEndFirst, 0);
    return success ? 0 : 1;
}

} // namespace RynCommand
