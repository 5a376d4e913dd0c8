/*
 * Decodes facsimile-coded image data into a one-bit bitmap through the codec library. The two
 * entry functions build a Group 3 or Group 4 object, which differ just in the k value they hand to
 * the base class, and call its run. That method checks the parameters, calls the codec, and copies
 * the result into a buffer of the final size.
 */
#include "document/KwPDFCCITTFax.h"

#include "document/KwPDFStreamFilters.h"

#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>
#include <Codec/FtMemBlock.h>
#include <KwPDFLib/KwPDFLimits.h>

#include <algorithm>
#include <cstring>

namespace KwPDFNS {

namespace {

// Options of the codec's decoder: rows may start with an end-of-line code.
constexpr uint32_t kRowsMayStartWithEol = 4;

// Frees the codec's output on every way out of run, the early returns included; copying is deleted
// because two owners would free one block twice.
struct Block {
    FtCMemBlockTD block;
    Block() = default;
    ~Block() { FtMemClear(block); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
};

} // namespace

// A negative /K is raised to 0, since below 0 would select Group 4 coding.
KwPDFCCITTG3Fax::KwPDFCCITTG3Fax(std::string_view encoded, const KwPDFCCITTParams& params)
    : KwPDFCCITTFax(encoded, params, std::max(params.k, 0))
{
}

KwPDFCCITTG4Fax::KwPDFCCITTG4Fax(std::string_view encoded, const KwPDFCCITTParams& params)
    : KwPDFCCITTFax(encoded, params, -1)
{
}

KwCommonNS::KwPtr<KwPDFBuffer> KwPDFCCITTFax::run() const
{
    const int32_t columns = params_.columns;
    if (columns < 1 || columns > CodecLimits::kMaxImageSide)
        return nullptr;
    // Without /Rows the data's own end (end-of-block codes or the end of
    // the data) counts the rows.
    const int32_t rows = params_.rows > 0 ? params_.rows : 0;
    // With no row count and no end-of-block codes expected, nothing fixes the height.
    if (rows == 0 && !params_.endOfBlock)
        return nullptr;
    // Rounded up to whole bytes: 10 columns give 17 / 8 = 2. The 64-bit type keeps the product
    // with rows from overflowing.
    const int64_t rowBytes = (int64_t(columns) + 7) / 8;
    if (rows > 0 && rowBytes * rows > static_cast<int64_t>(Limits::kMaxDecodedStreamBytes))
        return nullptr;
    // The codec's block stores its length as int32_t.
    if (encoded_.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;

    FtCMemBlockTD in;
    in.buffer = reinterpret_cast<uint8_t*>(const_cast<char*>(encoded_.data()));
    in.length = in.capacity = static_cast<int32_t>(encoded_.size());
    Block out;
    FilterParaTD para;
    para.columns = columns;
    para.rows = rows;
    para.k = k_;
    para.encodedByteAlign = params_.encodedByteAlign ? 1 : 0;
    para.ccittOptions = params_.endOfLine ? kRowsMayStartWithEol : 0;
    const int result = FtDecodeCCITT(in, out.block, para);
    // Data that end early keep the rows they hold.
    if (result != FT_OK && result != FT_ERR_CCITT_TRUNCATED)
        return nullptr;
    const int64_t decoded = out.block.length;
    // With 3 rows of 216 bytes the size is 648; if 432 bytes were decoded, the last row stays
    // white, and bytes beyond 648 are dropped.
    const int64_t size = rows > 0 ? rowBytes * rows : decoded;
    if (size <= 0)
        return nullptr;
    auto bitmap = KwCommonNS::makeKw<KwPDFBuffer>(static_cast<int>(size));
    // Rows the data do not reach are white.
    std::memset(bitmap->getBuffer(), 0xFF, static_cast<size_t>(size));
    if (decoded > 0)
        std::memcpy(bitmap->getBuffer(), out.block.buffer, static_cast<size_t>(std::min(size, decoded)));
    return bitmap;
}

KwCommonNS::KwPtr<KwPDFBuffer> decodeCCITTG3(std::string_view encoded, const KwPDFCCITTParams& params)
{
    return KwPDFCCITTG3Fax(encoded, params).run();
}

KwCommonNS::KwPtr<KwPDFBuffer> decodeCCITTG4(std::string_view encoded, const KwPDFCCITTParams& params)
{
    return KwPDFCCITTG4Fax(encoded, params).run();
}

} // namespace KwPDFNS
