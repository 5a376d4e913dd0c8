// Compiles the built-in hyphenation list files (one per language, named
// <code>.txt) into constant tables: one string pool, the start of every
// string, and per language and list kind the string range of each bucket.
//
//   TarnListGenerator <list folder> <output .cpp>
//
// File notation, line by line (blank lines and lines starting with # are
// skipped):
//   kind <name>   starts the lists of a kind (word, prefix, suffix, part,
//                 group, and the English kinds); a single list opens here
//   @xy           opens the list of the bucket that the letters x and y
//                 choose (y may be left out where the factor is 1)
//   @#n           opens the list of bucket n
//   entries       whole entries, each ended by ';' (one string per line);
//                 ':' at the start of an entry ends the list
// Letters are a to z, and the language's extra letters spelled as the
// Unicode letters they stand for. Malformed data stops the build with the
// file and line.

#include "TarnLanguages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace RynHyphen;

namespace {

struct ListError {
    std::string message;
};

using Bucket = std::vector<std::string>; // the strings of one list
using Table = std::vector<std::optional<Bucket>>; // by bucket

struct LanguageData {
    std::optional<Table> tables[kTarnListKindCount];
};

// One letter at text[at]: its internal code; advances at.
unsigned char readLetter(const TarnLanguage& lang, const std::string& text, std::size_t& at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= '0' && c <= '9')
        throw ListError { std::string("a digit used as a letter: '") + static_cast<char>(c) + "'" };
    if (c >= 'a' && c <= 'z') {
        ++at;
        return c;
    }
    for (const auto& s : TarnLetter::kSpellings) {
        if (text.compare(at, s.utf8.size(), s.utf8) == 0) {
            if (lang.extras.find(static_cast<char>(s.code)) == std::string_view::npos)
                throw ListError { "letter '" + std::string(s.utf8) + "' is outside the alphabet of "
                    + std::string(lang.code) };
            at += s.utf8.size();
            return s.code;
        }
    }
    std::size_t len = 1;
    if (c >= 0xC0)
        len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    throw ListError { "letter '" + text.substr(at, len) + "' is outside the alphabet of " + std::string(lang.code) };
}

int letterIndex(const TarnLanguage& lang, unsigned char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    return 26 + static_cast<int>(lang.extras.find(static_cast<char>(letter)));
}

struct Reader {
    const TarnLanguage& lang;
    LanguageData data;
    int kind = -1;
    int bucket = -1;
    bool open = false;

    void closeCheck()
    {
        if (open)
            throw ListError { "list without ':' before this line" };
    }

    void startKind(const std::string& name)
    {
        closeCheck();
        kind = -1;
        for (int k = 0; k < kTarnListKindCount; ++k)
            if (kTarnListKindNames[k] == name)
                kind = k;
        if (kind < 0)
            throw ListError { "unknown list kind '" + name + "'" };
        const auto factor = lang.factor(static_cast<TarnListKind>(kind));
        if (factor < 0)
            throw ListError { "language " + std::string(lang.code) + " has no list kind '" + name + "'" };
        if (data.tables[kind])
            throw ListError { "list kind '" + name + "' given twice" };
        data.tables[kind] = Table(static_cast<std::size_t>(lang.bucketCount(static_cast<TarnListKind>(kind))));
        if (factor == 0) {
            bucket = 0;
            open = true;
            (*data.tables[kind])[0] = Bucket {};
        }
    }

