// Writes the Adobe-Japan1 sequences of the Ideographic Variation Database
// as a sorted C++ array of records {base, selector & 0xFFFF, CID}.
//
//   RynTextIvdGenerator <IVD_Sequences.txt> <output.inc>
//
// Lines look like "3402 E0100; Adobe-Japan1; CID+13698"; comments start
// with '#'. Fails on a malformed Adobe-Japan1 line, a selector outside
// U+E0100..U+E01EF, a CID beyond 16 bits or a repeated sequence.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Record {
    unsigned long base;
    unsigned long selector;
    unsigned long cid;
};

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool parseHex(const std::string& s, unsigned long& out)
{
    if (s.empty() || s.size() > 6)
        return false;
    size_t used = 0;
    try {
        out = std::stoul(s, &used, 16);
    } catch (...) {
        return false;
    }
    return used == s.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: RynTextIvdGenerator <IVD_Sequences.txt> <output.inc>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<Record> records;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (trim(line).empty())
            continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ';'))
            fields.push_back(trim(field));
        if (fields.size() != 3 || fields[1] != "Adobe-Japan1")
            continue;
        std::stringstream seq(fields[0]);
        std::string baseText, selText, rest;
        seq >> baseText >> selText;
        Record r {};
        bool ok = !(seq >> rest) && parseHex(baseText, r.base) && parseHex(selText, r.selector)
            && fields[2].rfind("CID+", 0) == 0 && r.selector >= 0xE0100 && r.selector <= 0xE01EF
            && r.base <= 0x10FFFF;
        if (ok) {
            try {
                size_t used = 0;
                std::string digits = fields[2].substr(4);
                r.cid = std::stoul(digits, &used, 10);
                ok = used == digits.size() && r.cid <= 0xFFFF;
            } catch (...) {
                ok = false;
            }
        }
        if (!ok) {
            std::cerr << argv[1] << ":" << lineNo << ": malformed Adobe-Japan1 sequence\n";
            return 1;
        }
        records.push_back(r);
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return std::tie(a.base, a.selector) < std::tie(b.base, b.selector);
    });
    for (size_t i = 1; i < records.size(); ++i) {
        if (records[i].base == records[i - 1].base && records[i].selector == records[i - 1].selector) {
            std::cerr << "repeated sequence " << std::hex << records[i].base << " " << records[i].selector << "\n";
            return 1;
        }
    }
    std::ofstream out(argv[2]);
    out << "// Generated from IVD_Sequences.txt by RynTextIvdGenerator; do not edit.\n";
    out << "// Adobe-Japan1 sequences: " << records.size() << "\n";
    char buf[64];
    for (const Record& r : records) {
        std::snprintf(buf, sizeof buf, "{0x%05lX, 0x%04lX, %lu},\n", r.base, r.selector & 0xFFFF, r.cid);
        out << buf;
    }
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
