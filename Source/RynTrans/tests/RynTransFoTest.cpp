// The XSLT filter: the test whether a document already is XSL-FO, and the
// errors its transformation ways report while no processor is available.
#include <RynTrans/RynTransFo.h>

#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using namespace RynTrans;
using namespace KwCommonNS;

namespace {

icu::UnicodeString data(const char* name)
{
    return icu::UnicodeString::fromUTF8(std::string(OYL_TEST_DATA_DIR "/") + name);
}

std::string utf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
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
    const icu::UnicodeString doc = data("other-root.xml");
    const icu::UnicodeString out = data("never-written.fo");
    const struct {
        const char* name;
        std::function<void()> call;
        int32_t code;
    } rows[] = {
        { "no style sheet", [&] { filter.xslTransform(doc, u"", out, u""); }, XSLTERR_NO_STYLESHEET },
        { "XSLT style sheet", [&] { filter.xslTransform(doc, data("style.xsl"), out, u""); },
            XSLTERR_NO_MSXML },
        { "FO file as style sheet", [&] { filter.xslTransform(doc, data("fo-root.fo"), out, u""); },
            XSLTERR_INVALID_XSL },
        { "no external processor", [&] { filter.exxslTransform(doc, data("style.xsl"), out, u""); },
            XSLTERR_NO_PROCESSOR },
        { "parsed documents", [&] { filter.xslTransform(nullptr, nullptr); }, XSLTERR_NO_MSXML },
    };
    for (const auto& r : rows)
        EXPECT_EQ(codeOf(r.call), r.code) << r.name;
    EXPECT_FALSE(std::ifstream(utf8(out)).good());
}

TEST(RynTransFoTest, Messages)
{
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8194)), "No XSL Stylesheet is specified.");
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8206)), "FO transformation is failed.");
    EXPECT_EQ(utf8(RynTransFo::getErrorMessage(8203)), "RyntTrans unknown error 8203.");
}
