#pragma once

#include <KwCommon/KwExport.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace KwCommonNS {

// Reads the gzip-compressed data of another stream decompressed. The source
// is read from its current position and is not owned. Corrupt data, data
// cut short and output beyond the common library's gzip limit end the stream
// (reads come back short with the fail state set); failure() then names the
// reason, so that a caller can tell such an end from the true end of data.
class KWCOMMON_API KwGzipIStream : public std::istream {
public:
    explicit KwGzipIStream(std::istream& source);
    ~KwGzipIStream() override;
    KwGzipIStream(const KwGzipIStream&) = delete;
    KwGzipIStream& operator=(const KwGzipIStream&) = delete;

    // Empty while the data decompresses cleanly, else why it stopped.
    const std::string& failure() const;

private:
    class Buf;
    std::unique_ptr<Buf> buf_;
};

} // namespace KwCommonNS
