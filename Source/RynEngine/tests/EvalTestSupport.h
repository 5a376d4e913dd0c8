#pragma once

#include "FOTestSupport.h"

#include <RynEngine/Formatter/Formatter.h>
#include "Properties/FPEvaluator.h"
#include <RynEngine/Settings/RySettings.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwTokenizer.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <utility>
#include <vector>

using icu::UnicodeString;

// A formatter with its settings and a small FO tree, for the evaluator's
// tests: a 10pt root, an outer block of 12pt, an inner block of 20pt, a
// block under fo:multi-properties and a block in a table cell.
inline constexpr const char* EVAL_FIXTURE = R"(
<fo:layout-master-set>
  <fo:simple-page-master master-name="p">
    <fo:region-body/><fo:region-end/>
  </fo:simple-page-master>
</fo:layout-master-set>
<fo:page-sequence master-reference="p">
  <fo:flow flow-name="xsl-region-body">
    <fo:block font-size="12pt" color="blue" font-family="DejaVu Sans" start-indent="7pt"
              line-height="15pt" font-weight="800" font-stretch="semi-condensed">
      <fo:block font-size="20pt"><fo:inline>text</fo:inline></fo:block>
      <fo:multi-properties color="green">
        <fo:multi-property-set active-state="hover"/>
        <fo:wrapper><fo:block/></fo:wrapper>
      </fo:multi-properties>
    </fo:block>
  </fo:flow>
</fo:page-sequence>)";

class EvalFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace RynEngine;
        formatter = makeKw<Formatter>();
        formatter->initFOTree();
        settings = formatter->getSettings();
        settings->setDefaultFontSize(KwLength(10));
        FOTree* tree = formatter->getFOTree();
        tree->loadXml(foDocument(EVAL_FIXTURE, "font-size=\"10pt\""));
        root = tree->getRootFO();
        outer = findFO(root, "block");
        inner = findFO(root, "block", 1);
        multi = findFO(root, "block", 2);
        region = findFO(root, "region-end");
        ASSERT_TRUE(root && outer && inner && multi && region);
    }

    KwCommonNS::KwPtr<RynEngine::Formatter> formatter;
    RynEngine::RySettings* settings = nullptr;
    RynEngine::FObject* root = nullptr;
    RynEngine::FObject* outer = nullptr;
    RynEngine::FObject* inner = nullptr;
    RynEngine::FObject* multi = nullptr;
    RynEngine::FObject* region = nullptr;
};

// A strict evaluator as the CSS path makes one: it records its errors and
// splits values at white space.
class StrictEvaluator : public RynEngine::FPEvaluator {
public:
    using FPEvaluator::FPEvaluator;
    bool isCssEvaluator() const override { return true; }
    void reportError(int32_t code, const UnicodeString& text1, const UnicodeString& text2) override
    {
        (void)text1;
        errors.emplace_back(code, text2);
    }
    void evaluateValueList(RynEngine::FPName property, const KwCommonNS::KwValue& value,
        std::vector<KwCommonNS::KwValue>& items) override
    {
        (void)property;
        KwCommonNS::KwTokenizer t(value.isString() ? value.getStringValue() : value.toString());
        for (KwCommonNS::KwValue v = t.nextTokenValue(); !v.isNull(); v = t.nextTokenValue())
            items.push_back(v);
    }
    std::vector<std::pair<int32_t, UnicodeString>> errors;
};

// A length value in points.
inline KwCommonNS::KwValue pt(float points)
{
    return KwCommonNS::KwValue(KwCommonNS::KwLength::fromPoints(points));
}

// The value's text, for messages and comparisons of non-numeric values.
inline std::string show(const KwCommonNS::KwValue& v)
{
    std::string s;
    v.toString().toUTF8String(s);
    return s + " (kind " + std::to_string(v.getKind()) + ", unit " + std::to_string(v.getUnitType())
        + ")";
}

// Points of a length value; NaN for anything else.
inline float points(const KwCommonNS::KwValue& v)
{
    if (!v.isLength())
        return std::numeric_limits<float>::quiet_NaN();
    return v.getRealValue(KwCommonNS::KW_UNIT_PT);
}
