#pragma once

// The test data shared beside the repository (the folder `shared/data` of
// the workplace: PDF corpora, barcodes, style sheets, ...) and the corpus
// lists in it. Each corpus folder may list its files in `corpus.tsv`: a
// header row naming the columns (the first is the file's name), then a row a
// file. Files listed but not present are counted, not failed: a machine may
// hold the lists without the files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The folder the build found, or "" (TestOutputDir.cpp, written by CMake).
extern const char* const oylSharedDataDir;

namespace OylTest {

// OYL_SHARED_DATA when it is set, else the folder the build found; empty
// when there is none.
inline std::filesystem::path sharedDataDir()
{
    if (const char* dir = std::getenv("OYL_SHARED_DATA"))
        return dir;
    return oylSharedDataDir;
}

// One listed file that is present.
struct CorpusEntry {
    std::filesystem::path path;
    std::string name; // "<folder>/<file>"
    std::vector<std::pair<std::string, std::string>> columns;

    // The value of a named column, "" when the list has no such column.
    const std::string& column(std::string_view header) const
    {
        static const std::string none;
        for (const auto& [name, value] : columns)
            if (name == header)
                return value;
        return none;
    }
};

namespace SharedDataDetail {

inline std::vector<std::string> tabFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace SharedDataDetail

// The present files of the list in a folder (any folder: a corpus the
// caller names), in the list's order, named "<prefix><file>"; the listed
// files that are not there are added to *missing.
inline std::vector<CorpusEntry> corpusEntriesIn(const std::filesystem::path& dir, const std::string& prefix,
    int* missing = nullptr)
{
    std::vector<CorpusEntry> entries;
    std::ifstream list(dir / "corpus.tsv");
    std::string line;
    if (!std::getline(list, line))
        return entries;
    const std::vector<std::string> headers = SharedDataDetail::tabFields(line);
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> fields = SharedDataDetail::tabFields(line);
        if (fields.empty() || fields[0].empty())
            continue;
        const std::filesystem::path path = dir / fields[0];
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            if (missing)
                ++*missing;
            continue;
        }
        CorpusEntry entry;
        entry.path = path;
        entry.name = prefix + fields[0];
        for (size_t i = 1; i < fields.size() && i < headers.size(); ++i)
            entry.columns.emplace_back(headers[i], fields[i]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The present files of a corpus folder of the shared data, named
// "<folder>/<file>".
inline std::vector<CorpusEntry> corpusEntries(const std::string& folder, int* missing = nullptr)
{
    const std::filesystem::path base = sharedDataDir();
    if (base.empty())
        return {};
    return corpusEntriesIn(base / folder, folder + "/", missing);
}

} // namespace OylTest
