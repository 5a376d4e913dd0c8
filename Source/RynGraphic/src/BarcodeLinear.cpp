// The shared members and setters of the generators, and the SVG and PNG
// drawing of the linear symbologies with their human-readable text.

#include "Barcode.h"
#include "BarcodePngWriter.h"

#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLimits.h>

#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwNameEnum.h>

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

namespace RynGraphicBarcode {

using KwCommonNS::KwLength;
using RynGraphic::RyGraphicLimits::MAX_BARCODE_DATA;
using RynGraphic::RyGraphicLimits::MAX_BARCODE_EXTENT;

namespace {

// Null is tested first, so getLengthValue is not called on a null length. The size setters below
// use this test to keep their earlier value when the new one is null, zero or negative.
bool isPositiveLength(const KwValue& length)
{
    return !length.isNull() && length.getLengthValue().getValue() > 0;
}

float pointsOf(const KwValue& length)
{
    // The caller must already have ruled out a null length.
    return length.getLengthValue().getValue();
}

// Text content with "&", "<" and ">" escaped.
void putSvgContent(std::ostream& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '&':
            out << "&amp;";
            break;
        case '<':
            out << "&lt;";
            break;
        case '>':
            out << "&gt;";
            break;
        default:
            out.put(text[i]);
        }
    }
}

} // namespace

// A number as a stream writes a float by default: general notation, six
// significant digits, whatever the locale.
void putSvgNumber(std::ostream& out, float value)
{
    // Six significant digits with a sign, a point and an exponent take about a dozen characters,
    // so 32 bytes cannot run out and the conversion's error code is not examined.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    out.write(text, result.ptr - text);
}

void checkDrawingExtent(float width, float height)
{
    // The comparisons are negated so that a NaN, for which every comparison is false, is refused
    // as well.
    if (!(width <= MAX_BARCODE_EXTENT) || !(height <= MAX_BARCODE_EXTENT))
        throw BarcodeError(2, "barcode too large");
}

std::string attributeText(const UnicodeString& text)
{
    UnicodeString escaped(text);
    // The ampersand must be replaced first. Done later, it would also hit the entities produced
    // here and turn "&lt;" into "&amp;lt;". Quotes are escaped because the result is placed
    // between double quotes.
    escaped.findAndReplace(u"&", u"&amp;");
    escaped.findAndReplace(u"<", u"&lt;");
    escaped.findAndReplace(u">", u"&gt;");
    escaped.findAndReplace(u"\"", u"&quot;");
    std::string out;
    return escaped.toUTF8String(out);
}

// --- Postal codes: members and setters -------------------------------------

void CustomerBarcode::setBarSize(const KwValue& full, const KwValue& second, const KwValue& width, const KwValue& step)
{
    if (isPositiveLength(full))
        fullHeight = full;
    // Height-modulated codes have a short bar as their second height, the others a tracker, so one
    // argument serves both families.
    if (isPositiveLength(second))
        (isHeightModulated() ? shortHeight : trackerHeight) = second;
    if (isPositiveLength(width))
        barWidth = width;
    if (isPositiveLength(step))
        pitch = step;
}

void CustomerBarcode::setMargins(const KwValue& horizontal, const KwValue& vertical)
{
    // Zero is a valid margin, unlike a bar size, so isPositiveLength is not used here.
    if (!horizontal.isNull() && pointsOf(horizontal) >= 0)
        hMargin = horizontal;
    if (!vertical.isNull() && pointsOf(vertical) >= 0)
        vMargin = vertical;
}

void CustomerBarcode::setDpi(float value)
{
    // A NaN also fails this test and leaves the resolution as it was.
    if (value > 0)
        dpi = value;
}

// --- Linear codes: members and setters -------------------------------------

