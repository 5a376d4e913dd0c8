/*
 * Checks the 12-byte collection header and turns the big-endian offset array after it into a
 * vector, one entry per face.
 */
#include "sfnt/FS_CollectionHeader.h"

#include "KwFontServiceLimits.h"
#include "sfnt/FS_DataReader.h"

namespace KwFontService_NS {

bool FS_CollectionHeader::read(std::istream& in, FS_TableError& err)
{
    // Cleared first, so a failed read leaves no offsets from an earlier call.
    offsets_.clear();
    std::vector<uint8_t> b;
    if (!fsReadAt(in, 0, 12, b))
        return err.set(1921, "TTC header read error");
    uint32_t tag = readBE32(b.data());
    if (tag != fsTag("ttcf"))
        return err.set(1928, fsFormatHex("Unknown TTC tag %08X", tag));
    uint32_t numFonts = readBE32(&b[8]);
    // More faces than any real collection holds: refused before the face
    // array is made.
    if (numFonts == 0 || numFonts > FS_Limits::kMaxCollectionFaces)
        return err.set(1928, fsFormat("numTables = %d", static_cast<int>(numFonts)));
    // Widened before multiplying, so the byte count cannot wrap in 32 bits.
    if (!fsReadHere(in, uint64_t(numFonts) * 4, b))
        return err.set(1921, "Offset table read error");
    offsets_.resize(numFonts);
    for (size_t i = 0; i < numFonts; ++i)
        offsets_[i] = readBE32(&b[4 * i]);
    return true;
}

} // namespace KwFontService_NS
