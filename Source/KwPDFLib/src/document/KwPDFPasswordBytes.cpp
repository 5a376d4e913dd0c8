/*
 * Turns a password text into the byte strings to try against a file's security entries. The
 * revision picks the encodings; each result is shortened by that revision's rule and added only if
 * it is new, so the order of trying is kept. An encoding the text does not have is left out, while
 * the plain UTF-8 form is there for every revision.
 */
#include "document/KwPDFPasswordBytes.h"

#include "object/KwPDFTextCodec.h"

#include <unicode/usprep.h>

#include <algorithm>
#include <memory>

namespace KwPDFNS {

namespace {

constexpr size_t kMaxAes256PasswordBytes = 127;

std::string utf8Of(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The SASLprep form of the text; false when the profile refuses it
// (prohibited or unassigned characters, bidirectional mix-ups).
bool saslPrep(const icu::UnicodeString& text, icu::UnicodeString& out)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UStringPrepProfile, decltype(&usprep_close)> profile(
        usprep_openByType(USPREP_RFC4013_SASLPREP, &status), &usprep_close);
    if (U_FAILURE(status) || !profile)
        return false;
    // An empty text still gets room for 16 units. A result that outgrows the buffer comes back as
    // a failure status, and the text then counts as having no prepared form.
    const int32_t capacity = text.length() * 4 + 16;
    std::vector<UChar> buffer(static_cast<size_t>(capacity));
    status = U_ZERO_ERROR;
    const int32_t length = usprep_prepare(profile.get(), text.getBuffer(), text.length(), buffer.data(), capacity,
        USPREP_DEFAULT, nullptr, &status);
    if (U_FAILURE(status))
        return false;
    out = icu::UnicodeString(buffer.data(), length);
    return true;
}

void addCandidate(std::vector<std::string>& candidates, std::string bytes)
{
    // Compares the shortened bytes, so texts that differ only past the cut give one candidate.
    if (std::find(candidates.begin(), candidates.end(), bytes) == candidates.end())
        candidates.push_back(std::move(bytes));
}

std::string upToNul(std::string bytes)
{
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    return bytes;
}

} // namespace

std::vector<std::string> passwordCandidates(const icu::UnicodeString& password, int revision)
{
    std::vector<std::string> candidates;
    if (revision < 5) {
        std::string pdfDoc;
        if (unicodeToPDFDoc(password, pdfDoc))
            addCandidate(candidates, upToNul(std::move(pdfDoc)));
        addCandidate(candidates, upToNul(utf8Of(password)));
        return candidates;
    }
    // Cuts by bytes, not characters: 130 bytes become 127 even if that splits a UTF-8 sequence.
    auto cut = [](std::string bytes) {
        if (bytes.size() > kMaxAes256PasswordBytes)
            bytes.resize(kMaxAes256PasswordBytes);
        return bytes;
    };
    addCandidate(candidates, cut(utf8Of(password)));
    icu::UnicodeString prepared;
    if (saslPrep(password, prepared))
        addCandidate(candidates, cut(utf8Of(prepared)));
    return candidates;
}

} // namespace KwPDFNS