    void startBucket(const std::string& spec)
    {
        closeCheck();
        if (kind < 0)
            throw ListError { "bucket before any 'kind' line" };
        const int factor = lang.factor(static_cast<TarnListKind>(kind));
        if (factor == 0)
            throw ListError { "a single list has no buckets" };
        const int count = lang.bucketCount(static_cast<TarnListKind>(kind));
        if (spec.size() > 1 && spec[0] == '#') {
            char* end = nullptr;
            const long n = std::strtol(spec.c_str() + 1, &end, 10);
            if (*end != 0 || end == spec.c_str() + 1)
                throw ListError { "bad bucket number '" + spec + "'" };
            bucket = static_cast<int>(n);
        } else {
            std::size_t at = 0;
            if (spec.empty())
                throw ListError { "bucket without letters" };
            const unsigned char first = readLetter(lang, spec, at);
            unsigned char second = 'a';
            if (at < spec.size())
                second = readLetter(lang, spec, at);
            else if (factor > 1)
                throw ListError { "bucket '" + spec + "' needs two letters under factor " + std::to_string(factor) };
            if (at != spec.size())
                throw ListError { "bucket '" + spec + "' has more than two letters" };
            bucket = factor * letterIndex(lang, first) + factor * letterIndex(lang, second) / lang.alphabetSize();
        }
        if (bucket < 0 || bucket >= count)
            throw ListError { "bucket " + std::to_string(bucket) + " outside the table of "
                + std::to_string(count) + " buckets" };
        auto& slot = (*data.tables[kind])[static_cast<std::size_t>(bucket)];
        if (slot)
            throw ListError { "bucket '" + spec + "' is bucket " + std::to_string(bucket)
                + ", which an earlier line opened already (its letters share the bucket)" };
        slot = Bucket {};
        open = true;
    }

    void entries(const std::string& line)
    {
        if (!open)
            throw ListError { "entries outside a list (missing '@' line?)" };
        std::string out;
        std::size_t at = 0;
        bool inEntry = false;
        bool ended = false;
        while (at < line.size()) {
            const char c = line[at];
            if (!inEntry && (c == ' ' || c == '\t')) {
                ++at;
                continue;
            }
            if (ended)
                throw ListError { "text after the end marker ':'" };
            if (c == ':') {
                if (inEntry)
                    throw ListError { "':' inside an entry" };
                out += ':';
                ended = true;
                ++at;
                continue;
            }
            if (c == ';') {
                if (!inEntry)
                    throw ListError { "empty entry" };
                out += ';';
                inEntry = false;
                ++at;
                continue;
            }
            inEntry = true;
            if (c == '-' || c == '=' || c == '_' || (c >= '0' && c <= '9')) {
                out += c;
                ++at;
                continue;
            }
            out += static_cast<char>(readLetter(lang, line, at));
        }
        if (inEntry)
            throw ListError { "entry without ';'" };
        (*data.tables[kind])[static_cast<std::size_t>(bucket)]->push_back(out);
        if (ended)
            open = false;
    }
};

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

LanguageData readFile(const TarnLanguage& lang, const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw ListError { path + ": cannot be read" };
    Reader reader { lang, {}, -1, -1, false };
    std::string raw;
    int lineNo = 0;
    try {
        while (std::getline(in, raw)) {
            ++lineNo;
            const std::string line = trim(raw);
            if (line.empty() || line[0] == '#')
                continue;
            if (line.rfind("kind ", 0) == 0)
                reader.startKind(trim(line.substr(5)));
            else if (line[0] == '@')
                reader.startBucket(line.substr(1));
            else
                reader.entries(line);
        }
        ++lineNo;
        reader.closeCheck();
    } catch (const ListError& e) {
        throw ListError { path + ":" + std::to_string(lineNo) + ": " + e.message };
    }
    return std::move(reader.data);
}

// Kinds that American English shares with English when its file leaves them out.
bool sharedEnglishKind(int kind)
{
    switch (static_cast<TarnListKind>(kind)) {
    case TarnListKind::EdStem:
    case TarnListKind::SuffixEs:
    case TarnListKind::SuffixEr:
    case TarnListKind::Word:
    case TarnListKind::Prefix:
    case TarnListKind::Group:
        return false;
    default:
        return kind >= static_cast<int>(TarnListKind::EnBoundary);
    }
}

struct Output {
    std::string pool = std::string(":\0", 2); // string 0: the shared empty list
    std::vector<std::uint32_t> starts { 0 };
    std::vector<std::uint32_t> ranges;
    std::vector<std::pair<int, std::size_t>> tables; // bucket count, first range value

    int addTable(const Table& table)
    {
        const std::size_t first = ranges.size();
        for (const auto& bucket : table) {
            if (!bucket || bucket->empty() || (bucket->size() == 1 && (*bucket)[0] == ":")) {
                ranges.push_back(0);
                ranges.push_back(1);
                continue;
            }
            ranges.push_back(static_cast<std::uint32_t>(starts.size()));
            for (const auto& s : *bucket) {
                starts.push_back(static_cast<std::uint32_t>(pool.size()));
                pool += s;
                pool += '\0';
            }
            ranges.push_back(static_cast<std::uint32_t>(starts.size()));
        }
        tables.emplace_back(static_cast<int>(table.size()), first);
        return static_cast<int>(tables.size()) - 1;
    }
};

