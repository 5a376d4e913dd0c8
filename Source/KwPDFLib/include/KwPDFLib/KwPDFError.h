#pragma once

#include <KwPDFLib/KwPDFExport.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwPDFNS {

using icu::UnicodeString;

// The diagnostic codes of the library (KwPDFErrorCodes.def gives each its
// template). 0 is success; 1 to 1023 are errors, which end the operation
// that meets them; 1024 and above are warnings, which go to the document's
// error listener while the work goes on. Any other 32-bit value may occur
// as well and is reported as an unknown code.
enum KwPDFErrorCode : int32_t {
    PDF_Success = 0,
#define KWPDF_CODE(name, code, text) name = code,
#include <KwPDFLib/KwPDFErrorCodes.def>
#undef KWPDF_CODE
};

// A diagnostic: its code, the finished message and the file offset at
// which the problem was found (0 where the reporter has none). A plain
// copyable value; errors are thrown as it and caught by reference. The
// message is built once, when the value is made, and never changes.
class KWPDF_API KwPDFError {
public:
    // The message is buildMessage(code, offset, t1, t2, t3).
    KwPDFError(KwPDFErrorCode code, int64_t offset, const UnicodeString& t1 = UnicodeString(),
        const UnicodeString& t2 = UnicodeString(), const UnicodeString& t3 = UnicodeString());

    // The message of a code from its template: a template that starts with
    // "@{0}" receives the offset in decimal as {0} and t1 to t3 as {1} to
    // {3}; any other template receives t1 and t2 as {0} and {1}. A few
    // codes bind fixed keywords instead (the xref, startxref and trailer
    // diagnostics among them). Code 0 gives the empty text and a code
    // without a template "SYSTEM ERROR: Unknown error " and the code. Never
    // fails.
    static UnicodeString buildMessage(int32_t code, int64_t offset, const UnicodeString& t1,
        const UnicodeString& t2, const UnicodeString& t3);

    // Throws a copy of this error.
    [[noreturn]] void raise() const;

    KwPDFErrorCode code;
    UnicodeString message;
    int64_t offset;
};

// The application's error listener: called with each warning delivered and
// the user pointer given with it; answering true interrupts the work (the
// library then throws error 1, "Interrupt process").
using KwPDFErrorListener = bool (*)(const KwPDFError& error, void* user);

} // namespace KwPDFNS
