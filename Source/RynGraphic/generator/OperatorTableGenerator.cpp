// Writes the rows of the operator dictionary data file as a C++ array of
// records in file order (see MathMLOperatorRows.h for the record).
//
//   RynGraphicOperatorTableGenerator <operator-dictionary.txt> <output.inc>
//
// Rows look like "prefix<TAB>0028<TAB>fence=true lspace=0em"; lines
// starting with '#' are comments. Fails on a malformed row: an unknown
// form, a code point that is not hexadecimal or lies outside Unicode, more
// attributes than a row holds, an attribute that is no operator attribute
// or a value that is neither a name, an em length nor an integer.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxAttributes = 6;

const std::set<std::string> kAttributes = { "accent", "fence", "largeop", "lspace", "maxsize",
    "minsize", "movablelimits", "rspace", "separator", "stretchy", "symmetric" };

bool isName(const std::string& v)
{
    if (v.empty())
        return false;
    for (char c : v)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

bool isInteger(const std::string& v)
{
    if (v.empty() || v.size() > 6)
        return false;
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "0em", "0.5em": the number of an em length.
bool emLength(const std::string& v, std::string& number)
{
    if (v.size() < 3 || v.compare(v.size() - 2, 2, "em") != 0)
        return false;
    number = v.substr(0, v.size() - 2);
    bool digit = false;
    bool point = false;
    for (size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else if (c == '-' && i == 0)
            continue;
        else
            return false;
    }
    return digit;
}

int fail(size_t line, const std::string& why)
{
    std::cerr << "operator dictionary line " << line << ": " << why << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <operator-dictionary.txt> <output.inc>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Generated from the operator dictionary data file; do not edit.\n";
    std::string line;
    size_t number = 0;
    size_t rows = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            return fail(number, "a row has three fields separated by tabs");
        const std::string form = line.substr(0, tab1);
        if (form != "prefix" && form != "infix" && form != "postfix")
            return fail(number, "unknown form '" + form + "'");
        std::string op;
        std::istringstream codes(line.substr(tab1 + 1, tab2 - tab1 - 1));
        std::string code;
        while (codes >> code) {
            if (code.size() > 6 || code.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
                return fail(number, "code point '" + code + "' is not hexadecimal");
            const unsigned long c = std::stoul(code, nullptr, 16);
            if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                return fail(number, "code point '" + code + "' lies outside Unicode");
            char buf[16];
            std::snprintf(buf, sizeof buf, c > 0xFFFF ? "\\U%08lX" : "\\u%04lX", c);
            op += buf;
        }
        if (op.empty())
            return fail(number, "no operator");
        std::vector<std::string> attributes;
        std::istringstream pairs(line.substr(tab2 + 1));
        std::string pair;
        while (pairs >> pair) {
            const size_t eq = pair.find('=');
            if (eq == std::string::npos)
                return fail(number, "'" + pair + "' is not name=value");
            const std::string name = pair.substr(0, eq);
            const std::string value = pair.substr(eq + 1);
            if (!kAttributes.count(name))
                return fail(number, "'" + name + "' is no operator attribute");
            std::string em;
            std::string record;
            if (emLength(value, em)) {
                if (em.find('.') == std::string::npos)
                    em += ".0";
                record = "{\"" + name + "\", OperatorValueKind::Em, " + em + "f, nullptr}";
            } else if (isInteger(value))
                record = "{\"" + name + "\", OperatorValueKind::Integer, " + value + ".0f, nullptr}";
            else if (isName(value))
                record = "{\"" + name + "\", OperatorValueKind::Name, 0.0f, \"" + value + "\"}";
            else
                return fail(number, "value '" + value + "' of " + name + " is unreadable");
            attributes.push_back(record);
        }
        if (attributes.size() > kMaxAttributes)
            return fail(number, "more than six attributes");
        out << "{u\"" << op << "\", OperatorForm::" << (form == "prefix" ? "Prefix" : form == "infix" ? "Infix" : "Postfix")
            << ", " << attributes.size() << ", {";
        for (size_t i = 0; i < attributes.size(); ++i)
            out << (i ? ", " : "") << attributes[i];
        out << "}},\n";
        ++rows;
    }
    if (rows == 0)
        return fail(number, "no rows");
    std::ofstream file(argv[2]);
    file << out.str();
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
