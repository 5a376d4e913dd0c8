/*
 * Keeps the state for cutting a text into pieces by script and language: the current piece, the
 * script and language given by the caller, and those found for the piece. Given values take part
 * in every reset, and a default CJK language stands in until a piece has its own. Changing the
 * given script or language, or the default, goes through resetSplitter, whereas a new text resets
 * only the piece. The character tests look up scripts, with overrides first, and compare the
 * neighbours of the piece.
 */
#include <RynText/RyTextSplitter.h>

#include "RyTextSplitterScripts.h"

#include <KwCommon/KwProcessLifetime.h>

#include <unicode/utf16.h>

#include <array>
#include <cstdint>

namespace RynText {

using namespace SplitterScripts;

const CJKLangs& CJKLangs::get()
{
    // Allocated once and never freed, so references to it stay valid even while other statics are
    // destroyed at exit.
    static const CJKLangs* langs = [] {
        KwCommonNS::KwProcessLifetime lifetime;
        return new CJKLangs();
    }();
    return *langs;
}

RyTextSplitter::RyTextSplitter(const RyLang& defaultLang)
{
    setDefaultCJK(defaultLang);
}

RyTextSplitter::~RyTextSplitter() = default;

void RyTextSplitter::setString(const UnicodeString& text)
{
    // The script and language state carries over to the new text; only the piece is dropped.
    text_ = text;
    splitPoint_ = -1;
    splitLength_ = 0;
}

UnicodeString RyTextSplitter::getSplitString() const
{
    if (splitPoint_ < 0 || splitPoint_ >= text_.length())
        return UnicodeString();
    // tempSubString aliases the buffer of text_ instead of copying it, so the result must not be
    // used after text_ changes or the splitter is gone.
    return text_.tempSubString(splitPoint_, splitLength_);
}

int RyTextSplitter::getSplitPoint() const
{
    // A start at or past the end of the text also answers -1, as there is no piece left.
    return splitPoint_ >= 0 && splitPoint_ < text_.length() ? splitPoint_ : -1;
}

int RyTextSplitter::getSplitLength() const
{
    return splitPoint_ < 0 ? 0 : splitLength_;
}

RyScript RyTextSplitter::getScript() const
{
    // A script given by the caller hides the detected one, so setScript has no visible effect here
    // while one is set.
    int code = explicitScript_ != SCRIPT_UNDETERMINED ? explicitScript_ : currentScript_;
    return RyScript(KwCommonNS::KwScript::fromCode(code));
}

RyScript RyTextSplitter::setScript(const RyScript& script)
{
    int previous = currentScript_;
    currentScript_ = script.getCode();
    return RyScript(KwCommonNS::KwScript::fromCode(previous));
}

RyLang RyTextSplitter::getLang() const
{
    return pieceHasCJKLang_ ? pieceLang_ : explicitLang_;
}

void RyTextSplitter::setPieceLang(const RyLang& lang)
{
    if (pieceLang_ == lang)
        return;
    // The cached script must change together with the language.
    pieceLang_ = lang;
    pieceLangScript_ = lang.toScript().getCode();
}

void RyTextSplitter::setScriptLang(const RyScript& script, const RyLang& lang)
{
    int code = script.getCode();
    // Taken from the arguments as passed, before the default locale fills in an empty language;
    // afterwards the two cases could not be told apart.
    explicitGiven_ = !lang.getLanguage().isEmpty() || code != SCRIPT_UNDETERMINED;
    RyLang given = lang.getLanguage().isEmpty() ? RyLang(KwCommonNS::KwLang::getDefaultLocale()) : lang;
    // Setting the same values again keeps the state of the splitting in progress.
    if (code == explicitScript_ && given == explicitLang_)
        return;
    explicitScript_ = code;
    explicitLang_ = given;
    explicitLangScript_ = given.toScript().getCode();
    resetSplitter();
}

void RyTextSplitter::setDefaultCJK(const RyLang& lang)
{
    // Drops the piece but leaves splitLength_, which getSplitLength hides by answering 0 for a
    // negative start.
    splitPoint_ = -1;
    defaultCJKLang_ = getDefaultCJKLang(lang);
    defaultCJKScript_ = defaultCJKLang_.toScript().getCode();
    resetSplitter();
}

RyLang RyTextSplitter::getDefaultCJKLang(const RyLang& lang)
{
    const CJKLangs& cjk = CJKLangs::get();
    switch (lang.toScript().getCode()) {
    case USCRIPT_BOPOMOFO:
    case USCRIPT_SIMPLIFIED_HAN:
        return cjk.simplified.lang;
    case USCRIPT_HANGUL:
    case USCRIPT_KOREAN:
        return cjk.korean.lang;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_JAPANESE:
        return cjk.japanese.lang;
    case USCRIPT_TRADITIONAL_HAN:
        return cjk.traditional.lang;
    default:
        break;
    }
    // A language outside CJK leaves the choice to the system locale, then to Japanese.
    // Latin-script text on a Korean system gets Korean; on a Latin-script system it gets Japanese.
    RyLang system(KwCommonNS::KwLang::getDefaultLocale());
    switch (system.toScript().getCode()) {
    case USCRIPT_BOPOMOFO:
    case USCRIPT_SIMPLIFIED_HAN:
    case USCRIPT_HANGUL:
    case USCRIPT_KOREAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_JAPANESE:
    case USCRIPT_TRADITIONAL_HAN:
        // Recurses once at most, since each script listed here is answered by the first switch.
        return getDefaultCJKLang(system);
    default:
        return cjk.japanese.lang;
    }
}

void RyTextSplitter::resetSplitter()
{
    // Without a given script, the script of the given language is the starting point.
    currentScript_ = explicitScript_ != SCRIPT_UNDETERMINED ? explicitScript_ : explicitLangScript_;
    pieceLang_ = defaultCJKLang_;
    pieceLangScript_ = defaultCJKScript_;
    pieceHasCJKLang_ = false;
    lastScript_ = SCRIPT_UNDETERMINED;
}

bool RyTextSplitter::isEmphasisScript(const RyScript& script)
{
    switch (script.getCode()) {
    case USCRIPT_COMMON:
    case USCRIPT_CYRILLIC:
    case USCRIPT_GREEK:
    case USCRIPT_LATIN:
        return true;
    default:
        return script.isCJK();
    }
}

namespace {

// The scripts of the first 256 code points, with and without Zerizev
// codes, made once: the splitter asks for every character it scans.
constexpr int32_t kTabledScripts = 0x100;

const std::array<int16_t, kTabledScripts>& tabledScripts(bool zerizev)
{
    auto make = [](bool z) {
        std::array<int16_t, kTabledScripts> t {};
        for (int32_t c = 0; c < kTabledScripts; ++c)
            t[static_cast<size_t>(c)] = static_cast<int16_t>(RyScript::getScript(c, z).getCode());
        return t;
    };
    // Both tables are built on the first call, whichever one is asked for.
    static const std::array<int16_t, kTabledScripts> plain = make(false);
    static const std::array<int16_t, kTabledScripts> withZerizev = make(true);
    return zerizev ? withZerizev : plain;
}

} // namespace

int RyTextSplitter::getCharScript(int32_t c) const
{
    // Overrides win over the table. An entry of SCRIPT_NO_OVERRIDE counts as absent and falls
    // through to the normal lookup.
    if (scriptChars_) {
        auto it = scriptChars_->find(c);
        if (it != scriptChars_->end() && it->second.getCode() != SCRIPT_NO_OVERRIDE)
            return it->second.getCode();
    }
    if (c >= 0 && c < kTabledScripts)
        return tabledScripts(zerizev_)[static_cast<size_t>(c)];
    return RyScript::getScript(c, zerizev_).getCode();
}

bool RyTextSplitter::isAsciiNoHardBreak(int32_t c, int rawScript) const
{
    if (c == 0x000A || c == 0x000C || c == 0x2028 || c == 0x2029)
        return false;
    // The script counts as well as the range: a letter overridden to another script fails, and so
    // does U+00E9, which is Latin but out of range.
    return (c < 0x007F || c == 0x00A0) && (rawScript == USCRIPT_COMMON || rawScript == USCRIPT_LATIN);
}

bool RyTextSplitter::isAsciiNoHardBreak(int32_t c) const
{
    // The range test comes first to spare most other characters the script lookup.
    if (!(c < 0x007F || c == 0x00A0))
        return false;
    return isAsciiNoHardBreak(c, getCharScript(c));
}

bool RyTextSplitter::isPrevChar(int32_t c) const
{
    if (splitPoint_ < 1 || splitPoint_ > text_.length())
        return false;
    // Steps back a whole code point, so a surrogate pair before the piece is compared as one
    // character.
    return text_.char32At(text_.moveIndex32(splitPoint_, -1)) == c;
}

bool RyTextSplitter::isNextChar(int32_t c) const
{
    if (splitPoint_ < 0)
        return false;
    // The first index after the piece; at the end of the text there is no next character and the
    // answer is false.
    int end = splitPoint_ + splitLength_;
    return end >= 0 && end < text_.length() && text_.char32At(end) == c;
}

} // namespace RynText
