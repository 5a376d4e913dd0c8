/*
 * Decodes a PFM font-metrics file held in memory into names, style values, character widths and
 * kerning pairs. readT1Pfm reads the fixed header, then the extension behind it, whose offsets
 * lead to the optional tables; an offset of 0 means the table is absent. Each table is
 * bounds-checked with pfmHas or against the file size before it is read, since pfmU16 and pfmU32
 * check nothing themselves. Metrics are stored as they are decoded, so a failure leaves the
 * earlier ones filled in.
 */
#include "T1_PfmReader.h"

#include <algorithm>
#include <cstring>

namespace KwFontService_NS {

namespace {

constexpr size_t kPfmHeaderBytes = 117;
constexpr size_t kPfmExtensionBytes = 30;
constexpr size_t kPfmExtMetricsBytes = 52;

uint16_t pfmU16(const std::string& b, size_t at)
{
    // Little-endian: bytes 34 12 (hex) give 0x1234. The casts to uint8_t stop bytes above 0x7F
    // from being sign-extended into the other half.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

uint32_t pfmU32(const std::string& b, size_t at)
{
    return uint32_t(pfmU16(b, at)) | (uint32_t(pfmU16(b, at + 2)) << 16);
}

// Whether count bytes can be read at offset.
bool pfmHas(const std::string& b, uint64_t offset, uint64_t count)
{
    // Written as a subtraction because offset + count could wrap around; the first test guarantees
    // that the difference is not negative.
    return offset <= b.size() && count <= b.size() - offset;
}

UnicodeString pfmText(const std::string& b, size_t at, size_t max)
{
    // The field need not be NUL-terminated, so reading also stops after max bytes or at the end of
    // the file.
    const size_t end = std::min(b.size(), at + max);
    size_t n = at;
    while (n < end && b[n] != '\0')
        ++n;
    return UnicodeString(b.data() + at, static_cast<int32_t>(n - at), "");
}

} // namespace

bool readT1Pfm(const std::string& b, T1_PfmMetrics& m, std::string& failure)
{
    if (b.size() < kPfmHeaderBytes) {
        // An empty failure text sets a file too short for the header apart from the named read
        // errors below.
        failure.clear();
        return false;
    }
    m.ascent = pfmU16(b, 74);
    m.internalLeading = pfmU16(b, 76);
    m.italic = b[80] != 0;
    m.weight = pfmU16(b, 83);
    m.charSet = static_cast<uint8_t>(b[85]);
    m.fixedWidth = pfmU16(b, 86);
    m.pitchAndFamily = static_cast<uint8_t>(b[90]);
    m.averageWidth = pfmU16(b, 91);
    m.maxWidth = pfmU16(b, 93);
    m.firstCode = static_cast<uint8_t>(b[95]);
    m.lastCode = static_cast<uint8_t>(b[96]);
    // The width table always starts at the space and ends above it.
    if (m.firstCode != 32 || m.lastCode <= m.firstCode) {
        // Tested with the file's own first code, before 32 replaces it: 40 to 40 becomes 32 to
        // 255, while 0 to 200 becomes 32 to 200.
        if (m.firstCode >= m.lastCode)
            m.lastCode = 255;
        m.firstCode = 32;
    }
    m.copyright = pfmText(b, 6, 60);
    const uint32_t device = pfmU32(b, 101);
    if (!pfmHas(b, kPfmHeaderBytes, kPfmExtensionBytes)) {
        failure = "Extension read error";
        return false;
    }
    const uint32_t extMetrics = pfmU32(b, 119);
    const uint32_t extentTable = pfmU32(b, 123);
    const uint32_t pairKernTable = pfmU32(b, 131);
    const uint32_t driverInfo = pfmU32(b, 139);
    uint32_t pairs = 0;
    if (extMetrics != 0) {
        if (!pfmHas(b, extMetrics, kPfmExtMetricsBytes)) {
            failure = "Extension Text Metrics read error";
            return false;
        }
        const uint16_t masterHeight = pfmU16(b, extMetrics + 6);
        // A master height of 0 gives no ratio rather than an infinite one.
        m.xHeight = masterHeight ? float(pfmU16(b, extMetrics + 16)) / float(masterHeight) : 0.0f;
        pairs = pfmU16(b, extMetrics + 48);
    }
    if (device != 0) {
        std::string strings[3];
        size_t at = device;
        for (std::string& s : strings) {
            // Three consecutive strings are expected, and the first is read only to find the
            // second. If one runs to the end of the file without a NUL, the next position lies
            // beyond the end and this test fails the read.
            if (at >= b.size()) {
                failure = "PostScript Information read error";
                return false;
            }
            const size_t nul = b.find('\0', at);
            const size_t end = nul == std::string::npos ? b.size() : nul;
            s.assign(b, at, end - at);
            at = end + 1;
        }
        m.faceName = UnicodeString(strings[1].c_str(), static_cast<int32_t>(strings[1].size()), "");
        m.postScriptName = UnicodeString(strings[2].c_str(), static_cast<int32_t>(strings[2].size()), "");
    }
    // Some writers keep the face name after the device name and the
    // PostScript name at the driver-information offset instead: that
    // offset names it whenever it points into the file.
    if (driverInfo != 0 && driverInfo < b.size()) {
        const size_t nul = b.find('\0', driverInfo);
        const size_t end = nul == std::string::npos ? b.size() : nul;
        // An empty string here does not replace the PostScript name found through the device
        // offset.
        if (end > driverInfo)
            m.postScriptName = UnicodeString(b.data() + driverInfo, static_cast<int32_t>(end - driverInfo), "");
    }
    if (extentTable != 0) {
        // Both ends are included: codes 32 to 255 give 224 widths in 448 bytes, and widths[0]
        // belongs to the space.
        const size_t count = size_t(m.lastCode) - m.firstCode + 1;
        if (!pfmHas(b, extentTable, 2 * uint64_t(count))) {
            failure = "Extent Table read error";
            return false;
        }
        m.widths.resize(count);
        for (size_t i = 0; i < count; ++i)
            m.widths[i] = pfmU16(b, extentTable + 2 * i);
    }
    // Pairs without a table offset would be read from the header: they are
    // ignored.
    if (pairs != 0 && pairKernTable != 0) {
        if (!pfmHas(b, pairKernTable, 2 + 4 * uint64_t(pairs))) {
            failure = "Pair Kerning Table read error";
            return false;
        }
        for (uint32_t i = 0; i < pairs; ++i) {
            // The 2 skips the table's leading 16-bit field; the number of pairs comes from the
            // extended metrics. Each pair takes four bytes, two character codes and a signed
            // amount, so 0xFFEC is read as -20.
            const size_t at = pairKernTable + 2 + 4 * size_t(i);
            m.kernPairs.emplace(std::make_pair(static_cast<uint8_t>(b[at]), static_cast<uint8_t>(b[at + 1])),
                static_cast<int16_t>(pfmU16(b, at + 2)));
        }
    }
    return true;
}

} // namespace KwFontService_NS
