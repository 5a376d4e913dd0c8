#pragma once

// The barcode generators: a byte string becomes a symbol, written into a
// stream as an SVG document or as a 1-bit PNG bitmap. A generator is built
// whole by its constructor (or the constructor throws BarcodeError and
// nothing remains), configured by the setters, and written by write, which
// may be called again and changes nothing.

#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace RynGraphic {
class RYNParameters;
}

namespace RynFont {
class RyFont;
}

namespace RynGraphicBarcode {

using icu::UnicodeString;
using KwCommonNS::KwValue;

// Output formats of write.
inline constexpr int BARCODE_SVG = 0;
inline constexpr int BARCODE_PNG = 1;

// Why a generator refused its data: 1 empty, 2 too long (or, from write, a
// symbol too large to draw), 3 too short, 10 a character or combination not
// allowed, 11 a number of characters not allowed. Thrown by value.
struct BarcodeError {
    explicit BarcodeError(int32_t c, const char* text = nullptr)
        : code(c)
        , message(text ? UnicodeString::fromUTF8(text) : UnicodeString())
    {
    }
    int32_t code;
    UnicodeString message;
};

class Barcode {
public:
    virtual ~Barcode() = default;
    // Writes the symbol as SVG (BARCODE_SVG) or PNG (BARCODE_PNG); params
    // (may be null) gives the font manager of the text. Any other format
    // answers false and writes nothing.
    virtual bool write(std::ostream& out, int format, const RynGraphic::RYNParameters* params) const = 0;
};

// Postal codes of equal-width bars at a fixed pitch whose vertical extent
// carries the data. The symbologies and their drawing come with the postal
// generators.
class CustomerBarcode : public Barcode {
public:
    // Bar kinds of bars.
    enum : uint8_t { FULL = 1, ASCENDER = 2, DESCENDER = 3, TRACKER = 4, SHORT = 5 };

    virtual bool isHeightModulated() const = 0;
    // Draws the bars; postal codes carry no text, params is not used.
    bool write(std::ostream& out, int format, const RynGraphic::RYNParameters* params) const override;

    // Lengths not greater than 0 are ignored; the second is the short bar's
    // height for height-modulated codes, else the tracker's.
    void setBarSize(const KwValue& full, const KwValue& second, const KwValue& width, const KwValue& pitch);
    // Negative margins are ignored; 0 is a margin.
    void setMargins(const KwValue& horizontal, const KwValue& vertical);
    void setDpi(float value);

    std::vector<uint8_t> bars;
    KwValue fullHeight;
    KwValue trackerHeight;
    KwValue shortHeight;
    KwValue barWidth;
    KwValue pitch;
    KwValue hMargin;
    KwValue vMargin;
    float dpi = 384;

protected:
    // Refuses empty data (code 1) and data over the generator limit (2).
    static void checkData(const std::string& source);
    // Appends a kind 1 to 4; other values are ignored.
    void addBar(int kind);
    // The decimal digits of n as bar kinds, the highest first: a symbol
    // character's bars written as one number (144: full, tracker, tracker).
    void addBars3(int n);
    void addBars4(int n);
};

// Japan Post customer barcode.
class JPCBC : public CustomerBarcode {
public:
    explicit JPCBC(const std::string& source);
    bool isHeightModulated() const override { return false; }
};

// USPS Intelligent Mail: a 20-digit tracking code and a routing code of
// 0, 5, 9 or 11 digits.
class IMBC : public CustomerBarcode {
public:
    explicit IMBC(const std::string& source);
    bool isHeightModulated() const override { return false; }
};

// Royal Mail 4-state customer code.
class RM4SCC : public CustomerBarcode {
public:
    explicit RM4SCC(const std::string& source);
    bool isHeightModulated() const override { return false; }
};

// POSTNET: full and short bars.
class POSTNET : public CustomerBarcode {
public:
    explicit POSTNET(const std::string& source);
    bool isHeightModulated() const override { return true; }
};

// What write found for the human-readable text of one SVG output.
struct TextMetrics {
    float width = 0; // the bars without the quiet zones, points
    float cellSize = 0; // one text character cell, points
    float digitWidth = 0; // advance of "0" at cellSize
    float fontSize = 0; // the size at which "0" is one cell wide
    float ascent = 0; // the font's altitude at fontSize
    std::string familyText; // the face name escaped for an attribute, UTF-8; empty: no text
    const RynFont::RyFont* font = nullptr;

    void writeGroupStart(std::ostream& out) const;
    void writeChar(std::ostream& out, float x, float y, UChar32 c) const;
    void writeString(std::ostream& out, float x, float y, const std::string& text) const;
    // The characters spread from x so that the line fills width.
    void writeSpread(std::ostream& out, float x, float y, const std::string& text) const;
};

// A number as a stream writes a float by default (general notation, six
// significant digits), whatever the locale.
void putSvgNumber(std::ostream& out, float value);
// The XML declaration and the svg start tag up to its viewBox ("0 0 w h")
// without the closing ">": width and height in points.
void writeSvgHead(std::ostream& out, float width, float height);
// Throws BarcodeError 2 ("barcode too large") past the drawing limit.
void checkDrawingExtent(float width, float height);

// A text as an XML attribute value, UTF-8: "&", "<", ">" and the double
// quote escaped.
std::string attributeText(const UnicodeString& text);

// The bar-and-space symbologies, with human-readable text.
class LinearBarcode : public Barcode {
public:
    // Text modes.
    enum : int32_t { TEXT_NONE = 0, TEXT_AUTO = 1, TEXT_CENTER = 2, TEXT_JUSTIFY = 3 };

