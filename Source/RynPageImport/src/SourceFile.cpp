/*
 * Holds a source's bytes in memory and reads them through a position and a failed flag that lasts
 * until clear(). Single bytes, integers and byte ranges all come from that one buffer, which is
 * filled in the constructors. Readers made for extracted objects have their own bytes and position
 * but share the main reader's chain of followed references, which FollowGuard extends and
 * shortens.
 */
#include "SourceFile.h"

#include "PageImportLimits.h"

#include <algorithm>
#include <istream>
#include <iterator>

namespace RynPageImportNS {

namespace {

// The white space a formatted extraction skips.
bool isStreamSpace(int c)
{
    // Narrower than isTokenWhiteSpace(): NUL, BEL and BS stop an integer read here, while
    // getNonBlank() passes over them.
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

} // namespace

CSourFile::CSourFile(std::istream& in)
{
    // Read in blocks, so that a source past the cap is refused without
    // holding it whole.
    char block[65536];
    // The last, partly filled block makes read() fail, yet gcount() still reports its bytes;
    // without that second test the tail of the source would be lost.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        const auto n = static_cast<size_t>(in.gcount());
        if (static_cast<int64_t>(bytes_.size() + n) >= PageImportLimits::kMaxSourceBytes) {
            bytes_.clear();
            bytes_.shrink_to_fit();
            failed_ = true;
            return;
        }
        bytes_.append(block, n);
    }
}

// main is kept as a plain pointer and not owned, so it must outlive this reader. mainReader() goes
// one step only, so main should be a main reader itself.
CSourFile::CSourFile(std::string text, CSourFile* main) : bytes_(std::move(text)), main_(main)
{
    if (static_cast<int64_t>(bytes_.size()) >= PageImportLimits::kMaxSourceBytes) {
        bytes_.clear();
        failed_ = true;
    }
}

CSourFile::~CSourFile() = default;

void CSourFile::seek(int64_t pos)
{
    // The position just behind the last byte is allowed. A valid seek does not lift an earlier
    // failure; that takes clear().
    if (pos < 0 || pos > size()) {
        failed_ = true;
        return;
    }
    pos_ = pos;
}

int CSourFile::get()
{
    if (failed_ || pos_ >= size()) {
        failed_ = true;
        return -1;
    }
    // The cast keeps bytes from 0x80 up positive, so none is mistaken for the -1 of the end.
    return static_cast<uint8_t>(bytes_[static_cast<size_t>(pos_++)]);
}

void CSourFile::unget()
{
    // The failed flag stays as it is. A get() that met the end consumed nothing, so an unget()
    // after it steps back over the byte before.
    if (pos_ > 0)
        --pos_;
}

int CSourFile::peek() const
{
    if (failed_ || pos_ >= size())
        return -1;
    return static_cast<uint8_t>(bytes_[static_cast<size_t>(pos_)]);
}

// Scans with a local position and stores it at the end. On failure value is left alone, but the
// position still moves: past a lone sign, or past all digits of a number that does not fit.
bool CSourFile::readInt(int32_t& value)
{
    if (failed_)
        return false;
    int64_t p = pos_;
    const int64_t n = size();
    if (skipWhiteSpace_)
        while (p < n && isStreamSpace(static_cast<uint8_t>(bytes_[static_cast<size_t>(p)])))
            ++p;
    bool negative = false;
    if (p < n && (bytes_[static_cast<size_t>(p)] == '+' || bytes_[static_cast<size_t>(p)] == '-')) {
        negative = bytes_[static_cast<size_t>(p)] == '-';
        ++p;
    }
    const int64_t digits = p;
    int64_t v = 0;
    bool overflow = false;
    while (p < n && bytes_[static_cast<size_t>(p)] >= '0' && bytes_[static_cast<size_t>(p)] <= '9') {
        v = v * 10 + (bytes_[static_cast<size_t>(p)] - '0');
        // Capped one above INT32_MAX, so that -2147483648 still reads while 2147483648 is refused
        // by the range test below. The cap also keeps v from overflowing on a long run of digits.
        if (v > int64_t(INT32_MAX) + 1) {
            overflow = true;
            v = int64_t(INT32_MAX) + 1;
        }
        ++p;
    }
    if (p == digits) {
        // Nothing to read: the position moves past the white space, as an
        // extraction that consumed it would leave it.
        pos_ = std::min(p, n);
        failed_ = true;
        return false;
    }
    if (negative)
        v = -v;
    if (overflow || v > INT32_MAX || v < INT32_MIN) {
        pos_ = p;
        failed_ = true;
        return false;
    }
    pos_ = p;
    value = static_cast<int32_t>(v);
    return true;
}

int CSourFile::getNonBlank()
{
    int c = get();
    while (c >= 0 && isTokenWhiteSpace(c))
        c = get();
    return c;
}

std::string_view CSourFile::bytes(int64_t from, int64_t to) const
{
    from = std::clamp<int64_t>(from, 0, size());
    // Clamped from below by from, so a reversed range gives an empty view. The view points into
    // this reader's buffer and must not outlive it.
    to = std::clamp<int64_t>(to, from, size());
    return std::string_view(bytes_).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// The chain belongs to the main reader, so a cycle that runs through objects of object streams,
// each with a temporary reader, is still noticed.
FollowGuard::FollowGuard(CSourFile& reader, int32_t num, int32_t gen) : main_(reader.mainReader())
{
    auto& chain = main_.followed;
    if (static_cast<int>(chain.size()) >= PageImportLimits::kMaxReferenceDepth)
        return;
    if (std::find(chain.begin(), chain.end(), std::make_pair(num, gen)) != chain.end())
        return;
    chain.emplace_back(num, gen);
    entered_ = true;
}

FollowGuard::~FollowGuard()
{
    // Removes the last entry, whichever it is, so guards have to end in the reverse order of their
    // making, as nested scopes do.
    if (entered_)
        main_.followed.pop_back();
}

int32_t CSourFile::pageNumberOf(int32_t num, int32_t gen)
{
    // An empty map means not built yet; code that changes pageList must clear it, as readSource()
    // does. The third page in the list gets 3.
    if (pageNumbers.empty())
        for (size_t i = 0; i < pageList.size(); ++i)
            pageNumbers.emplace(std::make_pair(pageList[i].objNum, pageList[i].genNum), static_cast<int32_t>(i + 1));
    const auto it = pageNumbers.find({num, gen});
    return it == pageNumbers.end() ? 0 : it->second;
}

bool CSourFile::isPageTreeObject(int32_t num, int32_t gen) const
{
    // readSource() fills both sets after the whole tree is walked; before that they are empty and
    // the answer is false.
    return pageSet.count({num, gen}) != 0 || pageTreeNodes.count({num, gen}) != 0;
}

} // namespace RynPageImportNS
