#pragma once

#include <cstdint>

// The faces of this system that stand in for the generic font families
// (serif, sans-serif, monospace, cursive, fantasy) where the built-in
// defaults name faces that Linux systems do not have. Each list is tried
// after the built-in candidates of the same script and generic family, in
// order, and only a face the font catalog has is taken.
namespace OylPlatform {

// Generic families by index.
enum GenericFamilyIndex : int {
    GENERIC_SERIF = 0,
    GENERIC_SANS_SERIF = 1,
    GENERIC_MONOSPACE = 2,
    GENERIC_CURSIVE = 3,
    GENERIC_FANTASY = 4,
};

struct GenericFontCandidates {
    int32_t script; // ICU script code; -1 for the script-independent entry
    const char16_t* faces[5][4]; // per generic family, ended by null
};

// Debian's DejaVu and Liberation fonts for every script; the CJK faces of
// Debian's Noto CJK and IPA fonts for Japanese (105), Simplified (73) and
// Traditional Han (74) and Hangul (18).
inline constexpr GenericFontCandidates kGenericFontCandidates[] = {
    { -1,
        { { u"Liberation Serif", u"DejaVu Serif" }, { u"Liberation Sans", u"DejaVu Sans" },
            { u"Liberation Mono", u"DejaVu Sans Mono" }, {}, {} } },
    { 105,
        { { u"Noto Serif CJK JP", u"IPAMincho", u"IPAexMincho" },
            { u"Noto Sans CJK JP", u"IPAGothic", u"IPAexGothic" },
            { u"Noto Sans Mono CJK JP", u"IPAGothic" },
            { u"Noto Serif CJK JP", u"IPAMincho", u"IPAexMincho" },
            { u"Noto Serif CJK JP", u"IPAMincho", u"IPAexMincho" } } },
    { 73,
        { { u"Noto Serif CJK SC" }, { u"Noto Sans CJK SC" }, { u"Noto Sans Mono CJK SC" },
            { u"Noto Serif CJK SC" }, { u"Noto Serif CJK SC" } } },
    { 74,
        { { u"Noto Serif CJK TC" }, { u"Noto Sans CJK TC" }, { u"Noto Sans Mono CJK TC" },
            { u"Noto Serif CJK TC" }, { u"Noto Serif CJK TC" } } },
    { 18,
        { { u"Noto Serif CJK KR" }, { u"Noto Sans CJK KR" }, { u"Noto Sans Mono CJK KR" },
            { u"Noto Serif CJK KR" }, { u"Noto Serif CJK KR" } } },
};

// The faces of a script and generic family, a list ended by null; null
// when there are none.
inline const char16_t* const* genericFontCandidates(int32_t script, int generic)
{
    if (generic < 0 || generic > GENERIC_FANTASY)
        return nullptr;
    for (const GenericFontCandidates& row : kGenericFontCandidates) {
        if (row.script == script)
            return row.faces[generic][0] ? row.faces[generic] : nullptr;
    }
    return nullptr;
}

// Font names that documents commonly ask for and that Linux systems lack,
// each with the faces of the same metrics that stand in for it there:
// Liberation (fonts-liberation) first, then the URW base 35 faces
// (fonts-urw-base35); the faces of formulas come from fonts-stix and
// fonts-mathjax. A name is an alias of its first installed stand-in
// only while no face of that name is installed itself.
struct FontAliasCandidates {
    const char16_t* name;
    const char16_t* faces[3]; // ended by null
};

inline constexpr FontAliasCandidates kFontAliasCandidates[] = {
    { u"Times", { u"Liberation Serif", u"Nimbus Roman" } },
    { u"Times New Roman", { u"Liberation Serif", u"Nimbus Roman" } },
    { u"Helvetica", { u"Liberation Sans", u"Nimbus Sans" } },
    { u"Arial", { u"Liberation Sans", u"Nimbus Sans" } },
    { u"Courier", { u"Liberation Mono", u"Nimbus Mono PS" } },
    { u"Courier New", { u"Liberation Mono", u"Nimbus Mono PS" } },
    // The faces of formulas: the math face of the CambriaMath font-family
    // mode (fonts-stix), and the AMS faces of the mathvariant settings,
    // whose letters stand at the ASCII positions as MathJax's do
    // (fonts-mathjax).
    { u"CambriaMath", { u"STIX Math" } },
    { u"msbm", { u"MathJax_AMS" } },
    { u"eufm", { u"MathJax_Fraktur" } },
    { u"eusb", { u"MathJax_Script" } },
};

// Appended to the built-in fallback family list: a face with wide
// coverage that every Debian system with fonts has, then a face with the
// simplified and traditional ideographs that the list's Japanese faces
// lack (fonts-wqy-microhei).
inline constexpr const char16_t* kFallbackFontFamilies = u"DejaVu Sans, WenQuanYi Micro Hei";

} // namespace OylPlatform