LinearBarcode::LinearBarcode(const std::string& source)
    : moduleWidth(0.33f, KwCommonNS::KW_UNIT_MM)
    , wideWidth(0.825f, KwCommonNS::KW_UNIT_MM)
    , barHeight(22.86f, KwCommonNS::KW_UNIT_MM)
    , data(source)
{
    // Checked in the base constructor, so a derived class only encodes data that has from 1 to
    // MAX_BARCODE_DATA bytes. The limit counts bytes, not characters.
    if (source.empty())
        throw BarcodeError(1);
    if (source.size() > MAX_BARCODE_DATA)
        throw BarcodeError(2);
}

void LinearBarcode::setSize(const KwValue& width, float ratio, const KwValue& height)
{
    if (isPositiveLength(width))
        moduleWidth = width;
    // The wide width is a multiple of the module width, so the module width has to be stored
    // first.
    if (ratio > 0)
        wideWidth = moduleWidth * KwValue(ratio, KwCommonNS::KW_UNIT_NUMBER);
    if (isPositiveLength(height))
        barHeight = height;
}

void LinearBarcode::setQuietZone(int32_t modules)
{
    // Counted in modules, not as a length; 0 removes the zone.
    if (modules >= 0)
        quietZone = modules;
}

void LinearBarcode::setScale(float value)
{
    if (value > 0)
        scale = value;
}

void LinearBarcode::setDpi(float value)
{
    if (value > 0)
        dpi = value;
}

void LinearBarcode::setText(int32_t mode, const UnicodeString& family)
{
    // With TEXT_NONE the family is left alone, as prepareText returns before it looks at it.
    textMode = mode;
    if (mode != TEXT_NONE)
        fontFamily = family;
}

float LinearBarcode::getTextSize(const TextMetrics&) const
{
    // A size of 0 makes prepareText return false, so a symbology that does not override this is
    // drawn without text.
    return 0;
}

void LinearBarcode::writeText(std::ostream&, const TextMetrics&) const
{
}

float LinearBarcode::scaled(const KwValue& length) const
{
    // Used for the SVG sizes only. The bitmap path applies the scale inside pixels, so a length
    // must not go through both.
    return pointsOf(length) * scale;
}

float LinearBarcode::quietWidth() const
{
    return float(quietZone) * scaled(moduleWidth);
}

float LinearBarcode::textBaseline(const TextMetrics& metrics) const
{
    // SVG y grows downwards and the bars start at 0, so this puts the top of the text at the lower
    // end of the bars.
    return scaled(barHeight) + metrics.ascent;
}

void LinearBarcode::writeLine(std::ostream& out, const TextMetrics& metrics, const std::string& line) const
{
    // Justified text is laid out from the left edge of the bars. Otherwise the x given is the
    // middle of the bars, which relies on the "middle" anchor set by writeGroupStart.
    if (textMode == TEXT_JUSTIFY)
        metrics.writeSpread(out, quietWidth(), textBaseline(metrics), line);
    else
        metrics.writeString(out, quietWidth() + metrics.width / 2, textBaseline(metrics), line);
}

bool LinearBarcode::prepareText(TextMetrics& metrics, const RynGraphic::RYNParameters* params) const
{
    // Fills the metrics and tells whether text can be drawn. The callers set metrics.width
    // beforehand, so that a getTextSize override can derive the cell from it. On false the bars
    // are still drawn, without text and without room for it.
    metrics.font = nullptr;
    if (textMode == TEXT_NONE || fontFamily.isEmpty() || !params || !params->fontManager)
        return false;
    const RynFont::RyFont* font = params->fontManager->selectFontEx(fontFamily, KwCommonNS::KwWritingMode(0),
        RynCommon::RyScript(), RynCommon::RyLang(), 0x30, 0, 400, KwCommonNS::KwName(KwCommonNS::KN_normal),
        KwValue(KwCommonNS::KwName(KwCommonNS::KN_normal)), KwCommonNS::KwName(KwCommonNS::KN_none));
    if (!font)
        return false;
    metrics.font = font;
    metrics.cellSize = getTextSize(metrics);
    if (!(metrics.cellSize > 0))
        return false;
    metrics.digitWidth = font->getCharWidth(KwLength::fromPoints(metrics.cellSize), 0x30).getValue();
    // A font without a "0" gives no size to draw the text at.
    if (!(metrics.digitWidth > 0))
        return false;
    // Scales the font until a "0" fills one cell, taking digit width as proportional to font size.
    // With a cell of 10 and a "0" 5 wide at size 10, the font size is 10 * 10 / 5 = 20.
    metrics.fontSize = metrics.cellSize * metrics.cellSize / metrics.digitWidth;
    // Measured at the final font size, not at the cell size used for the digit.
    metrics.ascent = font->getAltitude(KwLength::fromPoints(metrics.fontSize)).getValue();
    metrics.familyText = attributeText(font->getFaceName());
    return !metrics.familyText.empty();
}

