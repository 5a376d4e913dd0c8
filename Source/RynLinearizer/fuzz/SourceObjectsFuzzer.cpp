// Bytes as a source file. Every "N G obj" that starts a line becomes an
// entry of the cross-reference map, and four made-up entries place objects
// 9001 to 9004 inside the first object that is there, as if it were an
// object stream. Then the token reader runs over the whole input, every
// object is loaded and its values read (strings, references, lengths,
// filters and stream data, decoded), the made-up members are cut out of
// their object stream, and the input is read as an encryption dictionary.
// The first byte picks a made-up file key and cipher, so that strings and
// streams are also decrypted. Readers may refuse the input with a
// PDFLinearizeErr; nothing may crash, hang, leak or read past the bytes.

#include "EncryptDictionary.h"
#include "LinearizerError.h"
#include "SourceFile.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

using namespace RynLinearizer;

constexpr int kMaxTokens = 20000;
constexpr int kMaxObjects = 200;

// Reads one object's body the way the dictionary readers do: strings
// (decrypted), references, lengths, filters and, at "stream", the data.
class AnyObject : public CObj {
public:
    using CObj::CObj;
    bool parse(std::istream& in) override
    {
        CStreamType stream(owner, objNum, genNum, kind);
        std::string token;
        for (int i = 0; i < kMaxTokens; ++i) {
            readToken(in, token);
            if (token == "endobj")
                return true;
            if (token == "(" || token == "<") {
                CStringType text(owner, objNum, genNum, kind);
                text.isHex = token == "<";
                text.parse(in);
            } else if (token == "/Length") {
                stream.readLength(in);
            } else if (token == "/Filter") {
                stream.readFilters(in);
            } else if (token == "/DecodeParms") {
                stream.readDecodeParms(in);
            } else if (token == "stream") {
                if (stream.parse(in))
                    stream.decodeStreamData();
                return true;
            } else if (isAllDigits(token)) {
                CObjRef reference(owner);
                reference.parse(in);
            }
        }
        return true;
    }
};

template <typename F>
void guarded(F&& f)
{
    try {
        f();
    } catch (PDFLinearizeErr) {
    }
}

void mapObjects(CSourFile& file, const std::string& text)
{
    int mapped = 0;
    uint32_t firstNumber = 0;
    for (size_t at = 0; at < text.size() && mapped < kMaxObjects; ++at) {
        if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r')
            continue;
        unsigned number = 0, generation = 0;
        char keyword[4] = {};
        const std::string line = text.substr(at, 40);
        if (std::sscanf(line.c_str(), "%u %u %3s", &number, &generation, keyword) != 3
            || std::string(keyword) != "obj" || number == 0)
            continue;
        XrefEntry entry;
        entry.first = static_cast<int32_t>(at);
        entry.marker[1] = kXrefInUse;
        if (file.fileInfo.entries.emplace(XrefKey{number, generation, 0}, entry).second && ++mapped == 1)
            firstNumber = number;
    }
    if (firstNumber == 0)
        return;
    for (int32_t index = 0; index < 4; ++index) {
        XrefEntry member;
        member.first = static_cast<int32_t>(firstNumber);
        member.second = index;
        member.marker[1] = kXrefInObjectStream;
        file.fileInfo.entries.emplace(XrefKey{9001u + uint32_t(index), 0, 0}, member);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream input(text);
    CSourFile file(input);
    mapObjects(file, text);

    if (size > 0 && (data[0] & 0x80) != 0) {
        CEncrypt& encrypt = file.fileInfo.encrypt;
        encrypt.objNum = 1;
        encrypt.version = 4;
        const CryptMethod methods[] = {CryptMethod::RC4, CryptMethod::AES128, CryptMethod::AES256,
                                       CryptMethod::None};
        encrypt.streamMethod = methods[data[0] & 3];
        encrypt.stringMethod = methods[(data[0] >> 2) & 3];
        encrypt.handler.fileKey.assign(encrypt.streamMethod == CryptMethod::AES256 ? 32 : 16, 'k');
        file.fileInfo.passwordAccepted = true;
    }

    guarded([&] {
        std::istringstream tokens(text);
        std::string token;
        for (int i = 0; i < kMaxTokens; ++i)
            readToken(tokens, token);
    });

    for (const auto& item : file.fileInfo.entries) {
        const XrefKey key = item.first;
        guarded([&] {
            AnyObject object(&file, key.objNum, key.genNum, key.objNum % 3 == 0 ? kKindOutline : kKindInfo,
                             kBlockIndirect);
            object.load(file, false);
        });
    }

    guarded([&] {
        CEncrypt dictionary(&file);
        file.clear();
        file.seekg(0);
        dictionary.parse(file);
    });
    return 0;
}
