#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlUtil.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace KwCommonNS;

namespace {

UnicodeString fixture(const char* name)
{
    return UnicodeString::fromUTF8(std::string(OYL_TEST_DATA_DIR "/") + name);
}

} // namespace

TEST(KwXmlUtilTest, StylesheetNamespaceOfRoot)
{
    struct Case {
        const char* file;
        KwName ns;
        const char16_t* root;
    } cases[] = {
        {"stylesheet.xsl", KwName(KN_ns_xslt), u"stylesheet"},
        // A literal result element with xsl:version is a style sheet too.
        {"simplified-stylesheet.xml", KwName(KN_ns_xslt), u"html"},
        {"local-dtd.xml", KwName(), u"doc"},
    };
    for (const Case& c : cases) {
        KwName root;
        EXPECT_EQ(KwXmlUtil::getXSLStylesheetNamespace(fixture(c.file), root), c.ns) << c.file;
        EXPECT_EQ(root, KwName(c.root)) << c.file;
    }
    KwName root;
    KwUri uri(fixture("stylesheet.xsl"), KwUri::URISTR_FILEPATH);
    EXPECT_EQ(KwXmlUtil::getXSLStylesheetNamespace(uri, root), KwName(KN_ns_xslt));
}

TEST(KwXmlUtilTest, StylesheetNamespaceThrowsForFilesThatAreNotXml)
{
    KwName root;
    EXPECT_THROW(KwXmlUtil::getXSLStylesheetNamespace(fixture("not-xml.txt"), root), KwError);
    EXPECT_THROW(KwXmlUtil::getXSLStylesheetNamespace(fixture("missing.xml"), root), KwError);
}

TEST(KwXmlUtilTest, PublishedAddressesAreReadFromWhatTheCatalogMaps)
{
    // Needs Debian's docbook-xsl, whose catalog entries map the published
    // address of its style sheets to the installed copy.
    const char* installed = "/usr/share/xml/docbook/stylesheet/docbook-xsl/fo/docbook.xsl";
    if (!std::filesystem::exists(installed))
        GTEST_SKIP() << "docbook-xsl is not installed (tools/install-deps)";
    const UnicodeString published(u"http://docbook.sourceforge.net/release/xsl/current/fo/docbook.xsl");
    const UnicodeString unmapped(u"http://example.invalid/style.xsl");
    EXPECT_EQ(KwXmlUtil::getCatalogFile(published), UnicodeString::fromUTF8(installed));
    EXPECT_TRUE(KwXmlUtil::getCatalogFile(unmapped).isEmpty());
    EXPECT_TRUE(KwXmlUtil::getCatalogFile(UnicodeString()).isEmpty());

    // The probes of a style sheet's root take the address as a path text and
    // as a URI; an address the catalog does not map is still never fetched.
    KwName root;
    EXPECT_EQ(KwXmlUtil::getXSLStylesheetNamespace(published, root), KwName(KN_ns_xslt));
    EXPECT_EQ(root, KwName(u"stylesheet"));
    EXPECT_EQ(KwXmlUtil::getXSLStylesheetNamespace(KwUri(published, KwUri::URISTR_URI), root),
              KwName(KN_ns_xslt));
    EXPECT_THROW(KwXmlUtil::getXSLStylesheetNamespace(unmapped, root), KwError);

    UnicodeString error;
    EXPECT_NE(KwUri(published, KwUri::URISTR_URI).getIStream(nullptr, &error, false), nullptr);
    EXPECT_EQ(KwUri(unmapped, KwUri::URISTR_URI).getIStream(nullptr, &error, false), nullptr);
    EXPECT_NE(error.indexOf(u"Network access is not available"), -1);
}

TEST(KwXmlUtilTest, ParserInputFromUriDecodesEscapes)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kw xml util test";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "a b.xml";
    std::ofstream(file) << "<r>x</r>";

    KwUri uri(UnicodeString::fromUTF8(file.string()), KwUri::URISTR_FILEPATH);
    ASSERT_NE(uri.toString().indexOf(u"%20"), -1);
    KwPtr<KwXmlParser> p = KwXmlUtil::createXmlParser();
    p->setInput(uri);
    ASSERT_EQ(p->next(), KwXmlParser::START_ELEMENT);
    EXPECT_EQ(p->getLocalName(), KwName(u"r"));

    // The URI text is accepted where a path is expected.
    p->setInput(uri.toString());
    EXPECT_EQ(p->next(), KwXmlParser::START_ELEMENT);

    // Network URIs are not opened.
    EXPECT_THROW(p->setInput(KwUri(u"http://192.0.2.1/a.xml", KwUri::URISTR_URI)), KwError);
    std::filesystem::remove_all(dir);
}
