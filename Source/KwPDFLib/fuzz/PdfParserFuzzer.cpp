// Random bytes through the object parser, with the strict check off and on
// (the first byte chooses), as a content reader reads: every object goes
// on the operand stack. Errors end the run as exceptions; nothing may
// crash, recurse without bound or read outside the bytes.

#include "document/KwPDFImpl.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

#include <cstdlib>
#include <cstring>

namespace {

bool ignore(const KwPDFNS::KwPDFError&, void*)
{
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    KwPDFNS::KwPDFImpl document(ignore, nullptr);
    if (size && (copy[0] & 1))
        document.setFlags(document.flags() | KwPDFNS::KwPDFImpl::FlagStrictCheck);
    KwPDFNS::KwPDFLexer lexer(copy, static_cast<int32_t>(size));
    KwPDFNS::KwPDFParser parser(&document, lexer);
    if (size && (copy[0] & 2))
        parser.setMode(KwPDFNS::KwPDFParser::ModeCMap);
    try {
        for (size_t guard = 0; guard <= size; ++guard) {
            int64_t position = 0;
            KwPDFNS::KwPDFObjectPtr object = parser.readObject(position);
            if (!object && lexer.getTokenKind() == KwPDFNS::KwPDFLexer::KindEnd)
                break;
            if (object) {
                if (object->getOffset() < 0 || object->getOffset() > static_cast<int64_t>(size))
                    std::abort();
                object->serialize();
            }
            parser.pushOperand(object);
            if (parser.operandCount() > 64)
                parser.clearOperands();
        }
    } catch (const KwPDFNS::KwPDFError&) {
    }
    std::free(copy);
    return 0;
}
