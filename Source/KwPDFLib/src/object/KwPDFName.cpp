#include <KwPDFLib/KwPDFName.h>

#include "object/KwPDFNameLookup.h"

#include <KwCommon/KwCStr.h>
#include <KwCommon/KwName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <atomic>

namespace KwPDFNS {

namespace {

#include "object/KwPDFNameTable.inc"

static_assert(sizeof(kNameStart) / sizeof(kNameStart[0]) == kPDFNameCount + 1);

// Set by cleanup(); constant-initialised, so no code runs at load time.
std::atomic<bool> textLookupClosed { false };

constexpr bool isAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bytes as the table's order sees them.
unsigned char orderByte(unsigned char c)
{
    return isAlnum(c) ? c : '_';
}

// Compares a text with a row in the table's order: below 0, 0 or above 0.
int compareInOrder(std::string_view text, std::string_view row)
{
    size_t n = text.size() < row.size() ? text.size() : row.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = orderByte(static_cast<unsigned char>(text[i]));
        unsigned char b = orderByte(static_cast<unsigned char>(row[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return text.size() < row.size() ? -1 : text.size() > row.size() ? 1 : 0;
}

// The rows whose text starts with each byte, as [first, end): names sort by
// their first byte first, so each letter and digit has one run of rows.
struct FirstByteRuns {
    uint16_t first[128] {};
    uint16_t end[128] {};
};

constexpr FirstByteRuns buildFirstByteRuns()
{
    FirstByteRuns runs;
    for (uint32_t id = 1; id < kPDFNameCount; ++id) {
        unsigned char c = static_cast<unsigned char>(kNameText[kNameStart[id]]);
        if (!isAlnum(c))
            continue;
        if (runs.end[c] == 0)
            runs.first[c] = static_cast<uint16_t>(id);
        runs.end[c] = static_cast<uint16_t>(id + 1);
    }
    return runs;
}

constexpr FirstByteRuns kFirstByteRuns = buildFirstByteRuns();

} // namespace

std::string_view pdfNameText(uint32_t id)
{
    if (id >= kPDFNameCount)
        return {};
    return std::string_view(kNameText + kNameStart[id], kNameStart[id + 1] - kNameStart[id] - 1u);
}

uint32_t findPDFName(std::string_view text)
{
    if (text.empty() || textLookupClosed.load(std::memory_order_relaxed))
        return 0;
    // Every name starts with a letter or digit; the syntax tokens, which
    // stand as one group outside the order, start with punctuation.
    if (!isAlnum(static_cast<unsigned char>(text[0]))) {
        for (uint32_t id = KPN__Quote; id <= KPN__EOF; ++id)
            if (pdfNameText(id) == text)
                return id;
        return 0;
    }
    // Binary search in the table's order, among the rows with the same first
    // byte. No two rows share a key, so the row found is the only
    // candidate, and it must also match byte for byte ("Add-H" and "Add.H"
    // share a key).
    unsigned char c = static_cast<unsigned char>(text[0]);
    uint32_t lo = kFirstByteRuns.first[c], hi = kFirstByteRuns.end[c];
    uint32_t end = hi;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (compareInOrder(pdfNameText(mid), text) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < end && pdfNameText(lo) == text ? lo : 0;
}

KwPDFName::KwPDFName(const std::string& text)
    : id_(static_cast<KwPDFNameEnum>(findPDFName(text)))
{
}

KwPDFName::KwPDFName(KwCommonNS::KwName name)
    : KwPDFName(KwCommonNS::KwCStr(name.toString()).str())
{
}

const char* KwPDFName::toString() const
{
    return id_ < kPDFNameCount ? kNameText + kNameStart[id_] : kNameText;
}

UnicodeString KwPDFName::toKwString() const
{
    std::string_view text = pdfNameText(id_);
    return UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

KwCommonNS::KwName KwPDFName::toKwName() const
{
    return toKwName(id_);
}

KwPDFName::operator KwCommonNS::KwName() const
{
    return toKwName(id_);
}

KwCommonNS::KwName KwPDFName::toKwName(KwPDFNameEnum id)
{
    if (id == KPN__empty || id >= kPDFNameCount)
        return KwCommonNS::KwName();
    return KwCommonNS::KwName(KwPDFName(id).toString());
}

void KwPDFName::cleanup()
{
    textLookupClosed.store(true, std::memory_order_relaxed);
}

} // namespace KwPDFNS
