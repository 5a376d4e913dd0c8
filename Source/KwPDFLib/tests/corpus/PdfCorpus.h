#pragma once

// The PDF files that the corpus tests walk: the files of the shared corpus
// (corpus.tsv with their passwords), or every PDF file of the folder named
// by KWPDF_CORPUS_DIR (so the same tests run over any set of files; a
// corpus.tsv there gives the passwords), and always the small files that
// tests/oracle/make_fixtures.py writes, so that the comparisons run where
// no corpus is present.

#include "PdfTestSupport.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace KwPDFTest {

struct CorpusFile {
    std::string path;
    std::string name;
    std::string userPassword;
    std::string ownerPassword;
};

// The password the oracles and readers open a file with: the user
// password, or the owner password when only that is known.
inline std::string openPassword(const CorpusFile& file)
{
    return file.userPassword.empty() ? file.ownerPassword : file.userPassword;
}

// The present files of a folder's corpus list, with their passwords.
inline std::vector<CorpusFile> listedFiles(const std::filesystem::path& dir)
{
    std::vector<CorpusFile> files;
    for (const OylTest::CorpusEntry& e : OylTest::corpusEntriesIn(dir, ""))
        files.push_back({ e.path.string(), e.name, e.column("user_password"), e.column("owner_password") });
    return files;
}

// Removes the fixture folder when the test program ends.
struct FixtureFolder {
    std::string path;
    ~FixtureFolder()
    {
        if (!path.empty())
            runCommand("rm -rf " + shellQuoted(path));
    }
};

// The fixture files, written once per test run into a temporary folder;
// empty (with the reason in skipReason) when python3 with pikepdf is
// missing.
inline const std::vector<CorpusFile>& fixtureFiles(std::string* skipReason = nullptr)
{
    static std::vector<CorpusFile> files;
    static std::string reason;
    static FixtureFolder holder;
    static bool made = false;
    if (!made) {
        made = true;
        char folder[] = "/tmp/kwpdf-fixtures-XXXXXX";
        if (!pythonHas("pikepdf")) {
            reason = "python3 with pikepdf is not available";
        } else if (!mkdtemp(folder)) {
            reason = "no temporary folder";
        } else {
            holder.path = folder;
            CommandRun run = runCommand(shellQuoted(python3()) + " " + shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/make_fixtures.py")
                + " " + shellQuoted(folder));
            if (run.exitCode != 0)
                reason = "make_fixtures.py failed";
            for (const char* name : { "strings.pdf", "utf16le.pdf", "dates.pdf", "content.pdf", "objects.pdf", "outline.pdf" })
                if (fileExists(std::string(folder) + "/" + name))
                    files.push_back({ std::string(folder) + "/" + name, name, "", "" });
        }
    }
    if (skipReason)
        *skipReason = reason;
    return files;
}

// Why the comparisons with the oracles cannot run (no pikepdf for the
// fixtures, no qpdf), or empty.
inline std::string oraclesMissing()
{
    std::string reason;
    fixtureFiles(&reason);
    if (reason.empty() && runCommand("command -v qpdf >/dev/null").exitCode != 0)
        reason = "qpdf is not available";
    return reason;
}

// The corpus files that are present, then the fixtures.
inline std::vector<CorpusFile> corpusAndFixtures()
{
    std::vector<CorpusFile> files;
    if (const char* dir = std::getenv("KWPDF_CORPUS_DIR"); dir && *dir) {
        std::map<std::string, CorpusFile> table;
        for (CorpusFile& file : listedFiles(dir))
            table[file.name] = std::move(file);
        if (DIR* d = opendir(dir)) {
            while (dirent* entry = readdir(d)) {
                std::string name = entry->d_name;
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0 && fileExists(std::string(dir) + "/" + name)) {
                    auto it = table.find(name);
                    files.push_back(it != table.end() ? it->second : CorpusFile { std::string(dir) + "/" + name, name, "", "" });
                }
            }
            closedir(d);
        }
    } else if (const std::filesystem::path shared = OylTest::sharedDataDir(); !shared.empty()) {
        files = listedFiles(shared / "pdf");
    }
    for (const CorpusFile& file : fixtureFiles())
        files.push_back(file);
    return files;
}

// Runs an oracle script over one file; its standard output.
inline CommandRun runOracle(const std::string& script, const CorpusFile& file, const std::string& extra = "")
{
    return runCommand(shellQuoted(python3()) + " " + shellQuoted(std::string(OYL_PDF_ORACLE_DIR) + "/" + script) + " "
        + shellQuoted(file.path) + " " + shellQuoted(openPassword(file)) + extra);
}

} // namespace KwPDFTest