    // The module (narrow) width when greater than 0; then the wide width as
    // the module width times ratio when ratio > 0; the bar height when
    // greater than 0.
    void setSize(const KwValue& width, float ratio, const KwValue& height);
    void setQuietZone(int32_t modules);
    void setScale(float value);
    void setDpi(float value);
    // The family is taken only with a mode other than TEXT_NONE.
    void setText(int32_t mode, const UnicodeString& family);

    // The width of one text cell in points; 0: no text.
    virtual float getTextSize(const TextMetrics& metrics) const;
    // The text group of the SVG document.
    virtual void writeText(std::ostream& out, const TextMetrics& metrics) const;

    KwValue moduleWidth;
    KwValue wideWidth;
    KwValue barHeight;
    int32_t quietZone = 10;
    float scale = 1;
    float dpi = 384;
    int32_t textMode = TEXT_NONE;
    UnicodeString fontFamily;
    // The generator's own copy of its data.
    std::string data;
    char checkChar = 0;

protected:
    explicit LinearBarcode(const std::string& source);

    // Selects the text font and fills metrics (width set by the caller);
    // true when text is drawn.
    bool prepareText(TextMetrics& metrics, const RynGraphic::RYNParameters* params) const;
    // The XML declaration and the svg start tag, width and height in points.
    static void writeSvgStart(std::ostream& out, float width, float height);
    static void writeBar(std::ostream& out, float x, float width, float height);
    // Lengths in points, scaled.
    float scaled(const KwValue& length) const;
    // The quiet zone's width in points (quietZone narrow widths).
    float quietWidth() const;
    // The baseline of the text: the bars' bottom plus the ascent.
    float textBaseline(const TextMetrics& metrics) const;
    // The text centred over the bars or spread over them, by textMode.
    void writeLine(std::ostream& out, const TextMetrics& metrics, const std::string& line) const;

    // The pixel count of a length at dpi, at least 1.
    int64_t pixels(const KwValue& length) const;
    // Writes a bitmap of bars: runs of (pixel width, is bar) from the
    // quiet zone on, the same in every row.
    template <typename Each>
    void writeBitmap(std::ostream& out, int64_t width, Each&& eachElement) const;
};

// Symbols held as equal-width modules: 0 space, 1 bar, 2 bar of a long bar.
class LinearBarcode1 : public LinearBarcode {
public:
    bool write(std::ostream& out, int format, const RynGraphic::RYNParameters* params) const override;

    std::vector<uint8_t> elements;

protected:
    using LinearBarcode::LinearBarcode;
};

// Symbols held as narrow and wide elements: 0 narrow space, 1 wide space,
// 2 narrow bar, 3 wide bar.
class LinearBarcode2 : public LinearBarcode {
public:
    bool write(std::ostream& out, int format, const RynGraphic::RYNParameters* params) const override;

    std::vector<uint8_t> elements;
    int32_t wideGap = 0;

protected:
    explicit LinearBarcode2(const std::string& source);
    // Appends a character's pattern ('n' narrow, 'w' wide, bar first) and,
    // when gap is set, the space after it.
    void appendPattern(const char* pattern, bool gap);
};

// EAN-13 and EAN-8.
class JAN : public LinearBarcode1 {
public:
    explicit JAN(const std::string& source);
    // One digit: seven modules.
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;
};

// UPC-A and UPC-E.
class UPC : public LinearBarcode1 {
public:
    explicit UPC(const std::string& source);
    // As JAN's.
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;
};

// Interleaved 2 of 5.
class ITF : public LinearBarcode2 {
public:
    explicit ITF(const std::string& source);
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;
};

class CODE39 : public LinearBarcode2 {
public:
    CODE39(const std::string& source, bool checkDigit);
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;
};

// Codabar (NW-7) with one of eleven check-character methods (0 none).
class CODABAR : public LinearBarcode2 {
public:
    CODABAR(const std::string& source, int32_t checkMethod);
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;
};

// Code 128. Bytes 0 to 126 are characters, 191 to 198 the function
// characters of the code set in force (the symbol values 95 to 102).
class CODE128 : public LinearBarcode1 {
public:
    // startSet: 0 code set A, 1 B, 2 C.
    CODE128(const std::string& source, int32_t startSet);
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;

    int32_t startSet;
    int32_t textLength = 0;
    int32_t textSeparators = 0;

private:
    // Walks the data by the code-set rules into what is given: the
    // modules, the human-readable line, its characters and separators.
    void encode(std::vector<uint8_t>* modules, std::string* line, int32_t* length, int32_t* separators) const;
};

} // namespace RynGraphicBarcode

// EAN128 needs the identifier map type.
#include <RynGraphic/GS1_128_AI.h>

namespace RynGraphicBarcode {

// The built-in application identifiers, in the order of their digits.
const std::vector<GS1_128_AI>& gs1BuiltInRecords();

// GS1-128: Code 128 with FNC1 first and element strings checked against
// the built-in application identifiers and the caller's (may be null).
class EAN128 : public CODE128 {
public:
    EAN128(const std::string& source, int32_t startSet, const std::map<int, GS1_128_AI>* userAIs);
    float getTextSize(const TextMetrics& metrics) const override;
    void writeText(std::ostream& out, const TextMetrics& metrics) const override;

    std::string text;
};

} // namespace RynGraphicBarcode
