#pragma once

#include <KwPDFLib/KwPDFExport.h>
#include <KwPDFLib/KwPDFTypeIds.h>

#include <KwCommon/KwObject.h>

#include <cstdint>
#include <string>

namespace KwPDFNS {

// An owned byte array and its size: decoded streams, image samples, font
// programs. Counted; copies are made with clone.
class KWPDF_API KwPDFBuffer : public KwCommonNS::KwRCObject {
    KWPDF_DECLARE_TYPE(KwPDFBuffer, KwCommonNS::KwRCObject)
public:
    // size bytes when size is above 0 (uninitialised), none otherwise; the
    // size is stored as given.
    explicit KwPDFBuffer(int size = 0);
    // A copy of the string's bytes; no array for an empty string.
    explicit KwPDFBuffer(const std::string& bytes);
    KwPDFBuffer(const KwPDFBuffer&) = delete;
    KwPDFBuffer& operator=(const KwPDFBuffer&) = delete;

    int size() const { return size_; }
    unsigned char* getBuffer() const { return data_; }
    KwCommonNS::KwPtr<KwPDFBuffer> clone() const;
    // Different sizes: this size less the other's. Equal sizes: 0 for two
    // empty buffers, -1 when only this one has no array, 1 when only the
    // other has none, else -1, 0 or 1 by the first differing byte
    // (unsigned).
    int compare(const KwPDFBuffer& other) const;

    // For the library's readers, which fill buffers in place.
    // Frees the array and takes p (from new[]) with size n; returns p.
    unsigned char* setBuffer(unsigned char* p, int n);
    // Frees the array and allocates n bytes when n is above 0; returns the
    // new array.
    unsigned char* setBuffer(int n);
    // Frees the array and keeps a copy of n bytes (none when n is 0).
    unsigned char* copyBuffer(const unsigned char* p, int n);
    void clrBuffer();
    // Shortens the logical length only.
    void setSize(int n) { size_ = n; }
    // Frees the array, takes the other's array and size, leaves it empty.
    void takeover(KwPDFBuffer* other);

protected:
    ~KwPDFBuffer() override;

private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

// Orders the keys of the image caches (compare below 0).
KWPDF_API bool operator<(const KwCommonNS::KwPtr<KwPDFBuffer>& a, const KwCommonNS::KwPtr<KwPDFBuffer>& b);

} // namespace KwPDFNS
