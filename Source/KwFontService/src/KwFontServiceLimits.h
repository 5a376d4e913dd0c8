#pragma once

#include <cstddef>
#include <cstdint>

// Bounds that keep the font service safe on damaged or hostile files and
// settings. Every cap that the service applies is named here and nowhere
// else.
namespace KwFontService_NS::FS_Limits {

// The largest table that is read into memory at once. Real fonts stay far
// below it (large CJK 'glyf' tables are some tens of megabytes).
inline constexpr uint64_t kMaxTableBytes = 256u * 1024u * 1024u;

// Tables are read in pieces of this size, so that a length in a damaged
// directory never allocates more than the file can deliver.
inline constexpr size_t kReadChunkBytes = 1024u * 1024u;

// Faces of a TrueType collection; real collections have a few dozen.
inline constexpr uint32_t kMaxCollectionFaces = 4096;
// Faces ('sfnt' resources) of a data-fork font.
inline constexpr uint32_t kMaxDfontFaces = 4096;

// Characters kept from the 'name' table of one face, over all languages.
// Strings beyond the budget are skipped; the font still opens.
inline constexpr size_t kMaxNameBytesTotal = 4u * 1024u * 1024u;

// Bytes of the rewritten 'glyf' table of one subset font. Damaged 'loca'
// entries that point many glyphs at the same large range cannot make the
// output grow beyond it.
inline constexpr uint64_t kMaxSubsetGlyfBytes = 512u * 1024u * 1024u;

// Aliases followed in one face look-up before the chain counts as a cycle;
// the look-up then matches in the family reached last.
inline constexpr int kMaxAliasChain = 64;

// Environment value that names the font configuration file, in bytes,
// terminator included (a longer value counts as unset).
inline constexpr unsigned kMaxConfigEnvBytes = 1024;

// Suffix numbers tried when a unique font name is made.
inline constexpr int kMaxUniqueNameTries = 100000;

// OpenType layout: how deep lookups named by contextual rules may nest
// (a rule that names its own lookup would otherwise recurse without end),
// and how many nested applications one substitution or positioning call
// may make in all, so that rules naming many lookups cannot multiply the
// work. Real fonts nest two or three levels.
inline constexpr int kMaxLayoutNestingDepth = 8;
inline constexpr int kMaxLayoutNestedApplications = 256;

// Extension subtables that lead to another extension subtable are followed
// this many steps at most; the chain is cut off there (null subtable).
inline constexpr int kMaxExtensionChain = 1;

// Type 1 programs: the largest program file or segment that is read into
// memory (the base fonts are some hundred kilobytes, large CJK programs a
// few megabytes), the clear text read before the encrypted part, and the
// CharStrings entries one program may declare (a glyph id is 16 bits).
inline constexpr uint64_t kMaxType1ProgramBytes = 64u * 1024u * 1024u;
inline constexpr uint64_t kMaxType1ClearTextBytes = 4u * 1024u * 1024u;
inline constexpr int64_t kMaxType1CharStrings = 65535;

// Operands before one operator of a CFF DICT (real fonts give at most a
// few dozen); a DICT with more is refused.
inline constexpr size_t kMaxCffDictOperands = 96;
// Font metrics files (AFM, glyph lists): the longest line read (real lines
// are under a few hundred bytes; a longer one is damage, not data) and the
// character records one file may announce (a glyph id is 16 bits).
inline constexpr size_t kMaxType1MetricsLineBytes = 64u * 1024u;
inline constexpr int32_t kMaxType1MetricsGlyphs = 65535;
// A Windows metrics file is read whole; real ones are a few kilobytes (a
// full kerning table is 256 KiB).
inline constexpr size_t kMaxType1MetricsFileBytes = 1024u * 1024u;

// Type 2 charstrings: subroutine calls nest at most this deep (the
// format's own limit; deeper calls are ignored, so cycles end), and one
// glyph may interpret this many charstring bytes, subroutine bodies
// included (real glyphs interpret a few kilobytes; subroutines that call
// each other many times over would otherwise multiply the work).
inline constexpr int kMaxType2SubrDepth = 10;
inline constexpr uint64_t kMaxType2DecodeBytes = 1024u * 1024u;

} // namespace KwFontService_NS::FS_Limits
