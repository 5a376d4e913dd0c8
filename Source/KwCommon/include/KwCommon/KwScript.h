#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// A writing script: one 32-bit code, either an ICU UScriptCode or one of
// the library's own negative codes below. A value type.
class KWCOMMON_API KwScript {
public:
    // No script, or a text that names none.
    static constexpr int32_t NONE = -1;
    // Not determined: take the script of the language in force.
    static constexpr int32_t FROM_LANG = -2;
    // Mathematical operators: the characters of the mathematical operator
    // blocks, which the script property files under Common. Treated as a
    // script of its own so that formula text is kept apart from the words
    // around it.
    static constexpr int32_t MATH_OPERATORS = -11;

    // No script (NONE).
    KwScript() = default;
    KwScript(UScriptCode code)
        : code_(code)
    {
    }
    // A script from its name: an ICU long name ("Latin", "Han",
    // "Katakana_Or_Hiragana") or ISO 15924 code ("Latn", "Hani", "Jpan"),
    // case ignored, or one of the library's own names (see toString). Any
    // other text, and the empty text, gives NONE.
    explicit KwScript(const UnicodeString& name);
    // A literal name; without it KwScript(u"Latn") would be ambiguous
    // between the text and the KwName constructors.
    explicit KwScript(const char16_t* name)
        : KwScript(UnicodeString(name))
    {
    }
    // The script named by the text of the name.
    explicit KwScript(KwName name);

    // The script of a code number, own codes included; no checks.
    static KwScript fromCode(int32_t code)
    {
        KwScript s;
        s.code_ = code;
        return s;
    }

    UScriptCode getUScriptCode() const { return static_cast<UScriptCode>(code_); }
    int32_t getCode() const { return code_; }

    // The script of a code point (ICU's Script property); MATH_OPERATORS
    // for the characters of the mathematical operator blocks.
    static KwScript getScript(int32_t c);
    // The script of a text: the script of its first character whose
    // script is neither Common nor Inherited; Common when it has none;
    // NONE for the empty text.
    static KwScript getScriptFromText(const UnicodeString& text);

    // The name of the script as written to option files: the ISO 15924
    // code for ICU scripts ("Latn", "Jpan"), "none", "auto" and "math" for
    // the own codes. The constructor from a name reads it back.
    UnicodeString toString() const;
    // The same text.
    UnicodeString getScriptCode() const { return toString(); }

    // A Chinese, Japanese or Korean script: Han and its simplified and
    // traditional variants, Han with Bopomofo, Bopomofo, Hiragana,
    // Katakana, Katakana-or-Hiragana, Japanese, Hangul and Korean.
    bool isCJK() const;
    // A Japanese script: Hiragana, Katakana, Katakana-or-Hiragana,
    // Japanese.
    bool isJA() const;
    // Simplified Chinese: Simplified Han.
    bool isSC() const;
    // Traditional Chinese: Traditional Han, Han with Bopomofo.
    bool isTC() const;
    // A CJK script whose lines are justified between any two characters
    // because its text is written without spaces between words: Han and
    // its variants, Bopomofo and the Japanese scripts (the CJK scripts
    // that Unicode's script metadata marks as breaking between letters).
    // With withHangul, Hangul and Korean count too, whose words are
    // separated by spaces but which may be justified the same way.
    bool isCJKJustify(bool withHangul) const;
    // A sample letter of the script (ICU's sample character: "L" for
    // Latin, U+5B57 for Han, U+304B for Japanese); U+304B for
    // Katakana-or-Hiragana, and "a" for Common, Inherited, the own codes
    // and any script without a sample letter.
    UChar32 getA() const;

    friend bool operator==(KwScript a, KwScript b) { return a.code_ == b.code_; }
    friend bool operator!=(KwScript a, KwScript b) { return a.code_ != b.code_; }
    friend bool operator<(KwScript a, KwScript b) { return a.code_ < b.code_; }

private:
    int32_t code_ = NONE;
};

} // namespace KwCommonNS
