#pragma once

// The conformance script of the PDF writer's tests run on a file of the
// program, and the words of a file as a reader compares them.

#include <ToolRun.h>
#include <WordSets.h>

#include <set>
#include <string>
#include <utility>

namespace RynCommand {

// The script's faults for a file at a level ("a" PDF/A-1b, "x" PDF/X-1a,
// "x3" PDF/X-3); empty when every check passed.
inline std::string conformanceFaults(const std::string& level, const std::string& pdf)
{
    const ToolRun r = runTool("/usr/bin/python3", std::string("'") + OYL_CMD_TEST_DATA
            + "/../../../RynPdfOut/tests/data/pdf-conformance.py' " + level + " '" + pdf + "'");
    const size_t last = r.output.rfind("checked ");
    if (r.exitCode != 0 || last == std::string::npos)
        return "not read: " + r.output;
    return r.output.substr(0, last);
}

// Words of a file as pdftotext reads them, the fi and fl ligatures spelt
// out (FOP writes the letters).
inline std::set<std::string> conformanceWords(const std::string& pdf)
{
    std::string text = runTool("pdftotext", "'" + pdf + "' -").output;
    for (const auto& [ligature, letters] : { std::pair { "\xEF\xAC\x81", "fi" }, std::pair { "\xEF\xAC\x82", "fl" } })
        for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
            text.replace(at, 3, letters);
    return wordSet(text);
}

} // namespace RynCommand
