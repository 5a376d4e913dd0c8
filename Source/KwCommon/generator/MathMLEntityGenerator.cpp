// Writes the MathML 2.0 character entities as a C++ array of records
// {name, UTF-16 text}, sorted by name.
//
//   KwCommonMathMLEntityGenerator <output.inc> <file.ent>...
//
// The entity files are read in the order given; as in a DTD, the first
// definition of a name counts. A parameter entity ("<!ENTITY % p "...">")
// may be used in later literals as "%p;". Character references are
// expanded until none is left (the sets write "&" as "&#38;#38;"). Fails
// on a declaration it cannot read, an unknown parameter entity, a
// reference outside Unicode or an entity whose text is empty.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Text = std::u32string;

bool fail(const std::string& file, size_t line, const std::string& why)
{
    std::cerr << file << ":" << line << ": " << why << "\n";
    return false;
}

// Expands the character references of an ASCII literal once.
bool expandOnce(const Text& in, Text& out, std::string& why)
{
    out.clear();
    for (size_t i = 0; i < in.size();) {
        if (in[i] == U'&' && i + 1 < in.size() && in[i + 1] == U'#') {
            size_t j = i + 2;
            const bool hex = j < in.size() && in[j] == U'x';
            if (hex)
                ++j;
            unsigned long code = 0;
            size_t digits = 0;
            for (; j < in.size() && in[j] != U';'; ++j, ++digits) {
                const char32_t c = in[j];
                int d = -1;
                if (c >= U'0' && c <= U'9')
                    d = int(c - U'0');
                else if (hex && c >= U'a' && c <= U'f')
                    d = int(c - U'a' + 10);
                else if (hex && c >= U'A' && c <= U'F')
                    d = int(c - U'A' + 10);
                if (d < 0)
                    break;
                code = code * (hex ? 16 : 10) + unsigned(d);
                if (code > 0x10FFFF) {
                    why = "reference outside Unicode";
                    return false;
                }
            }
            if (j < in.size() && in[j] == U';' && digits > 0) {
                out.push_back(char32_t(code));
                i = j + 1;
                continue;
            }
            // An incomplete reference: the text of a later round.
        }
        out.push_back(in[i++]);
    }
    return true;
}

bool hasReference(const Text& t)
{
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == U'&' && t[i + 1] == U'#')
            return true;
    return false;
}

void putUtf16(std::ostream& out, char32_t c)
{
    char buf[16];
    if (c >= 0x20 && c < 0x7F && c != U'"' && c != U'\\' && c != U'?')
        out << char(c);
    else if (c > 0xFFFF)
        std::snprintf(buf, sizeof buf, "\\U%08X", unsigned(c)), out << buf;
    else
        std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(c)), out << buf;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " <output.inc> <file.ent>...\n";
        return 2;
    }
    std::map<std::string, Text> parameters;
    std::map<std::string, Text> entities;
    for (int a = 2; a < argc; ++a) {
        const std::string file = argv[a];
        std::ifstream in(file);
        if (!in)
            return fail(file, 0, "cannot be read"), 1;
        std::string line;
        size_t number = 0;
        while (std::getline(in, line)) {
            ++number;
            const size_t at = line.find("<!ENTITY");
            if (at == std::string::npos)
                continue;
            std::istringstream words(line.substr(at + 8));
            std::string name;
            words >> name;
            const bool parameter = name == "%";
            if (parameter)
                words >> name;
            const size_t open = line.find('"', at);
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (name.empty() || close == std::string::npos)
                return fail(file, number, "unreadable declaration"), 1;
            // The literal, with parameter references substituted.
            Text literal;
            for (size_t i = open + 1; i < close; ++i) {
                if (line[i] == '%') {
                    const size_t end = line.find(';', i);
                    auto it = end < close ? parameters.find(line.substr(i + 1, end - i - 1))
                                          : parameters.end();
                    if (it == parameters.end())
                        return fail(file, number, "unknown parameter entity"), 1;
                    literal += it->second;
                    i = end;
                    continue;
                }
                literal.push_back(char32_t(static_cast<unsigned char>(line[i])));
            }
            std::string why;
            Text text;
            if (!expandOnce(literal, text, why))
                return fail(file, number, why), 1;
            if (parameter) {
                parameters.emplace(name, text);
                continue;
            }
            for (int round = 0; round < 3 && hasReference(text); ++round) {
                Text again;
                if (!expandOnce(text, again, why))
                    return fail(file, number, why), 1;
                text = again;
            }
            if (text.empty() || hasReference(text))
                return fail(file, number, "entity without text: " + name), 1;
            entities.emplace(name, text);
        }
    }
    std::ostringstream out;
    out << "// Generated from the MathML 2.0 entity sets; do not edit.\n";
    for (const auto& [name, text] : entities) {
        out << "{\"" << name << "\", u\"";
        for (char32_t c : text)
            putUtf16(out, c);
        out << "\"},\n";
    }
    std::ofstream file(argv[1]);
    file << out.str();
    if (!file)
        return fail(argv[1], 0, "cannot be written"), 1;
    return 0;
}
