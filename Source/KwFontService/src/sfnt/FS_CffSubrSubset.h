#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KwFontService_NS {

struct FS_CffSubrs;

// One charstring of a subset font: its bytes and the FD whose local
// subroutines it calls (0 in a name-keyed font).
struct FS_CffSubsetGlyph {
    std::string program;
    uint32_t fd = 0;
};

// How the subroutines of a subset were kept.
enum class FS_CffSubrMode {
    // Only the subroutines the glyphs enter, renumbered in their old order
    // with the bias of the new count; every call is rewritten.
    kRenumbered,
    // Every subroutine keeps its number and the unused ones are emptied: a
    // call whose number is computed, or written in another program than
    // the call, or one body reached with two meanings, cannot be rewritten.
    kEmptied,
    // Every subroutine as it was: the glyphs could not be walked to their
    // end (a call outside its list or nested too deep, or the decoding
    // budget spent), so which subroutines they need is not known.
    kWhole,
};

// The subroutines of a subset: the new global list, and the new local
// list of every FD (an FD without glyphs, or without local subroutines,
// has an empty list).
struct FS_CffSubrSubset {
    FS_CffSubrMode mode = FS_CffSubrMode::kWhole;
    std::vector<std::string> global;
    std::vector<std::vector<std::string>> locals;
    // The Standard Encoding codes of the base and accent glyphs that a
    // glyph composes with the four-operand endchar, in the order met: a
    // name-keyed subset must keep those glyphs too.
    std::vector<uint8_t> accentCodes;
};

// Keeps of the global subroutines and of each FD's local subroutines
// (locals[fd], a null entry for an FD without) those that the glyphs call,
// directly or through other subroutines, found by walking every charstring
// with the Type 2 decoder. The glyphs' programs are rewritten in place
// when the calls are renumbered. Every glyph's fd must be below
// locals.size().
FS_CffSubrSubset fsSubsetCffSubrs(const FS_CffSubrs& global,
    const std::vector<const FS_CffSubrs*>& locals, std::vector<FS_CffSubsetGlyph>& glyphs);

// Every subroutine as it is (mode kWhole), for charstrings that are not
// Type 2 and so cannot be walked.
FS_CffSubrSubset fsWholeCffSubrs(const FS_CffSubrs& global, const std::vector<const FS_CffSubrs*>& locals);

// The bytes of a Type 2 charstring integer (-32768 to 32767) in the
// shortest encoding.
std::string fsType2Integer(int32_t v);

} // namespace KwFontService_NS
