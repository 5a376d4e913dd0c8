// Random procedures on random inputs, as a function evaluator runs them:
// the first byte gives the number of inputs (up to 7) and whether the rest
// is read as a CMap program (keywords run as operators with the resource
// set); the next two bytes per input give its value. Nothing may crash,
// recurse without bound, read outside the bytes or run without end.

#include "document/KwPDFImpl.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

#include <KwPDFLib/KwPDFLimits.h>

#include <cstdlib>
#include <cstring>

namespace {

bool ignoreError(const KwPDFNS::KwPDFError&, void*)
{
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KwPDFNS;
    if (size < 1 || size > 1 << 20)
        return 0;
    const int inputs = data[0] & 7;
    const bool program = (data[0] & 8) != 0;
    size_t at = 1;
    KwPDFImpl document(ignoreError, nullptr);
    std::vector<float> values;
    for (int i = 0; i < inputs && at + 1 < size; ++i, at += 2)
        values.push_back(static_cast<float>(static_cast<int16_t>(data[at] | data[at + 1] << 8)) / 256.0f);
    const size_t length = size - at;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (length)
        std::memcpy(copy, data + at, length);
    KwPDFLexer lexer(copy, static_cast<int32_t>(length));
    KwPDFParser parser(&document, lexer);
    for (float v : values)
        parser.pushOperand(KwCommonNS::makeKw<KwPDFObjectReal>(v));
    try {
        if (program) {
            parser.setMode(KwPDFParser::ModeCMap);
            for (size_t guard = 0; guard <= length; ++guard) {
                int64_t position = 0;
                KwPDFObjectPtr object = parser.readObject(position);
                if (!object && lexer.getTokenKind() == KwPDFLexer::KindEnd)
                    break;
                if (object && object->isKeyword())
                    parser.executeOperator(object->getKeyword(), position, true);
                else
                    parser.pushOperand(object);
            }
        } else {
            int64_t position = 0;
            parser.readObject(position);
        }
    } catch (const KwPDFError&) {
    }
    if (parser.operandCount() > static_cast<int>(Limits::kMaxOperandStack) + 8)
        std::abort();
    std::free(copy);
    return 0;
}
