/*
 * Appends text and numbers to the output text of a copy, and looks up a source object's new number
 * under the collector's current docIndex.
 */
#include "DestFile.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace RynPageImportNS {

Facade_stringstream& Facade_stringstream::appendText(const char* text)
{
    if (text)
        append(text);
    return *this;
}

Facade_stringstream& Facade_stringstream::appendInt(int32_t value)
{
    append(std::to_string(value));
    return *this;
}

Facade_stringstream& Facade_stringstream::appendDouble(double value)
{
    std::ostringstream out;
    out << value;
    append(out.str());
    return *this;
}

void appendNumber(std::string& text, float value)
{
    // Without this branch a tiny negative such as -0.000001 would print as -0.00000 and be trimmed
    // to "-0".
    if (std::fabs(static_cast<double>(value)) <= 0.00001) {
        text += "0 ";
        return;
    }
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%1.*f", 5, static_cast<double>(value));
    std::string number(buffer);
    // 12.5 prints as 12.50000 and is cut to 12.5; 3 goes from 3.00000 to "3.", then loses its
    // point.
    while (number.size() > 1 && number.back() == '0')
        number.pop_back();
    if (!number.empty() && number.back() == '.')
        number.pop_back();
    text += number;
    text += ' ';
}

CDestFile::~CDestFile() = default;

const RenumberEntry* CDestFile::newNumber(int32_t num, int32_t gen) const
{
    const auto it = renumberTable.find({docIndex, num, gen});
    return it == renumberTable.end() ? nullptr : &it->second;
}

} // namespace RynPageImportNS
