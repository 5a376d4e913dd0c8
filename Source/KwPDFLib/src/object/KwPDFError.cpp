/*
 * Turns an error code, a file offset and up to three texts into a finished message held by an
 * exception object. The constructor calls buildMessage, which finds the code's template in a table
 * generated from the catalogue, chooses a binding that says what fills each placeholder, resolves
 * four arguments from it and formats them. The table must stay sorted by code because the lookup
 * is a binary search; a compile-time check enforces this.
 */
#include <KwPDFLib/KwPDFError.h>

#include "object/KwPDFDecimal.h"

#include <KwCommon/KwMessage.h>
#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <algorithm>
#include <iterator>

namespace KwPDFNS {

namespace {

struct Template {
    int32_t code;
    const char* text;
};

constexpr Template kTemplates[] = {
#define KWPDF_CODE(name, code, text) { code, text },
#include <KwPDFLib/KwPDFErrorCodes.def>
#undef KWPDF_CODE
};

constexpr bool ascending()
{
    // The comparison with >= refuses a repeated code as well as a wrong order: 205, 207, 206 fails
    // at the last pair.
    for (size_t i = 1; i < std::size(kTemplates); ++i)
        if (kTemplates[i - 1].code >= kTemplates[i].code)
            return false;
    return true;
}
static_assert(ascending(), "the catalogue must list each code once, in ascending order");

// What fills one placeholder.
enum class Arg : uint8_t { None, Offset, T1, T2, T3, Startxref, Xref, Trailer, Eof, Obj, Endobj, Endstream };

// Element i of args fills placeholder {i}. Elements left out of an initialiser are zero, which is
// Arg::None, so None must stay the first enumerator.
struct Binding {
    int32_t code;
    Arg args[4];
};

// The codes whose placeholders do not follow the template's form: they
// name the keyword they are about themselves.
constexpr Binding kFixedBindings[] = {
    { 205, { Arg::Startxref } },
    { 206, { Arg::Offset, Arg::Startxref } },
    { 207, { Arg::Xref, Arg::T1 } },
    { 208, { Arg::Offset, Arg::Xref } },
    { 209, { Arg::Offset, Arg::Xref, Arg::T1 } },
    { 211, { Arg::Offset, Arg::Trailer } },
    { 901, { Arg::Offset, Arg::T1 } },
    { 1030, { Arg::Eof } },
    { 1031, { Arg::Startxref } },
    { 1032, { Arg::Offset, Arg::Startxref } },
    { 1033, { Arg::Offset, Arg::Xref, Arg::T1 } },
    { 1034, { Arg::Xref, Arg::T1 } },
    { 1035, { Arg::Offset, Arg::Xref } },
    { 1036, { Arg::Offset, Arg::Xref, Arg::T1 } },
    { 1037, { Arg::Offset, Arg::Xref, Arg::T1 } },
    { 1038, { Arg::Offset, Arg::Xref, Arg::T1, Arg::T2 } },
    { 1057, { Arg::Offset, Arg::Obj } },
    { 1058, { Arg::Offset, Arg::Obj } },
    { 1059, { Arg::Offset, Arg::Endobj } },
    { 1060, { Arg::Offset, Arg::Xref, Arg::T1, Arg::T2 } },
    { 1084, { Arg::Offset, Arg::Endstream } },
    { 2083, { Arg::Offset, Arg::Endobj } },
};

// Defaults for codes without a fixed binding; their code 0 is not compared with anything.
constexpr Binding kPositioned { 0, { Arg::Offset, Arg::T1, Arg::T2, Arg::T3 } };
constexpr Binding kUnpositioned { 0, { Arg::T1, Arg::T2 } };

const char* findTemplate(int32_t code)
{
    auto it = std::lower_bound(std::begin(kTemplates), std::end(kTemplates), code,
        [](const Template& t, int32_t c) { return t.code < c; });
    // A code the catalogue lacks lands on the next higher entry or on the end, so the hit must be
    // checked.
    return it != std::end(kTemplates) && it->code == code ? it->text : nullptr;
}

// A fixed binding wins over the form of the text. Otherwise a template that opens with @{0} takes
// the offset first and the texts from {1} on, and the rest take their texts from {0}. The
// reference is to a constant table entry, so it outlives the call.
const Binding& bindingOf(int32_t code, const char* text)
{
    for (const Binding& b : kFixedBindings)
        if (b.code == code)
            return b;
    return std::string_view(text).substr(0, 4) == "@{0}" ? kPositioned : kUnpositioned;
}

UnicodeString argument(Arg arg, int64_t offset, const UnicodeString& t1, const UnicodeString& t2,
    const UnicodeString& t3)
{
    switch (arg) {
    case Arg::None:
        return UnicodeString();
    case Arg::Offset:
        return decimalText(offset);
    case Arg::T1:
        return t1;
    case Arg::T2:
        return t2;
    case Arg::T3:
        return t3;
    case Arg::Startxref:
        return KwPDFName(KPN_startxref).toKwString();
    case Arg::Xref:
        return KwPDFName(KPN_xref).toKwString();
    case Arg::Trailer:
        return KwPDFName(KPN_trailer).toKwString();
    case Arg::Eof:
        return KwPDFName(KPN__EOF).toKwString();
    case Arg::Obj:
        return KwPDFName(KPN_obj).toKwString();
    case Arg::Endobj:
        return KwPDFName(KPN_endobj).toKwString();
    case Arg::Endstream:
        return KwPDFName(KPN_endstream).toKwString();
    }
    // Reached only by a value that is no enumerator, since each case above returns.
    return UnicodeString();
}

} // namespace

KwPDFError::KwPDFError(KwPDFErrorCode c, int64_t o, const UnicodeString& t1, const UnicodeString& t2,
    const UnicodeString& t3)
    : code(c)
    , message(buildMessage(c, o, t1, t2, t3))
    , offset(o)
{
}

// Runs while the constructor is still initialising members, so it must work from its parameters
// alone.
UnicodeString KwPDFError::buildMessage(int32_t code, int64_t offset, const UnicodeString& t1,
    const UnicodeString& t2, const UnicodeString& t3)
{
    if (code == 0)
        return UnicodeString();
    // The security diagnostics are raised both with and without a place in
    // the file.
    if (offset == 0 && code == PDFE_UnsupportedSecurityHandler)
        return KwCommonNS::KwMessage("Unsupported security handler: {0}", t1).getText();
    if (offset == 0 && code == PDFE_UnsupportedCryptAlgorithm)
        return KwCommonNS::KwMessage("Unsupported crypt algorithm: {0}", t1).getText();
    const char* text = findTemplate(code);
    // An unlisted code still gives a readable message that carries its number.
    if (!text)
        return KwCommonNS::KwMessage("SYSTEM ERROR: Unknown error {0}", decimalText(code)).getText();
    const Binding& b = bindingOf(code, text);
    return KwCommonNS::KwMessage(text, argument(b.args[0], offset, t1, t2, t3),
        argument(b.args[1], offset, t1, t2, t3), argument(b.args[2], offset, t1, t2, t3),
        argument(b.args[3], offset, t1, t2, t3))
        .getText();
}

// Throws a copy, so the object may be a local that is destroyed while the stack unwinds.
void KwPDFError::raise() const
{
    throw KwPDFError(*this);
}

} // namespace KwPDFNS