void writeSvgHead(std::ostream& out, float width, float height)
{
    // The svg tag is left open so that each caller can add its own attributes before the closing
    // bracket. Width and height carry a unit, while the viewBox repeats them as bare points, so
    // one user unit is one point.
    out << "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""
           " preserveAspectRatio=\"none\" width=\"";
    std::string text;
    KwValue(width, KwCommonNS::KW_UNIT_PT).toString().toUTF8String(text);
    out << text << "\" height=\"";
    // toUTF8String appends, so without this the height would be written behind the width.
    text.clear();
    KwValue(height, KwCommonNS::KW_UNIT_PT).toString().toUTF8String(text);
    out << text << "\" viewBox=\"0 0 ";
    putSvgNumber(out, width);
    out.put(' ');
    putSvgNumber(out, height);
    out.put('"');
}

void LinearBarcode::writeSvgStart(std::ostream& out, float width, float height)
{
    writeSvgHead(out, width, height);
    // Ends the tag begun by writeSvgHead and asks for content beyond the viewBox not to be
    // clipped.
    out << " overflow=\"visible\">";
}

void LinearBarcode::writeBar(std::ostream& out, float x, float width, float height)
{
    // x is the middle of the bar, because a stroke spreads half its width to either side of the
    // line.
    out << "<line x1=\"";
    putSvgNumber(out, x);
    out << "\" x2=\"";
    putSvgNumber(out, x);
    out << "\" y1=\"0\" y2=\"";
    putSvgNumber(out, height);
    out << "\" stroke-width=\"";
    putSvgNumber(out, width);
    out << "\"/>";
}

int64_t LinearBarcode::pixels(const KwValue& length) const
{
    // One pixel is 1/dpi inch.
    const double count = double(scale) * pointsOf(length) * dpi / 72.0 + 0.5;
    // Tested before the cast, since converting a double that does not fit into int64_t is
    // undefined. The negated form refuses a NaN too.
    if (!(count < double(RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES) * 8))
        throw BarcodeError(2, "barcode too large");
    // A length below half a pixel is still drawn.
    return count >= 1 ? int64_t(count) : 1;
}

// The width given is that of the elements alone; the quiet zones are added here. eachElement
// receives a drawing function and must call it for each element from left to right, with runs that
// add up to that width.
template <typename Each>
void LinearBarcode::writeBitmap(std::ostream& out, int64_t width, Each&& eachElement) const
{
    const int64_t rows = pixels(barHeight);
    // The module is rounded to pixels before it is multiplied, so the zone is a whole number of
    // drawn modules. At 300 dpi and scale 1, 0.33 mm is 3.9 pixels, rounded to 4, and 10 modules
    // give 40.
    const int64_t quiet = int64_t(quietZone) * pixels(moduleWidth);
    BarcodePngWriter png;
    png.begin(out, width + 2 * quiet, rows, 0);
    png.setResolution(dpi);
    uint8_t* row = png.pixels();
    // The buffer is filled with 0xFF, so the filter byte has to be set to 0, no filter.
    row[0] = 0;
    int64_t x = quiet;
    eachElement([&](int64_t run, bool bar) {
        // Spaces only move x on, as the row is already white.
        if (bar)
            BarcodePngWriter::blackRun(row, x, run);
        x += run;
    });
    // Every further row repeats the first through the up filter.
    for (int64_t y = 1; y < rows; ++y) {
        uint8_t* next = row + y * png.rowBytes();
        // Filter 2 stores the difference from the row above, so the zeros that follow mean "the
        // same pixels". They must replace the 0xFF fill.
        next[0] = 2;
        std::memset(next + 1, 0, size_t(png.rowBytes() - 1));
    }
    png.writeImage();
    png.finish();
}

