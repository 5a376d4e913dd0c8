/*
 * Runs an external processor over files and turns the result into errors of this class. The
 * command template and the settings give the argument list, runProcess runs it, and each status
 * other than FINISHED is reported and ends the call. Success is judged by the output file, not by
 * the exit code.
 */
#include <RynTrans/RynTransFo.h>

#include "CommandTemplate.h"
#include "ExternalProcess.h"
#include "FilterOptions.h"

#include <fstream>

namespace RynTrans {

void RynTransFo::executeExternalXsltProcessor(const UnicodeString& document,
    const UnicodeString& styleSheet, const UnicodeString& output,
    const UnicodeString& command) const
{
    const FilterOptions options = readFilterOptions(settings_);
    const CommandLine line = developCommandParameter(
        document, styleSheet, output, options.params, options.paramTemplate, command);
    const ProcessOutcome run = runProcess(line.arguments);
    const UnicodeString& program = line.arguments.front();
    switch (run.status) {
    case ProcessOutcome::PIPE_FAILED:
        issueError(XSLTERR_CANNOT_CREATE_PIPE, UnicodeString());
        return;
    case ProcessOutcome::START_FAILED:
        issueError(XSLTERR_CANNOT_EXECUTE, program + u"\n" + run.systemMessage);
        return;
    case ProcessOutcome::READER_FAILED:
        issueError(XSLTERR_CANNOT_READ_PIPE, UnicodeString());
        return;
    case ProcessOutcome::WAIT_FAILED:
        issueError(XSLTERR_CANNOT_READ_PIPE, program + u"\n" + run.systemMessage);
        return;
    case ProcessOutcome::FINISHED:
        break;
    }
    // The result counts when the output holds at least one byte.
    std::string path;
    output.toUTF8String(path);
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened and an empty one both count as failure, with the program's
    // standard error as the detail.
    if (!in || in.get() == std::ifstream::traits_type::eof())
        issueError(XSLTERR_EXTERNAL_FAILED, run.errorText);
    UnicodeString said = run.errorText;
    said.trim();
    // Text on standard error is reported even when the output is good; white space alone is not.
    if (!said.isEmpty())
        issueError(XSLTERR_PROCESSOR_MESSAGE, said);
}

} // namespace RynTrans
