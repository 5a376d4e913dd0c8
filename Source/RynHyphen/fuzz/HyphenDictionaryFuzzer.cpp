// Reads a random dictionary file with both engine kinds and breaks random
// words with it. The input is the file's text, a NUL, then UTF-8 words one
// a line. Checks the word-level contract: a broken word's two parts are
// not empty, and a word that is not broken leaves the text before empty.

#include <RynHyphen/RyHyphenatorBase.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

using namespace RynHyphen;

namespace {

bool hyphenFuzzIgnore(const KwError&, void*)
{
    return false;
}

// The folder the dictionary file is written to, made at the first input
// and removed when the program ends.
class HyphenFuzzFolder {
public:
    HyphenFuzzFolder()
        : path_(std::filesystem::temp_directory_path() / ("hyphen-fuzz-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~HyphenFuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    HyphenFuzzFolder(const HyphenFuzzFolder&) = delete;
    HyphenFuzzFolder& operator=(const HyphenFuzzFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& hyphenFuzzFolder()
{
    static const HyphenFuzzFolder folder;
    return folder.path();
}

void hyphenFuzzWords(const RyHyphenatorBase& h, const char16_t* lang, const std::string& words)
{
    HyphenationEngine* engine = h.getEngine(lang, &hyphenFuzzIgnore, nullptr);
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find('\n', start);
        if (end == std::string::npos)
            end = words.size();
        const UnicodeString word = UnicodeString::fromUTF8(words.substr(start, end - start));
        start = end + 1;
        for (int limit : { word.length(), word.length() / 2, 1 }) {
            UnicodeString before, after;
            const bool broken = h.breakWordByHyphenation(engine, word, limit, 2, 2, before, after, nullptr);
            if (broken && (before.isEmpty() || after.isEmpty()))
                std::abort();
            if (!broken && !before.isEmpty())
                std::abort();
        }
        h.checkNonEolWord(engine, word);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string xml = input.substr(0, nul);
    const std::string words = nul == std::string::npos ? std::string("hyphenation\nabcabc") : input.substr(nul + 1);
    const std::filesystem::path& folder = hyphenFuzzFolder();
    {
        std::ofstream out(folder / "en.xml", std::ios::binary | std::ios::trunc);
        out << xml;
    }
    const UnicodeString folderText = UnicodeString::fromUTF8(folder.string());
    RyHyphenator patterns(folderText);
    hyphenFuzzWords(patterns, u"en", words);
    RyHyphenatorCH builtIn(folderText);
    hyphenFuzzWords(builtIn, u"en", words);
    return 0;
}
