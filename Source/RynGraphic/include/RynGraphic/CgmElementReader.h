#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace RynGraphic {

// Reads the elements of a binary-encoded Computer Graphics Metafile, and
// the values in their parameters at the precisions the metafile declares.
// The loader reads the descriptor with it, the render layer the pictures.
// Numbers are big-endian; nothing is read past the data.
class RYNGRAPHIC_API CgmElementReader {
public:
    // Real kinds: 1 IEEE single, 2 IEEE double, 3 fixed 16.16, 4 fixed
    // 32.32.
    struct Real {
        int size = 4;
        int kind = 3;
    };

    CgmElementReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    // The next element; false when the data ends before one is complete.
    // The defaults replacement is entered (its elements follow in line);
    // the partitions of a long element are joined.
    bool next();
    int elementClass() const { return class_; }
    int elementId() const { return id_; }
    // Bytes of the element's parameters not read yet.
    size_t remaining() const { return params_.size() - at_; }

    // Takes the precisions and types the element declares (VDC type,
    // integer, real, index, colour and colour index precisions, colour
    // value extent, VDC integer and real precisions); false for a value
    // that is not supported. Other elements are left alone.
    bool applyPrecision();

    // Values of the parameters, in order; false when the parameters end.
    bool integer(int bytes, int64_t& value);
    bool unsignedInteger(int bytes, uint64_t& value);
    bool integerValue(int64_t& value) { return integer(intBytes_, value); }
    bool indexValue(int64_t& value) { return integer(indexBytes_, value); }
    bool enumValue(int64_t& value) { return integer(2, value); }
    bool real(const Real& precision, double& value);
    bool realValue(double& value) { return real(real_, value); }
    bool vdc(double& value);
    bool point(double& x, double& y) { return vdc(x) && vdc(y); }
    bool colourIndex(int64_t& value);
    // A direct colour, each component scaled into 0 to 1 by the colour
    // value extent.
    bool directColour(double rgb[3]);
    // A string of the parameters (a count byte, 255 for the long form).
    bool text(std::string& value);
    bool skip(size_t bytes);

    // Whether the data ended inside an element (after next() failed).
    bool isCut() const { return pos_ < size_; }
    bool isVdcReal() const { return vdcReal_; }
    int getIntegerBytes() const { return intBytes_; }
    const Real& getRealPrecision() const { return real_; }

private:
    // The long form's length word: 15 bits of length, a partition flag.
    bool lengthWord(size_t& length, bool& partitioned);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    int class_ = 0, id_ = 0;
    std::string params_;
    size_t at_ = 0;
    int intBytes_ = 2;
    int indexBytes_ = 2;
    int colourBytes_ = 1;
    int colourIndexBytes_ = 1;
    double colourMin_[3] = { 0, 0, 0 };
    double colourMax_[3] = { 255, 255, 255 };
    Real real_;
    bool vdcReal_ = false;
    int vdcIntBytes_ = 2;
    Real vdcRealPrecision_;
};

} // namespace RynGraphic
