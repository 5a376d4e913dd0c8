/*
 * Keeps a stream's bytes in memory as a list of equal-sized blocks, filled on demand from an
 * optional source stream. Reading and writing have separate positions, each an area inside one
 * block; underflow and overflow move them on to the next block, and seekpos places them elsewhere.
 * Only the last block may be partly filled, and lastFill_ holds its count. Writes go straight into
 * the put area, so updateFill has to carry them into lastFill_ before the size is used or the put
 * area moves.
 */
#include <Codec/KwMemStream.h>

#include <algorithm>
#include <cstring>
#include <new>

// The put area stops one byte short of the block's end, so a block needs at least two bytes for
// that area to have any room.
KwMemStreamBuf::KwMemStreamBuf(std::istream* source, uint32_t blockSize, bool ownsSource)
    : blockSize_(std::max<uint32_t>(blockSize, 2))
    , source_(source)
    , ownsSource_(ownsSource)
{
}

KwMemStreamBuf::~KwMemStreamBuf()
{
    dropSource();
}

// A null source_ also tells the other methods that nothing more can be loaded, so the pointer is
// cleared even when the stream belongs to the caller.
void KwMemStreamBuf::dropSource()
{
    if (ownsSource_)
        delete source_;
    source_ = nullptr;
}

// Blocks before the last count as full: three blocks of 8192 with lastFill_ at 100 give 2 * 8192 +
// 100 = 16484. Bytes written since the last updateFill are not included.
int64_t KwMemStreamBuf::size() const
{
    if (blocks_.empty())
        return 0;
    return int64_t(blocks_.size() - 1) * blockSize_ + lastFill_;
}

uint32_t KwMemStreamBuf::limitOf(size_t index) const
{
    return index + 1 == blocks_.size() ? lastFill_ : blockSize_;
}

void KwMemStreamBuf::appendBlock(bool readSource)
{
    // Blocks are not cleared: bytes become readable only once written or
    // read from the source; placePut clears any gap a seek leaves.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    lastFill_ = 0;
    if (readSource && source_ != nullptr) {
        source_->read(blocks_.back().get(), blockSize_);
        lastFill_ = static_cast<uint32_t>(source_->gcount());
        // A short read sets eofbit and failbit, which ends the loading. A source that ends exactly
        // on a block boundary still looks good here, so the next call adds an empty last block.
        if (!source_->good())
            dropSource();
    }
}

// Raises lastFill_ to the write position but does not lower it, since overwriting early bytes must
// not cut off those after them. An unmoved put pointer means that nothing was written, so a mere
// seek inside the last block leaves the size alone.
void KwMemStreamBuf::updateFill()
{
    if (pbase() == nullptr || putBlock_ + 1 != blocks_.size() || pptr() == pbase())
        return;
    lastFill_ = std::max(lastFill_, static_cast<uint32_t>(pptr() - blockStart(putBlock_)));
}

void KwMemStreamBuf::placeGet(size_t index, uint32_t offset)
{
    char* start = blockStart(index);
    uint32_t limit = limitOf(index);
    getBlock_ = index;
    setg(start, start + std::min(offset, limit), start + limit);
}

void KwMemStreamBuf::placePut(size_t index, uint32_t offset)
{
    // Room for blockSize - 1 bytes: the byte that triggers the overflow goes
    // into the block's last byte.
    char* start = blockStart(index);
    putBlock_ = index;
    if (index + 1 == blocks_.size() && offset > lastFill_)
        std::memset(start + lastFill_, 0, offset - lastFill_);
    setp(start + offset, start + blockSize_ - 1);
}

KwMemStreamBuf::int_type KwMemStreamBuf::underflow()
{
    updateFill();
    if (eback() == nullptr) {
        if (blocks_.empty())
            appendBlock(true);
        placeGet(0, 0);
    }
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());

    size_t index = getBlock_;
    // The get area begins at the block's start, so its length is the number of bytes offered so
    // far.
    uint32_t reached = static_cast<uint32_t>(egptr() - eback());
    if (reached < limitOf(index)) {
        // The last block has grown since the get area was placed.
        placeGet(index, reached);
    } else if (index + 1 < blocks_.size()) {
        placeGet(index + 1, 0);
    } else if (source_ != nullptr) {
        // source_ is still set only if the last block was filled completely, so the new block
        // follows without a gap.
        appendBlock(true);
        placeGet(blocks_.size() - 1, 0);
    }
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

