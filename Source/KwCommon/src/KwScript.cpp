/*
 * Holds a script as one integer: an ICU script code or one of the library's own codes for none,
 * auto and math. The constructor and toString use the same name table and the same number form, so
 * a written script reads back as the same code. getScript classifies one character, and
 * getScriptFromText applies it along a text until a character decides. The remaining methods
 * answer from the stored code alone.
 */
#include <KwCommon/KwScript.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <charconv>
#include <optional>
#include <string>

namespace KwCommonNS {

namespace {

struct OwnName {
    int32_t code;
    const char16_t* name;
};

// Searched by name when reading and by code when writing, in both cases before ICU is asked.
constexpr OwnName kOwnNames[] = {
    { KwScript::NONE, u"none" },
    { KwScript::FROM_LANG, u"auto" },
    { KwScript::MATH_OPERATORS, u"math" },
};

// The whole text must be a number within int32_t: "12a" and an overflowing number give nullopt.
std::optional<int32_t> parseCode(const std::string& text)
{
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

KwScript::KwScript(const UnicodeString& name)
{
    UnicodeString text(name);
    text.trim();
    if (text.isEmpty())
        return;
    for (const OwnName& own : kOwnNames) {
        if (text.caseCompare(own.name, U_FOLD_CASE_DEFAULT) == 0) {
            code_ = own.code;
            return;
        }
    }
    std::string utf8;
    text.toUTF8String(utf8);
    // A number is a code written by toString for a script this ICU lacks.
    if (auto number = parseCode(utf8)) {
        // The number is taken without a range check, so toString and getA test the range before
        // they pass the code to ICU.
        code_ = *number;
        return;
    }
    // Property value aliases cover the long names and the ISO 15924 codes
    // that Unicode assigns; the remaining ISO codes ("Jpan", "Kore", ...)
    // are found by their short names.
    int32_t code = u_getPropertyValueEnum(UCHAR_SCRIPT, utf8.c_str());
    // ICU reports an unknown name with a negative value. The search over all short names is slow
    // and runs only then; a name that it does not find either ends as NONE.
    if (code < 0) {
        for (int32_t i = 0; i < USCRIPT_CODE_LIMIT; ++i) {
            const char* shortName = uscript_getShortName(static_cast<UScriptCode>(i));
            if (shortName
                && UnicodeString(shortName, -1, US_INV).caseCompare(text, U_FOLD_CASE_DEFAULT)
                    == 0) {
                code = i;
                break;
            }
        }
    }
    code_ = code < 0 ? NONE : code;
}

KwScript::KwScript(KwName name)
{
    // Areas ask for their script as a name at every line; the keywords are
    // answered without parsing their text.
    if (name == KN_auto)
        code_ = FROM_LANG;
    else if (name == KN_none)
        code_ = NONE;
    else
        *this = KwScript(name.toString());
}

KwScript KwScript::getScript(int32_t c)
{
    if (c < 0 || c > 0x10FFFF)
        return KwScript();
    // The two mathematical operator blocks are taken out before ICU is asked, since it counts them
    // as Common: U+2211 gives MATH_OPERATORS.
    if ((c >= 0x2200 && c <= 0x22FF) || (c >= 0x2A00 && c <= 0x2AFF))
        return fromCode(MATH_OPERATORS);
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode code = uscript_getScript(c, &status);
    return U_SUCCESS(status) ? KwScript(code) : KwScript();
}

KwScript KwScript::getScriptFromText(const UnicodeString& text)
{
    if (text.isEmpty())
        return KwScript();
    // Steps by code point, so a surrogate pair is read as one character.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        KwScript s = getScript(text.char32At(i));
        // Digits, spaces and most punctuation are Common and decide nothing: "1. Я" gives
        // Cyrillic. A text with only such characters gives Common.
        if (s.code_ != USCRIPT_COMMON && s.code_ != USCRIPT_INHERITED && s.code_ != NONE)
            return s;
    }
    return KwScript(USCRIPT_COMMON);
}

UnicodeString KwScript::toString() const
{
    for (const OwnName& own : kOwnNames) {
        if (own.code == code_)
            return UnicodeString(own.name);
    }
    const char* shortName = nullptr;
    if (code_ >= 0 && code_ < USCRIPT_CODE_LIMIT)
        shortName = uscript_getShortName(static_cast<UScriptCode>(code_));
    // A code this ICU does not know keeps its number, so that it survives
    // being written and read back by a newer library.
    if (!shortName)
        return UnicodeString::fromUTF8(std::to_string(code_));
    return UnicodeString(shortName, -1, US_INV);
}

// The Japanese codes come in through isJA, so a code added there counts as CJK too.
bool KwScript::isCJK() const
{
    switch (code_) {
    case USCRIPT_HAN:
    case USCRIPT_SIMPLIFIED_HAN:
    case USCRIPT_TRADITIONAL_HAN:
    case USCRIPT_HAN_WITH_BOPOMOFO:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_HANGUL:
    case USCRIPT_KOREAN:
        return true;
    default:
        return isJA();
    }
}

// Like isCJK, except that for Hangul and Korean the caller decides.
bool KwScript::isCJKJustify(bool withHangul) const
{
    if (!isCJK())
        return false;
    if (code_ == USCRIPT_HANGUL || code_ == USCRIPT_KOREAN)
        return withHangul;
    return true;
}

// Gives a sample letter of the script, or "a" when the code is no ICU script, is Common or
// Inherited, or has no usable sample.
UChar32 KwScript::getA() const
{
    if (code_ == USCRIPT_KATAKANA_OR_HIRAGANA)
        return 0x304B;
    if (code_ < 0 || code_ >= USCRIPT_CODE_LIMIT || code_ == USCRIPT_COMMON ||
        code_ == USCRIPT_INHERITED)
        return u'a';
    // A sample longer than four UTF-16 units makes ICU report an overflow, which ends in the "a"
    // below.
    UChar sample[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = uscript_getSampleString(static_cast<UScriptCode>(code_), sample, 4, &status);
    if (U_FAILURE(status) || n <= 0)
        return u'a';
    UChar32 c;
    int32_t i = 0;
    // Joins a surrogate pair, so the result is a whole code point.
    U16_NEXT(sample, i, n, c);
    return c;
}

bool KwScript::isJA() const
{
    switch (code_) {
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_JAPANESE:
        return true;
    default:
        return false;
    }
}

// Plain Han is neither simplified nor traditional: isSC and isTC are both false for it.
bool KwScript::isSC() const
{
    return code_ == USCRIPT_SIMPLIFIED_HAN;
}

bool KwScript::isTC() const
{
    return code_ == USCRIPT_TRADITIONAL_HAN || code_ == USCRIPT_HAN_WITH_BOPOMOFO;
}

} // namespace KwCommonNS
