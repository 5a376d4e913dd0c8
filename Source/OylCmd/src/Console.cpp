// Message blocks, result lines and the progress bar on the console.
#include <OylCmd/OylCmd.h>

#include "Utf8.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace RynCommand {

namespace {

// Writes message blocks and result lines to the stream a message mode selects, and drops them in
// mode 0. A caught KwError goes through printError, which turns its code into a level from 0 to 4
// and hands over to printMessage. Messages raised during a run arrive through cmdMessageProc, and
// page reports go on to the progress display of the owning context. These callbacks receive only
// an interface object, so they reach their context through its owner field.
const char* levelLabel(int32_t level)
{
    switch (level) {
    case 1:
        return "INFO";
    case 2:
        return "WARNING";
    case 3:
        return "RECOVERABLE";
    case 4:
        return "FATAL";
    default:
        return nullptr;
    }
}

OylCmdContext* ownerOf(RynInterface::RynIfObject* object)
{
    // The cast is unchecked, so an object handed to these callbacks must be an OylCmdIfObject. A
    // null object gives null, and the report is then dropped.
    return object ? static_cast<OylCmdIfObject*>(object)->owner : nullptr;
}

} // namespace

void printMessage(int32_t mode, bool lineEndFirst, int32_t level, int32_t code, const UnicodeString& text)
{
    if (mode == 0)
        return;
    const char* label = levelLabel(level);
    // A level outside 1 to 4 has no label: level 2 gives "OylCmd :WARNING: ", level 0 gives
    // "OylCmd : ".
    const std::string prefix = label ? std::string(" :") + label + ": " : std::string(" : ");
    char codeText[32];
    // Decimal first, then hexadecimal: 36865 becomes "36865 (9001)".
    std::snprintf(codeText, sizeof codeText, "%d (%04X)", code, static_cast<unsigned>(code));
    std::ostream& out = OylCmdContext::streamFor(mode);
    // The progress line stays open on a terminal, so the block must first move to a fresh line.
    if (lineEndFirst)
        out << '\n';
    out << "OylCmd" << prefix << "Error Level : " << level << '\n';
    out << "OylCmd" << prefix << "Error Code  : " << codeText << '\n';
    const std::string all = utf8(text);
    size_t from = 0;
    // Each line of the text gets the prefix. An empty text still prints one prefixed line.
    for (;;) {
        const size_t lf = all.find('\n', from);
        out << "OylCmd" << prefix << all.substr(from, lf == std::string::npos ? std::string::npos : lf - from)
            << '\n';
        if (lf == std::string::npos)
            break;
        from = lf + 1;
    }
    out << '\n';
    out.flush();
}

void printError(int32_t mode, bool lineEndFirst, const KwError& error)
{
    const int32_t code = error.getErrorCode();
    int32_t level = 0;
    // Code 0 keeps level 0 and so prints without a label.
    if (code != 0) {
        switch (KwCommonNS::getErrorLevel(code)) {
        case KwCommonNS::KW_ERRLEVEL_WARNING:
            level = 2;
            break;
        case KwCommonNS::KW_ERRLEVEL_RECOVERABLE:
            level = 3;
            break;
        case KwCommonNS::KW_ERRLEVEL_INFO:
            level = 1;
            break;
        default:
            level = 4;
        }
    }
    printMessage(mode, lineEndFirst, level, code, error.getMessage());
}

void printResult(bool success, int32_t mode, bool lineEndFirst, long pages)
{
    if (mode == 0)
        return;
    std::ostream& out = OylCmdContext::streamFor(mode);
    if (success) {
        out << "OylCmd :Formatting finished normally";
        // A count of 0 leaves the total out.
        if (pages > 0)
            out << " :total " << pages << " page" << (pages > 1 ? "s" : "");
        out << '\n';
    } else {
        if (lineEndFirst)
            out << '\n';
        out << "OylCmd :Formatting stopped by error\n";
    }
    out.flush();
}

void cmdMessageProc(RynInterface::RynIfObject* object, RynIfErrorLevel level, long code, const char16_t* text)
{
    if (OylCmdContext* owner = ownerOf(object))
        printMessage(owner->messageMode, owner->progressBar, level, static_cast<int32_t>(code),
            UnicodeString(text));
}

int cmdFormatPageProc(RynInterface::RynIfObject* object, long page)
{
    if (OylCmdContext* owner = ownerOf(object))
        owner->progress.formatted(owner->messageStream(), owner->messageStreamIsTerminal(), page);
    return 0;
}

int cmdRenderPageProc(RynInterface::RynIfObject* object, long page, const unsigned char*, uint32_t, float, float)
{
    if (OylCmdContext* owner = ownerOf(object))
        owner->progress.rendered(owner->messageStream(), owner->messageStreamIsTerminal(), page);
    return 0;
}

} // namespace RynCommand
