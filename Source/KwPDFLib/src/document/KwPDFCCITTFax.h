#pragma once

#include <KwPDFLib/KwPDFBuffer.h>

#include <string_view>

namespace KwPDFNS {

struct KwPDFCCITTParams;

// Facsimile-coded bilevel images decoded by the codec's facsimile decoder
// (the one in the system). The bitmap: rows of Columns pixels, one bit a
// pixel, most significant bit first, each row padded to a whole byte; 1 is
// white and 0 black whatever /BlackIs1 says (the image reader applies it).
// With /Rows it holds Rows rows, those the data do not reach white; without,
// the rows the data hold when EndOfBlock is true, nothing otherwise.
class KwPDFCCITTFax {
public:
    KwPDFCCITTFax(std::string_view encoded, const KwPDFCCITTParams& params, int k)
        : encoded_(encoded)
        , params_(params)
        , k_(k)
    {
    }
    virtual ~KwPDFCCITTFax() = default;

    // The decoded bitmap, or null when the parameters or the data give
    // none (Columns below 1, no rows).
    KwCommonNS::KwPtr<KwPDFBuffer> run() const;

private:
    std::string_view encoded_;
    const KwPDFCCITTParams& params_;
    // The coding: below 0 two-dimensional (Group 4), 0 one-dimensional,
    // above 0 mixed one- and two-dimensional rows (Group 3).
    int k_;
};

// Group 3 data: one-dimensional when /K is 0, mixed when it is above 0.
class KwPDFCCITTG3Fax : public KwPDFCCITTFax {
public:
    KwPDFCCITTG3Fax(std::string_view encoded, const KwPDFCCITTParams& params);
};

class KwPDFCCITTG4Fax : public KwPDFCCITTFax {
public:
    KwPDFCCITTG4Fax(std::string_view encoded, const KwPDFCCITTParams& params);
};

// The entry functions of the CCITTFaxDecode filter.
KwCommonNS::KwPtr<KwPDFBuffer> decodeCCITTG3(std::string_view encoded, const KwPDFCCITTParams& params);
KwCommonNS::KwPtr<KwPDFBuffer> decodeCCITTG4(std::string_view encoded, const KwPDFCCITTParams& params);

} // namespace KwPDFNS
