#pragma once

#include <cstddef>
#include <cstdint>

// Bounds that keep the handling of outside input finite in time and memory.

// Reading of XML input.
namespace KwCommonNS::KwXmlLimits {

// Bytes read from the input per parsing step. Small enough that a document
// being built on demand grows in small steps, large enough to keep the
// per-step overhead low.
inline constexpr size_t READ_CHUNK = 16 * 1024;

// Characters produced by entity expansion may exceed the input read so far
// by this factor (beyond the allowance below) before the document is
// refused as an entity bomb.
inline constexpr uint64_t MAX_EXPANSION_RATIO = 16;
// Output that any document may produce regardless of its size.
inline constexpr uint64_t EXPANSION_ALLOWANCE = 4 * 1024 * 1024;
// Characters charged to that expansion for each attribute that a DTD adds
// with its default value, on top of the value: such an attribute costs the
// tree far more than its text, and an empty default costs no text at all.
inline constexpr uint64_t DEFAULTED_ATTRIBUTE_COST = 64;

// Attributes on one start tag, namespace declarations included (the tree and
// the serializer look attributes and declarations up one by one); libxml2
// bounds the length of names itself.
inline constexpr int32_t MAX_ATTRIBUTES = 4096;

// Elements open at once. libxml2's own bound on nesting is not applied to
// the push parser with our SAX callbacks, and the code that walks a document
// tree (serializer, layout, drawing) recurses over nesting here and there,
// so a document nested deeper is refused as it is read. Real documents stay
// below a hundred levels; generated ones below a thousand.
inline constexpr int32_t MAX_DEPTH = 5000;

// Nesting from which the parser reads ahead of its reader, up to
// READ_AHEAD_EVENTS events, until the nesting comes back above this level:
// the tree built from a document grows as layout asks for it, and laying out
// thousands of nested levels costs far more than reading them, so that a
// document nested beyond MAX_DEPTH would otherwise be refused only after its
// first thousands of levels were laid out. An error found while reading
// ahead is reported at once.
inline constexpr int32_t READ_AHEAD_DEPTH = 256;
// Enough for a start tag and a text on each level up to MAX_DEPTH.
inline constexpr size_t READ_AHEAD_EVENTS = 4 * MAX_DEPTH;

} // namespace KwCommonNS::KwXmlLimits

// Number formatting.
namespace KwCommonNS::KwNumberLimits {

// Copies of one symbol in a symbolic numbering sequence (the asterisk and
// footnote-symbol sequences repeat their symbols); a number that would need
// more is written in decimal.
inline constexpr uint64_t MAX_SYMBOL_REPEAT = 64;

} // namespace KwCommonNS::KwNumberLimits

// Decompression of gzip data read from outside input.
namespace KwCommonNS::KwGzipLimits {

// Bytes a gzip stream may produce before it stops with an error: data that
// inflates beyond this is taken as a decompression bomb.
inline constexpr uint64_t MAX_OUTPUT = 256ull * 1024 * 1024;

} // namespace KwCommonNS::KwGzipLimits

// Spreadsheet number formats (format texts come from workbooks).
namespace KwCommonNS::KwXlsFormatLimits {

// Characters of a format text that are read: a spreadsheet keeps format
// texts to 255 characters; the rest of a longer text is not read.
inline constexpr int32_t MAX_FORMAT_LENGTH = 255;
// Decimal places rendered; further placeholders show zeros.
inline constexpr int MAX_DECIMALS = 30;
// Digits of a fraction's denominator.
inline constexpr int MAX_FRACTION_DIGITS = 7;
// Copies of a fill character (*x), however wide the room.
inline constexpr int MAX_FILL = 255;
// Iterations of the continued-fraction search; denominators grow at least
// as fast as Fibonacci numbers, so 10^7 is reached far sooner.
inline constexpr int MAX_FRACTION_STEPS = 64;
// Largest date serial shown as a date (31 December 9999).
inline constexpr double MAX_DATE_SERIAL = 2958465.0;

} // namespace KwCommonNS::KwXlsFormatLimits
