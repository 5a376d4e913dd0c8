/*
 * Keeps a byte stream in fixed-size blocks and fills them on demand from an optional source
 * stream. Reading and writing have separate positions, each held either by an open window into one
 * block or, when the window is closed, by getPos_ or putPos_. underflow() and overflow() open the
 * windows, while seeks close them. size_ lags behind bytes written through the put window, so
 * methods call syncEnd() before relying on it.
 */
#include <KwCommon/KwMemStream.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace KwCommonNS {

KwMemStreamBuf::KwMemStreamBuf(
    std::istream* source, int32_t blockSize, bool ownsSource, bool keepMemory)
    : blockSize_(blockSize > 0 ? blockSize : DEFAULT_BLOCK_SIZE)
    , keepMemory_(keepMemory)
{
    setSource(source, ownsSource);
}

KwMemStreamBuf::~KwMemStreamBuf()
{
    dropSource();
}

void KwMemStreamBuf::dropSource()
{
    if (ownsSource_)
        delete source_;
    source_ = nullptr;
    ownsSource_ = false;
    // Stops load() from touching the source pointer, which is now null.
    sourceDone_ = true;
}

void KwMemStreamBuf::setSource(std::istream* source, bool ownsSource)
{
    // Setting the same source again must not delete it; only the ownership changes, and reading
    // from it may resume.
    if (source == source_) {
        ownsSource_ = ownsSource;
        sourceDone_ = source == nullptr;
        return;
    }
    dropSource();
    source_ = source;
    ownsSource_ = source && ownsSource;
    sourceDone_ = source == nullptr;
}

void KwMemStreamBuf::setKeepMemory(bool keep)
{
    keepMemory_ = keep;
}

// An open window gives the exact position: block 2 of 100-byte blocks, 30 bytes in, is 230. The
// saved value counts only while the window is closed.
int64_t KwMemStreamBuf::getPos() const
{
    return eback() ? getBlock_ * blockSize_ + (gptr() - eback()) : getPos_;
}

int64_t KwMemStreamBuf::putPos() const
{
    return pbase() ? putBlock_ * blockSize_ + (pptr() - pbase()) : putPos_;
}

// Must run before the put window is closed or moved, or the bytes written through it would not
// count towards size_.
void KwMemStreamBuf::syncEnd()
{
    if (pbase())
        size_ = std::max(size_, putPos());
}

// Creates blocks up to the index as needed; null means the block was already released.
char* KwMemStreamBuf::block(int64_t index)
{
    if (index < firstBlock_)
        return nullptr;
    while (firstBlock_ + static_cast<int64_t>(blocks_.size()) <= index)
        blocks_.push_back(std::make_unique<char[]>(static_cast<size_t>(blockSize_)));
    return blocks_[static_cast<size_t>(index - firstBlock_)].get();
}

// Reads from the source until size_ reaches the target or the source ends. With 100-byte blocks
// and a size of 250, the first read asks for 50 bytes to fill block 2, and later ones for whole
// blocks.
void KwMemStreamBuf::load(int64_t target)
{
    syncEnd();
    while (size_ < target && !sourceDone_) {
        int64_t offset = size_ % blockSize_;
        int64_t want = blockSize_ - offset;
        char* dest = block(size_ / blockSize_) + offset;
        source_->read(dest, static_cast<std::streamsize>(want));
        int64_t got = source_->gcount();
        size_ += got;
        // A short read is taken as the end of the source.
        if (got < want)
            sourceDone_ = true;
    }
}

void KwMemStreamBuf::releaseBefore(int64_t index)
{
    // The put window may point into a block about to be freed, so its position is saved and the
    // window closed first.
    if (pbase() && putBlock_ < index) {
        putPos_ = putPos();
        setp(nullptr, nullptr);
    }
    while (firstBlock_ < index && !blocks_.empty()) {
        blocks_.pop_front();
        ++firstBlock_;
    }
}

// The window ends at size_ or at the block end, whichever comes first, so unwritten bytes are
// never readable. Position 230 with size 250 and 100-byte blocks opens block 2 at offset 30,
// ending at 50.
void KwMemStreamBuf::setGetWindow(int64_t pos)
{
    int64_t index = pos / blockSize_;
    int64_t start = index * blockSize_;
    char* base = block(index);
    int64_t end = std::min(blockSize_, size_ - start);
    getBlock_ = index;
    setg(base, base + (pos - start), base + end);
}

KwMemStreamBuf::int_type KwMemStreamBuf::underflow()
{
    syncEnd();
    int64_t pos = getPos();
    load(pos + 1);
    // Saving the position before closing the window lets a later read continue here, should more
    // data have been written by then.
    if (pos >= size_ || pos < firstKept()) {
        getPos_ = pos;
        setg(nullptr, nullptr, nullptr);
        return traits_type::eof();
    }
    // Without keepMemory_ the blocks behind the reader are freed, which also rules out seeking
    // back into them.
    if (!keepMemory_)
        releaseBefore(pos / blockSize_);
    setGetWindow(pos);
    return traits_type::to_int_type(*gptr());
}

