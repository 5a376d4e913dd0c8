/*
 * Turns problems met in a document into KwPDFError objects and passes them to reportError, whose
 * return code goes back to the caller. The variants differ in how they turn names, numbers, bytes
 * and ready text into the error's text arguments. The order of those arguments matters, since the
 * error tells them apart by place alone: an operator's position comes before the operator, and a
 * key before its value.
 */
#include "document/KwPDFImpl.h"

#include "object/KwPDFDecimal.h"
#include "object/KwPDFStringEscape.h"

#include <KwCommon/KwName.h>
#include <KwCommon/KwUtil.h>

namespace KwPDFNS {

namespace {

UnicodeString textOf(KwPDFName name)
{
    return name.toKwString();
}

// Each byte as the character of the same value.
UnicodeString widened(std::string_view bytes)
{
    UnicodeString text;
    // Going through unsigned char keeps bytes from 0x80 up in the range 0x80 to 0xFF. Where char
    // is signed, byte 0xE9 would otherwise be extended to 0xFFE9.
    for (char c : bytes)
        text.append(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

KwPDFErrorCode KwPDFImpl::reportAt(KwPDFErrorCode code, int64_t offset)
{
    return reportError(KwPDFError(code, offset));
}

KwPDFErrorCode KwPDFImpl::reportWithNumber(KwPDFErrorCode code, int64_t offset, int32_t a, int32_t b)
{
    return reportError(KwPDFError(code, offset, decimalText(a), decimalText(b)));
}

KwPDFErrorCode KwPDFImpl::reportWithOperator(KwPDFErrorCode code, int64_t offset, int64_t position,
    KwPDFName op)
{
    return reportError(KwPDFError(code, offset, decimalText(position), textOf(op)));
}

KwPDFErrorCode KwPDFImpl::reportWithOperatorAndName(KwPDFErrorCode code, int64_t offset,
    int64_t position, KwPDFName op, KwPDFName name)
{
    return reportError(KwPDFError(code, offset, decimalText(position), textOf(op), textOf(name)));
}

KwPDFErrorCode KwPDFImpl::reportWithOperatorAndText(KwPDFErrorCode code, int64_t offset,
    int64_t position, KwPDFName op, const UnicodeString& text)
{
    return reportError(KwPDFError(code, offset, decimalText(position), textOf(op), text));
}

KwPDFErrorCode KwPDFImpl::reportWithName(KwPDFErrorCode code, int64_t offset, KwCommonNS::KwName name)
{
    return reportError(KwPDFError(code, offset, name.toString()));
}

KwPDFErrorCode KwPDFImpl::reportWithPDFName(KwPDFErrorCode code, int64_t offset, KwPDFName name)
{
    return reportError(KwPDFError(code, offset, textOf(name)));
}

KwPDFErrorCode KwPDFImpl::reportMissingEntry(KwPDFErrorCode code, int64_t offset, KwPDFNameEnum key)
{
    // The enum value converts to a KwPDFName on the way into textOf.
    return reportError(KwPDFError(code, offset, textOf(key)));
}

KwPDFErrorCode KwPDFImpl::reportWithNameAndNumber(KwPDFErrorCode code, int64_t offset, KwPDFName key,
    int32_t value)
{
    return reportError(KwPDFError(code, offset, textOf(key), KwCommonNS::KwUtil::toString(value)));
}

KwPDFErrorCode KwPDFImpl::reportWithNameAndReal(KwPDFErrorCode code, int64_t offset, KwPDFName key,
    float value)
{
    // The float is widened before it is formatted, so toString gets the float's exact value: 0.1f
    // arrives as about 0.100000001.
    return reportError(
        KwPDFError(code, offset, textOf(key), KwCommonNS::KwUtil::toString(static_cast<double>(value))));
}

KwPDFErrorCode KwPDFImpl::reportWithTwoNames(KwPDFErrorCode code, int64_t offset, KwPDFName key,
    KwPDFName value)
{
    return reportError(KwPDFError(code, offset, textOf(key), textOf(value)));
}

KwPDFErrorCode KwPDFImpl::reportWithNameAndKwName(KwPDFErrorCode code, int64_t offset, KwPDFName key,
    KwCommonNS::KwName value)
{
    return reportError(KwPDFError(code, offset, textOf(key), value.toString()));
}

KwPDFErrorCode KwPDFImpl::reportWithObjectAndPDFName(KwPDFErrorCode code, int64_t offset, KwPDFName key,
    const UnicodeString& text)
{
    return reportError(KwPDFError(code, offset, textOf(key), text));
}

KwPDFErrorCode KwPDFImpl::reportWithTexts(KwPDFErrorCode code, int64_t offset, const UnicodeString& t1,
    const UnicodeString& t2)
{
    return reportError(KwPDFError(code, offset, t1, t2));
}

KwPDFErrorCode KwPDFImpl::reportWithBytes(KwPDFErrorCode code, int64_t offset, std::string_view bytes)
{
    // Escaping works on the raw bytes and widening comes last, so no text encoding is assumed for
    // them.
    return reportError(KwPDFError(code, offset, widened(escapeStringBytes(bytes, EscapeOctal))));
}

KwPDFErrorCode KwPDFImpl::reportNotImplemented(const char* feature)
{
    // A string_view must not be built from a null pointer, so a null feature becomes an empty
    // view. The offset is 0 because the notice belongs to no place in the file.
    return reportWithBytes(PDFN_NotImplemented, 0, feature ? std::string_view(feature) : std::string_view());
}

} // namespace KwPDFNS
