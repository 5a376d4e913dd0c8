// Prints what the library reads of a PDF file as JSON (see
// KwPDFDumpJson.h), for comparing with other readers by hand:
//   KwPDFDump [--password=P] [--linearized] [--walk] file.pdf
// --linearized opens with linearized access, --walk finds the pages with
// getNextPage instead of by number. The warnings go to standard error; an
// error that ends the opening prints {"error": code, "message": text} and
// exits with 2, a password that opens nothing with 3.

#include "KwPDFDumpJson.h"

#include <KwPDFLib/KwPDFError.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool printWarning(const KwPDFNS::KwPDFError& error, void*)
{
    std::string text;
    error.message.toUTF8String(text);
    std::fprintf(stderr, "warning %d: %s\n", static_cast<int>(error.code), text.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string password;
    bool linearized = false;
    bool walk = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--password=", 11) == 0)
            password = argv[i] + 11;
        else if (std::strcmp(argv[i], "--linearized") == 0)
            linearized = true;
        else if (std::strcmp(argv[i], "--walk") == 0)
            walk = true;
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: KwPDFDump [--password=P] [--linearized] [--walk] file.pdf\n");
        return 1;
    }
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "KwPDFDump: cannot open %s\n", path);
        return 1;
    }
    input.seekg(0, std::ios::end);
    const int64_t length = static_cast<int64_t>(input.tellg());
    input.seekg(0);
    KwPDFNS::KwPDFImpl document(printWarning, nullptr);
    if (linearized)
        document.setFlags(document.flags() | KwPDFNS::KwPDFImpl::FlagLinearizedAccess);
    try {
        const KwPDFNS::KwPDFErrorCode result
            = document.openStream(input, true, length, icu::UnicodeString::fromUTF8(password));
        if (result != KwPDFNS::PDF_Success) {
            std::printf("{\"error\": %d}\n", static_cast<int>(result));
            return 3;
        }
        if (linearized)
            std::fprintf(stderr, "linearized access %s after the opening, %zu cross-reference entries read\n",
                document.isLinearizedAccess() ? "on" : "off", document.xrefMap().size());
        std::fputs(KwPDFDump::documentJson(document, walk).c_str(), stdout);
    } catch (const KwPDFNS::KwPDFError& error) {
        std::string text;
        error.message.toUTF8String(text);
        std::string quoted;
        for (char c : text)
            quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        std::printf("{\"error\": %d, \"message\": \"%s\"}\n", static_cast<int>(error.code), quoted.c_str());
        return 2;
    }
    return 0;
}
