#pragma once

// A source file made from fuzz input: the input's pieces, split at each
// "|" byte, become the bodies of objects from number 10 on, beside a
// catalog, a page tree and one page the caller writes. Numbers and
// offsets are exact, so that what the import meets is the pieces
// themselves, not a broken table.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace FuzzDocument {

inline std::vector<std::string> pieces(const std::string& input, size_t most)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() < most) {
        const size_t bar = input.find('|', start);
        out.push_back(input.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out;
}

inline std::string file(const std::map<int, std::string>& objects)
{
    std::string out = "%PDF-1.7\n";
    std::map<int, size_t> offsets;
    int size = 1;
    for (const auto& [num, text] : objects) {
        offsets[num] = out.size();
        out += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
        size = num + 1;
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        char entry[32];
        const auto it = offsets.find(n);
        std::snprintf(entry, sizeof entry, "%010zu %05d %c \n", it == offsets.end() ? 0 : it->second,
                      it == offsets.end() ? 65535 : 0, it == offsets.end() ? 'f' : 'n');
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref)
        + "\n%%EOF\n";
    return out;
}

} // namespace FuzzDocument