// --- Modules ---------------------------------------------------------------

bool LinearBarcode1::write(std::ostream& out, int format, const RynGraphic::RYNParameters* params) const
{
    if (format == BARCODE_PNG) {
        const int64_t module = pixels(moduleWidth);
        const int64_t count = int64_t(elements.size());
        // Dividing the limit keeps module * count from overflowing. The divisor is at least 1
        // because pixels never returns less.
        if (count > RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES * 8 / module)
            throw BarcodeError(2, "barcode too large");
        writeBitmap(out, module * count, [&](auto&& draw) {
            for (const uint8_t m : elements)
                draw(module, m != 0);
        });
        return true;
    }
    if (format != BARCODE_SVG)
        return false;
    const float h = scaled(barHeight);
    const float m = scaled(moduleWidth);
    const float q = float(quietZone);
    TextMetrics metrics;
    // Needed before prepareText, which may size the text by it.
    metrics.width = m * float(elements.size());
    const bool text = prepareText(metrics, params);
    const float total = m * q * 2 + metrics.width;
    const float height = h + (text ? metrics.fontSize : 0);
    checkDrawingExtent(total, height);
    writeSvgStart(out, total, height);
    out << "<g stroke=\"black\">";
    // In automatic text mode, bars whose first module has the value 2 reach one cell down into the
    // text line; in all other cases the bars are equally long.
    const float longHeight = textMode == TEXT_AUTO && text ? h + metrics.cellSize : h;
    const size_t n = elements.size();
    for (size_t i = 0; i < n;) {
        if (elements[i] == 0) {
            ++i;
            continue;
        }
        // Joins neighbouring dark modules into one line. With modules 1, 1, 0, a quiet zone of 10
        // and a module of 1, i = 0 and j = 2 give a bar 2 wide centred at 11. The first module of
        // a run decides its height.
        size_t j = i + 1;
        while (j < n && elements[j] != 0)
            ++j;
        writeBar(out, m * (float(i + j) / 2 + q), m * float(j - i), elements[i] == 2 ? longHeight : h);
        i = j;
    }
    out << "</g>";
    if (text)
        writeText(out, metrics);
    out << "</svg>";
    return true;
}

// --- Narrow and wide elements ----------------------------------------------

LinearBarcode2::LinearBarcode2(const std::string& source)
    : LinearBarcode(source)
{
}

void LinearBarcode2::appendPattern(const char* pattern, bool gap)
{
    // Bit 1 of an element marks a bar and bit 0 a wide element, so "nwn" becomes 2, 1, 2. A
    // pattern starts with a bar and needs an odd length to end with one, so that the gap added
    // after it is a space between two bars.
    bool isBar = true;
    for (const char* p = pattern; *p; ++p, isBar = !isBar)
        elements.push_back(uint8_t((isBar ? 2 : 0) + (*p == 'w' ? 1 : 0)));
    if (gap)
        elements.push_back(wideGap ? 1 : 0);
}