KwMemStreamBuf::int_type KwMemStreamBuf::overflow(int_type c)
{
    syncEnd();
    int64_t pos = putPos();
    if (pos < firstKept())
        return traits_type::eof();
    int64_t index = pos / blockSize_;
    // The source must have given every byte of this block before writing
    // into it, or its later bytes would land over what is written now.
    load((index + 1) * blockSize_);
    char* base = block(index);
    putBlock_ = index;
    setp(base, base + blockSize_);
    // setp() puts the position at the block start; this moves it to where writing goes on.
    pbump(static_cast<int>(pos - index * blockSize_));
    // Called with eof it only opens the window, which copyStream() relies on.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

// Steps back one byte, if need be into the previous block. It never changes stored data: a
// character that differs from the one there is refused and the position restored.
KwMemStreamBuf::int_type KwMemStreamBuf::pbackfail(int_type c)
{
    syncEnd();
    int64_t pos = getPos() - 1;
    if (pos < firstKept())
        return traits_type::eof();
    setGetWindow(pos);
    if (!traits_type::eq_int_type(c, traits_type::eof())
        && !traits_type::eq(traits_type::to_char_type(c), *gptr())) {
        setGetWindow(pos + 1);
        return traits_type::eof();
    }
    return traits_type::not_eof(c);
}

std::streamsize KwMemStreamBuf::showmanyc()
{
    syncEnd();
    int64_t left = size_ - getPos();
    if (left > 0)
        return static_cast<std::streamsize>(left);
    // -1 says that nothing more will come, 0 that the source may still have bytes.
    return sourceDone_ ? -1 : 0;
}

KwMemStreamBuf::pos_type KwMemStreamBuf::seekoff(
    off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    bool in = (which & std::ios_base::in) != 0;
    bool out = (which & std::ios_base::out) != 0;
    if (!in && !out)
        return pos_type(off_type(-1));
    syncEnd();
    int64_t base = 0;
    if (dir == std::ios_base::cur) {
        // The two positions are independent, so there is no single current one to start from.
        if (in && out)
            return pos_type(off_type(-1));
        base = in ? getPos() : putPos();
        // A plain position query ends here and leaves the windows open.
        if (off == 0)
            return pos_type(base);
    } else if (dir == std::ios_base::end) {
        base = length();
    }
    // Keeps the sum below from overflowing.
    if ((off > 0 && base > std::numeric_limits<int64_t>::max() - off))
        return pos_type(off_type(-1));
    int64_t target = base + off;
    if (target > size_)
        load(target);
    // The end itself is a valid target, but seeking past it fails, so no gaps arise.
    if (target < firstKept() || target > size_)
        return pos_type(off_type(-1));
    // The next read or write reopens its window at the saved position.
    if (in) {
        setg(nullptr, nullptr, nullptr);
        getPos_ = target;
    }
    if (out) {
        setp(nullptr, nullptr);
        putPos_ = target;
    }
    return pos_type(target);
}

KwMemStreamBuf::pos_type KwMemStreamBuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

// Reads the source to its end, so the cost may be large the first time.
int64_t KwMemStreamBuf::length()
{
    load(std::numeric_limits<int64_t>::max());
    return size_;
}

void KwMemStreamBuf::remove()
{
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    blocks_.clear();
    firstBlock_ = 0;
    size_ = 0;
    getPos_ = 0;
    putPos_ = 0;
    dropSource();
}

// Reads straight into the blocks, without an intermediate buffer, and returns how many bytes
// arrived; a short read ends the copy early.
int64_t KwMemStreamBuf::copyStream(std::istream& in, int64_t count)
{
    int64_t copied = 0;
    while (copied < count) {
        if (!pbase() || pptr() == epptr()) {
            if (traits_type::eq_int_type(overflow(traits_type::eof()), traits_type::eof()))
                break;
        }
        int64_t room = std::min<int64_t>(epptr() - pptr(), count - copied);
        in.read(pptr(), static_cast<std::streamsize>(room));
        int64_t got = in.gcount();
        pbump(static_cast<int>(got));
        copied += got;
        if (got < room)
            break;
    }
    syncEnd();
    return copied;
}

// Passes the held bytes to f block by block, in order: a size of 250 in 100-byte blocks gives
// stretches of 100, 100 and 50. Released blocks are not visited.
template <class F> void KwMemStreamBuf::forEachStretch(F f)
{
    length();
    for (int64_t index = firstBlock_; index * blockSize_ < size_; ++index) {
        int64_t n = std::min(blockSize_, size_ - index * blockSize_);
        f(blocks_[static_cast<size_t>(index - firstBlock_)].get(), n);
    }
}

void KwMemStreamBuf::appendToString(std::string& out)
{
    forEachStretch(
        [&out](const char* bytes, int64_t n) { out.append(bytes, static_cast<size_t>(n)); });
}

uint32_t KwMemStreamBuf::calcOTFTableChecksum()
{
    uint32_t sum = 0;
    // Kept outside the lambda because a word may span two blocks when the block size is no
    // multiple of 4.
    uint32_t word = 0;
    int filled = 0;
    forEachStretch([&](const char* bytes, int64_t n) {
        for (int64_t i = 0; i < n; ++i) {
            word = (word << 8) | static_cast<unsigned char>(bytes[i]);
            if (++filled == 4) {
                sum += word;
                word = 0;
                filled = 0;
            }
        }
    });
    // Pads the last word with zero bytes: 00 00 00 01 02 sums to 1 + 0x02000000 = 0x02000001.
    if (filled)
        sum += word << (8 * (4 - filled));
    return sum;
}

} // namespace KwCommonNS
