/*
 * Cuts the text of a token into runs held in three parallel vectors, so that one index gives a
 * run's text, script and language. The constructor takes language and script hints from the root
 * element, and split passes them to the text splitter for each stretch between breaks. Runs are
 * added through append alone, which keeps the vectors the same length.
 */
#include "MathMLTextRuns.h"

#include <RynGraphic/MathMLElement.h>

#include <RynText/RyTextSplitter.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwNameEnum.h>

namespace RynGraphicMathML {

using icu::UnicodeString;
using RynCommon::RyLang;
using RynCommon::RyScript;

MathMLTextRuns::MathMLTextRuns(const MathMLElement* math)
{
    if (!math)
        return;
    const KwValue language = math->getAttribute(KwName(KwCommonNS::KN_language));
    const KwValue script = math->getAttribute(KwName(KwCommonNS::KN_script));
    if (!language.isNull())
        language_ = language.getNameValue();
    if (!script.isNull())
        script_ = script.getNameValue();
}

bool MathMLTextRuns::isSeparator(UChar32 c)
{
    // 0x2006 is not in the set and stays inside its stretch, while 0x200B is a separator although
    // getSpaceWidth gives it 0.
    return c == 0x20 || c == 0xA0 || (c >= 0x2002 && c <= 0x2005) || (c >= 0x2007 && c <= 0x200B) || c == 0x205F;
}

double MathMLTextRuns::getSpaceWidth(UChar32 c)
{
    switch (c) {
    case 0x20:
    case 0x2005:
        return 0.25;
    case 0xA0:
        return 0.5;
    case 0x2002:
    case 0x2003:
    case 0x2007:
        return 1;
    case 0x2004:
        return 1.0 / 3;
    case 0x2008:
        return 0.2;
    case 0x2009:
        return 1.0 / 6;
    case 0x200A:
        return 1.0 / 9;
    case 0x205F:
        return 2.0 / 9;
    default:
        return 0;
    }
}

void MathMLTextRuns::append(const UnicodeString& text, const RyScript& script, const RyLang& lang)
{
    texts_.push_back(text);
    scripts_.push_back(script);
    langs_.push_back(lang);
}

void MathMLTextRuns::split(const UnicodeString& text)
{
    texts_.clear();
    scripts_.clear();
    langs_.clear();
    if (text.isEmpty())
        return;
    // The loop below would give the same single run; this answers a lone space without it.
    if (text == u" ") {
        append(text, RyScript(), RyLang());
        return;
    }
    const auto breaks = [](UChar32 c) { return c == 0x0A || isSeparator(c); };
    int32_t p = 0;
    while (p < text.length()) {
        const int32_t s = p;
        // Stepping by code point keeps a surrogate pair whole. At a second space in a row s equals
        // p, so no splitter is made for an empty stretch.
        while (p < text.length() && !breaks(text.char32At(p)))
            p = text.moveIndex32(p, 1);
        if (s < p) {
            const auto splitter
                = KwCommonNS::makeKw<RynText::RyTextSplitter>(RyLang(KwCommonNS::KwLang::getDefaultLocale()));
            splitter->setScriptLang(RyScript(script_), RyLang(language_));
            splitter->setString(UnicodeString(text, s, p - s));
            while (splitter->splitText(0))
                append(splitter->getSplitString(), splitter->getScript(), splitter->getLang());
        }
        if (p < text.length()) {
            const int32_t next = text.moveIndex32(p, 1);
            append(UnicodeString(text, p, next - p), RyScript(), RyLang());
            p = next;
        }
    }
}

} // namespace RynGraphicMathML