std::string escapePool(const std::string& pool)
{
    std::ostringstream out;
    int column = 0;
    out << "    \"";
    for (const unsigned char c : pool) {
        if (column >= 90) {
            out << "\"\n    \"";
            column = 0;
        }
        if (c == 0 || c >= 0x80 || c == '"' || c == '\\' || c == '?') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out << buf;
            column += 4;
        } else {
            out << c;
            ++column;
        }
    }
    out << "\"";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: TarnListGenerator <list folder> <output .cpp>\n";
        return 2;
    }
    const std::string folder = argv[1];
    Output output;
    // Table index per language slot and kind; -1 none.
    std::map<int, std::vector<int>> tableOf;
    try {
        std::map<std::string, std::vector<int>> byCode;
        for (const auto& lang : kTarnLanguages) {
            const std::string code(lang.code);
            LanguageData data = readFile(lang, folder + "/" + code + ".txt");
            std::vector<int> ids(kTarnListKindCount, -1);
            for (int k = 0; k < kTarnListKindCount; ++k) {
                if (lang.factor(static_cast<TarnListKind>(k)) < 0)
                    continue;
                if (!data.tables[k] && code == "en-US" && sharedEnglishKind(k) && byCode.count("en")) {
                    ids[k] = byCode["en"][k];
                    continue;
                }
                // A kind the file leaves out is a table of empty buckets.
                if (!data.tables[k])
                    data.tables[k] = Table(static_cast<std::size_t>(lang.bucketCount(static_cast<TarnListKind>(k))));
                ids[k] = output.addTable(*data.tables[k]);
            }
            byCode[code] = ids;
            tableOf[lang.number] = ids;
        }
    } catch (const ListError& e) {
        std::cerr << e.message << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by TarnListGenerator from Source/RynHyphen/builtin; do not edit.\n\n"
           "#include \"TarnLists.h\"\n\n"
           "namespace RynHyphen {\n\nnamespace {\n\n"
           "const char kTarnListPool[] =\n"
        << escapePool(output.pool) << ";\n\n";
    out << "const std::uint32_t kTarnListStringStarts[] = {";
    for (std::size_t i = 0; i < output.starts.size(); ++i)
        out << (i % 12 == 0 ? "\n    " : " ") << output.starts[i] << ",";
    out << "\n};\n\nconst std::uint32_t kTarnListBucketRanges[] = {";
    for (std::size_t i = 0; i < output.ranges.size(); ++i)
        out << (i % 12 == 0 ? "\n    " : " ") << output.ranges[i] << ",";
    out << "\n};\n\nconst TarnListTable kTarnListTables[] = {\n";
    for (const auto& [count, first] : output.tables)
        out << "    { " << count << ", kTarnListPool, kTarnListStringStarts, kTarnListBucketRanges + " << first
            << " },\n";
    out << "};\n\n";
    for (const auto& [number, ids] : tableOf) {
        out << "const TarnLanguageLists kTarnLists" << number << " = { {";
        for (int k = 0; k < kTarnListKindCount; ++k)
            out << (k == 0 ? " " : ", ")
                << (ids[static_cast<std::size_t>(k)] < 0
                           ? std::string("nullptr")
                           : "&kTarnListTables[" + std::to_string(ids[static_cast<std::size_t>(k)]) + "]");
        out << " } };\n";
    }
    out << "\nconst TarnListSet kTarnShippedListSet = { {";
    for (int n = 0; n < kTarnLanguageSlots; ++n)
        out << (n == 0 ? " " : ", ")
            << (tableOf.count(n) ? "&kTarnLists" + std::to_string(n) : std::string("nullptr"));
    out << " } };\n\n} // namespace\n\n"
           "const TarnListSet& tarnShippedLists()\n{\n    return kTarnShippedListSet;\n}\n\n"
           "} // namespace RynHyphen\n";

    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
