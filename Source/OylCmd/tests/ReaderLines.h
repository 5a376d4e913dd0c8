#pragma once

// The output of the PDF reader scripts of the program tests: one record a
// line, fields separated by " | ".

#include <ToolRun.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {

// Runs the reader script on pdf and answers its lines split into fields.
inline std::vector<std::vector<std::string>> readerLines(const std::string& script, const std::string& pdf)
{
    const ToolRun run = runTool("/usr/bin/python3", "'" + script + "' '" + pdf + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string>& fields = lines.emplace_back();
        for (size_t at = 0;;) {
            const size_t bar = line.find(" | ", at);
            fields.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos)
                break;
            at = bar + 3;
        }
    }
    return lines;
}

} // namespace RynCommand
