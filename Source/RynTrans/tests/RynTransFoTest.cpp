// The XSLT filter: the test whether a document already is XSL-FO, its
// transformation ways and the errors they report.
#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "TransTestFiles.h"

#include <fstream>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

using namespace RynTrans;
using namespace KwCommonNS;

namespace {

using RynTransTestFiles::utf8;

icu::UnicodeString data(const char* name)
{
    return RynTransTestFiles::fixture(name);
}

int32_t codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const KwError& e) {
        return e.getErrorCode();
    }
    return 0;
}

} // namespace

TEST(RynTransFoTest, ParseXmlisFoInEveryForm)
{
    const struct {
        const char* file;
        bool isFo;
        KwName ns;
    } rows[] = {
        { "fo-root.fo", true, KwName(KN_ns_xslfo) },
        { "fo-block.xml", false, KwName(KN_ns_xslfo) },
        { "style.xsl", false, KwName(KN_ns_xslt) },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        KwName ns;
        EXPECT_EQ(RynTransFo::parseXmlisFo(data(r.file), &ns), r.isFo);
        EXPECT_EQ(ns, r.ns);

        std::ifstream in(utf8(data(r.file)), std::ios::binary);
        KwName streamNs;
        EXPECT_EQ(RynTransFo::parseXmlisFo(&in, &streamNs), r.isFo);
        EXPECT_EQ(streamNs, r.ns);

        KwPtr<KwDocument> doc(new KwDocument());
        doc->load(data(r.file));
        EXPECT_EQ(RynTransFo::parseXmlisFo(doc.get(), nullptr), r.isFo);
    }
    // A root named root in another namespace is not XSL-FO; its namespace
    // is still reported.
    KwName ns;
    EXPECT_FALSE(RynTransFo::parseXmlisFo(data("other-root.xml"), &ns));
    EXPECT_EQ(utf8(ns.toString()), "urn:example:other");
}

TEST(RynTransFoTest, TransformationsReportTheirErrors)
{
    RynTransFo filter;
    KwPtr<RynEngine::Formatter> formatter = RynEngine::Formatter::create(4, nullptr);
    filter.setFormatter(formatter.get());
    EXPECT_EQ(filter.getMSXMLver(), MSXML_4);
    EXPECT_EQ(RynTransFo(MSXML_6).getMSXMLver(), MSXML_6);
    EXPECT_EQ(RynTransFo::checkMSXML(MSXML_NONE), RynTransFo::checkMSXML(MSXML_4));
    EXPECT_TRUE(filter.isMSXMLInstalled());
    const icu::UnicodeString doc = data("other-root.xml");
    const ScratchDir dir;
    const icu::UnicodeString out = icu::UnicodeString::fromUTF8(dir / "never-written.fo");
    const struct {
        const char* name;
        std::function<void()> call;
        int32_t code;
    } rows[] = {
        { "no style sheet named or registered", [&] { filter.xslTransform(doc, u"", out, u""); },
            XSLTERR_NO_STYLESHEET },
        { "FO file as style sheet", [&] { filter.xslTransform(doc, data("fo-root.fo"), out, u""); },
            XSLTERR_INVALID_XSL },
        { "template without a command",
            [&] { filter.xslTransform(doc, data("xslt/report.tpl"), out, u""); },
            XSLTERR_INVALID_XSL },
        { "no external processor, before the style sheet is looked at",
            [&] { filter.exxslTransform(doc, data("missing.xsl"), out, u""); },
            XSLTERR_NO_PROCESSOR },
        { "terminated", [&] { filter.xslTransform(doc, data("xslt/terminate.xsl"), out, u""); },
            XSLTERR_DOM_FAILED },
        { "not compiling",
            [&] { filter.xslTransform(doc, data("xslt/not-compiling.xsl"), out, u""); },
            XSLTERR_TRANSFORM_FAILED },
        { "no parsed document", [&] { filter.xslTransform(nullptr, nullptr); },
            XSLTERR_CANNOT_LOAD_FILE },
    };
    for (const auto& r : rows)
        EXPECT_EQ(codeOf(r.call), r.code) << r.name;
    EXPECT_FALSE(std::ifstream(utf8(out)).good());
}

TEST(RynTransFoTest, ReportByStyleSheetInstructionAndDom)
{
    const ScratchDir dir;
    const std::string outPath = dir / "report.fo";
    const icu::UnicodeString out = icu::UnicodeString::fromUTF8(outPath);
    KwPtr<RynEngine::Formatter> formatter = RynEngine::Formatter::create(4, nullptr);
    auto content = [&] {
        std::ifstream in(outPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const bool byInstruction : { false, true }) {
        SCOPED_TRACE(byInstruction ? "instruction" : "style sheet");
        std::remove(outPath.c_str());
        RynTransFo filter;
        filter.setFormatter(formatter.get());
        const icu::UnicodeString doc = data(byInstruction ? "xslt/report-pi.xml" : "xslt/report.xml");
        filter.setBaseUri(doc);
        EXPECT_TRUE(filter.xslTransform(doc, byInstruction ? u"" : data("xslt/report.xsl"), out, u""));
        EXPECT_NE(content().find("<fo:block>South: 950</fo:block>"), std::string::npos);
    }
    // The instruction applies only while the formatter takes XSL-FO.
    KwPtr<RynEngine::Formatter> css = RynEngine::Formatter::create(3, nullptr);
    RynTransFo filter;
    filter.setFormatter(css.get());
    filter.setBaseUri(data("xslt/report-pi.xml"));
    EXPECT_FALSE(filter.applyXSLStyleSheetPI(data("xslt/report-pi.xml"), out, u""));

    // Parsed documents: the instruction names the style sheet.
    filter.setFormatter(formatter.get());
    KwPtr<KwDocument> document(new KwDocument());
    document->load(data("xslt/report-pi.xml"));
    KwPtr<KwDocument> result = filter.xslTransform(document.get(), nullptr);
    ASSERT_TRUE(result && result->getDocumentElement());
    EXPECT_TRUE(RynTransFo::parseXmlisFo(result.get(), nullptr));

    EXPECT_EQ(utf8(RynTransFo::parseXmlStylesheetPI(u"xml-stylesheet href='a.xsl'", false)), "a.xsl");
    EXPECT_EQ(utf8(RynTransFo::parseXmlStylesheetPI(u"xml-stylesheet href='a.xsl'", true)), "");
    EXPECT_EQ(utf8(RynTransFo::parseXmlStylesheetPI(
                  u"xml-stylesheet href='a.xsl' alternate='yes' title='t'", true)),
        "a.xsl");
    EXPECT_EQ(utf8(RynTransFo::parseXmlStylesheetPI(u"xml-stylesheet href='a.css' type='text/css'", false)),
        "");
}

TEST(RynTransFoTest, Messages)
{
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8194)), "No XSL Stylesheet is specified.");
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8206)), "FO transformation is failed.");
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8203)), "RyntTrans unknown error 8203.");
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8208)), "FO transformation by MSXML DOM is failed.");
}
