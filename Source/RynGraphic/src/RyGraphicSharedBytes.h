#pragma once

#include <KwCommon/KwObject.h>

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace RynGraphic {

// The complete memory copy of a resource that is no local file, kept by
// the loader per resource; each graphic reads it through a stream of its
// own, so that graphics of one copy never share a read position and a
// copy dropped from the loader stays alive while a graphic reads it.
class RyGraphicMemoryFile : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyGraphicMemoryFile, KwCommonNS::KwRCObject, 0x5E1B0A77u)

public:
    explicit RyGraphicMemoryFile(std::string bytes)
        : bytes_(std::make_shared<const std::string>(std::move(bytes)))
    {
    }
    const std::shared_ptr<const std::string>& bytes() const { return bytes_; }

private:
    std::shared_ptr<const std::string> bytes_;
};

// A seekable input stream over shared, unchanging bytes.
class RySharedBytesIStream : public std::istream {
public:
    explicit RySharedBytesIStream(std::shared_ptr<const std::string> bytes)
        : std::istream(nullptr)
        , buf_(std::move(bytes))
    {
        rdbuf(&buf_);
    }

private:
    class Buf : public std::streambuf {
    public:
        explicit Buf(std::shared_ptr<const std::string> bytes)
            : bytes_(std::move(bytes))
        {
            char* b = const_cast<char*>(bytes_->data());
            setg(b, b, b + bytes_->size());
        }

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
        {
            if (!(which & std::ios_base::in))
                return pos_type(off_type(-1));
            off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
            return seekpos(pos_type(base + off), which);
        }
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
        {
            const off_type p = off_type(pos);
            if (!(which & std::ios_base::in) || p < 0 || p > egptr() - eback())
                return pos_type(off_type(-1));
            setg(eback(), eback() + p, egptr());
            return pos;
        }

    private:
        std::shared_ptr<const std::string> bytes_;
    };
    Buf buf_;
};

} // namespace RynGraphic
