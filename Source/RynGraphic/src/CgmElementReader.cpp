/*
 * Walks a binary metafile element by element and decodes the parameters of the current one. next()
 * reads a header, joins the element's partitions into params_ and resets the cursor at_; the typed
 * readers then take big-endian values from there and report failure by returning false. The field
 * widths they use are state that outlives an element. applyPrecision() updates that state from the
 * current element, and next() does not call it, so the caller must do so in file order before
 * reading elements that depend on it.
 */
#include <RynGraphic/CgmElementReader.h>

#include <cmath>
#include <cstring>

namespace RynGraphic {

namespace {

// Bytes a metafile's element may join from its partitions.
constexpr size_t kMaxElementBytes = size_t(64) << 20;

} // namespace

// The top bit tells that another part follows and the low 15 bits give this part's length: 0x8005
// means five bytes and then another length word.
bool CgmElementReader::lengthWord(size_t& length, bool& partitioned)
{
    if (pos_ + 2 > size_)
        return false;
    const uint32_t word = uint32_t(data_[pos_]) << 8 | data_[pos_ + 1];
    pos_ += 2;
    length = word & 0x7FFF;
    partitioned = (word & 0x8000) != 0;
    return true;
}

// A false return covers both the end of the data and a truncated or oversized element. The class
// and id may already be those of the failed element.
bool CgmElementReader::next()
{
    for (;;) {
        if (pos_ + 2 > size_)
            return false;
        const uint32_t header = uint32_t(data_[pos_]) << 8 | data_[pos_ + 1];
        pos_ += 2;
        // The header packs four bits of class, seven of id and five of length: 0x1062 is class 1,
        // id 3, two bytes.
        class_ = int(header >> 12);
        id_ = int((header >> 5) & 0x7F);
        size_t length = header & 0x1F;
        bool partitioned = false;
        // A length of 31 is not a count but a sign that the real length follows in its own word.
        if (length == 31 && !lengthWord(length, partitioned))
            return false;
        // The defaults replacement holds elements read as if in line.
        if (class_ == 1 && id_ == 12)
            continue;
        params_.clear();
        at_ = 0;
        for (;;) {
            // Checked before each append, so a part cannot read beyond the data and a chain of
            // partitions cannot grow without limit.
            if (pos_ + length > size_ || params_.size() + length > kMaxElementBytes)
                return false;
            params_.append(reinterpret_cast<const char*>(data_ + pos_), length);
            // Parts are padded to an even size: five bytes advance by six, and the pad byte stays
            // out of params_. If the pad is absent at the end of the data, pos_ ends one past it
            // and the next bounds check fails.
            pos_ += length + (length & 1);
            if (!partitioned)
                return true;
            if (!lengthWord(length, partitioned))
                return false;
        }
    }
}

// Nothing is consumed and value is left alone when the width is out of range or too few bytes
// remain.
bool CgmElementReader::unsignedInteger(int bytes, uint64_t& value)
{
    if (bytes < 1 || bytes > 8 || remaining() < size_t(bytes))
        return false;
    uint64_t v = 0;
    // The cast stops a signed char from spreading its sign bit over the higher bytes.
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | uint8_t(params_[at_ + size_t(i)]);
    at_ += size_t(bytes);
    value = v;
    return true;
}

bool CgmElementReader::integer(int bytes, int64_t& value)
{
    uint64_t v = 0;
    if (!unsignedInteger(bytes, v))
        return false;
    // Moving the value to the top and back copies its sign bit down: the single byte 0xFE is
    // shifted by 56 and becomes -2.
    const int shift = 64 - 8 * bytes;
    value = static_cast<int64_t>(v << shift) >> shift;
    return true;
}

bool CgmElementReader::real(const Real& r, double& value)
{
    uint64_t hi = 0, lo = 0;
    if (!unsignedInteger(4, hi))
        return false;
    if (r.size == 8 && !unsignedInteger(4, lo))
        return false;
    // Kinds 1 and 2 are floating point, where infinities and NaN are refused; the others are fixed
    // point and have no such values.
    switch (r.kind) {
    case 1: {
        const uint32_t bits = uint32_t(hi);
        float f;
        std::memcpy(&f, &bits, 4);
        value = f;
        return std::isfinite(value);
    }
    case 2: {
        const uint64_t bits = hi << 32 | lo;
        std::memcpy(&value, &bits, 8);
        return std::isfinite(value);
    }
    case 3:
        // Sixteen bits of whole number and sixteen of fraction: 0x00018000 is 1.5.
        value = static_cast<int32_t>(uint32_t(hi)) / 65536.0;
        return true;
    default: {
        const int32_t whole = static_cast<int32_t>(uint32_t(hi));
        const uint32_t fraction = uint32_t(lo);
        // A negative whole part with a fraction counts the fraction's
        // complement up from the next whole number.
        if (whole < 0 && fraction != 0)
            value = (whole + 1.0) + uint32_t(0u - fraction) / 4294967296.0;
        else
            value = whole + fraction / 4294967296.0;
        return true;
    }
    }
}

// Coordinates are real or integer depending on the VDC type last applied, each form with its own
// precision.
bool CgmElementReader::vdc(double& value)
{
    if (vdcReal_)
        return real(vdcRealPrecision_, value);
    int64_t v = 0;
    if (!integer(vdcIntBytes_, v))
        return false;
    value = double(v);
    return true;
}

bool CgmElementReader::colourIndex(int64_t& value)
{
    uint64_t v = 0;
    if (!unsignedInteger(colourIndexBytes_, v))
        return false;
    value = int64_t(v);
    return true;
}

bool CgmElementReader::directColour(double rgb[3])
{
    for (int i = 0; i < 3; ++i) {
        uint64_t v = 0;
        if (!unsignedInteger(colourBytes_, v))
            return false;
        const double range = colourMax_[i] - colourMin_[i];
        // An extent of zero width gives 0 instead of a division by zero. With an extent of 0 to
        // 255, 51 becomes 0.2; values outside the extent are clamped below.
        const double c = range != 0 ? (double(v) - colourMin_[i]) / range : 0;
        rgb[i] = c < 0 ? 0 : (c > 1 ? 1 : c);
    }
    return true;
}

bool CgmElementReader::text(std::string& value)
{
    uint64_t n = 0;
    if (!unsignedInteger(1, n))
        return false;
    value.clear();
    // A count byte of 255 does not mean 255 characters; it announces the long form.
    if (n < 255) {
        if (remaining() < n)
            return false;
        value.assign(params_, at_, size_t(n));
        at_ += size_t(n);
        return true;
    }
    // The long form: parts of a 15-bit count with a continuation flag.
    for (bool more = true; more;) {
        uint64_t word = 0;
        if (!unsignedInteger(2, word))
            return false;
        more = (word & 0x8000) != 0;
        const size_t part = size_t(word & 0x7FFF);
        if (remaining() < part)
            return false;
        value.append(params_, at_, part);
        at_ += part;
    }
    return true;
}

bool CgmElementReader::skip(size_t bytes)
{
    if (remaining() < bytes)
        return false;
    at_ += bytes;
    return true;
}

namespace {

// The real kind a precision element names, from its form and its two
// field sizes; false for a combination that is not supported.
bool realPrecision(int64_t form, int64_t a, int64_t b, CgmElementReader::Real& r)
{
    // The two sizes add up to the width of the number, 9 + 23 = 32 bits or four bytes, and the
    // kind selects the case in real().
    if (form == 0 && a == 9 && b == 23)
        r = { 4, 1 };
    else if (form == 0 && a == 12 && b == 52)
        r = { 8, 2 };
    else if (form == 1 && a == 16 && b == 16)
        r = { 4, 3 };
    else if (form == 1 && a == 32 && b == 32)
        r = { 8, 4 };
    else
        return false;
    return true;
}

// Only whole bytes from minBytes to four pass: 16 gives 2, while 12 and 40 are refused and leave
// the earlier width in place.
bool bitsToBytes(int64_t bits, int minBytes, int& bytes)
{
    if (bits % 8 != 0 || bits / 8 < minBytes || bits / 8 > 4)
        return false;
    bytes = int(bits / 8);
    return true;
}

} // namespace

// The cursor is put back at the end, so the caller can still read the same parameters. Elements
// that set no precision return true.
bool CgmElementReader::applyPrecision()
{
    const size_t start = at_;
    bool ok = true;
    int64_t v = 0, a = 0, b = 0;
    switch (class_ << 8 | id_) {
    case 0x103: // VDC type
        ok = enumValue(v) && (v == 0 || v == 1);
        vdcReal_ = ok && v == 1;
        break;
    case 0x104: // integer precision
        ok = integerValue(v) && bitsToBytes(v, 1, intBytes_);
        break;
    case 0x105: // real precision
        ok = enumValue(v) && integerValue(a) && integerValue(b) && realPrecision(v, a, b, real_);
        break;
    case 0x106: // index precision
        ok = integerValue(v) && bitsToBytes(v, 1, indexBytes_);
        break;
    case 0x107: // colour precision
        ok = integerValue(v) && bitsToBytes(v, 1, colourBytes_);
        break;
    case 0x108: // colour index precision
        ok = integerValue(v) && bitsToBytes(v, 1, colourIndexBytes_);
        break;
    // The components are read at the current colour precision, so that element has to be applied
    // before this one.
    case 0x10A: // colour value extent: the black and the white
        for (int i = 0; i < 3 && ok; ++i) {
            uint64_t c = 0;
            ok = unsignedInteger(colourBytes_, c);
            colourMin_[i] = double(c);
        }
        for (int i = 0; i < 3 && ok; ++i) {
            uint64_t c = 0;
            ok = unsignedInteger(colourBytes_, c);
            colourMax_[i] = double(c);
        }
        break;
    case 0x301: // VDC integer precision
        ok = integerValue(v) && bitsToBytes(v, 2, vdcIntBytes_);
        break;
    case 0x302: // VDC real precision
        ok = enumValue(v) && integerValue(a) && integerValue(b) && realPrecision(v, a, b, vdcRealPrecision_);
        break;
    default:
        break;
    }
    at_ = start;
    return ok;
}

} // namespace RynGraphic
