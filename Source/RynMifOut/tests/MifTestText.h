#pragma once

// What a MIF writer wrote, as bytes and as lines.

#include "MifWriter.h"

#include <sstream>
#include <string>
#include <vector>

namespace MifTest {

// The bytes that the function writes with a writer at the document and
// character units given.
template <class F>
std::string written(F&& write, KwCommonNS::KwUnitType units = KwCommonNS::KW_UNIT_IN,
                    KwCommonNS::KwUnitType charUnits = KwCommonNS::KW_UNIT_PT)
{
    std::ostringstream out;
    RynMifOut::MifWriter writer(out);
    writer.setUnits(units, charUnits);
    write(writer);
    return out.str();
}

inline std::string utf8(const icu::UnicodeString& s)
{
    std::string out;
    return s.toUTF8String(out);
}

// The lines of a text whose lines end CR LF, without their ends and without
// the indentation when trim is set.
inline std::vector<std::string> linesOf(const std::string& text, bool trim = true)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        if (trim)
            line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                            : line.find_first_not_of(' '));
        lines.push_back(line);
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace MifTest
