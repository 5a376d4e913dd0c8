#pragma once

#include <cstdint>

// The caps of the PDF reader library: how far a damaged or hostile file can
// drive it before reading stops. Every nesting depth, count, size and chain
// length that the library bounds is named here.
namespace KwPDFNS::Limits {

// Warnings delivered per document, with or without a listener to receive
// them. The warning after the last one allowed is replaced by one warning
// that names the cap (1200), and the operation then ends with error 1
// ("Interrupt process"); so does every later warning of the document.
// Warnings suppressed by the quiet flag are not counted.
inline constexpr uint32_t kMaxWarningsPerDocument = 5000;

// The lexer's caps. A run of regular characters (a keyword, a number, the
// text of a name) longer than kMaxTokenBytes is consumed whole but scans as
// a malformed token (-2), keeping its first kMaxTokenBytes bytes; a literal
// or hexadecimal string whose decoded bytes would pass kMaxStringBytes
// stops there as an unterminated string (-2). A name of kMaxNameBytes
// bytes or more scans as too long (-3).
inline constexpr uint32_t kMaxTokenBytes = 32 * 1024;
inline constexpr uint32_t kMaxStringBytes = 32 * 1024 * 1024;
inline constexpr uint32_t kMaxNameBytes = 128;

// Arrays, dictionaries and procedures nested in one another. The opener
// past the cap is reported (1201) and its whole construct is skipped
// without recursion; it reads as null.
inline constexpr uint32_t kMaxObjectDepth = 500;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// PostScript procedures. A branch of if or ifelse runs a procedure inside
// the running one; past kMaxProcedureNesting running procedures the branch
// is reported (1201) and not run. The procedure language has no loops, but
// a procedure duplicated and run by several branches runs again each time:
// one procedure read from a file, with all it runs, executes at most
// kMaxProcedureSteps tokens; the token past the budget is reported (1195)
// and the rest of the procedure is skipped. An operator that would push the
// operand stack past kMaxOperandStack entries is reported (1195) and
// pushes nothing.
inline constexpr uint32_t kMaxProcedureNesting = 100;
inline constexpr uint64_t kMaxProcedureSteps = 1000000;
inline constexpr uint32_t kMaxOperandStack = 65536;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// Stream decoding. No filter of a stream's chain may leave more than
// kMaxDecodedStreamBytes bytes (each decoder of the codec stops at its own
// cap of the same size while it decodes): a stream that would decode to
// more fails with 1096 naming the filter, and its data stay as that filter
// found them. A bomb so costs at most a few times the cap in memory and the
// time of decoding that much.
inline constexpr uint64_t kMaxDecodedStreamBytes = 256u * 1024 * 1024;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// Cross-reference data. One table subsection or stream section (its /Size
// or the sum of its /Index counts) holds at most kMaxXrefSectionEntries
// entries, the highest object number a PDF reader must accept; a larger one
// is refused (217 for a table count, 220 for a stream's /Size or /Index).
// A chain of sections (through /Prev and /XRefStm) holds at most
// kMaxXrefSections sections; past it, or when an offset comes back, the
// chain ends with warning 1202 and the older sections are not read. A scan
// of a damaged file records at most kMaxScannedObjects definitions; the
// rest are reported once (1202) and not entered.
inline constexpr int64_t kMaxXrefSectionEntries = 8388607;
inline constexpr uint32_t kMaxXrefSections = 10000;
inline constexpr uint32_t kMaxScannedObjects = 8388607;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// References to references: a chain longer than kMaxReferenceChain, or one
// that comes back to a number it passed, resolves to null with 1131.
inline constexpr uint32_t kMaxReferenceChain = 32;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// Decoded stream data one document keeps. Each stream keeps its decoded
// bytes for later questions while the document's total stays within the
// budget; a stream decoded past it hands its data to the caller without
// keeping them, and is decoded again the next time it is asked. The total
// counts every keeping, also of stream objects released since, so a file
// that makes the library decode the same large stream through many copies
// of it reaches the budget sooner, never later.
inline constexpr uint64_t kMaxDecodedBytesPerDocument = 512u * 1024 * 1024;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// The page tree. A node deeper than kMaxPageTreeDepth levels below the
// root is reported (1201) and left out with everything below it; the tree
// holds at most kMaxPageTreeNodes nodes (pages and /Pages nodes together),
// the rest reported once (1203) and left out. A /Pages node reached a
// second time (a /Kids entry naming an ancestor, or a node two parents
// share) is reported (1203) and skipped; a page named twice counts twice.
inline constexpr uint32_t kMaxPageTreeDepth = 256;
inline constexpr uint32_t kMaxPageTreeNodes = 4000000;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// The document outline is read without recursion, every item once; past
// kMaxOutlineItems items the links to further items stay null, reported
// once (1204).
inline constexpr uint32_t kMaxOutlineItems = 1000000;

} // namespace KwPDFNS::Limits

namespace KwPDFNS::Limits {

// Name trees: a node deeper than kMaxNameTreeDepth below the root is
// reported (1201) and not read; a node met again below itself is skipped
// with 1203.
inline constexpr uint32_t kMaxNameTreeDepth = 256;

} // namespace KwPDFNS::Limits
