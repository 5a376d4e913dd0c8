#pragma once

#include <RynText/RynTextExport.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>

namespace RynText {

using icu::UnicodeString;
using RynCommon::RyLang;
using RynCommon::RyScript;

// Cuts a text into consecutive pieces of one script and one language, so
// that each piece can get its own font and be shaped, measured and broken
// by itself. Besides script changes it cuts where the layout switches ask
// (letter case, kana and Han, punctuation, spaces, emphasis units) and
// decides the language of CJK pieces from their characters, the explicit
// language and a default CJK language.
//
// The caller pulls one piece at a time with splitText and may shorten it
// with splitBack before pulling the next. Positions and lengths count
// UTF-16 code units; the scan moves by whole code points. One text on one
// thread at a time; no locks.
class RYNTEXT_API RyTextSplitter : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(RyTextSplitter, KwCommonNS::KwRCObject, 0xCCA57AE9u)

public:
    // Script codes of its own: not determined, and no override.
    static constexpr int SCRIPT_UNDETERMINED = -2;
    static constexpr int SCRIPT_NO_OVERRIDE = -1;

    using ScriptChars = std::map<int, RyScript>;

    explicit RyTextSplitter(const RyLang& defaultLang);
    ~RyTextSplitter() override;

    // A new text from its start; switches, languages and the last script
    // stay, so that a text continuing the previous one keeps its script.
    void setString(const UnicodeString& text);
    // Moves to the next piece; false when the text is empty or no piece
    // is left. A limit after the piece's start ends the piece there.
    bool splitText(int limit);
    UnicodeString getSplitString() const;
    int getSplitPoint() const;
    int getSplitLength() const;
    // Shortens the current piece by count code units.
    void splitBack(int count) { splitLength_ -= count; }

    RyScript getScript() const;
    // Answers the previous current script.
    RyScript setScript(const RyScript& script);
    RyLang getLang() const;
    void setScriptLang(const RyScript& script, const RyLang& lang);
    void setDefaultCJK(const RyLang& lang);
    // The CJK language that stands for a language: Chinese (simplified or
    // traditional), Korean or Japanese.
    static RyLang getDefaultCJKLang(const RyLang& lang);
    void resetSplitter();
    // Script overrides of single characters; not copied, not owned, must
    // outlive its use. Null removes them.
    void setScriptChars(const ScriptChars* chars) { scriptChars_ = chars; }

    bool isPrevZeroWidthJoiner() const { return isPrevChar(0x200D); }
    bool isNextZeroWidthJoiner() const { return isNextChar(0x200D); }
    bool isPrevZeroWidthNonJoiner() const { return isPrevChar(0x200C); }
    bool isNextZeroWidthNonJoiner() const { return isNextChar(0x200C); }

    static bool isEmphasisScript(const RyScript& script);
    bool isWordSplitting() const { return wordspace_ || alphabetic_ || justifyDistribute_; }

    void setLowerCaseSeparation(bool on) { lowerCase_ = on; }
    void setUpperCaseSeparation(bool on) { upperCase_ = on; }
    void setKanaSeparation(bool on) { kana_ = on; }
    void setHaniSeparation(bool on) { hani_ = on; }
    void setZenkakuPunctSeparation(bool on) { zenkakuPunct_ = on; }
    void setHankakuPunctSeparation(bool on) { hankakuPunct_ = on; }
    void setZenkakuMidDotSeparation(bool on) { zenkakuMidDot_ = on; }
    void setHangingStartSeparation(bool on) { hangingStart_ = on; }
    void setHangingLastSeparation(bool on) { hangingLast_ = on; }
    void setEmphasisSeparation(bool on) { emphasis_ = on; }
    void setAlphabeticSeparation(bool on) { alphabetic_ = on; }
    void setWordspaceSeparation(bool on) { wordspace_ = on; }
    void setJustifyDistribute(bool on) { justifyDistribute_ = on; }
    void setFixedWidthSpaceSeparation(bool on) { fixedWidthSpace_ = on; }
    void setNormalizeSpace(bool on) { normalizeSpace_ = on; }
    void setZerizevText(bool on) { zerizev_ = on; }

private:
    struct Scan;
    struct CharFacts;

    int getCharScript(int32_t c) const;
    bool isAsciiNoHardBreak(int32_t c) const;
    bool isAsciiNoHardBreak(int32_t c, int rawScript) const;
    bool isPrevChar(int32_t c) const;
    bool isNextChar(int32_t c) const;
    void setPieceLang(const RyLang& lang);

    // One pass over the piece from the split point; answers how the piece
    // ended (see the .cpp).
    int scanPiece(Scan& scan, int limit);
    uint8_t quickKinds() const;
    void takeQuickRun(Scan& scan, int end, uint8_t kinds);
    void finishPiece(Scan& scan, int limit);
    void extendFirmEnd();
    void givePlainTail();
    void moveTrailingPunctuation(int script);

    UnicodeString text_;
    int currentScript_ = SCRIPT_UNDETERMINED;
    bool explicitGiven_ = false;

    bool lowerCase_ = false;
    bool upperCase_ = false;
    bool kana_ = false;
    bool hani_ = false;
    bool zenkakuPunct_ = false;
    bool hankakuPunct_ = false;
    bool zenkakuMidDot_ = false;
    bool hangingStart_ = false;
    bool hangingLast_ = false;
    bool emphasis_ = false;
    bool alphabetic_ = false;
    bool wordspace_ = false;
    bool justifyDistribute_ = false;
    bool fixedWidthSpace_ = false;
    bool normalizeSpace_ = false;
    bool zerizev_ = false;

    bool pieceHasCJKLang_ = false;
    RyLang pieceLang_;
    int pieceLangScript_ = SCRIPT_UNDETERMINED; // cached toScript of pieceLang_
    RyLang defaultCJKLang_;
    int defaultCJKScript_ = SCRIPT_UNDETERMINED;
    int splitPoint_ = -1;
    int splitLength_ = 0;
    int lastScript_ = SCRIPT_UNDETERMINED;
    int explicitScript_ = SCRIPT_UNDETERMINED;
    RyLang explicitLang_;
    int explicitLangScript_ = SCRIPT_UNDETERMINED;
    const ScriptChars* scriptChars_ = nullptr;
};

} // namespace RynText