bool LinearBarcode2::write(std::ostream& out, int format, const RynGraphic::RYNParameters* params) const
{
    if (format == BARCODE_PNG) {
        const int64_t narrow = pixels(moduleWidth);
        const int64_t wide = pixels(wideWidth);
        const int64_t count = int64_t(elements.size());
        // Uses the larger of the two widths, so the sum below can neither overflow nor pass the
        // limit.
        if (count > RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES * 8 / std::max(narrow, wide))
            throw BarcodeError(2, "barcode too large");
        int64_t width = 0;
        for (const uint8_t e : elements)
            width += (e & 1) ? wide : narrow;
        writeBitmap(out, width, [&](auto&& draw) {
            // Must choose the widths exactly as the sum above does, or the runs would not end at
            // the right quiet zone.
            for (const uint8_t e : elements)
                draw((e & 1) ? wide : narrow, e >= 2);
        });
        return true;
    }
    if (format != BARCODE_SVG)
        return false;
    const float h = scaled(barHeight);
    const float n = scaled(moduleWidth);
    const float w = scaled(wideWidth);
    const float z = n * float(quietZone);
    TextMetrics metrics;
    for (const uint8_t e : elements)
        metrics.width += (e & 1) ? w : n;
    const bool text = prepareText(metrics, params);
    const float total = z * 2 + metrics.width;
    const float height = h + (text ? metrics.fontSize : 0);
    checkDrawingExtent(total, height);
    writeSvgStart(out, total, height);
    out << "<g stroke=\"black\">";
    // x is the left edge of the current element, while writeBar wants its middle, hence the half
    // width added below.
    float x = z;
    for (const uint8_t e : elements) {
        const float width = (e & 1) ? w : n;
        if (e >= 2)
            writeBar(out, x + width / 2, width, h);
        x += width;
    }
    out << "</g>";
    if (text)
        writeText(out, metrics);
    out << "</svg>";
    return true;
}

// --- Text primitives -------------------------------------------------------

void TextMetrics::writeGroupStart(std::ostream& out) const
{
    // Leaves the group open for the caller to close. The family is written as it stands, so it
    // must have been escaped by attributeText. The middle anchor makes each x passed to the text
    // methods a centre.
    out << "<g stroke=\"none\" fill=\"black\" text-anchor=\"middle\" font-family=\"" << familyText
        << "\" font-size=\"";
    putSvgNumber(out, fontSize);
    out << "\">";
}

void TextMetrics::writeChar(std::ostream& out, float x, float y, UChar32 c) const
{
    char bytes[4];
    int32_t length = 0;
    UBool error = false;
    // Four bytes hold the longest UTF-8 sequence. A value that is no valid code point sets error
    // and yields an empty text element.
    U8_APPEND(reinterpret_cast<uint8_t*>(bytes), length, 4, c, error);
    writeString(out, x, y, std::string(bytes, size_t(error ? 0 : length)));
}

void TextMetrics::writeString(std::ostream& out, float x, float y, const std::string& text) const
{
    out << "<text x=\"";
    putSvgNumber(out, x);
    out << "\" y=\"";
    putSvgNumber(out, y);
    out << "\">";
    putSvgContent(out, text.data(), text.size());
    out << "</text>";
}

void TextMetrics::writeSpread(std::ostream& out, float x, float y, const std::string& text) const
{
    const UnicodeString line = UnicodeString::fromUTF8(text);
    const int32_t n = line.countChar32();
    const float w = font ? font->getTextWidth1(KwLength::fromPoints(fontSize), line, 0, -1, nullptr).getValue() : 0;
    // Shares the space left over among the gaps. With a width of 100, five characters measuring 60
    // and a cell of 12, extra is 40 / 4 = 10; the centres lie at 6, 28, 50, 72 and 94, and the
    // last cell ends at 100. A single character gets none, which avoids dividing by zero.
    const float extra = w < width && n > 1 ? (width - w) / float(n - 1) : 0;
    int32_t k = 0;
    // Steps by code point, so a surrogate pair takes one cell.
    for (int32_t i = 0; i < line.length(); i = line.moveIndex32(i, 1), ++k)
        writeChar(out, x + cellSize / 2 + float(k) * (cellSize + extra), y, line.char32At(i));
}

} // namespace RynGraphicBarcode
