/*
 * Implements a byte buffer that owns its heap array, and the constructors that turn many argument
 * forms into the one KwColor a KwPDFColor holds. The buffer's size is stored apart from its data
 * and may be set while the data pointer is null, so code reading the bytes has to check both. The
 * setters free the old array before or while installing the new one.
 */
#include <KwPDFLib/KwPDFBuffer.h>
#include <KwPDFLib/KwPDFColor.h>

#include <cstring>

namespace KwPDFNS {

using KwCommonNS::KwColor;
using KwCommonNS::KwPtr;

// The bytes are left uninitialised, and a size of zero or less is stored without an array.
KwPDFBuffer::KwPDFBuffer(int size)
    : data_(size > 0 ? new unsigned char[static_cast<size_t>(size)] : nullptr)
    , size_(size)
{
}

KwPDFBuffer::KwPDFBuffer(const std::string& bytes)
{
    copyBuffer(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

KwPDFBuffer::~KwPDFBuffer()
{
    delete[] data_;
}

KwPtr<KwPDFBuffer> KwPDFBuffer::clone() const
{
    KwPtr<KwPDFBuffer> copy = KwCommonNS::makeKw<KwPDFBuffer>();
    // copyBuffer is told 0 when there is no array, so the size is restored afterwards and the
    // clone compares equal to its source.
    copy->copyBuffer(data_, data_ ? size_ : 0);
    copy->size_ = size_;
    return copy;
}

// Size decides before content, so this is not dictionary order: "b" against "aa" gives 1 - 2 = -1.
// At equal positive sizes, a buffer without data comes first.
int KwPDFBuffer::compare(const KwPDFBuffer& other) const
{
    if (size_ != other.size_)
        return size_ - other.size_;
    if (size_ <= 0)
        return 0;
    if (!data_)
        return other.data_ ? -1 : 0;
    if (!other.data_)
        return 1;
    int r = std::memcmp(data_, other.data_, static_cast<size_t>(size_));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

unsigned char* KwPDFBuffer::setBuffer(unsigned char* p, int n)
{
    // The buffer takes ownership of p, which must come from new[]. Passing the current array frees
    // nothing and just changes the size.
    if (p != data_)
        delete[] data_;
    data_ = p;
    size_ = n;
    return p;
}

unsigned char* KwPDFBuffer::setBuffer(int n)
{
    delete[] data_;
    data_ = n > 0 ? new unsigned char[static_cast<size_t>(n)] : nullptr;
    size_ = n;
    return data_;
}

unsigned char* KwPDFBuffer::copyBuffer(const unsigned char* p, int n)
{
    // The copy is made before the old array is freed, so p may point into this buffer's own data.
    unsigned char* copy = n > 0 && p ? new unsigned char[static_cast<size_t>(n)] : nullptr;
    if (copy)
        std::memcpy(copy, p, static_cast<size_t>(n));
    delete[] data_;
    data_ = copy;
    size_ = n;
    return data_;
}

void KwPDFBuffer::clrBuffer()
{
    delete[] data_;
    data_ = nullptr;
    size_ = 0;
}

void KwPDFBuffer::takeover(KwPDFBuffer* other)
{
    // Without this check a buffer taking over itself would free its array and then keep the
    // dangling pointer until it was cleared.
    if (other == this)
        return;
    delete[] data_;
    data_ = other->data_;
    size_ = other->size_;
    other->data_ = nullptr;
    other->size_ = 0;
}

bool operator<(const KwPtr<KwPDFBuffer>& a, const KwPtr<KwPDFBuffer>& b)
{
    // A null pointer orders before any buffer and two nulls are equivalent, which keeps this a
    // strict ordering usable for sorted containers.
    if (!a || !b)
        return !a && b;
    return a->compare(*b) < 0;
}

KwPDFColor::KwPDFColor(unsigned int packed)
    : color_(static_cast<uint32_t>(packed))
{
}
KwPDFColor::KwPDFColor(KwColor::RGBCOLOR rgb)
    : color_(rgb)
{
}
KwPDFColor::KwPDFColor(int r, int g, int b)
    : color_(r, g, b)
{
}
KwPDFColor::KwPDFColor(const KwCommonNS::KwValue& value)
    : color_(value)
{
}
KwPDFColor::KwPDFColor(KwCommonNS::KwName name)
    : color_(name)
{
}
KwPDFColor::KwPDFColor(float gray)
    : color_(gray)
{
}
KwPDFColor::KwPDFColor(float c, float m, float y, float k)
    : color_(c, m, y, k)
{
}
KwPDFColor::KwPDFColor(float c, float m, float y, float k, unsigned int packedRgb)
    : color_(c, m, y, k, static_cast<uint32_t>(packedRgb))
{
}

namespace {

// N is deduced from the braced list at the call, so the count passed on matches the number of
// tints.
template <size_t N>
KwColor separation(const KwColor& alternate, const UnicodeString& name, const float (&values)[N])
{
    return KwColor(alternate, name, static_cast<int>(N), values);
}

} // namespace

KwPDFColor::KwPDFColor(const KwColor& alternate, float tint)
    : color_(separation(alternate, UnicodeString(), { tint }))
{
}
KwPDFColor::KwPDFColor(const KwColor& alternate, float v1, float v2, float v3, float v4)
    : color_(separation(alternate, UnicodeString(), { v1, v2, v3, v4 }))
{
}
KwPDFColor::KwPDFColor(const KwColor& alternate, const UnicodeString& name, float tint)
    : color_(separation(alternate, name, { tint }))
{
}
KwPDFColor::KwPDFColor(const KwColor& alternate, const UnicodeString& name, float v1, float v2, float v3, float v4)
    : color_(separation(alternate, name, { v1, v2, v3, v4 }))
{
}
KwPDFColor::KwPDFColor(
    const KwColor& alternate, const UnicodeString& name, float v1, float v2, float v3, float v4, float v5)
    : color_(separation(alternate, name, { v1, v2, v3, v4, v5 }))
{
}
// With no alternate given, a default-constructed KwColor takes its place.
KwPDFColor::KwPDFColor(const UnicodeString& name, float tint)
    : color_(separation(KwColor(), name, { tint }))
{
}
KwPDFColor::KwPDFColor(const UnicodeString& name, float v1, float v2, float v3, float v4, float v5)
    : color_(separation(KwColor(), name, { v1, v2, v3, v4, v5 }))
{
}

// Maps 0 to 1 onto 0 to 0xFF00, cutting off the fraction: 0.5 gives 32640, or 0x7F80. The negated
// test also sends NaN to 0, which a plain x <= 0 would let through to the cast.
int KwPDFColor::roundFixpoint(float x)
{
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 0xFF00;
    return static_cast<int>(x * 255.0f * 256.0f);
}

} // namespace KwPDFNS
