#pragma once

#include <RynCommon/RyExport.h>

#include <KwCommon/KwScript.h>

namespace RynCommon {

using icu::UnicodeString;

// The product's script value: a KwScript (one 32-bit code) with the script
// lookup of characters that knows Zerizev codes, the Arabic letter test and
// the independent scripts, to whose glyphs glyph orientation does not
// apply.
class RYNCOMMON_API RyScript : public KwCommonNS::KwScript {
public:
    RyScript() = default;
    RyScript(UScriptCode code)
        : KwScript(code)
    {
    }
    explicit RyScript(const UnicodeString& name)
        : KwScript(name)
    {
    }
    explicit RyScript(KwCommonNS::KwName name)
        : KwScript(name)
    {
    }
    RyScript(KwCommonNS::KwScript script)
        : KwScript(script)
    {
    }

    operator UScriptCode() const { return getUScriptCode(); }

    // The script of the character (KwScript::getScript).
    static RyScript getScript(int c);
    // With zerizev true, a Zerizev code gets the script of its range; a
    // Zerizev symbol whose range has no script gets the script of the
    // character it stands for. Otherwise as getScript(c).
    static RyScript getScript(int c, bool zerizev);
    // An Arabic letter or sign (KwChar::isArabic) other than the
    // Arabic-Indic digits U+0660..U+0669 and U+06F0..U+06F9.
    static bool isArabicScript(int c);
    // The script of a Zerizev code, or -1 outside the Zerizev ranges. When
    // the code's range has a mapping, c is replaced by the code point it
    // stands for. Ranges of symbols answer -1 after the replacement; the
    // caller then looks up the script of the new c.
    static UScriptCode getZerizevScript(int& c);

    // Arabic, Bengali, Devanagari, Ethiopic, Georgian, Gujarati, Gurmukhi,
    // Hebrew, Kannada, Khmer, Lao, Malayalam, Mongolian, Myanmar, Ogham,
    // Oriya, Runic, Sinhala, Syriac, Tamil, Telugu, Thaana, Thai, Tibetan
    // and the mathematical operators.
    bool isIndependentScript() const;
    bool isGlyphOrientationPossible() const { return !isIndependentScript(); }
};

} // namespace RynCommon
