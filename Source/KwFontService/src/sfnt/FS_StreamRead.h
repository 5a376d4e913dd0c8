#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace KwFontService_NS {

// A failure of a table reader: the font-service error code (1921 a read
// failed, 1928 a table is missing or inconsistent) and the detail text
// that the owning font object turns into its error record.
struct FS_TableError {
    int code = 0;
    std::string detail;

    bool set(int c, std::string d)
    {
        code = c;
        detail = std::move(d);
        return false;
    }
};

// Positioned reads from a font file. Each clears the stream's failure state
// first, seeks, and reads; a short read is reported, never padded.

// Reads up to n bytes at offset into out (resized to what came). Answers
// whether all n bytes came. Larger requests than the table limit fail
// without reading; memory grows only with the bytes the file delivers.
bool fsReadAt(std::istream& in, uint64_t offset, uint64_t n, std::vector<uint8_t>& out);

// Reads n bytes from the current position; answers whether all came.
bool fsReadHere(std::istream& in, uint64_t n, std::vector<uint8_t>& out);

// Whether fsReadAt(in, offset, n, ...) would get all n bytes, learned from
// the stream's size without reading them (a stream that tells no size is
// read and the bytes dropped). Leaves the position undefined.
bool fsCanReadAt(std::istream& in, uint64_t offset, uint64_t n);

// Detail texts with one number: "%d" patterns take an int, "%08X" ones an
// unsigned value.
std::string fsFormat(const char* pattern, int value);
std::string fsFormatHex(const char* pattern, uint32_t value);

} // namespace KwFontService_NS
