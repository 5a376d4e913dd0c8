#pragma once

#include <KwCommon/KwExport.h>

#include <memory>
#include <ostream>

namespace KwCommonNS {

// Writes gzip-compressed data of what is written to it into another stream
// (not owned, which must outlive this one). The gzip trailer is written by
// finish() or, at the latest, by the destructor; until then the target holds
// an incomplete member. A failure of the compressor or of the target sets
// the bad state.
class KWCOMMON_API KwGzipOStream : public std::ostream {
public:
    explicit KwGzipOStream(std::ostream& target);
    ~KwGzipOStream() override;
    KwGzipOStream(const KwGzipOStream&) = delete;
    KwGzipOStream& operator=(const KwGzipOStream&) = delete;

    // Compresses what is left and writes the trailer; true when the whole
    // member reached the target. Later writes fail.
    bool finish();

private:
    class Buf;
    std::unique_ptr<Buf> buf_;
};

} // namespace KwCommonNS