KwMemStreamBuf::int_type KwMemStreamBuf::overflow(int_type c)
{
    bool isByte = !traits_type::eq_int_type(c, traits_type::eof());
    // The first block is loaded before the first write, so that new bytes replace the source's
    // bytes one by one and the rest stay readable.
    if (pbase() == nullptr) {
        if (blocks_.empty())
            appendBlock(true);
        placePut(0, 0);
        if (isByte) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    if (pptr() < epptr()) {
        if (isByte) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    if (!isByte) {
        updateFill();
        return traits_type::not_eof(c);
    }
    *pptr() = traits_type::to_char_type(c);
    // Only the last block needs a successor made; after an earlier one, writing goes on over the
    // bytes of the existing next block.
    if (putBlock_ + 1 == blocks_.size()) {
        lastFill_ = blockSize_;
        appendBlock(true);
    }
    placePut(putBlock_ + 1, 0);
    return c;
}

KwMemStreamBuf::int_type KwMemStreamBuf::pbackfail(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()) || eback() == nullptr)
        return traits_type::eof();
    char* start = blockStart(getBlock_);
    if (gptr() > start) {
        setg(eback(), gptr() - 1, egptr());
        return c;
    }
    if (getBlock_ == 0)
        return traits_type::eof();
    // The previous block is not the last one, so it is full: its area runs to the block's end and
    // the read position lands on its final byte.
    size_t prev = getBlock_ - 1;
    char* p = blockStart(prev);
    getBlock_ = prev;
    setg(p, p + blockSize_ - 1, p + blockSize_);
    return c;
}

KwMemStreamBuf::pos_type KwMemStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which)
{
    updateFill();
    int64_t target;
    if (dir == std::ios_base::beg) {
        target = offset;
    } else if (dir == std::ios_base::cur) {
        int64_t here = 0;
        // Only a pure input seek counts from the read position; with both modes given, the write
        // position is the base.
        if (which == std::ios_base::in) {
            if (eback() != nullptr)
                here = int64_t(getBlock_) * blockSize_ + (gptr() - blockStart(getBlock_));
        } else if (pbase() != nullptr) {
            here = int64_t(putBlock_) * blockSize_ + (pptr() - blockStart(putBlock_));
        }
        target = here + offset;
    } else if (dir == std::ios_base::end) {
        if (blocks_.empty())
            appendBlock(true);
        // The end is known only after the source has been read out.
        while (source_ != nullptr)
            appendBlock(true);
        target = size() + offset;
    } else {
        return pos_type(off_type(-1));
    }
    return seekpos(pos_type(off_type(target)), which);
}

KwMemStreamBuf::pos_type KwMemStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    updateFill();
    if (blocks_.empty())
        appendBlock(true);
    int64_t pos = off_type(position);
    if (pos < 0)
        return pos_type(off_type(-1));
    while (pos >= size() && source_ != nullptr)
        appendBlock(true);
    bool out = (which & std::ios_base::out) != 0;
    bool in = (which & std::ios_base::in) != 0;
    if (pos > size() && !out)
        return pos_type(off_type(-1));
    size_t index = static_cast<size_t>(pos / blockSize_);
    uint32_t offset = static_cast<uint32_t>(pos % blockSize_);
    if (out) {
        // With blocks of 8 and a size of 3, a seek to 20 clears bytes 3 to 7 of block 0 and all of
        // block 1, then placePut clears bytes 0 to 3 of block 2. The loop above has used up the
        // source by then, so the new blocks have nothing to load.
        while (index >= blocks_.size()) {
            // The last block counts as full once another follows it.
            std::memset(blockStart(blocks_.size() - 1) + lastFill_, 0, blockSize_ - lastFill_);
            appendBlock(false);
        }
    }
    if (in) {
        if (index < blocks_.size()) {
            placeGet(index, offset);
        } else {
            // Exactly at the end of a full last block.
            char* end = blockStart(blocks_.size() - 1) + blockSize_;
            getBlock_ = blocks_.size() - 1;
            setg(blockStart(getBlock_), end, end);
        }
    }
    if (out)
        placePut(index, offset);
    return position;
}

KwMemStream::KwMemStream(std::istream* source, uint32_t blockSize, bool ownsSource)
    : std::iostream(nullptr)
    , buf_(source, blockSize, ownsSource)
{
    // The iostream base is constructed before buf_, so it starts with a null buffer; init attaches
    // the real one and resets the error state.
    init(&buf_);
}

std::unique_ptr<KwMemStream> createMemStream(size_t sizeHint)
{
    size_t blockSize = 8192;
    if (sizeHint != 0) {
        // Rounds to the next multiple of 32 above the hint: 100 gives 128, and 64 gives 96.
        blockSize = (sizeHint / 32 + 1) * 32;
        if (blockSize > 8192) {
            // A larger hint is shared among n blocks: 20000 gives n = 3, a share of 6667 and
            // blocks of 6688, so three blocks hold it all.
            size_t n = (sizeHint + 8191) / 8192;
            blockSize = (((sizeHint + n - 1) / n) / 32 + 1) * 32;
        }
    }
    // The result is null if the stream object itself cannot be allocated; data blocks are
    // allocated later, on use.
    return std::unique_ptr<KwMemStream>(
        new (std::nothrow) KwMemStream(nullptr, static_cast<uint32_t>(blockSize), false));
}
