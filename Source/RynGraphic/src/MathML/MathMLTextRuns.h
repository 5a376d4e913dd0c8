#pragma once

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <vector>

namespace RynGraphicMathML {

class MathMLElement;

// The runs of one token text: each stretch between space characters cut
// by the text control into pieces of one script and language, and every
// space character and line feed a run of its own with the default script
// and language. Built on the stack for one text operation; it keeps no
// reference to the element it was made for.
class MathMLTextRuns {
public:
    // The language and script that the formula's root math element keeps
    // (null: none).
    explicit MathMLTextRuns(const MathMLElement* math);

    // Replaces the runs by those of the text.
    void split(const icu::UnicodeString& text);

    int32_t size() const { return int32_t(texts_.size()); }
    const icu::UnicodeString& getRunText(int32_t i) const { return texts_[size_t(i)]; }
    const RynCommon::RyScript& getRunScript(int32_t i) const { return scripts_[size_t(i)]; }
    const RynCommon::RyLang& getRunLang(int32_t i) const { return langs_[size_t(i)]; }

    // The space characters that are runs of their own (the line feed is
    // one too, though not a space).
    static bool isSeparator(UChar32 c);
    // The width in ems of a space character; 0 for any other character.
    static double getSpaceWidth(UChar32 c);

private:
    void append(const icu::UnicodeString& text, const RynCommon::RyScript& script, const RynCommon::RyLang& lang);

    KwCommonNS::KwName language_;
    KwCommonNS::KwName script_;
    std::vector<icu::UnicodeString> texts_;
    std::vector<RynCommon::RyScript> scripts_;
    std::vector<RynCommon::RyLang> langs_;
};

} // namespace RynGraphicMathML
