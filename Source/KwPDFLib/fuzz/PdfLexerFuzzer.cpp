// Random bytes through every scanner of the lexer: as a memory lexer, as a
// stream lexer over the same bytes behind a few bytes of origin, and as a
// content lexer over the bytes split into two buffers at the point the
// first byte chooses. The three must give the same tokens (the split only
// where it falls on a token end), and no read may leave the bytes (the
// sanitizers watch the reads of the exact-size copy).

#include "object/KwPDFContentSource.h"
#include "object/KwPDFLexer.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using KwPDFNS::KwPDFLexer;

namespace {

class TwoBuffers : public KwPDFNS::KwPDFContentSource {
public:
    TwoBuffers(const unsigned char* data, int32_t size, int32_t split)
        : data_(data)
        , size_(size)
        , split_(split)
    {
    }
    Buffer currentBuffer() override { return { data_, split_ }; }
    Buffer nextBuffer() override
    {
        if (next_++ == 0)
            return { data_ + split_, size_ - split_ };
        return {};
    }

private:
    const unsigned char* data_;
    int32_t size_;
    int32_t split_;
    int next_ = 0;
};

struct Token {
    int kind;
    std::string text;
    int64_t end;
};

// Scans everything, reading string and name bodies after their openers.
std::vector<Token> scanAll(KwPDFLexer& lexer)
{
    std::vector<Token> tokens;
    for (int guard = 0; guard < 1000000; ++guard) {
        int kind = lexer.scanToken(guard % 3 == 0 ? KwPDFLexer::SkipComments : 0);
        if (kind == KwPDFLexer::KindEnd)
            break;
        if (kind == KwPDFLexer::KindSlash)
            kind = 1000 + lexer.scanName();
        else if (kind == KwPDFLexer::KindStringOpen)
            kind = 2000 + lexer.scanLiteralString();
        else if (kind == KwPDFLexer::KindHexOpen)
            kind = 3000 + lexer.scanHexString();
        else if (kind == KwPDFLexer::KindComment)
            lexer.skipLine();
        tokens.push_back({ kind, lexer.tokenText(), lexer.tell() });
    }
    return tokens;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    int32_t n = static_cast<int32_t>(size);

    KwPDFLexer memory(copy, n);
    std::vector<Token> expected = scanAll(memory);

    // The stream lexer, with an origin before the bytes.
    std::string file = "abc" + std::string(reinterpret_cast<const char*>(copy), size);
    std::istringstream input(file);
    KwPDFLexer stream(&input);
    stream.setOrigin(3);
    std::vector<Token> streamed = scanAll(stream);
    if (streamed.size() != expected.size())
        std::abort();
    for (size_t i = 0; i < expected.size(); ++i)
        if (streamed[i].kind != expected[i].kind || streamed[i].text != expected[i].text || streamed[i].end != expected[i].end)
            std::abort();

    // The content lexer over two buffers; equal when split at a token end.
    int32_t split = size ? static_cast<int32_t>(copy[0] % (size + 1)) : 0;
    if (!expected.empty() && size > 1) {
        const Token& t = expected[copy[1] % expected.size()];
        if (t.end >= 0 && t.end <= n)
            split = static_cast<int32_t>(t.end);
    }
    TwoBuffers source(copy, n, split);
    KwPDFLexer content(&source);
    std::vector<Token> parts = scanAll(content);
    bool atEnd = split == 0 || split == n;
    for (const Token& t : expected)
        atEnd = atEnd || t.end == split;
    // A literal string, a hexadecimal string or an inline comment may run
    // over the split and end differently; compare only plain token lists.
    bool plain = true;
    for (const Token& t : expected)
        plain = plain && t.kind < 1000 && t.kind != '%';
    if (atEnd && plain) {
        if (parts.size() != expected.size())
            std::abort();
        for (size_t i = 0; i < expected.size(); ++i)
            if (parts[i].kind != expected[i].kind || parts[i].text != expected[i].text)
                std::abort();
    }

    // The byte operations and the search over the same bytes.
    KwPDFLexer bytes(copy, n);
    while (!bytes.readLine(7).empty()) {
    }
    KwPDFLexer searcher(copy, n);
    std::string needle = size > 3 ? std::string(reinterpret_cast<const char*>(copy) + 1, 3) : "obj";
    int64_t at = searcher.search(needle, copy[0] & 7);
    if (at < 0 || at > n)
        std::abort();
    std::istringstream input2(file);
    KwPDFLexer streamSearch(&input2);
    streamSearch.setOrigin(3);
    if (streamSearch.search(needle, size ? copy[0] & 7 : 0) != at)
        std::abort();
    std::free(copy);
    return 0;
}
