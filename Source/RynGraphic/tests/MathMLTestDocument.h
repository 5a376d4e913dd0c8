#pragma once

// A MathML document parsed from text with the default settings, and a
// walk to its elements by position.

#include <RynGraphic/MathMLDocument.h>
#include <RynGraphic/MathMLElement.h>
#include <RynGraphic/MathMLSettingMap.h>
#include <RynGraphic/RYNParameters.h>

#include "MathMLTestSupport.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace MathMLTest {

struct ParsedFormula {
    RynGraphic::MathMLSettingMap map;
    RynGraphic::RYNParameters params;
    KwCommonNS::KwPtr<RynGraphicMathML::MathMLDocument> doc;

    explicit ParsedFormula(const std::string& xml, const std::string& section = std::string(),
        float fontSize = 10, RynFont::RyFontManager* fonts = nullptr, const char16_t* fontFamily = nullptr)
    {
        map.init();
        if (!section.empty())
            loadSection(map, section);
        params.mathML = &map;
        params.fontSize = KwCommonNS::KwLength(fontSize);
        if (fontFamily)
            params.fontFamily = fontFamily;
        doc = KwCommonNS::makeKw<RynGraphicMathML::MathMLDocument>();
        doc->setInfo(icu::UnicodeString::fromUTF8(xml), fonts, &params);
    }

    RynGraphicMathML::MathMLElement* root() const { return doc->getMathRoot(); }
    // The element reached from the root through the element children at
    // the positions given.
    RynGraphicMathML::MathMLElement* at(std::initializer_list<int32_t> path) const
    {
        RynGraphicMathML::MathMLElement* e = root();
        for (int32_t i : path)
            e = e ? e->getChildElement(i) : nullptr;
        return e;
    }
};

// The MathML namespace declaration for a root.
inline std::string math(const std::string& content, const std::string& attributes = std::string())
{
    return "<math xmlns='http://www.w3.org/1998/Math/MathML'" + (attributes.empty() ? "" : " " + attributes)
        + ">" + content + "</math>";
}

inline std::string text(const KwCommonNS::KwValue& v)
{
    std::string s;
    v.toString().toUTF8String(s);
    return s;
}

} // namespace MathMLTest
